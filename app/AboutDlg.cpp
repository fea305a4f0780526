// VexloSoft — the About box.
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/DialogUnits.h"

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("About VexloSoft"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFont dialogFont = font();
    setFixedSize(DialogUnitsToPixels(dialogFont, 0, 0, 170, 62).size());

    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(QPixmap(QStringLiteral(":/appicon.xpm")));
    pIcon->setGeometry(
        QRect(DialogUnitsToPixels(dialogFont, 14, 14, 0, 0).topLeft(), QSize(32, 32)));
    auto* pVersion = new QLabel(QStringLiteral("VexloSoft, Version 1.04"), this);
    pVersion->setGeometry(DialogUnitsToPixels(dialogFont, 42, 14, 114, 8));
    auto* pLine = new QLabel(QStringLiteral("K508 particle counter data transfer"), this);
    pLine->setGeometry(DialogUnitsToPixels(dialogFont, 42, 26, 114, 8));
    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("AboutOk"));
    pOk->setGeometry(DialogUnitsToPixels(dialogFont, 113, 41, 50, 14));
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}
