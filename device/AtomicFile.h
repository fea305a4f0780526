// VexloSoft — replacing a file only once its new content is completely on disk.
#pragma once

#include <functional>
#include <string>

// Writes the bytes to strPath, or says why not in strError:
// - a regular file (or none) is replaced only once the new one is complete and synced: the new
//   content goes to an unnamed file in the same folder (or, where the file system has none, to a
//   file created exclusively under a random name), which is then renamed over strPath. A
//   replaced file keeps its mode and, where allowed, its owner; a file that the user may not
//   write is refused, as the shell refuses it;
// - a device, FIFO or socket is written in place and never replaced;
// - a symbolic link is followed: the file it names is replaced, the link stays;
// - a folder is refused.
// Signals that can be caught are held off while a named temporary file exists, so an interrupt
// leaves either the earlier file or the new one, and no temporary file.
bool WriteFileAtomically(const std::string& strPath, const std::string& strBytes,
                         std::string& strError);

// Content made piece by piece, so that a large file never lies in memory whole: appends the
// next piece to strChunk (emptied before each call) and sets bLast with the last one; false,
// with the reason in strError, when the content cannot be made (nothing is then replaced).
using CFileContent = std::function<bool(std::string& strChunk, bool& bLast, std::string& strError)>;
bool WriteFileAtomically(const std::string& strPath, const CFileContent& content,
                         std::string& strError);

// The platform's writer (AtomicFilePosix.cpp, AtomicFileWindows.cpp) of a named file, with the
// rules of WriteFileAtomically.
bool WriteNamedFile(const std::string& strPath, const CFileContent& content, std::string& strError);

// For the platform writers: hands each piece of the content to pfnWrite, which says whether it
// was written. False when a write failed, or (bContentFailed) the content could not be made.
bool WriteEachPiece(const CFileContent& content,
                    const std::function<bool(const std::string& strPiece)>& pfnWrite,
                    std::string& strContentError, bool& bContentFailed);
