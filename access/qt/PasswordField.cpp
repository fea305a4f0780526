// VexloSoft — a password field.
#include "access/qt/PasswordField.h"

// The echo mode only hides the characters on screen: text() still returns them. pParent owns the
// field.
QLineEdit* PasswordField(const char* pszName, QWidget* pParent) {
    auto* pField = new QLineEdit(pParent);
    pField->setObjectName(QString::fromLatin1(pszName));
    pField->setEchoMode(QLineEdit::Password);
    pField->setMaxLength(256);
    return pField;
}
