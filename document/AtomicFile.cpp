// VexloSoft — replacing a file only once its new content is completely on disk.
#include "document/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<unsigned> g_nTempCounter{0};

bool WriteAll(int fd, const std::string& strBytes) {
    const char* p = strBytes.data();
    std::size_t nLeft = strBytes.size();
    while (nLeft > 0) {
        const ssize_t nDone = ::write(fd, p, nLeft);
        if (nDone < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += nDone;
        nLeft -= static_cast<std::size_t>(nDone);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& strPath, const std::string& strBytes,
                         std::string& strError) {
    if (strPath.empty()) {
        strError = "no file name given";
        return false;
    }
    struct stat existing {};
    const bool bExists = ::stat(strPath.c_str(), &existing) == 0;
    if (bExists && S_ISDIR(existing.st_mode)) {
        strError = strPath + " is a folder";
        return false;
    }
    // A device or a pipe (/dev/stdout, /dev/full) is written in place: renaming a file over it
    // would replace the device itself.
    if (bExists && !S_ISREG(existing.st_mode)) {
        const int fdDevice = ::open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
        bool bOk = fdDevice >= 0 && WriteAll(fdDevice, strBytes);
        const int nError = errno;
        if (fdDevice >= 0 && ::close(fdDevice) != 0)
            bOk = false;
        if (!bOk)
            strError = "cannot write " + strPath + ": " + std::strerror(nError);
        return bOk;
    }
    // The temporary file lives in the same folder, so that the rename never crosses devices.
    std::string strTemp;
    int fd = -1;
    for (int nTry = 0; nTry < 100 && fd < 0; ++nTry) {
        strTemp = strPath + ".part-" + std::to_string(::getpid()) + "-" +
                  std::to_string(g_nTempCounter++);
        fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        strError = "cannot create a file beside " + strPath + ": " + std::strerror(errno);
        return false;
    }
    bool bOk = WriteAll(fd, strBytes);
    int nError = errno;
    if (bOk && ::fsync(fd) != 0) {
        bOk = false;
        nError = errno;
    }
    if (::close(fd) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (bOk && ::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        bOk = false;
        nError = errno;
    }
    if (!bOk) {
        ::unlink(strTemp.c_str());
        strError = "cannot write " + strPath + ": " + std::strerror(nError);
    }
    return bOk;
}
