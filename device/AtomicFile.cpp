// VexloSoft — replacing a file only once its new content is completely on disk: what every
// platform shares (AtomicFilePosix.cpp and AtomicFileWindows.cpp write the file).
#include "device/AtomicFile.h"

bool WriteFileAtomically(const std::string& strPath, const CFileContent& content,
                         std::string& strError) {
    if (strPath.empty()) {
        strError = "no file name given";
        return false;
    }
    return WriteNamedFile(strPath, content, strError);
}

bool WriteFileAtomically(const std::string& strPath, const std::string& strBytes,
                         std::string& strError) {
    constexpr std::size_t SLICE = 1 << 16;  // bounds the extra memory to one slice
    std::size_t nOffset = 0;
    return WriteFileAtomically(
        strPath,
        [&strBytes, &nOffset](std::string& strChunk, bool& bLast, std::string&) {
            strChunk.assign(strBytes, nOffset, SLICE);
            nOffset += strChunk.size();
            bLast = nOffset >= strBytes.size();
            return true;
        },
        strError);
}

bool WriteEachPiece(const CFileContent& content,
                    const std::function<bool(const std::string& strPiece)>& pfnWrite,
                    std::string& strContentError, bool& bContentFailed) {
    bContentFailed = false;
    std::string strChunk;
    for (bool bLast = false; !bLast;) {
        strChunk.clear();
        if (!content(strChunk, bLast, strContentError)) {
            bContentFailed = true;
            return false;
        }
        if (!pfnWrite(strChunk))
            return false;
    }
    return true;
}
