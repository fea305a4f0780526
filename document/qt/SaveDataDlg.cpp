// VexloSoft — the record-range dialog of Save Select Data.
#include "document/qt/SaveDataDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "document/RecordRangeCheck.h"
#include "gui/DialogUnits.h"
#include "gui/GuiThread.h"
#include "gui/ShadeButton.h"

// Lets the user confirm or change the range of records to save. The constructor builds the
// fixed-size window and fills both fields from the shared globals g_nStartRecord and g_nEndRecord.
// OK, or Enter through the default button, leads to accept(), which checks the typed text against
// g_nRecordCount and writes both globals back only for an accepted range. Cancel writes nothing
// back, though the constructor may already have set the start to 1.
CSaveDataDlg::CSaveDataDlg(QWidget* pParent) : QDialog(pParent, DIALOG_FRAME) {
    setObjectName(QStringLiteral("SaveDataDlg"));
    setWindowTitle(QStringLiteral("Pelkor Vexlo Software"));
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    // Every size here is in dialog units of dialogFont, so the layout grows with the font: at an
    // average width of 6 and a height of 13 pixels, 137 x 75 units give 205 x 121 pixels.
    setFixedSize(DialogUnitsToPixels(dialogFont, 0, 0, 137, 75).size());

    // OK comes first in the tab order, so Enter accepts the proposed range at once.
    m_btnOK =
        new CShadeButtonST(QIcon(QPixmap(QStringLiteral(":/ok.xpm"))), QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("SaveDataOk"));
    m_btnOK->setGeometry(DialogUnitsToPixels(dialogFont, 14, 48, 48, 14));
    m_btnOK->setDefault(true);
    m_btnCancel = new CShadeButtonST(QIcon(QPixmap(QStringLiteral(":/cancel.xpm"))),
                                     QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("SaveDataCancel"));
    m_btnCancel->setGeometry(DialogUnitsToPixels(dialogFont, 67, 48, 48, 14));
    auto* pStartLabel = new QLabel(QStringLiteral("Start Record :"), this);
    pStartLabel->setGeometry(DialogUnitsToPixels(dialogFont, 14, 14, 48, 12));
    auto* pEndLabel = new QLabel(QStringLiteral("End Record :"), this);
    pEndLabel->setGeometry(DialogUnitsToPixels(dialogFont, 14, 31, 48, 12));
    m_pStart = new QLineEdit(this);
    m_pStart->setObjectName(QStringLiteral("StartRecord"));
    m_pStart->setGeometry(DialogUnitsToPixels(dialogFont, 65, 14, 56, 12));
    m_pEnd = new QLineEdit(this);
    m_pEnd->setObjectName(QStringLiteral("EndRecord"));
    m_pEnd->setGeometry(DialogUnitsToPixels(dialogFont, 65, 31, 56, 12));
    setTabOrder(m_btnOK, m_btnCancel);
    setTabOrder(m_btnCancel, m_pStart);
    setTabOrder(m_pStart, m_pEnd);
    connect(m_btnOK, &QPushButton::clicked, this, &CSaveDataDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Only the start is reset; the end keeps its current value in both cases.
    if (!g_bRangeFromSelection)
        g_nStartRecord = 1;
    m_pStart->setText(QString::fromStdString(IntText(g_nStartRecord, 4)));
    m_pEnd->setText(QString::fromStdString(IntText(g_nEndRecord, 4)));
    m_btnOK->setFocus();

    // As wide as its title at least, with room for the title bar's buttons: a window manager
    // would cut "Pelkor Vexlo Software" short. The controls stay centred.
    const int nTitle = QFontMetrics(QApplication::font()).horizontalAdvance(windowTitle()) + 120;
    if (nTitle > width()) {
        const int nShift = (nTitle - width()) / 2;
        // Direct children only, since anything nested moves with its parent and would be shifted
        // twice. With a width of 205 and an nTitle of 270, each control moves right by 32.
        for (QWidget* pChild : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            pChild->move(pChild->x() + nShift, pChild->y());
        setFixedSize(nTitle, height());
    }
}

void CSaveDataDlg::accept() {
    const CRangeCheckResult result = CheckRecordRange(m_pStart->text().toStdString(),
                                                      m_pEnd->text().toStdString(), g_nRecordCount);
    if (!result.bAccepted) {
        // The box is modal, so the focus moves to the offending field only after it is closed; the
        // dialog stays open with the typed text.
        ShowMessageBox(QString::fromStdString(result.strMessage), MB_OK_EXCLAMATION);
        (result.focus == CRangeEdit::End ? m_pEnd : m_pStart)->setFocus();
        return;
    }
    // Stored before QDialog::accept() closes the dialog, so the new range is in place once it
    // ends.
    g_nStartRecord = result.nStartRecord;
    g_nEndRecord = result.nEndRecord;
    QDialog::accept();
}
