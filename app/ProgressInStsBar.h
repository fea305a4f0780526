// VexloSoft — the main window's status bar, with a progress bar always covering pane 2.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include "gui/ElidedLabel.h"

class CProgressInStsBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CProgressInStsBar(QWidget* pParent = nullptr);

    // Panes after the message pane: 1 blank, 2 progress, 3 percentage, 4 CAP, 5 NUM, 6 SCRL.
    QLabel* Pane(int nPane) const;
    // Which download the window shows, and where it is kept: a pane of its own, which steps
    // aside while a message or tip shows. Empty when nothing is shown.
    void SetShownDownload(const QString& strText);
    // The user logged in ("op (Oskar Operator)"), in a pane of its own that stays while
    // messages show, the role in its tip; empty: nobody, and the pane is hidden.
    void SetUser(const QString& strShown, const QString& strRole);
    QProgressBar* m_wndProgress;

private:
    QLabel* m_panes[7] = {};
    CElidedLabel* m_pShownDownload = nullptr;
    CElidedLabel* m_pUser = nullptr;
};
