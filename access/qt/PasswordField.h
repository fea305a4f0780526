// VexloSoft — a field that a password is typed into, unseen.
#pragma once

#include <QLineEdit>

// A password field named pszName (for the tests that find it), up to 256 characters.
QLineEdit* PasswordField(const char* pszName, QWidget* pParent);
