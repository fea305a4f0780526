// VexloSoft — Acknowledge...
#include "trend/qt/AcknowledgeDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/HelpWindow.h"
#include "trend/Ledger.h"
#include "trend/qt/RoomArchive.h"

// Asks for an outcome, a reference and a comment on one flag or excursion, and writes nothing away
// itself: the caller reads them through Comment, Outcome and Reference once the dialog is
// accepted. The chosen outcome governs the reference, both its field and what Reference returns.
// accept checks the entries and closes the dialog only when they are complete.
CAcknowledgeDlg::CAcknowledgeDlg(const QString& strWhat, QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("AcknowledgeDialog"));
    SetHelpSection(this, HELP_TRENDS);
    setWindowTitle(tr("Acknowledge"));
    auto* pWhat = new QLabel(strWhat, this);
    pWhat->setObjectName(QStringLiteral("AckWhat"));
    pWhat->setWordWrap(true);
    m_pOutcome = new QComboBox(this);
    m_pOutcome->setObjectName(QStringLiteral("AckOutcome"));
    // The item's data, not its shown text, carries the outcome. Here it is empty, which Outcome
    // passes on as "acknowledged only".
    m_pOutcome->addItem(tr("Acknowledged only"), QString());
    for (const char* pszOutcome : DISPOSITION_OUTCOMES) {
        QString strShown = QString::fromLatin1(pszOutcome);
        // Only the shown text gets the capital; the data keeps the spelling that accept compares.
        // An outcome in the list must not be empty, as its first character is accessed.
        strShown[0] = strShown[0].toUpper();
        m_pOutcome->addItem(strShown, QString::fromLatin1(pszOutcome));
    }
    m_pReference = new QLineEdit(this);
    m_pReference->setObjectName(QStringLiteral("AckReference"));
    m_pReference->setPlaceholderText(tr("the deviation's or CAPA's number"));
    m_pComment = new QLineEdit(this);
    m_pComment->setObjectName(QStringLiteral("AckComment"));
    m_pComment->setPlaceholderText(tr("what was found, and what was done"));
    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("AckMessage"));
    m_pMessage->setWordWrap(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* pForm = new QFormLayout;
    pForm->addRow(tr("&Outcome:"), m_pOutcome);
    pForm->addRow(tr("&Reference:"), m_pReference);
    pForm->addRow(tr("&Comment:"), m_pComment);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pWhat);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pMessage);
    pLayout->addWidget(pButtons);
    const auto ShowReference = [this] { m_pReference->setEnabled(!Outcome().empty()); };
    connect(m_pOutcome, &QComboBox::currentIndexChanged, this, ShowReference);
    // Called once by hand because the connection reacts only to later changes; the first item has
    // no outcome, so the reference starts disabled.
    ShowReference();
    connect(pButtons, &QDialogButtonBox::accepted, this, &CAcknowledgeDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_pComment->setFocus();
}

std::string CAcknowledgeDlg::Comment() const {
    return ToUtf8(m_pComment->text().trimmed());
}

std::string CAcknowledgeDlg::Outcome() const {
    return ToUtf8(m_pOutcome->currentData().toString());
}

std::string CAcknowledgeDlg::Reference() const {
    // A number typed before going back to "Acknowledged only" stays in the disabled field, so it
    // is left out here.
    return Outcome().empty() ? std::string() : ToUtf8(m_pReference->text().trimmed());
}

QString CAcknowledgeDlg::Message() const {
    return m_pMessage->text();
}

void CAcknowledgeDlg::accept() {
    // Comment is trimmed, so one of spaces alone counts as empty.
    if (Comment().empty()) {
        m_pMessage->setText(
            tr("An acknowledgement needs a comment: what was found, and what was "
               "done?"));
        m_pComment->setFocus();
        return;
    }
    // The literal must match the spelling in DISPOSITION_OUTCOMES. Other outcomes may go without a
    // reference.
    if (Outcome() == "deviation opened" && Reference().empty()) {
        m_pMessage->setText(tr("A deviation opened is named by its number: give the reference."));
        m_pReference->setFocus();
        return;
    }
    QDialog::accept();
}
