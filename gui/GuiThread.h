// VexloSoft — reaching the GUI thread from a worker, and the program's message boxes.
#pragma once

#include <QString>
#include <functional>
#include <memory>

// Box styles: OK with the exclamation icon, and OK / Cancel with it.
constexpr int MB_OK_EXCLAMATION = 48;
constexpr int MB_OKCANCEL_EXCLAMATION = 49;
// With OK / Cancel: Cancel is the default, where Enter must not do what cannot be undone.
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class QObject;
class QThread;

// Queues fn to run on the GUI thread for pContext and returns at once (a posted message); a call
// still queued when pContext is destroyed is dropped. Called on the GUI thread, fn runs at once.
void PostToGuiThread(QObject* pContext, std::function<void()> fn);

// Runs fn on the GUI thread for pContext and returns once it has run (a sent message): the worker
// waits for the window. A call that pContext's destruction drops releases the caller all the
// same. Never used while the GUI thread waits for that worker without pumping events.
void SendToGuiThread(QObject* pContext, std::function<void()> fn);

// From the GUI thread: runs work on a thread of its own and returns once it has returned, while
// the GUI thread goes on painting and running its timers (no input reaches the windows
// meanwhile; the cursor waits). For a password's key derivation, which takes half a second: the
// window never freezes. work must not touch a widget.
void RunBeside(const std::function<void()>& work);

// Starts work on a thread of Qt's own and returns it running; its owner waits for it before it
// goes. For workers that draw text (a PDF): such a thread ends its font engines itself as it
// ends, where a thread Qt did not start has them ended later on another thread (on Windows),
// which the FreeType engine does not survive.
std::unique_ptr<QThread> StartWorker(std::function<void()> work);

// A modal box on the GUI thread, from any thread; returns IDOK or IDCANCEL.
int ShowMessageBox(const QString& strText, int nStyle);
