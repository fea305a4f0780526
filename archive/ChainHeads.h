// VexloSoft — the chain heads of an archive, as kept outside it (printed, mailed, in a ticket):
// whoever can rewrite the archive can recompute every digest and chain, but not the heads kept
// elsewhere.
#pragma once

#include <cstdint>
#include <string>

struct CChainHeads {
    std::string strArchive;        // the archive's URI as shown (passwords masked)
    std::string strTakenAt;        // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::int64_t nDownloadId = 0;  // the last download then (0: none)
    std::string strDownloadChain;  // its chain hash, 64 lower-case hex digits
    std::int64_t nEventId = 0;
    std::string strEventChain;
    std::int64_t nRoomEntryId = 0;  // the last entry of the rooms' ledger (0: none)
    std::string strRoomEntryChain;
};

// The text that `vexlo archive heads` prints and `verify --heads` reads back; its "Rooms:" line
// only where the ledger has an entry (heads kept before rooms were kept have none).
std::string ChainHeadsText(const CChainHeads& heads);
// False, with the line and what is wrong with it, for a text that is no such record.
bool ParseChainHeads(const std::string& strText, CChainHeads& heads, std::string& strError);
// What verify says of row nId of pszRow ("download", "event", "room entry") whose chain hash
// is not the one kept.
std::string KeptHeadBroken(const char* pszRow, std::int64_t nId, const CChainHeads& kept);
