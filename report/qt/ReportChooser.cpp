// VexloSoft — the report pane's choice of report.
#include "report/qt/ReportChooser.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSettings>

#include "verdict/ChosenReport.h"

namespace {

// Offers the choice of report as checkable menu items and as a combo box, both filled from one
// table, and keeps the two in step. A pick in either goes to SetChoice, which sets both controls,
// stores the choice under its key and emits choiceChanged. The constructor restores the stored
// choice directly, without that signal, so the starting value has to be read from Choice().
const char* const SETTINGS_KEY = "Report/Standard";

struct CChoiceText {
    CReportChoice choice;
    const char* pszMenu;
    const char* pszName;  // the combo box's item; the menu's without its "&"
    const char* pszObject;
};
// SetChoice tests a choice against the number of rows, so the values of CReportChoice here have to
// run from 0 without a gap. The controls find a choice by its stored value, not by its row; the
// order of rows is just the order shown.
const CChoiceText kChoices[] = {
    {CReportChoice::Counter, "&Counter's report", "Counter's report", "ReportCounter"},
    {CReportChoice::RunStandard, "&Verdict (the run's standard)", "Verdict (the run's standard)",
     "ReportVerdict"},
    {CReportChoice::Iso14644_1_2015, "&ISO 14644-1:2015", "ISO 14644-1:2015", "ReportIso"},
    {CReportChoice::EuGmpAnnex1_2022, "&EU GMP Annex 1 (2022)", "EU GMP Annex 1 (2022)",
     "ReportGmp"},
};

}  // namespace

// The menu and the combo box are children of pParent, which deletes them; the action group belongs
// to the chooser.
CReportChooser::CReportChooser(QWidget* pParent)
    : QObject(pParent),
      m_pMenu(new QMenu(QStringLiteral("&Report"), pParent)),
      m_pGroup(new QActionGroup(this)),
      m_pComboBox(new QComboBox(pParent)) {
    m_pMenu->setObjectName(QStringLiteral("ReportMenu"));
    m_pComboBox->setObjectName(QStringLiteral("ReportChoice"));
    m_pComboBox->setToolTip(QStringLiteral("The report of the current record"));
    m_pComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const CChoiceText& text : kChoices) {
        QAction* pAction = m_pMenu->addAction(QString::fromUtf8(text.pszMenu));
        pAction->setObjectName(QString::fromLatin1(text.pszObject));
        pAction->setCheckable(true);
        pAction->setData(static_cast<int>(text.choice));
        pAction->setStatusTip(
            text.choice == CReportChoice::Counter
                ? QStringLiteral("Show the counter's own classification report")
            : text.choice == CReportChoice::RunStandard
                ? QStringLiteral("Show whether the run meets its class after the standard that "
                                 "fits it: ISO 14644-1:2015 or EU GMP Annex 1 (2022)")
                : QStringLiteral("Show whether the run meets its class after ") +
                      QString::fromUtf8(text.pszName));
        m_pGroup->addAction(pAction);
        m_pComboBox->addItem(QString::fromUtf8(text.pszName), static_cast<int>(text.choice));
    }
    m_pGroup->setExclusive(true);
    const QString strKept = QSettings().value(QLatin1String(SETTINGS_KEY)).toString();
    m_nChoice = static_cast<int>(ReportChoiceOfKey(strKept.toStdString()));
    for (QAction* pAction : m_pGroup->actions())
        pAction->setChecked(pAction->data().toInt() == m_nChoice);
    m_pComboBox->setCurrentIndex(m_pComboBox->findData(m_nChoice));
    // Connected after the starting state is set. Neither triggered nor activated is emitted by
    // setChecked or setCurrentIndex, so SetChoice can move both controls without being called
    // again.
    connect(m_pGroup, &QActionGroup::triggered, this,
            [this](QAction* pAction) { SetChoice(pAction->data().toInt()); });
    connect(m_pComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int nIndex) { SetChoice(m_pComboBox->itemData(nIndex).toInt()); });
}

void CReportChooser::SetChoice(int nChoice) {
    // With four rows 0 to 3 pass. Picking the current choice again ends here too, with no write to
    // the settings and no signal.
    if (nChoice < 0 || nChoice >= static_cast<int>(std::size(kChoices)) || nChoice == m_nChoice)
        return;
    m_nChoice = nChoice;
    for (QAction* pAction : m_pGroup->actions())
        pAction->setChecked(pAction->data().toInt() == nChoice);
    m_pComboBox->setCurrentIndex(m_pComboBox->findData(nChoice));
    QSettings().setValue(QLatin1String(SETTINGS_KEY),
                         QString::fromLatin1(ReportChoiceKey(static_cast<CReportChoice>(nChoice))));
    // Emitted last, when Choice(), both controls and the settings already hold the new value.
    emit choiceChanged(nChoice);
}
