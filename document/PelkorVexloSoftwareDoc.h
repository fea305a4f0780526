// VexloSoft — the document: owns the counter link and runs Read Data on a worker thread and
// Delete All Data on the GUI thread.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "device/UsbIF.h"

class CMainFrame;

// Downloaded records not yet exported: set by the read worker when it ends with records,
// cleared when a download starts, after a successful export or erase and at the list's first
// set-up; read by the close guard. The document owns it.
extern std::atomic<bool> g_bDataUnsaved;

constexpr int SAVE_ALL = 10;
constexpr int SAVE_SELECT = 11;

class CPelkorVexloSoftwareDoc : public QObject {
    Q_OBJECT
public:
    explicit CPelkorVexloSoftwareDoc(std::unique_ptr<CUsbBackend> pBackend);
    // Waits for running workers (pumping the events they may wait for).
    ~CPelkorVexloSoftwareDoc() override;

    void SetFrame(CMainFrame* pFrame) { m_pFrame = pFrame; }

    void OnReadData();
    void OnSaveAll();
    void OnSaveSelect();
    void OnDeleteAllData();
    void OnFileOpen() {}  // no file is ever opened

    // Asks a running download to end at its next record; the worker then shows nothing more.
    void RequestStop() { m_bStopRequested = true; }
    // Waits without time limit for the worker to clear its marker, running the GUI calls it
    // queues meanwhile; true when there was a worker to wait for.
    bool WaitForReadWorker();
    bool WaitForSaveWorker();

    // Non-zero while the worker runs; each worker clears its own as its last act.
    std::atomic<unsigned> m_hReadThread{0};
    std::atomic<unsigned> m_hSaveThread{0};
    // What the next save worker exports: SAVE_ALL or SAVE_SELECT (the dialog's range).
    std::atomic<int> m_nSaveMode{0};
    CUsbIF m_usb;

private:
    void ReadDataThread();
    void SaveDataThread();
    void StartSaveWorker(int nMode);
    bool WaitForWorker(std::thread& worker, const std::atomic<unsigned>& marker);
    bool StopRequested() const { return m_bStopRequested; }

    CMainFrame* m_pFrame = nullptr;
    std::thread m_readWorker;
    std::thread m_saveWorker;
    std::atomic<bool> m_bStopRequested{false};
    unsigned m_nNextThreadId = 1;
};
