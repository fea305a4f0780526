// VexloSoft — the About box.
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "gui/DialogUnits.h"

// Lays the box out by hand: dialog units become pixels of the current font, each text may widen
// the box, and OK is placed once the width is known. The size is fixed last, so it covers all that
// grew.
CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("About VexloSoft"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFont dialogFont = font();
    const QFontMetrics metrics(dialogFont);
    QSize size = DialogUnitsToPixels(dialogFont, 0, 0, 170, 62).size();
    // A text gets its template's room, or more where the style's font needs it: never cut.
    const auto Fit = [&metrics, &size](QLabel* pLabel, QRect rect) {
        rect.setWidth(std::max(rect.width(), metrics.horizontalAdvance(pLabel->text()) + 2));
        rect.setHeight(std::max(rect.height(), metrics.height()));
        pLabel->setGeometry(rect);
        // QRect::right() is the last pixel inside, hence the 1; a quarter of the left offset stays
        // free. A text at left 80 and 240 wide ends at 319 and needs a box of 319 + 1 + 20 = 340.
        size.setWidth(std::max(size.width(), rect.right() + 1 + rect.left() / 4));
    };

    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(QPixmap(QStringLiteral(":/appicon.xpm")));
    pIcon->setGeometry(
        QRect(DialogUnitsToPixels(dialogFont, 14, 14, 0, 0).topLeft(), QSize(32, 32)));
    auto* pVersion = new QLabel(QStringLiteral("VexloSoft, Version " VEXLO_VERSION), this);
    Fit(pVersion, DialogUnitsToPixels(dialogFont, 42, 14, 114, 8));
    auto* pLine = new QLabel(QStringLiteral("K508 particle counter data transfer"), this);
    Fit(pLine, DialogUnitsToPixels(dialogFont, 42, 26, 114, 8));
    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("AboutOk"));
    // OK keeps its distance from the right edge, however wide the texts made the box.
    QRect ok = DialogUnitsToPixels(dialogFont, 113, 41, 50, 14);
    // Needs the final width, so both texts are fitted first. If they widened a 340 pixel template
    // to 370, OK moves right by 30.
    ok.moveRight(ok.right() + size.width() -
                 DialogUnitsToPixels(dialogFont, 0, 0, 170, 62).width());
    ok.setHeight(std::max(ok.height(), metrics.height() + 6));
    pOk->setGeometry(ok);
    size.setHeight(std::max(size.height(), ok.bottom() + 1 + ok.height() / 2));
    setFixedSize(size);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}
