// VexloSoft — the archive's file and folder as the user's alone, on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "store/PrivateFile.h"

namespace {

namespace fs = std::filesystem;

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
// becomes "0644". Four digits and the terminator fit in szText.
std::string ModeText(mode_t nMode) {
    char szText[8];
    std::snprintf(szText, sizeof szText, "%04o", static_cast<unsigned>(nMode & 07777));
    return szText;
}

// Tells, and tightens when owned, what others may do that they should not.
void Tighten(const std::string& strPath, const char* pszWhat, mode_t nLoose,
             std::vector<std::string>& notices) {
    struct stat info {};
    // A path that cannot be examined gives no notice, so a journal file that does not exist is
    // passed over silently.
    if (::stat(strPath.c_str(), &info) != 0 || (info.st_mode & nLoose) == 0)
        return;
    // Only the loose bits go: a file of 0664 with nLoose 077 becomes 0600, a folder of 0775 with
    // 022 becomes 0755.
    const mode_t nTight = info.st_mode & ~nLoose & 07777;
    std::string strNotice = std::string(pszWhat) + " " + strPath + " was open to others (mode " +
                            ModeText(info.st_mode) + ")";
    // This comes before the test of the owner: a process running as root owns /tmp and would
    // otherwise take it from everyone.
    if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0)
        // A shared folder such as /tmp is everyone's, and stays so.
        strNotice = std::string(pszWhat) + " " + strPath + " is shared (mode " +
                    ModeText(info.st_mode) +
                    "): others may put files beside the archive; keep it in a folder of its own";
    else if (info.st_uid == ::geteuid() && ::chmod(strPath.c_str(), nTight) == 0)
        strNotice += ": now " + ModeText(nTight);
    else
        strNotice +=
            ", and is not this user's to tighten: ask its owner to make it " + ModeText(nTight);
    notices.push_back(strNotice);
}

}  // namespace

bool MakePrivateFolder(const std::string& strPath, std::string& strError) {
    std::error_code ec;
    // An empty path is the folder of a bare file name, the current one, and needs no making.
    if (strPath.empty() || fs::is_directory(strPath, ec))
        return true;
    const fs::path parent = fs::path(strPath).parent_path();
    // The folders above get the default mode, not 0700. A failure here is not reported by itself:
    // mkdir then fails too and gives the reason.
    if (!parent.empty() && !fs::is_directory(parent, ec))
        fs::create_directories(parent, ec);
    // Another process may make the folder after the check above, so EEXIST is no failure.
    if (::mkdir(strPath.c_str(), 0700) != 0 && errno != EEXIST) {
        strError = "cannot make the folder " + strPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CreatePrivateFile(const std::string& strPath, std::string& strError) {
    // The mode is given at creation, so there is no moment when others could open the file. O_EXCL
    // makes an existing file fail with EEXIST instead of being opened.
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        strError = "cannot make " + strPath + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

bool MayWriteFile(const std::string& strPath) {
    return ::access(strPath.c_str(), W_OK) == 0;
}

bool MayWriteFolder(const std::string& strPath) {
    // Making a file in a folder takes search permission as well as write permission.
    return ::access(strPath.empty() ? "." : strPath.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> TightenArchivePermissions(const std::string& strFile) {
    std::vector<std::string> notices;
    const std::string strFolder = fs::path(strFile).parent_path().string();
    // Only writing is taken from others here; they may still list the folder, while the files
    // below lose all access for them.
    Tighten(strFolder.empty() ? std::string(".") : strFolder, "The archive's folder",
            S_IWGRP | S_IWOTH, notices);
    Tighten(strFile, "The archive", S_IRWXG | S_IRWXO, notices);
    for (const char* pszSuffix : {"-wal", "-shm"})
        Tighten(strFile + pszSuffix, "The archive's journal", S_IRWXG | S_IRWXO, notices);
    return notices;
}
