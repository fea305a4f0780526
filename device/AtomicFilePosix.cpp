// VexloSoft — replacing a file only once its new content is completely on disk: POSIX systems.
#include "device/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string Reason(int nError) {
    return std::strerror(nError);
}

bool WriteAll(int fd, const std::string& strBytes, int& nError) {
    const char* p = strBytes.data();
    std::size_t nLeft = strBytes.size();
    while (nLeft > 0) {
        const ssize_t nDone = ::write(fd, p, nLeft);
        if (nDone < 0) {
            if (errno == EINTR)
                continue;
            nError = errno;
            return false;
        }
        p += nDone;
        nLeft -= static_cast<std::size_t>(nDone);
    }
    return true;
}

// Writes the content piece by piece. False with nError when a write fails, or with nError 0 and
// strContentError when the content cannot be made.
bool WriteContent(int fd, const CFileContent& content, int& nError, std::string& strContentError) {
    bool bContentFailed = false;
    const bool bWritten = WriteEachPiece(
        content, [&](const std::string& strPiece) { return WriteAll(fd, strPiece, nError); },
        strContentError, bContentFailed);
    if (bContentFailed)
        nError = 0;
    return bWritten;
}

// "cannot write PATH: reason", or the content's own reason.
std::string WriteError(const std::string& strPath, int nError, const std::string& strContentError) {
    return nError != 0 || strContentError.empty()
               ? "cannot write " + strPath + ": " + Reason(nError)
               : strContentError;
}

// The signals that end a program by default and can be caught, held off for a few system calls
// so that no named temporary file is left behind. Only the calling thread is masked.
class CSignalHold {
public:
    CSignalHold() {
        sigset_t set;
        sigemptyset(&set);
        for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
            sigaddset(&set, nSignal);
        pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    ~CSignalHold() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    CSignalHold(const CSignalHold&) = delete;
    CSignalHold& operator=(const CSignalHold&) = delete;

private:
    sigset_t m_previous;
};

std::string FolderOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// A short name that fits any folder, whatever the length of the target's own name.
std::string RandomSiblingName(const std::string& strFolder) {
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned s_nCounter = 0;
        const unsigned nMix = static_cast<unsigned>(::getpid()) * 2654435761u + ++s_nCounter;
        std::memcpy(bytes, &nMix, sizeof nMix);
    }
    char szName[32];
    std::snprintf(szName, sizeof szName, ".vexlo-%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5]);
    return strFolder + "/" + szName;
}

// Whether strName is one that RandomSiblingName gives.
bool IsSiblingName(const char* pszName) {
    constexpr std::size_t PREFIX = 7, DIGITS = 12;
    if (std::strncmp(pszName, ".vexlo-", PREFIX) != 0 || std::strlen(pszName) != PREFIX + DIGITS)
        return false;
    return std::strspn(pszName + PREFIX, "0123456789abcdef") == DIGITS;
}

// A writer holds its named file locked (flock) from before it has its name until it is renamed
// over the target: a file killed by SIGKILL in that instant is the only one that nobody holds.
// Each write removes such files from its folder first; a file still empty is left alone (a writer
// of the fallback path locks its file only just after creating it).
void RemoveKilledWritersFiles(const std::string& strFolder) {
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr)
        return;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (!IsSiblingName(pEntry->d_name))
            continue;
        const std::string strFile = strFolder + "/" + pEntry->d_name;
        const int fd = ::open(strFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size > 0 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(strFile.c_str());
        ::close(fd);
    }
    ::closedir(pDir);
}

// What is known of the target before the new file is made.
struct CTarget {
    std::string strPath;  // a symbolic link resolved to the file it names
    bool bExists = false;
    struct stat st {};
};

bool InspectTarget(const std::string& strPath, CTarget& target, std::string& strError) {
    target.strPath = strPath;
    struct stat link {};
    if (::lstat(strPath.c_str(), &link) != 0) {
        if (errno == ENOENT)
            return true;
        strError = "cannot write " + strPath + ": " + Reason(errno);
        return false;
    }
    if (S_ISLNK(link.st_mode)) {
        char* pszResolved = ::realpath(strPath.c_str(), nullptr);
        if (pszResolved == nullptr) {
            strError = "cannot write " + strPath + ": the symbolic link names no file (" +
                       Reason(errno) + ")";
            return false;
        }
        target.strPath = pszResolved;
        std::free(pszResolved);
        if (::stat(target.strPath.c_str(), &target.st) != 0) {
            strError = "cannot write " + strPath + ": " + Reason(errno);
            return false;
        }
    } else {
        target.st = link;
    }
    target.bExists = true;
    if (S_ISDIR(target.st.st_mode)) {
        strError = strPath + " is a folder";
        return false;
    }
    return true;
}

// A device, FIFO or socket takes the bytes itself: renaming a file over it would replace it.
bool WriteInPlace(const std::string& strPath, const CFileContent& content, std::string& strError) {
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    int nError = errno;
    std::string strContentError;
    bool bOk = fd >= 0 && WriteContent(fd, content, nError, strContentError);
    if (fd >= 0 && ::close(fd) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (!bOk)
        strError = WriteError(strPath, nError, strContentError);
    return bOk;
}

// Writes, keeps the earlier file's mode and owner, and syncs the new file.
bool FillTemporary(int fd, const CTarget& target, const CFileContent& content, int& nError,
                   std::string& strContentError) {
    if (!WriteContent(fd, content, nError, strContentError))
        return false;
    if (target.bExists) {
        // Another owner is kept where the system allows it (root), else the file becomes ours.
        if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0 && errno != EPERM) {
            nError = errno;
            return false;
        }
        if (::fchmod(fd, target.st.st_mode & 07777) != 0) {
            nError = errno;
            return false;
        }
    }
    if (::fsync(fd) != 0) {
        nError = errno;
        return false;
    }
    return true;
}

void SyncFolder(const std::string& strFolder) {
    const int fdFolder = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder >= 0) {
        ::fsync(fdFolder);  // the rename is durable where the file system supports it
        ::close(fdFolder);
    }
}

// Gives the unnamed file a random name beside the target; false with nError when it cannot.
bool LinkUnnamed(int fd, const std::string& strFolder, std::string& strTemp, int& nError) {
    const std::string strSelf = "/proc/self/fd/" + std::to_string(fd);
    for (int nTry = 0; nTry < 100; ++nTry) {
        strTemp = RandomSiblingName(strFolder);
        if (::linkat(AT_FDCWD, strSelf.c_str(), AT_FDCWD, strTemp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == ENOENT &&
            ::linkat(fd, "", AT_FDCWD, strTemp.c_str(), AT_EMPTY_PATH) == 0)  // no /proc
            return true;
        if (errno != EEXIST) {
            nError = errno;
            return false;
        }
    }
    nError = EEXIST;
    return false;
}

bool ReplaceRegular(const CTarget& target, const CFileContent& content, std::string& strError) {
    const std::string& strPath = target.strPath;
    if (target.bExists && ::faccessat(AT_FDCWD, strPath.c_str(), W_OK, AT_EACCESS) != 0) {
        strError = "cannot replace " + strPath + ": " + Reason(errno);
        return false;
    }
    const std::string strFolder = FolderOf(strPath);
    int nError = 0;
    std::string strContentError;
    RemoveKilledWritersFiles(strFolder);

    // An unnamed file never shows in the folder while it is written: a crash, even SIGKILL,
    // leaves nothing. It is named only for its rename, locked from before then.
    int fd = ::open(strFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool bOk = FillTemporary(fd, target, content, nError, strContentError);
        if (bOk && ::flock(fd, LOCK_EX) != 0) {
            nError = errno;
            bOk = false;
        }
        std::string strTemp;
        if (bOk) {
            const CSignalHold hold;
            bOk = LinkUnnamed(fd, strFolder, strTemp, nError);
            if (bOk && ::rename(strTemp.c_str(), strPath.c_str()) != 0) {
                nError = errno;
                ::unlink(strTemp.c_str());
                bOk = false;
            }
        }
        if (::close(fd) != 0 && bOk) {
            bOk = false;
            nError = errno;
        }
        if (!bOk) {
            strError = WriteError(strPath, nError, strContentError);
            return false;
        }
        SyncFolder(strFolder);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        strError = "cannot write " + strPath + ": " + Reason(errno);
        return false;
    }

    // A file system without unnamed files: a file created exclusively under a random name,
    // with the signals held off from its creation to its rename or removal.
    const CSignalHold hold;
    std::string strTemp;
    for (int nTry = 0; nTry < 100 && fd < 0; ++nTry) {
        strTemp = RandomSiblingName(strFolder);
        fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        strError = "cannot write " + strPath + ": " + Reason(errno);
        return false;
    }
    // Held locked until it is renamed (a second descriptor of the same file keeps the lock).
    ::flock(fd, LOCK_EX);
    const int fdLock = ::dup(fd);
    bool bOk = FillTemporary(fd, target, content, nError, strContentError);
    if (::close(fd) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (bOk && ::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        bOk = false;
        nError = errno;
    }
    if (fdLock >= 0)
        ::close(fdLock);
    if (!bOk) {
        ::unlink(strTemp.c_str());
        strError = WriteError(strPath, nError, strContentError);
        return false;
    }
    SyncFolder(strFolder);
    return true;
}

}  // namespace

bool WriteNamedFile(const std::string& strPath, const CFileContent& content,
                    std::string& strError) {
    CTarget target;
    if (!InspectTarget(strPath, target, strError))
        return false;
    if (target.bExists && !S_ISREG(target.st.st_mode))
        return WriteInPlace(target.strPath, content, strError);
    return ReplaceRegular(target, content, strError);
}
