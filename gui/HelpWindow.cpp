// VexloSoft — the program's help.
#include "gui/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/DialogUnits.h"
#include "gui/ScreenFit.h"

namespace {

// Shows the README as help, opened at the section that belongs to the focused widget. Sections are
// kept as a dynamic property under this name, and HelpSectionOf looks for it from a widget
// outwards through its parents. The application-wide key filter turns F1 into a ShowHelp call,
// which builds a new CHelpWindow over the widget's window. That window loads the file as Markdown
// and scrolls to the heading whose text equals the section.
constexpr const char* HELP_PROPERTY = "helpSection";

// F1, wherever the focus is.
class CHelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, the filter sees events of all its objects, including window
    // handles that are not widgets; the cast lets those pass until the key reaches a widget.
    // Returning true ends the delivery there, so parents do not get the same F1 again. F1 with a
    // modifier passes through.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_F1 &&
            static_cast<QKeyEvent*>(pEvent)->modifiers() == Qt::NoModifier &&
            qobject_cast<QWidget*>(pWatched) != nullptr) {
            // The widget that the key reached: the focus, or its window where nothing has it.
            auto* pWidget = static_cast<QWidget*>(pWatched);
            // The focused widget's own window becomes the parent, so the help stays usable over a
            // modal dialog.
            ShowHelp(pWidget->window(), HelpSectionOf(pWidget));
            return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
};

}  // namespace

void SetHelpSection(QWidget* pWidget, const char* pszSection) {
    pWidget->setProperty(HELP_PROPERTY, QString::fromUtf8(pszSection));
}

// The nearest section wins, and an empty one counts as unset. The walk goes on past a dialog to
// its parent window.
QString HelpSectionOf(const QWidget* pWidget) {
    for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget()) {
        const QString strSection = p->property(HELP_PROPERTY).toString();
        if (!strSection.isEmpty())
            return strSection;
    }
    return QString::fromUtf8(HELP_START);
}

QString HelpFile() {
    const QString strDir = QCoreApplication::applicationDirPath();
    for (const QString& strPath : {strDir + QStringLiteral("/README.md"),
                                   strDir + QStringLiteral("/../share/doc/vexlosoft/README.md")})
        if (QFileInfo::exists(strPath))
            return QFileInfo(strPath).canonicalFilePath();
    return QString();
}

CHelpWindow::CHelpWindow(const QString& strFile, const QString& strSection, QWidget* pParent)
    : QDialog(pParent, DIALOG_FRAME | Qt::WindowMaximizeButtonHint),
      m_pText(new QTextBrowser(this)),
      m_strSection(strSection) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("VexloSoft Help"));
    // Closing deletes the window, so the pointer that ShowHelp returns must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pText->setObjectName(QStringLiteral("HelpText"));
    m_pText->setOpenExternalLinks(true);
    QFile file(strFile);
    if (!strFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // The README's pictures stay in the source tree: each is named by its caption instead.
        QString strText = QString::fromUtf8(file.readAll());
        // Done before the Markdown is parsed: "![Main view](pics/a.png)" becomes "*(Picture: Main
        // view)*", which shows as emphasised text.
        strText.replace(QRegularExpression(QStringLiteral(R"(!\[([^\]]*)\]\([^)]*\))")),
                        QStringLiteral("*(Picture: \\1)*"));
        m_pText->setMarkdown(strText);
    } else {
        m_pText->setPlainText(
            QStringLiteral("The help (README.md) is not installed beside the program. It is "
                           "the README of the installation medium, too."));
        // The notice has no headings, so nothing matches and ShownSection() stays empty.
        m_strSection.clear();
    }
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(pButtons);
    resize(SizeWithinScreen(this, QSize(820, 640)));
    ScrollToSection();
}

void CHelpWindow::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    // Laid out at its size only now: the section comes to the top once more.
    QTimer::singleShot(0, this, [this] { ScrollToSection(); });
}

void CHelpWindow::ScrollToSection() {
    for (QTextBlock block = m_pText->document()->begin(); block.isValid(); block = block.next()) {
        // The match is exact, including case; body text that repeats a heading is passed over
        // because its level is 0. Without a match the view stays where it is.
        if (block.blockFormat().headingLevel() == 0 || block.text() != m_strSection)
            continue;
        m_strShown = m_strSection;
        // Setting the cursor scrolls just far enough to make it visible, so the scroll bar is set
        // afterwards to bring the heading to the top.
        m_pText->setTextCursor(QTextCursor(block));
        const QRectF rect = m_pText->document()->documentLayout()->blockBoundingRect(block);
        m_pText->verticalScrollBar()->setValue(static_cast<int>(rect.top()));
        return;
    }
}

CHelpWindow* ShowHelp(QWidget* pOver, const QString& strSection) {
    auto* pHelp = new CHelpWindow(HelpFile(), strSection, pOver);
    pHelp->show();
    pHelp->raise();
    pHelp->activateWindow();
    return pHelp;
}

// Needs the QApplication to exist, which then owns the filter. Further calls do nothing, so one F1
// does not pass through two filters.
void InstallHelpKey() {
    static CHelpKey* s_pKey = nullptr;
    if (s_pKey == nullptr) {
        s_pKey = new CHelpKey(qApp);
        qApp->installEventFilter(s_pKey);
    }
}
