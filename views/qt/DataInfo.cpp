// VexloSoft — the Data Info dialog: the details of one record, modeless, shown and hidden by
// the View menu's command and the toolbar button.
#include "views/qt/DataInfo.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "gui/DialogUnits.h"
#include "views/DataInfoText.h"

namespace {

// One value of the dialog: its label's id, text and place, its value's id and place (dialog
// units), and where the value comes from. The dialog is built and filled from this table.
struct CInfoField {
    // Ids must stay unique over the whole table and differ from ID_ERROR_TEXT: AddLabel files
    // captions and values in one map, so a repeated id would replace the earlier label there and
    // ShowRecord could no longer reach it.
    int nLabelId;
    const char* pszLabel;
    QRect label;
    int nValueId;
    QRect value;
    // A plain function pointer, so a row takes a captureless lambda or a template instance such as
    // SizeOf<0>; a lambda with captures would not compile here.
    std::string (*pfnValue)(const CDataInfoContent& content);
};

// The channel index is a template argument because a plain function pointer has no room to carry
// it. CH counts from 0 here, so CH1 reads sizes[0].
template <int CH>
std::string SizeOf(const CDataInfoContent& c) {
    return c.sizes[CH];
}
template <int CH>
std::string LimitOf(const CDataInfoContent& c) {
    return c.limits[CH];
}

// Makes two table rows for one channel, its size and its alarm limit, in the same columns. CH
// counts from 1 for the caption and is lowered by one for the index. VX steps by the value's width
// of 41 units, so the boxes touch: channel 1 covers 123 to 164 and channel 2 starts at 164.
#define VEXLO_CHANNEL_FIELDS(CH, SIZE_LABEL, SIZE_VALUE, LIMIT_LABEL, LIMIT_VALUE, LX, VX)     \
    {SIZE_LABEL, "CH" #CH " :",         QRect(LX, 18, 18, 11),                                 \
     SIZE_VALUE, QRect(VX, 29, 41, 13), SizeOf<CH - 1>},                                       \
    {                                                                                          \
        LIMIT_LABEL, "CH" #CH " :", QRect(LX, 55, 18, 11), LIMIT_VALUE, QRect(VX, 66, 41, 13), \
            LimitOf<CH - 1>                                                                    \
    }

const CInfoField kFields[] = {
    {1006, "Model :", QRect(13, 24, 53, 16), 1007, QRect(68, 24, 42, 16),
     [](const CDataInfoContent& c) { return c.strModel; }},
    {1008, "Serial Number :", QRect(13, 57, 53, 16), 1009, QRect(68, 57, 42, 16),
     [](const CDataInfoContent& c) { return c.strSerial; }},
    VEXLO_CHANNEL_FIELDS(1, 1011, 1012, 1031, 1014, 137, 123),
    VEXLO_CHANNEL_FIELDS(2, 1015, 1016, 1032, 1025, 177, 164),
    VEXLO_CHANNEL_FIELDS(3, 1017, 1018, 1033, 1026, 217, 205),
    VEXLO_CHANNEL_FIELDS(4, 1019, 1020, 1034, 1027, 257, 246),
    VEXLO_CHANNEL_FIELDS(5, 1021, 1022, 1035, 1028, 299, 287),
    VEXLO_CHANNEL_FIELDS(6, 1023, 1024, 1036, 1029, 339, 328),
    {1037, "Clean Level :", QRect(13, 96, 53, 11), 1040, QRect(68, 96, 42, 11),
     [](const CDataInfoContent& c) { return c.strCleanLevel; }},
    {1038, "Min. Locations :", QRect(13, 111, 53, 11), 1041, QRect(68, 111, 42, 11),
     [](const CDataInfoContent& c) { return c.strMinLocations; }},
    {1039, "Min. Cycles :", QRect(13, 126, 53, 11), 1042, QRect(68, 126, 42, 11),
     [](const CDataInfoContent& c) { return c.strMinCycles; }},
    {1043, "Room Area :", QRect(112, 96, 48, 11), 1046, QRect(161, 96, 68, 11),
     [](const CDataInfoContent& c) { return c.strRoomArea; }},
    {1044, "Room Status :", QRect(112, 111, 48, 11), 1047, QRect(161, 111, 68, 11),
     [](const CDataInfoContent& c) { return c.strRoomStatus; }},
    {1045, "Air Flow :", QRect(112, 125, 48, 11), 1048, QRect(161, 125, 68, 11),
     [](const CDataInfoContent& c) { return c.strAirFlow; }},
    {1050, "Sampling Unit :", QRect(241, 96, 61, 11), 1053, QRect(303, 96, 27, 11),
     [](const CDataInfoContent& c) { return c.strSamplingUnit; }},
    {1051, "Temperature :", QRect(241, 111, 61, 11), 1054, QRect(303, 111, 27, 11),
     [](const CDataInfoContent& c) { return c.strTemperatureUnit; }},
    {1052, "Relative Humidity :", QRect(241, 125, 61, 11), 1055, QRect(303, 125, 27, 11),
     [](const CDataInfoContent& c) { return c.strHumidityUnit; }},
};
#undef VEXLO_CHANNEL_FIELDS

// Kept out of kFields because it has no caption; the constructor and ShowRecord each handle it
// separately.
constexpr int ID_ERROR_TEXT = 1057;

}  // namespace

CDataInfo::CDataInfo(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("DataInfo"));
    setWindowTitle(QStringLiteral("Data Info"));
    setModal(false);
    // The template's font is 8 points; the dialog units are measured in it. On a screen that is
    // narrower than the template (a small one at 200 %), a smaller font shrinks it whole.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    const QScreen* pScreen =
        pParent != nullptr ? pParent->screen() : QGuiApplication::primaryScreen();
    // Pixels kept free beside the client area for the window's frame.
    constexpr int FRAME_ROOM = 40;
    // Tries 8, 7, then 6 points and stops at the first width that fits. At 6 it stops even if the
    // dialog is still too wide, and without a screen it stays at 8.
    while (pScreen != nullptr && dialogFont.pointSize() > 6 &&
           DialogUnitsToPixels(dialogFont, 0, 0, 381, 160).width() + FRAME_ROOM >
               pScreen->availableGeometry().width())
        dialogFont.setPointSize(dialogFont.pointSize() - 1);
    // Must come before the first AddLabel, which measures with font() while the group boxes use
    // dialogFont; both have to be the same font for labels to land inside their boxes.
    setFont(dialogFont);
    setFixedSize(DialogUnitsToPixels(dialogFont, 0, 0, 381, 160).size());
    // The boxes are siblings of the labels, not their parents, so all coordinates count from the
    // dialog's corner. Being created first, they lie beneath the labels.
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
    for (const CInfoField& field : kFields) {
        AddLabel(field.label.x(), field.label.y(), field.label.width(), field.label.height(),
                 QString::fromLatin1(field.pszLabel), right, field.nLabelId);
        AddLabel(field.value.x(), field.value.y(), field.value.width(), field.value.height(),
                 QString(), centre, field.nValueId);
    }
    // The error text may run over several lines below its line; it is drawn in red.
    QLabel* pError =
        AddLabel(14, 142, 144, 10, QString(), Qt::AlignLeft | Qt::AlignTop, ID_ERROR_TEXT);
    QPalette palette = pError->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    pError->setPalette(palette);
    pError->setMinimumHeight(pError->height());
    // Stretches the label from its top to the dialog's lower edge, 18 units (160 - 142) instead of
    // 10. This relies on setFixedSize having already set height().
    pError->resize(pError->width(), height() - pError->y());

    m_pClose = new QPushButton(QStringLiteral("CLOSE"), this);
    m_pClose->setObjectName(QStringLiteral("DataInfoClose"));
    m_pClose->setGeometry(DialogUnitsToPixels(dialogFont, 342, 126, 31, 14));
    // Enter presses this button, so it closes the dialog as well.
    m_pClose->setDefault(true);
    // Closed as by Esc or the close box: hidden, and finished() tells the window.
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after all labels are in m_values, since ShowRecord skips ids it does not find there.
    ShowRecord(-1);
    hide();
}

// Creates a label owned by the dialog and files it under nId, so the pointers in m_values are not
// to be deleted separately. Its place is worked out once, from the font at this moment; a later
// font change would not move it.
QLabel* CDataInfo::AddLabel(int x, int y, int cx, int cy, const QString& strText,
                            Qt::Alignment alignment, int nId) {
    auto* pLabel = new QLabel(strText, this);
    pLabel->setObjectName(QStringLiteral("Control%1").arg(nId));
    pLabel->setGeometry(DialogUnitsToPixels(font(), x, y, cx, cy));
    pLabel->setAlignment(alignment);
    m_values.insert(nId, pLabel);
    return pLabel;
}

// Only stores the slot and asks for a paint; paintEvent does the filling. Several calls before the
// next paint lead to one refill, and while the dialog is hidden nothing is filled until it is
// shown.
void CDataInfo::SetRecord(int nRecord) {
    m_nRecord = nRecord;
    update();
}

void CDataInfo::SetModelText(const std::string& strModel) {
    m_strModelText = strModel;
    update();
}

// Gets the whole content in one call, then hands each table row's value to the label with that
// row's value id. Captions are never touched.
void CDataInfo::ShowRecord(int nIndex) {
    const CDataInfoContent c = DataInfoContent(nIndex, m_strModelText);
    const auto Set = [this](int nId, const std::string& strText) {
        QLabel* pLabel = m_values.value(nId);
        const QString strNew = QString::fromStdString(strText);
        // This runs inside paintEvent, and a changed label asks for a new paint. Setting only
        // texts that differ lets the next pass find nothing to change, so painting comes to rest.
        if (pLabel != nullptr && pLabel->text() != strNew)
            pLabel->setText(strNew);
    };
    for (const CInfoField& field : kFields)
        Set(field.nValueId, field.pfnValue(c));
    Set(ID_ERROR_TEXT, c.strError);
    const QString strTitle = QString::fromStdString(c.strTitle);
    // Compared first for the same reason as the label texts.
    if (windowTitle() != strTitle)
        setWindowTitle(strTitle);
}

// Filling here means that SetRecord, SetModelText and showing the window need no refresh of their
// own, but new content appears only once something causes a paint.
void CDataInfo::paintEvent(QPaintEvent* pEvent) {
    // Every paint shows the record that m_nRecord names at that moment.
    ShowRecord(m_nRecord);
    QDialog::paintEvent(pEvent);
}
