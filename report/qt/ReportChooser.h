// VexloSoft — the choice of the report pane: the counter's report, or a verdict after
// ISO 14644-1:2015 or EU GMP Annex 1 (2022). Offered as a View submenu and a toolbar combo box
// that follow each other, and kept in the settings.
#pragma once

#include <QObject>

class QActionGroup;
class QComboBox;
class QMenu;
class QWidget;

class CReportChooser : public QObject {
    Q_OBJECT

public:
    // The choice starts as the settings left it.
    explicit CReportChooser(QWidget* pParent);

    // "&Report" with one checkable item a choice; owned by the caller's menu bar.
    QMenu* Menu() const { return m_pMenu; }
    // The same choices for the toolbar.
    QComboBox* ComboBox() const { return m_pComboBox; }
    // A CReportChoice.
    int Choice() const { return m_nChoice; }

public slots:
    void SetChoice(int nChoice);

signals:
    void choiceChanged(int nChoice);

private:
    QMenu* m_pMenu;
    QActionGroup* m_pGroup;
    QComboBox* m_pComboBox;
    int m_nChoice = 0;
};
