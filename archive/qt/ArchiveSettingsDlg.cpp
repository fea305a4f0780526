// VexloSoft — File > Archive Settings.
#include "archive/qt/ArchiveSettingsDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <algorithm>
#include <vector>

#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "archive/Archive.h"
#include "gui/DialogUnits.h"
#include "gui/HelpWindow.h"
#include "gui/ScreenFit.h"
#include "store/ArchiveUri.h"
#include "store/PostgresTls.h"

// Lets the user edit, try out and accept the URI of the archive. The text of the URI field is the
// dialog's only record of the choice: Browse writes into it, and both Test and Use pass it through
// Resolve, which checks it and may rewrite it. Test then opens the archive and reports what it
// holds, while Use opens it and accepts the dialog. Nothing is saved here: after acceptance the
// choice is read from the field through Setting(). Results and refusals are shown by Tell in one
// status label.
CArchiveSettingsDlg::CArchiveSettingsDlg(const std::string& strInUse, const std::string& strSetting,
                                         QWidget* pParent)
    : QDialog(pParent) {
    setWindowFlags(DIALOG_FRAME);
    setObjectName(QStringLiteral("ArchiveSettings"));
    SetHelpSection(this, HELP_ARCHIVE);
    setWindowTitle(QStringLiteral("Archive Settings"));
    auto* pLayout = new QVBoxLayout(this);
    // A long path scrolls in its field, whole and selectable, however narrow the dialog.
    auto* pInUseRow = new QHBoxLayout;
    pInUseRow->addWidget(new QLabel(QStringLiteral("In use:"), this));
    auto* pInUse = new QLineEdit(QString::fromStdString(MaskPasswords(strInUse)), this);
    pInUse->setObjectName(QStringLiteral("ArchiveInUse"));
    pInUse->setReadOnly(true);
    pInUse->setFrame(false);
    // A line edit leaves its cursor after the text, which would scroll a long path to its tail;
    // position 0 shows its beginning.
    pInUse->setCursorPosition(0);
    pInUseRow->addWidget(pInUse, 1);
    pLayout->addLayout(pInUseRow);
    auto* pHelp = new QLabel(
        QStringLiteral("Keep every download in (sqlite:PATH, postgresql://host/database or none; "
                       "empty for %1). A password is never stored: libpq reads it from "
                       "PGPASSWORD or " VEXLO_PGPASS_SHOWN
                       ". A server elsewhere is verified by the facility's root certificate, "
                       "saved as " VEXLO_ROOT_CERT_SHOWN ".")
            .arg(QString::fromStdString(DefaultArchiveUri())),
        this);
    pHelp->setWordWrap(true);
    pLayout->addWidget(pHelp);
    auto* pUriRow = new QHBoxLayout;
    m_pUri = new QLineEdit(QString::fromStdString(strSetting), this);
    m_pUri->setObjectName(QStringLiteral("ArchiveUri"));
    pUriRow->addWidget(m_pUri, 1);
    auto* pBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    pBrowse->setObjectName(QStringLiteral("BrowseArchive"));
    pUriRow->addWidget(pBrowse);
    auto* pTest = new QPushButton(QStringLiteral("Test"), this);
    pTest->setObjectName(QStringLiteral("TestArchive"));
    pUriRow->addWidget(pTest);
    pLayout->addLayout(pUriRow);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("ArchiveSettingsStatus"));
    m_pStatus->setWordWrap(true);
    pLayout->addWidget(m_pStatus);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    auto* pUse = new QPushButton(QStringLiteral("Use"), this);
    pUse->setObjectName(QStringLiteral("UseArchive"));
    // Enter pressed in the URI field acts as Use.
    pUse->setDefault(true);
    auto* pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pButtons->addWidget(pUse);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(pUse, &QPushButton::clicked, this, &CArchiveSettingsDlg::OnUse);
    connect(pBrowse, &QPushButton::clicked, this, &CArchiveSettingsDlg::OnBrowse);
    connect(pTest, &QPushButton::clicked, this, &CArchiveSettingsDlg::OnTest);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the last widget is laid out, because sizeHint() counts only what the layout
    // already holds.
    resize(SizeWithinScreen(this, QSize(620, sizeHint().height())));
}

// Shared by Test and Use, so both judge the same URI. The outputs are meaningful only on true; on
// false the reason is already in the status label and the caller just returns.
bool CArchiveSettingsDlg::Resolve(std::string& strChosen, CArchiveLocation& location) {
    bool bNamed = false;
    strChosen = ChooseArchiveUri(Setting(), bNamed);
    std::string strError;
    if (!ParseArchiveUri(strChosen, location, strError)) {
        Tell(strError);
        return false;
    }
    // A file named relative to the folder the program started in would be another archive
    // from another folder: the setting keeps the absolute path.
    if (location.kind == CArchiveKind::Sqlite && !Setting().empty() &&
        QDir::isRelativePath(QString::fromStdString(location.strTarget))) {
        // Started in /data, "sqlite:plant.sqlite" becomes "sqlite:/data/plant.sqlite". An empty
        // field skips this step and stays empty, so it goes on meaning the default rather than
        // today's path.
        location.strTarget = QDir::current()
                                 .absoluteFilePath(QString::fromStdString(location.strTarget))
                                 .toStdString();
        strChosen = "sqlite:" + location.strTarget;
        // Setting() reads the field, so without this the relative path would be the one kept.
        m_pUri->setText(QString::fromStdString(strChosen));
    }
    // Masking changes the text only where it finds a password, so any difference means one is
    // present. The chosen URI is compared, not the field, so one picked for an empty field is held
    // to the same rule.
    if (location.kind == CArchiveKind::Postgres && MaskPasswords(strChosen) != strChosen) {
        Tell(
            "Leave the password out of the URI: libpq reads it from PGPASSWORD "
            "or " VEXLO_PGPASS_SHOWN ".");
        return false;
    }
    return true;
}

void CArchiveSettingsDlg::OnBrowse() {
    QFileDialog dialog(this, QStringLiteral("The Archive File"), QString(),
                       QStringLiteral("Archives (*.sqlite);;All files (*)"));
    dialog.setObjectName(QStringLiteral("ArchiveFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An archive that exists, or the name of one to be made on first use.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Saving mode would otherwise ask whether to replace an existing archive, though choosing one
    // here only names it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("sqlite"));
    CArchiveLocation location;
    std::string strError;
    if (ParseArchiveUri(Setting(), location, strError) && location.kind == CArchiveKind::Sqlite &&
        !location.strTarget.empty())
        dialog.selectFile(QString::fromStdString(location.strTarget));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_pUri->setText(QStringLiteral("sqlite:") +
                    QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
    // An earlier message was about the previous URI, so it is cleared.
    Tell(std::string());
}

void CArchiveSettingsDlg::OnTest() {
    std::string strChosen;
    CArchiveLocation location;
    if (!Resolve(strChosen, location))
        return;
    if (location.kind == CArchiveKind::None) {
        Tell("No archive: downloads are kept nowhere.");
        return;
    }
    // Must come before the open, which would make the missing file.
    if (location.kind == CArchiveKind::Sqlite &&
        !QFileInfo::exists(QString::fromStdString(location.strTarget))) {
        Tell("No archive there yet: " + location.strTarget + " is made on first use.");
        return;
    }
    std::string strError;
    std::unique_ptr<CArchive> pArchive = CArchive::Open(strChosen, strError);
    std::vector<CDownloadRow> rows;
    std::vector<CEventRow> events;
    // Stops at the first step that fails, so strError holds that step's reason.
    if (!pArchive || !pArchive->ListDownloads({}, rows, strError) ||
        !pArchive->Events(0, events, strError)) {
        Tell(strError);
        return;
    }
    std::string strText =
        "The archive " + pArchive->ShownUri() + " opens and holds " + std::to_string(rows.size()) +
        (rows.size() == 1 ? " download" : " downloads") + " and " + std::to_string(events.size()) +
        (events.size() == 1 ? " event" : " events");
    // Relies on the list being newest first. One download and two events read "1 download and 2
    // events", then the newest; an empty archive reads "0 downloads" and names none.
    if (!rows.empty())
        strText += "; the newest is download " + std::to_string(rows.front().nId) + " of " +
                   rows.front().strStartedAt;
    strText += pArchive->IsReadOnly() ? ". It is read-only here." : ".";
    Tell(strText);
}

void CArchiveSettingsDlg::OnUse() {
    std::string strChosen;
    CArchiveLocation location;
    if (!Resolve(strChosen, location))
        return;
    // The archive opened below is a temporary, closed again before the dialog is accepted.
    std::string strError;
    // The archive must open (it is made on first use) before it is kept.
    if (location.kind != CArchiveKind::None && !CArchive::Open(strChosen, strError)) {
        Tell(strError);
        return;
    }
    accept();
}

void CArchiveSettingsDlg::Tell(const std::string& strText) {
    // The whole text, wrapped: the dialog grows to show it, never clips it.
    m_pStatus->setText(QString::fromStdString(strText));
    // Lays out the new text first, so that the height asked for next is not that of the old
    // message.
    layout()->activate();
    // The width stays and the height only grows: at 200 pixels, a message needing 260 makes it
    // 260, and a later one needing 180 leaves it there.
    resize(width(), std::max(height(), heightForWidth(width())));
}
