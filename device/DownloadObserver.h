// VexloSoft — the window traffic of a download, so that the device link needs no GUI.
#pragma once

#include <string>

// What to tell the user when the counter holds more records than can be downloaded: never
// advice that would lose records (an erase deletes those that were not downloaded).
std::string RecordCountCappedMessage(int nReported, int nKept);

// Called on the downloading thread. The desktop program turns each call into a queued call
// to the GUI thread; the command-line tool draws a progress bar.
class CDownloadObserver {
public:
    virtual ~CDownloadObserver() = default;

    // The counter holds more records than the store can take; only nKept are read.
    virtual void OnRecordCountCapped(int nReported, int nKept) { (void)nReported, (void)nKept; }
    // Hide the list, show the progress bar with range 0 to nRecordCount at 0, percentage 0.
    virtual void OnDownloadBegin(int nRecordCount) { (void)nRecordCount; }
    // Point the record details at no record: the store is about to be emptied.
    virtual void OnNoRecordSelected() {}
    // The store's texts are gone: the report must draw nothing.
    virtual void OnClearReport() {}
    // Before record nRecord (0-based) is read; nPercent = nRecord * 100 / count.
    virtual void OnRecordProgress(int nRecord, int nPercent) { (void)nRecord, (void)nPercent; }
    // Record nSlot has been decoded from pBlock (RECORD_SIZE bytes as received).
    virtual void OnRecordReceived(int nSlot, const unsigned char* pBlock) {
        (void)nSlot, (void)pBlock;
    }
    // The pipes are closed: percentage 0, progress bar hidden, list shown. On success the
    // list is filled from the store and row 0 selected.
    virtual void OnDownloadEnd(bool bSucceeded) { (void)bSucceeded; }
    // Polled before each record; true ends the download there, without a device failure.
    virtual bool IsStopRequested() const { return false; }
};
