// VexloSoft — File > Archive Settings: which archive keeps the downloads (kept in the settings
// store; a password is never stored).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "store/ArchiveUri.h"

class CArchiveSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // strInUse: the archive in use now (shown masked); strSetting: the one the settings name
    // (empty: VEXLO_ARCHIVE or the default).
    CArchiveSettingsDlg(const std::string& strInUse, const std::string& strSetting,
                        QWidget* pParent = nullptr);

    // The URI to keep once accepted: empty for the default.
    std::string Setting() const { return m_pUri->text().trimmed().toStdString(); }

private:
    void OnUse();
    void OnBrowse();
    // Opens the archive named (never makes one) and says what it holds.
    void OnTest();
    // The URI that the text names, as it would be kept (a relative file made absolute); false,
    // with the reason told, when it is none or carries a password.
    bool Resolve(std::string& strChosen, CArchiveLocation& location);
    void Tell(const std::string& strText);

    QLineEdit* m_pUri;
    QLabel* m_pStatus;
};
