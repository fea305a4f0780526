// VexloSoft — the program's help: the README installed beside the program, shown at the section
// of what has the focus. F1 opens it anywhere, in a dialog too; Help > Help Topics likewise.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// The README's sections that the windows name: a heading's text, as the README spells it.
constexpr const char* HELP_START = "VexloSoft";
constexpr const char* HELP_VERDICTS = "Verdicts after today's standards";
constexpr const char* HELP_GRAPH = "The Data Graph";
constexpr const char* HELP_TRENDS = "Rooms, alert and action levels, and trends";
constexpr const char* HELP_ARCHIVE = "The archive: every download kept as evidence";
constexpr const char* HELP_USERS = "Named users, roles and electronic signatures";

// A widget's section: set on a window or pane, it holds for everything inside it.
void SetHelpSection(QWidget* pWidget, const char* pszSection);
// The section of pWidget: its own or its nearest ancestor's; HELP_START for none.
QString HelpSectionOf(const QWidget* pWidget);
// The README that the help shows: beside the program, or in the package's documentation folder;
// empty when neither is there.
QString HelpFile();

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    // The README (strFile) at section strSection.
    CHelpWindow(const QString& strFile, const QString& strSection, QWidget* pParent = nullptr);
    // The heading shown at the top; empty when the README was not found.
    QString ShownSection() const { return m_strShown; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void ScrollToSection();
    QTextBrowser* m_pText;
    QString m_strSection, m_strShown;
};

// Opens the help over pOver (the active window: a modal dialog too) at strSection; a README that
// is not there is told in the window.
CHelpWindow* ShowHelp(QWidget* pOver, const QString& strSection);
// F1 anywhere in the program opens the help at the section of the focus.
void InstallHelpKey();
