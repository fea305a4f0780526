// VexloSoft — reaching the GUI thread from a worker, and the program's message boxes.
#include "app/GuiThread.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

void RunOnGuiThread(QObject* pContext, std::function<void()> fn, bool bWait) {
    if (pContext == nullptr)
        return;
    // A blocking queued call to one's own thread would wait for itself forever.
    if (QThread::currentThread() == pContext->thread()) {
        fn();
        return;
    }
    // With bWait the caller sleeps until fn has run, so fn may hold the caller's locals by
    // reference, as ShowMessageBox does.
    QMetaObject::invokeMethod(pContext, std::move(fn),
                              bWait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

int ShowMessageBox(const QString& strText, int nStyle) {
    // Stays the answer if the box never runs, as without an application object: no box counts as
    // Cancel.
    int nResult = IDCANCEL;
    RunOnGuiThread(
        QCoreApplication::instance(),
        [&] {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Pelkor Vexlo Software"), strText,
                            nStyle == MB_OKCANCEL_EXCLAMATION
                                ? QMessageBox::Ok | QMessageBox::Cancel
                                : QMessageBox::Ok,
                            QApplication::activeWindow());
            box.setDefaultButton(QMessageBox::Ok);
            nResult = box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
        },
        true);
    return nResult;
}
