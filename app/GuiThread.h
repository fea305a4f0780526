// VexloSoft — reaching the GUI thread from a worker, and the program's message boxes.
#pragma once

#include <QString>
#include <functional>

// Box styles: OK with the exclamation icon, and OK / Cancel with it.
constexpr int MB_OK_EXCLAMATION = 48;
constexpr int MB_OKCANCEL_EXCLAMATION = 49;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class QObject;

// Runs fn on the GUI thread for pContext; a call still queued when pContext is destroyed is
// dropped (and a waiting caller released). bWait: return only once it has run (the worker then
// waits for the window, as a sent message would); never used while the GUI thread waits for
// that worker without pumping events. Called on the GUI thread itself, fn runs at once.
void RunOnGuiThread(QObject* pContext, std::function<void()> fn, bool bWait);

// A modal box on the GUI thread, from any thread; returns IDOK or IDCANCEL.
int ShowMessageBox(const QString& strText, int nStyle);
