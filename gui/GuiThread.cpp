// VexloSoft — reaching the GUI thread from a worker, and the program's message boxes.
#include "gui/GuiThread.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <future>
#include <memory>

// Qt hands a queued call over with futexes that ThreadSanitizer does not see. Each hand-off is
// a real synchronisation point (a mutex guards Qt's event queue), so it is told so here: what
// one side did before the hand-off happens before what the other side does after it.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* pAddress);
extern "C" void __tsan_release(void* pAddress);
namespace {
char g_handOff;
void HandOffRelease() {
    __tsan_release(&g_handOff);
}
void HandOffAcquire() {
    __tsan_acquire(&g_handOff);
}
}  // namespace
#else
namespace {
void HandOffRelease() {}
void HandOffAcquire() {}
}  // namespace
#endif

void PostToGuiThread(QObject* pContext, std::function<void()> fn) {
    if (pContext == nullptr)
        return;
    if (QThread::currentThread() == pContext->thread()) {
        fn();
        return;
    }
    HandOffRelease();
    QMetaObject::invokeMethod(
        pContext,
        [fn = std::move(fn)] {
            HandOffAcquire();
            fn();
        },
        Qt::QueuedConnection);
}

void SendToGuiThread(QObject* pContext, std::function<void()> fn) {
    if (pContext == nullptr)
        return;
    if (QThread::currentThread() == pContext->thread()) {
        fn();
        return;
    }
    // The caller waits on a promise that only the posted call holds: it is kept when the call
    // has run, and broken, releasing the caller all the same, when pContext is destroyed
    // before it could run.
    auto pDone = std::make_shared<std::promise<void>>();
    std::future<void> done = pDone->get_future();
    PostToGuiThread(pContext, [fn = std::move(fn), pDone = std::move(pDone)] {
        fn();
        pDone->set_value();
    });
    done.wait();
}

int ShowMessageBox(const QString& strText, int nStyle) {
    int nResult = IDCANCEL;
    SendToGuiThread(QCoreApplication::instance(), [&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Pelkor Vexlo Software"), strText,
                        nStyle == MB_OKCANCEL_EXCLAMATION ? QMessageBox::Ok | QMessageBox::Cancel
                                                          : QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Ok);
        nResult = box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    });
    return nResult;
}
