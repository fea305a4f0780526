// VexloSoft — the archive's file and folder as the user's alone, one file per platform:
// PrivateFilePosix.cpp, PrivateFileWindows.cpp.
#pragma once

#include <string>
#include <vector>

// Makes the folder (and the folders above it) when absent, the folder itself private (0700)
// from the start. False, with the reason, when it cannot.
bool MakePrivateFolder(const std::string& strPath, std::string& strError);
// Creates the empty file, private (0600) from the start; an existing file is left as it is.
bool CreatePrivateFile(const std::string& strPath, std::string& strError);
// Whether this process may write the file and make files beside it (SQLite's journal).
bool MayWriteFile(const std::string& strPath);
bool MayWriteFolder(const std::string& strPath);
// What is loose about an existing archive: a folder that others may write, a file that others
// may read or write. Each is tightened when this user owns it, and told either way.
std::vector<std::string> TightenArchivePermissions(const std::string& strFile);
