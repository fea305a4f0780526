// VexloSoft — the main window's status bar, with a progress bar always covering pane 2.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

class CProgressInStsBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CProgressInStsBar(QWidget* pParent = nullptr);

    // Panes after the message pane: 1 blank, 2 progress, 3 percentage, 4 CAP, 5 NUM, 6 SCRL.
    QLabel* Pane(int nPane) const;
    QProgressBar* m_wndProgress;

private:
    QLabel* m_panes[7] = {};
};
