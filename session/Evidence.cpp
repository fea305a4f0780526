// VexloSoft — the evidence of a run.
#include "session/Evidence.h"

#include "store/Sha256.h"

// Hashes a run's records in order as one stream, and finds the plan note of a run by where it
// ends; a range not wholly present gives an empty text, not the hash of a part.
std::string RunSha256(const std::vector<CRecordBlock>& records, int nFirst, int nLast) {
    if (nFirst < 0 || nLast < nFirst || static_cast<std::size_t>(nLast) >= records.size())
        return std::string();
    CSha256 hash;
    for (int n = nFirst; n <= nLast; ++n)
        hash.Update(records[static_cast<std::size_t>(n)].data(), RECORD_SIZE);
    return HexOf(hash.Final());
}

// A note for 5 to 20 answers for 8 to 20, but not for 5 to 19. The first match wins, and the
// pointer is good only while notes is unchanged.
const CRunPlanNote* RunPlanNoteOf(const std::vector<CRunPlanNote>& notes, int nFirst, int nLast) {
    for (const CRunPlanNote& note : notes)
        if (note.nLast == nLast && note.nFirst <= nFirst)
            return &note;
    return nullptr;
}
