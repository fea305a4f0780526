// VexloSoft — replacing a file only once its new content is completely on disk.
#pragma once

#include <string>

// Writes the bytes to a new file beside strPath, then renames it over strPath. On any failure
// the temporary file is removed, an earlier file at strPath is left as it was, and strError
// says why.
bool WriteFileAtomically(const std::string& strPath, const std::string& strBytes,
                         std::string& strError);
