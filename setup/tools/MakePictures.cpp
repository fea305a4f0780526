// Setup — draws the launcher's pictures (background and the three buttons in their states) as
// PNG files into the folder given. Run once; the pictures are kept in setup/pictures.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Draws the launcher's pictures in memory with QPainter and saves them as PNG files. The drawing
// functions each build and return one finished QImage and share no state, so main may call them in
// any order. main creates the application object first, because the text drawing needs Qt's font
// system, then saves the background, the icon and one picture for each button and state it does
// not skip. Everything is computed from fixed numbers, so the layout does not change from run to
// run.
QImage Background() {
    QImage image(603, 395, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 395);
    sky.setColorAt(0, QColor(18, 52, 104));
    sky.setColorAt(1, QColor(122, 170, 222));
    p.fillRect(image.rect(), sky);
    // Airborne particles drifting across the picture.
    for (int n = 0; n < 140; ++n) {
        // The remainders scatter the particles without a random generator, so a new run puts them
        // in the same places. For n = 10, x is 970 % 603 = 367 and y is (530 + 100) % 395 = 235.
        const int x = (n * 97) % 603, y = (n * 53 + n * n) % 395;
        const int r = 1 + n % 4;
        // The opacity runs from 40 to 129 of 255, so the sky shows through even the densest
        // particle.
        p.setBrush(QColor(255, 255, 255, 40 + (n * 13) % 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(x, y), r, r);
    }
    // The counter: a hand-held case with a display.
    p.setBrush(QColor(230, 232, 236));
    // A pen has to be set again here, since the particles left the painter without one and the
    // case would have no outline.
    p.setPen(QPen(QColor(40, 40, 48), 3));
    p.drawRoundedRect(QRect(40, 120, 150, 240), 18, 18);
    p.setBrush(QColor(20, 60, 30));
    p.drawRect(QRect(60, 145, 110, 70));
    // drawText takes its colour from the pen, not from the brush, so the pen changes before the
    // readings are written.
    p.setPen(QColor(150, 255, 150));
    p.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold));
    p.drawText(QRect(60, 145, 110, 35), Qt::AlignCenter, QStringLiteral("0.3um 1020"));
    p.drawText(QRect(60, 175, 110, 35), Qt::AlignCenter, QStringLiteral("0.5um  352"));
    p.setPen(QPen(QColor(40, 40, 48), 2));
    p.setBrush(QColor(30, 90, 190));
    p.drawEllipse(QPoint(85, 255), 14, 14);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPoint(145, 255), 14, 14);
    p.setBrush(QColor(120, 120, 130));
    // Centred over the case: 95 + 40 / 2 and 40 + 150 / 2 are both 115. Its lower edge reaches
    // just past the top of the case at 120, so no gap shows between them.
    p.drawRect(QRect(95, 95, 40, 26));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24, QFont::Bold));
    p.drawText(QRect(0, 20, 603, 44), Qt::AlignCenter, QStringLiteral("Pelkor Vexlo Software"));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    p.drawText(QRect(0, 62, 603, 24), Qt::AlignCenter,
               QStringLiteral("K508 Laser Particle Counter - installation"));
    return image;
}

// A button picture: a rounded face with its label; the state decides colours and offset.
QImage Button(int nWidth, int nHeight, const QString& strLabel, const QString& strState) {
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    // The format has no alpha channel, so the corners outside the rounded face keep this colour. A
    // new QImage is also uninitialised until it is filled.
    image.fill(QColor(70, 116, 180));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor top(250, 250, 252), bottom(196, 206, 222), text(20, 36, 70), border(30, 50, 90);
    if (strState == QLatin1String("pressed"))
        std::swap(top, bottom);
    if (strState == QLatin1String("disabled")) {
        top = QColor(220, 220, 220);
        bottom = QColor(190, 190, 190);
        text = QColor(140, 140, 140);
        border = QColor(150, 150, 150);
    }
    // The gradient follows the height passed in, so faces 41 and 42 pixels high both run through
    // the full range of colour.
    QLinearGradient face(0, 0, 0, nHeight);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.setBrush(face);
    p.setPen(QPen(border, strState == QLatin1String("focused") ? 3 : 1.5));
    // The inset of 1.5 is half of the widest pen, 3, so the focused border just touches the edge
    // of the picture and is not clipped.
    p.drawRoundedRect(QRectF(1.5, 1.5, nWidth - 3, nHeight - 3), 9, 9);
    if (strState == QLatin1String("focused")) {
        p.setPen(QPen(QColor(255, 170, 0), 1, Qt::DotLine));
        // The face's gradient brush is still set; without this the dotted focus rectangle would be
        // filled as well.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5, 5, nWidth - 10, nHeight - 10), 6, 6);
    }
    p.setPen(text);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    // Moving the rectangle without resizing it shifts the centred label by exactly one pixel right
    // and down, which makes the button look pushed in.
    const int nShift = strState == QLatin1String("pressed") ? 1 : 0;
    p.drawText(QRect(nShift, nShift, nWidth, nHeight), Qt::AlignCenter, strLabel);
    return image;
}

// The launcher's icon: an installation disc.
QImage Icon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    // Clears the uninitialised pixels and leaves the area around the disc see-through, which is
    // why this picture has an alpha channel.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient disc(16, 16, 15);
    disc.setColorAt(0, QColor(250, 250, 255));
    disc.setColorAt(1, QColor(120, 160, 220));
    p.setBrush(disc);
    p.setPen(QPen(QColor(30, 50, 90), 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setBrush(QColor(70, 116, 180));
    // The hole shares the disc's centre, 16, as 12 + 8 / 2 and 1.5 + 29 / 2 agree. It is painted
    // in an opaque blue, not cut out.
    p.drawEllipse(QRectF(12, 12, 8, 8));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // Without an argument the pictures go to the current directory. The folder must exist already,
    // as saving an image does not create it.
    const QString strDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Background().save(strDir + "/background.png");
    Icon().save(strDir + "/setupicon.png");
    const struct {
        const char* pszName;
        const char* pszLabel;
    } kButtons[] = {{"software", "Install Pelkor Vexlo Software"},
                    {"driver", "Install Custom Usb Device"},
                    {"exit", "Exit"}};
    for (const auto& button : kButtons) {
        // Three buttons in four states make twelve pairs; two are skipped for Exit, so ten files
        // result, named like software_normal.png.
        for (const char* pszState : {"normal", "pressed", "focused", "disabled"}) {
            const QString strName = QString::fromLatin1(button.pszName);
            const QString strState = QString::fromLatin1(pszState);
            // Exit shows its normal picture when focused and its pressed one when disabled.
            if (strName == QLatin1String("exit") &&
                (strState == QLatin1String("focused") || strState == QLatin1String("disabled")))
                continue;
            // Exit's pictures are a pixel lower, the driver's disabled one also a pixel narrower.
            const int nHeight =
                strName == QLatin1String("exit") ? 41
                : (strName == QLatin1String("driver") && strState == QLatin1String("disabled"))
                    ? 41
                    : 42;
            // Together with the height this gives 206 x 41 for the disabled driver button, 207 x
            // 41 for Exit and 207 x 42 for the others.
            const int nWidth =
                strName == QLatin1String("driver") && strState == QLatin1String("disabled") ? 206
                                                                                            : 207;
            Button(nWidth, nHeight, QString::fromLatin1(button.pszLabel), strState)
                .save(strDir + "/" + strName + "_" + strState + ".png");
        }
    }
    return 0;
}
