// VexloSoft — reaching the GUI thread from a worker, and the program's message boxes.
#include "gui/GuiThread.h"

#include <QGridLayout>
#include <QSpacerItem>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <future>
#include <memory>
#include <thread>

// Qt hands a queued call over with futexes that ThreadSanitizer does not see. Each hand-off is
// a real synchronisation point (a mutex guards Qt's event queue), so it is told so here: the
// call object releases itself once it is built, wherever Qt moves it, and acquires itself
// before it is run or destroyed. What the worker wrote before it posted then happens before
// what the GUI thread does with it.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* pAddress);
extern "C" void __tsan_release(void* pAddress);
#define VEXLO_HAND_OFF_RELEASE(p) __tsan_release(p)
#define VEXLO_HAND_OFF_ACQUIRE(p) __tsan_acquire(p)
#else
#define VEXLO_HAND_OFF_RELEASE(p) (void)(p)
#define VEXLO_HAND_OFF_ACQUIRE(p) (void)(p)
#endif

namespace {

// The posted call: built on the worker, run (or dropped) on the GUI thread.
class CGuiCall {
public:
    explicit CGuiCall(std::function<void()> fn) : m_fn(std::move(fn)) {
        VEXLO_HAND_OFF_RELEASE(this);
    }
    CGuiCall(CGuiCall&& other) noexcept : m_fn(std::move(other.m_fn)) {
        VEXLO_HAND_OFF_RELEASE(this);
    }
    CGuiCall(const CGuiCall& other) : m_fn(other.m_fn) { VEXLO_HAND_OFF_RELEASE(this); }
    CGuiCall& operator=(const CGuiCall&) = delete;
    CGuiCall& operator=(CGuiCall&&) = delete;
    ~CGuiCall() { VEXLO_HAND_OFF_ACQUIRE(this); }

    void operator()() {
        VEXLO_HAND_OFF_ACQUIRE(this);
        m_fn();
    }

private:
    std::function<void()> m_fn;
};

}  // namespace

void PostToGuiThread(QObject* pContext, std::function<void()> fn) {
    if (pContext == nullptr)
        return;
    if (QThread::currentThread() == pContext->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(pContext, CGuiCall(std::move(fn)), Qt::QueuedConnection);
}

void RunBeside(const std::function<void()>& work) {
    QEventLoop loop;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker([&work, &loop] {
        work();
        // Queued: delivered once the loop runs, however soon the work ended.
        PostToGuiThread(&loop, [&loop] { loop.quit(); });
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<QThread> StartWorker(std::function<void()> work) {
    std::unique_ptr<QThread> pThread(QThread::create(std::move(work)));
    pThread->start();
    return pThread;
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

int ShowMessageBox(const QString& strGiven, int nStyle) {
    // A box says a sentence: a reason passed up as it came ("cannot write ...") begins it with
    // a capital all the same.
    QString strText = strGiven;
    if (!strText.isEmpty() && strText.front().isLower())
        strText.front() = strText.front().toUpper();
    int nResult = IDCANCEL;
    SendToGuiThread(QCoreApplication::instance(), [&] {
        const bool bCancel = (nStyle & ~MB_DEFBUTTON2) == MB_OKCANCEL_EXCLAMATION;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Pelkor Vexlo Software"), strText,
                        bCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setDefaultButton(bCancel && (nStyle & MB_DEFBUTTON2) != 0 ? QMessageBox::Cancel
                                                                      : QMessageBox::Ok);
        // A question, not a window: a title and a close button, never minimise or maximise.
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
        // As wide as its title at least, which a window manager would otherwise cut short.
        if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
            pGrid->addItem(
                new QSpacerItem(box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160, 0,
                                QSizePolicy::Minimum, QSizePolicy::Minimum),
                pGrid->rowCount(), 0, 1, pGrid->columnCount());
        nResult = box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    });
    return nResult;
}
