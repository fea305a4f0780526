// VexloSoft — what a download tells whoever watches it, in the device link's own words.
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
    // A download of nRecordCount records begins (a window hides its list and shows progress).
    virtual void OnDownloadBegin(int nRecordCount) { (void)nRecordCount; }
    // The store is about to be emptied: nothing may point at one of its records any more.
    virtual void OnStoreEmptying() {}
    // The store's texts are gone: nothing built from them may be drawn.
    virtual void OnStoreEmptied() {}
    // Before record nRecord (0-based) is read; nPercent = nRecord * 100 / count.
    virtual void OnRecordProgress(int nRecord, int nPercent) { (void)nRecord, (void)nPercent; }
    // Record nSlot has been decoded from pBlock (RECORD_SIZE bytes as received).
    virtual void OnRecordReceived(int nSlot, const unsigned char* pBlock) {
        (void)nSlot, (void)pBlock;
    }
    // The download ended and the pipes are closed; bSucceeded: every record arrived and the
    // store holds them (a window then fills its list and selects the first record).
    virtual void OnDownloadEnd(bool bSucceeded) { (void)bSucceeded; }
    // Polled before each record; true ends the download there, without a device failure.
    virtual bool IsStopRequested() const { return false; }
};
