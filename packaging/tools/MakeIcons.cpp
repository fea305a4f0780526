// VexloSoft — draws the desktop icon (the counter with its display) as PNG files of the sizes
// the desktop's icon theme takes. Run once; the icons are kept in packaging/icons.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace {

// Drawn on a 256-unit square, scaled to the size asked for.
QImage Icon(int nSize) {
    QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(nSize / 256.0, nSize / 256.0);

    // The hand-held case.
    QLinearGradient body(0, 16, 0, 240);
    body.setColorAt(0, QColor(236, 238, 242));
    body.setColorAt(1, QColor(188, 192, 200));
    p.setPen(QPen(QColor(40, 44, 52), 8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(52, 16, 152, 224), 28, 28);

    // The display: six channel bars, tallest for the smallest particles.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 56, 28));
    p.drawRoundedRect(QRectF(72, 40, 112, 96), 8, 8);
    p.setBrush(QColor(150, 255, 150));
    const int heights[6] = {72, 58, 44, 32, 22, 12};
    for (int n = 0; n < 6; ++n)
        p.drawRect(QRectF(80 + n * 17, 128 - heights[n], 12, heights[n]));

    // The inlet with its laser spot, and the keys.
    p.setBrush(QColor(30, 90, 190));
    p.drawRoundedRect(QRectF(80, 156, 40, 24), 6, 6);
    p.drawRoundedRect(QRectF(136, 156, 40, 24), 6, 6);
    p.setBrush(QColor(208, 16, 16));
    p.drawEllipse(QPointF(128, 212), 14, 14);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString strFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (const int nSize : {48, 128, 256}) {
        const QString strPath = QStringLiteral("%1/%2.png").arg(strFolder).arg(nSize);
        if (!Icon(nSize).save(strPath))
            return 1;
    }
    return 0;
}
