// VexloSoft — File > Archive Settings.
#include "archive/qt/ArchiveSettingsDlg.h"

#include <QDir>
#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "archive/Archive.h"
#include "archive/ArchiveUri.h"
#include "gui/DialogUnits.h"

CArchiveSettingsDlg::CArchiveSettingsDlg(const std::string& strInUse, const std::string& strSetting,
                                         QWidget* pParent)
    : QDialog(pParent) {
    setWindowFlags(DIALOG_FRAME);
    setObjectName(QStringLiteral("ArchiveSettings"));
    setWindowTitle(QStringLiteral("Archive Settings"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pInUse = new QLabel(
        QStringLiteral("In use: ") + QString::fromStdString(MaskPasswords(strInUse)), this);
    pInUse->setObjectName(QStringLiteral("ArchiveInUse"));
    pInUse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLayout->addWidget(pInUse);
    pLayout->addWidget(new QLabel(
        QStringLiteral("Keep every download in (sqlite:PATH, postgresql://host/database or none; "
                       "empty for\n%1). A password is never stored: libpq reads it from "
                       "PGPASSWORD or ~/.pgpass.")
            .arg(QString::fromStdString(DefaultArchiveUri())),
        this));
    m_pUri = new QLineEdit(QString::fromStdString(strSetting), this);
    m_pUri->setObjectName(QStringLiteral("ArchiveUri"));
    pLayout->addWidget(m_pUri);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("ArchiveSettingsStatus"));
    m_pStatus->setWordWrap(true);
    pLayout->addWidget(m_pStatus);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    auto* pUse = new QPushButton(QStringLiteral("Use"), this);
    pUse->setObjectName(QStringLiteral("UseArchive"));
    pUse->setDefault(true);
    auto* pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pButtons->addWidget(pUse);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(pUse, &QPushButton::clicked, this, &CArchiveSettingsDlg::OnUse);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, sizeHint().height());
}

void CArchiveSettingsDlg::OnUse() {
    bool bNamed = false;
    std::string strChosen = ChooseArchiveUri(Setting(), bNamed);
    CArchiveLocation location;
    std::string strError;
    if (!ParseArchiveUri(strChosen, location, strError)) {
        Tell(strError);
        return;
    }
    // A file named relative to the folder the program started in would be another archive
    // from another folder: the setting keeps the absolute path.
    if (location.kind == CArchiveKind::Sqlite && !Setting().empty() &&
        QDir::isRelativePath(QString::fromStdString(location.strTarget))) {
        strChosen = "sqlite:" + QDir::current()
                                    .absoluteFilePath(QString::fromStdString(location.strTarget))
                                    .toStdString();
        m_pUri->setText(QString::fromStdString(strChosen));
    }
    if (location.kind == CArchiveKind::Postgres && MaskPasswords(strChosen) != strChosen) {
        Tell("Leave the password out of the URI: libpq reads it from PGPASSWORD or ~/.pgpass.");
        return;
    }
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
    m_pStatus->adjustSize();
    resize(width(), std::max(height(), sizeHint().height()));
}
