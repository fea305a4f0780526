// VexloSoft — the chain heads of an archive, as kept outside it.
#include "archive/ChainHeads.h"

#include <sstream>

namespace {

// Writes the heads of an archive's chains as short labelled text and reads that text back into the
// same structure. ChainHeadsText and ParseChainHeads share the title and the line labels, so a
// change to either side must be made on both. Reading is strict about labels, numbers and hashes
// but lenient about blank lines, line endings and the blanks before a value. KeptHeadBroken only
// words the finding; the comparison is its caller's.
constexpr const char* TITLE = "VexloSoft archive heads";

// Id 0 stands for no row, and its chain is then left out: 0 gives "none", 12 gives "12 " and the
// hash.
std::string HeadText(std::int64_t nId, const std::string& strChain) {
    return nId == 0 ? std::string("none") : std::to_string(nId) + " " + strChain;
}

// Upper-case digits are refused, so one hash has one spelling.
bool IsChain(const std::string& strText) {
    if (strText.size() != 64)
        return false;
    for (char ch : strText)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    return true;
}

// "none", or "ID HEX" with ID a positive number without sign or leading zero.
bool ParseHead(const std::string& strValue, std::int64_t& nId, std::string& strChain) {
    if (strValue == "none") {
        nId = 0;
        strChain.clear();
        return true;
    }
    const std::size_t nSpace = strValue.find(' ');
    // At most 18 digits are taken: 999999999999999999 still fits in 64 signed bits, so the sum
    // below cannot overflow.
    if (nSpace == std::string::npos || nSpace == 0 || nSpace > 18 || strValue[0] == '0')
        return false;
    std::int64_t nValue = 0;
    for (std::size_t n = 0; n < nSpace; ++n) {
        if (strValue[n] < '0' || strValue[n] > '9')
            return false;
        nValue = nValue * 10 + (strValue[n] - '0');
    }
    // All that follows the first space must be the hash; a second space or a trailing blank fails
    // it.
    const std::string strHex = strValue.substr(nSpace + 1);
    if (!IsChain(strHex))
        return false;
    // The outputs are set only once both parts have proved good.
    nId = nValue;
    strChain = strHex;
    return true;
}

}  // namespace

std::string ChainHeadsText(const CChainHeads& heads) {
    return std::string(TITLE) + "\nArchive:  " + heads.strArchive +
           "\nTaken:    " + heads.strTakenAt +
           "\nDownload: " + HeadText(heads.nDownloadId, heads.strDownloadChain) +
           "\nEvent:    " + HeadText(heads.nEventId, heads.strEventChain) + "\n" +
           (heads.nRoomEntryId != 0
                ? "Rooms:    " + HeadText(heads.nRoomEntryId, heads.strRoomEntryChain) + "\n"
                : std::string()) +
           (heads.nUserEntryId != 0
                ? "Users:    " + HeadText(heads.nUserEntryId, heads.strUserEntryChain) + "\n"
                : std::string()) +
           (heads.nSignatureId != 0
                ? "Signatures: " + HeadText(heads.nSignatureId, heads.strSignatureChain) + "\n"
                : std::string()) +
           (!heads.strAnchor.empty() ? "Anchor:   " + heads.strAnchor + "\n" : std::string());
}

bool ParseChainHeads(const std::string& strText, CChainHeads& heads, std::string& strError) {
    // Filled in place of heads, which a failed parse therefore leaves as it was.
    CChainHeads parsed;
    bool bTitle = false, bDownload = false, bEvent = false, bRooms = false, bUsers = false,
         bSignatures = false, bAnchor = false;
    std::istringstream in(strText);
    std::string strLine;
    // Blank lines are counted too, so the number in an error is the line's place in the text.
    for (int nLine = 1; std::getline(in, strLine); ++nLine) {
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();  // kept on Windows, or mailed
        if (strLine.empty())
            continue;
        if (!bTitle) {
            if (strLine != TITLE) {
                strError = "it is no record of an archive's heads: its first line is not \"" +
                           std::string(TITLE) + "\"";
                return false;
            }
            bTitle = true;
            continue;
        }
        // The first colon splits the line, so the colons within a time such as "10:30:00Z" stay in
        // the value.
        const std::size_t nColon = strLine.find(':');
        const std::string strKey = strLine.substr(0, nColon);
        std::string strValue = nColon == std::string::npos ? "" : strLine.substr(nColon + 1);
        // When the value is empty or all blanks nothing is found, and the erase then clears it
        // whole.
        strValue.erase(0, strValue.find_first_not_of(' '));
        bool bGood = true;
        // "Archive" and "Taken" may repeat, and the last one counts. Each other label is taken
        // once: a second one fails its flag's test and falls through to the final else as a bad
        // line.
        if (strKey == "Archive")
            parsed.strArchive = strValue;
        else if (strKey == "Taken")
            parsed.strTakenAt = strValue;
        else if (strKey == "Download" && !bDownload)
            bGood = bDownload = ParseHead(strValue, parsed.nDownloadId, parsed.strDownloadChain);
        else if (strKey == "Event" && !bEvent)
            bGood = bEvent = ParseHead(strValue, parsed.nEventId, parsed.strEventChain);
        else if (strKey == "Rooms" && !bRooms)
            bGood = bRooms = ParseHead(strValue, parsed.nRoomEntryId, parsed.strRoomEntryChain);
        else if (strKey == "Users" && !bUsers)
            bGood = bUsers = ParseHead(strValue, parsed.nUserEntryId, parsed.strUserEntryChain);
        else if (strKey == "Signatures" && !bSignatures)
            bGood = bSignatures =
                ParseHead(strValue, parsed.nSignatureId, parsed.strSignatureChain);
        else if (strKey == "Anchor" && !bAnchor && IsChain(strValue))
            bAnchor = true, parsed.strAnchor = strValue;
        else
            bGood = false;
        if (!bGood) {
            strError = "line " + std::to_string(nLine) + " is none of \"Download: ID HASH\", " +
                       "\"Event: ID HASH\", \"Rooms: ID HASH\", \"Users: ID HASH\", " +
                       "\"Signatures: ID HASH\" (64 hex digits), \"Anchor: HASH\", " +
                       "\"Archive:\" or \"Taken:\"";
            return false;
        }
    }
    // Only the title and these two heads are required; the other heads keep id 0 when their lines
    // are absent.
    if (!bTitle || !bDownload || !bEvent) {
        strError = !bTitle ? "it is empty"
                           : "it lacks its \"" + std::string(!bDownload ? "Download" : "Event") +
                                 ":\" line";
        return false;
    }
    heads = parsed;
    return true;
}

std::string KeptHeadBroken(const char* pszRow, std::int64_t nId, const CChainHeads& kept) {
    return std::string(pszRow) + " " + std::to_string(nId) +
           ": its chain hash is not the one kept on " + kept.strTakenAt +
           ": the archive was rewritten up to here, digests and chains recomputed";
}
