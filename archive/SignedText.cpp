// VexloSoft — the text that an Ed25519 signature of the archive covers.
#include "archive/SignedText.h"

#include "archive/ArchiveRows.h"

std::string SignedText(const CSignedPlace& place, const std::vector<std::string>& fields) {
    std::vector<std::string> all = {
        place.strType,     place.strArchiveId, std::to_string(place.nNumber),
        place.strPrevious, place.strSigner,    place.strKey};
    all.insert(all.end(), fields.begin(), fields.end());
    return LengthPrefixed("vexlo signed 1", all);
}
