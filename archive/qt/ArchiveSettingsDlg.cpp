// VexloSoft — File > Archive Settings.
#include "archive/qt/ArchiveSettingsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "archive/Archive.h"
#include "archive/ArchiveUri.h"

CArchiveSettingsDlg::CArchiveSettingsDlg(const std::string& strInUse, const std::string& strSetting,
                                         QWidget* pParent)
    : QDialog(pParent) {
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
    const std::string strUri = Setting();
    bool bNamed = false;
    const std::string strChosen = ChooseArchiveUri(strUri, bNamed);
    CArchiveLocation location;
    std::string strError;
    if (!ParseArchiveUri(strChosen, location, strError)) {
        m_pStatus->setText(QString::fromStdString(strError));
        return;
    }
    if (location.kind == CArchiveKind::Postgres && MaskPasswords(strChosen) != strChosen) {
        m_pStatus->setText(
            QStringLiteral("Leave the password out of the URI: libpq reads it "
                           "from PGPASSWORD or ~/.pgpass."));
        return;
    }
    // The archive must open (it is made on first use) before it is kept.
    if (location.kind != CArchiveKind::None && !CArchive::Open(strChosen, strError)) {
        m_pStatus->setText(QString::fromStdString(strError));
        return;
    }
    accept();
}
