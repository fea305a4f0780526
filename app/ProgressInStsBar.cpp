// VexloSoft — the main window's status bar, with a progress bar always covering pane 2.
#include "app/ProgressInStsBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <algorithm>

namespace {

QLabel* MakePane(QWidget* pParent, int nBlanks, const QString& strText) {
    auto* pPane = new QLabel(strText, pParent);
    pPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pPane->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics(pPane->font());
    pPane->setFixedWidth(std::max(metrics.horizontalAdvance(QString(nBlanks, QLatin1Char(' '))),
                                  metrics.horizontalAdvance(strText)) +
                         12);
    return pPane;
}

}  // namespace

CProgressInStsBar::CProgressInStsBar(QWidget* pParent) : QStatusBar(pParent) {
    setObjectName(QStringLiteral("StatusBar"));
    m_panes[1] = MakePane(this, 10, QString());
    m_panes[2] = MakePane(this, 40, QString());
    m_panes[3] = MakePane(this, 10, QString());
    m_panes[4] = MakePane(this, 4, QStringLiteral("CAP"));
    m_panes[5] = MakePane(this, 4, QStringLiteral("NUM"));
    m_panes[6] = MakePane(this, 4, QStringLiteral("SCRL"));
    // The lock keys cannot be read portably; their panes show their names greyed.
    for (int n = 4; n <= 6; ++n)
        m_panes[n]->setEnabled(false);
    // A narrow window cuts it in the middle (a long path keeps its file name); its tip says it
    // whole.
    m_pShownDownload = new CElidedLabel(this);
    m_pShownDownload->setObjectName(QStringLiteral("ShownDownload"));
    m_pShownDownload->hide();  // until a download is shown: a style may frame an empty pane
    addPermanentWidget(m_pShownDownload);
    m_pUser = new CElidedLabel(this);
    m_pUser->setObjectName(QStringLiteral("UserPane"));
    m_pUser->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Whole, never squeezed (the pane of the download shown gives way), up to 30 characters: a
    // longer name is cut in the middle, so that the bar still fits a small screen at 200 %.
    m_pUser->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_pUser->SetMostWidth(m_pUser->fontMetrics().averageCharWidth() * 30);
    m_pUser->hide();
    addPermanentWidget(m_pUser);
    for (int n = 1; n <= 6; ++n)
        addPermanentWidget(m_panes[n]);
    // A message (a menu's tip, "Signed: ...") gets the bar's width while it shows: the pane of
    // the download shown steps aside, and comes back with its text when the message goes.
    // Nothing shown: no pane at all, not an empty box.
    connect(this, &QStatusBar::messageChanged, m_pShownDownload, [this](const QString& strMessage) {
        m_pShownDownload->setVisible(strMessage.isEmpty() &&
                                     !m_pShownDownload->FullText().isEmpty());
    });

    // The bar lives inside pane 2 and covers it exactly, whatever the window's size.
    auto* pLayout = new QHBoxLayout(m_panes[2]);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_wndProgress = new QProgressBar(m_panes[2]);
    m_wndProgress->setObjectName(QStringLiteral("StatusProgress"));
    m_wndProgress->setRange(0, 100);
    m_wndProgress->setTextVisible(false);
    m_wndProgress->hide();
    pLayout->addWidget(m_wndProgress);
    m_panes[3]->setObjectName(QStringLiteral("PercentPane"));
}

void CProgressInStsBar::SetShownDownload(const QString& strText) {
    m_pShownDownload->SetFullText(strText);
    m_pShownDownload->setVisible(!strText.isEmpty() && currentMessage().isEmpty());
}

void CProgressInStsBar::SetUser(const QString& strShown, const QString& strRole) {
    m_pUser->SetFullText(strShown.isEmpty() ? QString() : QStringLiteral("User: ") + strShown);
    if (!strRole.isEmpty())
        m_pUser->setToolTip(QStringLiteral("Logged in: %1, %2").arg(strShown, strRole));
    m_pUser->setVisible(!strShown.isEmpty());
}

QLabel* CProgressInStsBar::Pane(int nPane) const {
    return nPane >= 1 && nPane <= 6 ? m_panes[nPane] : nullptr;
}
