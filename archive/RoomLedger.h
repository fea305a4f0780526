// VexloSoft — the rooms' ledger of the archive (schema 3 on): rooms defined and changed, levels
// set, records assigned, flags acknowledged, each an entry with who, when and why, chained like
// the events; an assignment's records kept beside its entry (schema 4 on), bound by its chain.
// The trend code makes and reads the entries' canonical texts; this keeps them as they are.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/WriteGuard.h"

class CArchive;
class CDatabase;
struct CChainHeads;
struct CVerifyReport;

// The kinds of the entries. The content is the trend code's canonical text.
constexpr const char* TREND_ROOM = "room";
constexpr const char* TREND_LEVELS = "levels";
constexpr const char* TREND_ASSIGNMENT = "assignment";
constexpr const char* TREND_ACKNOWLEDGEMENT = "acknowledgement";
struct CTrendEntryRow {
    std::int64_t nId = 0;
    std::string strAt, strUser, strHost;  // filled in by the archive
    std::string strKind;                  // TREND_*
    std::string strRoom;
    std::int64_t nDownloadId = 0;  // 0: none
    std::string strReason, strContent;
    // An assignment's records (from 0; clipped to the download's), kept beside the entry where
    // the archive's schema allows, so that a room's trend reads them in one row.
    int nPartFirst = 0, nPartLast = -1;
};

// The rooms' ledger of an archive: a small table over its connection.
class CRoomLedger {
public:
    explicit CRoomLedger(CArchive& archive) : m_archive(archive) {}

    // Appends an entry with its audit event (of the entry's kind, with strEventDetails), in one
    // transaction, judged by the archive's write guard; row's number, time, user and host are
    // filled in. Refused, with the reason, by an archive of a schema that keeps no rooms.
    bool Add(CTrendEntryRow& row, const std::string& strEventDetails, std::string& strError);
    // The entries, oldest first; of one room when strRoom is not empty.
    bool Entries(const std::string& strRoom, std::vector<CTrendEntryRow>& rows,
                 std::string& strError);

private:
    CArchive& m_archive;
};

// For verify, in its snapshot: every entry's chain (and, with pKept, the head kept), the download
// it names among downloads, and an assignment's kept records against the download's own.
void VerifyRoomLedger(CDatabase& db, int nSchema,
                      const std::unordered_map<std::int64_t, bool>& downloads,
                      CVerifyReport& report, const CBrokenFn& broken, const CChainHeads* pKept);
