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
    std::int64_t nUserEntryId = 0;  // the last entry of the users' ledger (0: none)
    std::string strUserEntryChain;
    std::int64_t nSignatureId = 0;  // the last signature (0: none)
    std::string strSignatureChain;
    std::string strAnchor;  // the users' ledger's anchor (hex), or empty
};

// The text that `vexlo archive heads` prints and `verify --heads` reads back; its "Rooms:",
// "Users:", "Signatures:" and "Anchor:" lines only where the archive has them (heads kept
// before have none, and are read as they were).
std::string ChainHeadsText(const CChainHeads& heads);
// False, with the line and what is wrong with it, for a text that is no such record.
bool ParseChainHeads(const std::string& strText, CChainHeads& heads, std::string& strError);
// What verify says of row nId of pszRow ("download", "event", "room entry", "user entry",
// "signature") whose chain hash
// is not the one kept.
std::string KeptHeadBroken(const char* pszRow, std::int64_t nId, const CChainHeads& kept);
