// VexloSoft — the Data Info dialog: the details of one record, modeless, shown and hidden by
// the View menu's command and the toolbar button.
#include "views/DataInfo.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>

#include "app/DialogUnits.h"
#include "app/MainFrame.h"
#include "report/ReportView.h"
#include "views/DataInfoText.h"

namespace {
// Builds the dialog from fixed control numbers and fills it from a CDataInfoContent. The
// constructor places every caption and value through AddLabel, which files each label under its
// number in m_values; ShowRecord later finds the value labels there and writes their texts.
// m_nRecord is the state that lasts: SetRecord stores it and asks for a repaint, and paintEvent
// calls ShowRecord with it. A new value therefore needs a number used both in the constructor and
// in ShowRecord.
const int kSizeLabels[6] = {1011, 1015, 1017, 1019, 1021, 1023};
const int kSizeValues[6] = {1012, 1016, 1018, 1020, 1022, 1024};
const int kLimitLabels[6] = {1031, 1032, 1033, 1034, 1035, 1036};
// Indexed by channel like the other tables. The numbers do not run evenly (1014, then 1025 to
// 1029), so they cannot be computed from the channel.
const int kLimitValues[6] = {1014, 1025, 1026, 1027, 1028, 1029};
const int kLabelX[6] = {137, 177, 217, 257, 299, 339};
// Value boxes are 41 units wide and stand edge to edge: 123 + 41 = 164, and so on up to 328 + 41 =
// 369, just inside the group's right edge at 119 + 254 = 373.
const int kValueX[6] = {123, 164, 205, 246, 287, 328};
}  // namespace

// The title bar is asked for without a system menu or close button, which leaves the CLOSE button
// as the visible way out. pFrame may be null; the places that use it check first.
CDataInfo::CDataInfo(int nRecord, CMainFrame* pFrame)
    : QDialog(pFrame, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_nRecord(nRecord),
      m_pFrame(pFrame) {
    setObjectName(QStringLiteral("DataInfo"));
    setWindowTitle(QStringLiteral("Data Info"));
    setModal(false);
    // The template's font is 8 points; the dialog units are measured in it.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    // Must come before the first AddLabel: that method measures with font(), while the group boxes
    // use dialogFont, and the two have to agree for labels to fall inside their boxes.
    setFont(dialogFont);
    setFixedSize(DialogUnitsToPixels(dialogFont, 0, 0, 381, 160).size());
    // The boxes are siblings of the labels, not their parents, so all coordinates count from the
    // dialog's corner. They are created first because later siblings lie on top.
    const auto Group = [this, &dialogFont](int x, int y, int cx, int cy, const char* pszTitle) {
        auto* pGroup = new QGroupBox(QString::fromLatin1(pszTitle), this);
        pGroup->setGeometry(DialogUnitsToPixels(dialogFont, x, y, cx, cy));
    };
    Group(8, 7, 108, 77, "Instrument Info.");
    Group(119, 7, 254, 39, "Particle Sizes");
    Group(119, 46, 254, 38, "Alarm limit");
    Group(8, 86, 226, 54, "ISO 14644-1");
    Group(237, 86, 98, 54, "Units");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    AddLabel(13, 24, 53, 16, QStringLiteral("Model :"), right, 1006);
    AddLabel(68, 24, 42, 16, QString(), centre, 1007);
    AddLabel(13, 57, 53, 16, QStringLiteral("Serial Number :"), right, 1008);
    AddLabel(68, 57, 42, 16, QString(), centre, 1009);
    for (int ch = 0; ch < 6; ++ch) {
        const QString strLabel = QStringLiteral("CH%1 :").arg(ch + 1);
        AddLabel(kLabelX[ch], 18, 18, 11, strLabel, right, kSizeLabels[ch]);
        AddLabel(kValueX[ch], 29, 41, 13, QString(), centre, kSizeValues[ch]);
        AddLabel(kLabelX[ch], 55, 18, 11, strLabel, right, kLimitLabels[ch]);
        AddLabel(kValueX[ch], 66, 41, 13, QString(), centre, kLimitValues[ch]);
    }
    AddLabel(13, 96, 53, 11, QStringLiteral("Clean Level :"), right, 1037);
    AddLabel(13, 111, 53, 11, QStringLiteral("Min. Locations :"), right, 1038);
    AddLabel(13, 126, 53, 11, QStringLiteral("Min. Cycles :"), right, 1039);
    AddLabel(68, 96, 42, 11, QString(), centre, 1040);
    AddLabel(68, 111, 42, 11, QString(), centre, 1041);
    AddLabel(68, 126, 42, 11, QString(), centre, 1042);
    AddLabel(112, 96, 48, 11, QStringLiteral("Room Area :"), right, 1043);
    AddLabel(112, 111, 48, 11, QStringLiteral("Room Status :"), right, 1044);
    AddLabel(112, 125, 48, 11, QStringLiteral("Air Flow :"), right, 1045);
    AddLabel(161, 96, 68, 11, QString(), centre, 1046);
    AddLabel(161, 111, 68, 11, QString(), centre, 1047);
    AddLabel(161, 125, 68, 11, QString(), centre, 1048);
    AddLabel(241, 96, 61, 11, QStringLiteral("Sampling Unit :"), right, 1050);
    AddLabel(241, 111, 61, 11, QStringLiteral("Temperature :"), right, 1051);
    AddLabel(241, 125, 61, 11, QStringLiteral("Relative Humidity :"), right, 1052);
    AddLabel(303, 96, 27, 11, QString(), centre, 1053);
    AddLabel(303, 111, 27, 11, QString(), centre, 1054);
    AddLabel(303, 125, 27, 11, QString(), centre, 1055);
    // The error text may run over several lines below its line; it is drawn in red.
    QLabel* pError = AddLabel(14, 142, 144, 10, QString(), Qt::AlignLeft | Qt::AlignTop, 1057);
    QPalette palette = pError->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    pError->setPalette(palette);
    pError->setMinimumHeight(pError->height());
    // setFixedSize has already settled height(), so the label can reach from its own top to the
    // dialog's lower edge: from unit 142 to 160, about 18 units instead of 10.
    pError->resize(pError->width(), height() - pError->y());

    m_pClose = new QPushButton(QStringLiteral("CLOSE"), this);
    m_pClose->setObjectName(QStringLiteral("DataInfoClose"));
    m_pClose->setGeometry(DialogUnitsToPixels(dialogFont, 342, 126, 31, 14));
    m_pClose->setDefault(true);
    connect(m_pClose, &QPushButton::clicked, this, &CDataInfo::OnBnClickedClose);
    // Starts with empty values whatever nRecord is; the record in m_nRecord appears with the first
    // paint.
    ShowRecord(-1);
    hide();
}

// Places a label in dialog units of the current font. The dialog owns it as its parent, and
// m_values only points to it. nId must be unique, since a second insert would replace the entry
// and leave the first label on screen but out of reach.
QLabel* CDataInfo::AddLabel(int x, int y, int cx, int cy, const QString& strText,
                            Qt::Alignment alignment, int nId) {
    auto* pLabel = new QLabel(strText, this);
    pLabel->setObjectName(QStringLiteral("Control%1").arg(nId));
    pLabel->setGeometry(DialogUnitsToPixels(font(), x, y, cx, cy));
    pLabel->setAlignment(alignment);
    m_values.insert(nId, pLabel);
    return pLabel;
}

// Finds captions as well as values; a number that was never added gives a null pointer.
QLabel* CDataInfo::Value(int nId) const {
    return m_values.value(nId);
}

// Leaves m_nRecord alone, so a record shown by a direct call lasts only until the next paint. Use
// SetRecord for a lasting change.
void CDataInfo::ShowRecord(int nIndex) {
    // The constructor comes through here too, so a frame that is passed in must already have its
    // report view.
    const std::string strModel =
        m_pFrame != nullptr ? m_pFrame->m_pReportView->ModelText() : "K508";
    const CDataInfoContent c = DataInfoContent(nIndex, strModel);
    // Touches a label only when its text differs. This runs inside paintEvent, where a changed
    // text asks for another paint; the next pass then finds everything equal and the cycle ends.
    // The title below is guarded in the same way.
    const auto Set = [this](int nId, const std::string& strText) {
        QLabel* pLabel = m_values.value(nId);
        const QString strNew = QString::fromStdString(strText);
        if (pLabel != nullptr && pLabel->text() != strNew)
            pLabel->setText(strNew);
    };
    Set(1007, c.strModel);
    Set(1009, c.strSerial);
    for (int ch = 0; ch < 6; ++ch) {
        Set(kSizeValues[ch], c.sizes[ch]);
        Set(kLimitValues[ch], c.limits[ch]);
    }
    Set(1040, c.strCleanLevel);
    Set(1041, c.strMinLocations);
    Set(1042, c.strMinCycles);
    Set(1046, c.strRoomArea);
    Set(1047, c.strRoomStatus);
    Set(1048, c.strAirFlow);
    Set(1053, c.strSamplingUnit);
    Set(1054, c.strTemperatureUnit);
    Set(1055, c.strHumidityUnit);
    Set(1057, c.strError);
    const QString strTitle = QString::fromStdString(c.strTitle);
    if (windowTitle() != strTitle)
        setWindowTitle(strTitle);
}

void CDataInfo::paintEvent(QPaintEvent* pEvent) {
    // Every paint shows the record that m_nRecord names at that moment.
    ShowRecord(m_nRecord);
    QDialog::paintEvent(pEvent);
}

void CDataInfo::OnBnClickedClose() {
    // Unchecks the command first so that the menu and toolbar agree with the hidden window. The
    // hide() below does not depend on what the action sets off, and hiding twice does no harm.
    if (m_pFrame != nullptr)
        m_pFrame->Action(ID_VIEW_DATA_INFO)->setChecked(false);
    hide();
}
