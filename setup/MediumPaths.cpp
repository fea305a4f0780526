// Setup — where the installers lie on the installation medium.
#include "MediumPaths.h"

#include <sys/stat.h>

namespace {

// Works out installer paths as plain text from the launcher's folder and, on Linux, the medium's
// root. GetModuleFolder and MediumRootOf supply those two inputs; the path functions then add
// folder and file names from the platform's table. Only MediumRootOf touches the file system, so
// the other paths may name files that don't exist.
const CInstallerNames kWindowsNames = {"Pelkor Vexlo Software", "Setup.msi", "Custom USB Device",
                                       "dpinst.exe", "dpinst64.exe"};
// One package serves both word sizes, so the driver name appears twice.
const CInstallerNames kLinuxNames = {"Pelkor Vexlo Software", "vexlosoft.deb", "Custom USB Device",
                                     "vexlo-udev.deb", "vexlo-udev.deb"};

// "/media/cd" gives "/media", "/media" gives "/", and "/" stays "/".
std::string ParentFolder(const std::string& strFolder) {
    const std::size_t nSlash = strFolder.find_last_of('/');
    if (nSlash == std::string::npos)
        return strFolder;
    return nSlash == 0 ? "/" : strFolder.substr(0, nSlash);
}

std::string Join(const std::string& strFolder, const std::string& strName) {
    return strFolder.empty() || strFolder.back() == '/' ? strFolder + strName
                                                        : strFolder + "/" + strName;
}

}  // namespace

const CInstallerNames& InstallerNames(CSetupPlatform platform) {
    return platform == CSetupPlatform::Windows ? kWindowsNames : kLinuxNames;
}

// "D:\Tools\Launch.exe" gives "D:\Tools", and "D:\Launch.exe" gives "D:" without its backslash.
std::string GetModuleFolder(const std::string& strProgramPath, char chSeparator) {
    const std::size_t nLast = strProgramPath.find_last_of(chSeparator);
    if (nLast == std::string::npos)
        return "";
    std::string strFolder = strProgramPath.substr(0, nLast);
    if (!strFolder.empty() && strFolder.back() == chSeparator)
        strFolder.pop_back();
    return strFolder;
}

// On Windows only the drive is kept: "D:\Tools" gives "D:..\" and the names, which Windows
// resolves from the current folder of that drive. On Linux, "/media/cd/tools" leads to a folder
// under "/media/cd".
std::string SoftwarePackagePath(CSetupPlatform platform, const std::string& strModuleFolder,
                                const std::string& strMediumRoot) {
    const CInstallerNames& names = InstallerNames(platform);
    if (platform == CSetupPlatform::Windows)
        return strModuleFolder.substr(0, 2) + "..\\" + names.pszSoftwareFolder + "\\" +
               names.pszSoftware;
    // "..\" from the root of a drive stays at the root; so does the medium's root here.
    const std::string strBase =
        strModuleFolder == strMediumRoot ? strMediumRoot : ParentFolder(strModuleFolder);
    return Join(Join(strBase, names.pszSoftwareFolder), names.pszSoftware);
}

// Here the backslash follows the drive, so the Windows path starts at the drive's root whatever
// the current folder; strMediumRoot matters only on Linux.
std::string DriverInstallerPath(CSetupPlatform platform, const std::string& strModuleFolder,
                                const std::string& strMediumRoot, bool b64BitSystem) {
    const CInstallerNames& names = InstallerNames(platform);
    const char* pszDriver = b64BitSystem ? names.pszDriver64 : names.pszDriver32;
    if (platform == CSetupPlatform::Windows)
        return strModuleFolder.substr(0, 2) + "\\" + names.pszDriverFolder + "\\" + pszDriver;
    return Join(Join(strMediumRoot, names.pszDriverFolder), pszDriver);
}

std::string DriverInstructionsPath(const std::string& strModuleFolder) {
    return strModuleFolder.substr(0, 2) + "\\" + kWindowsNames.pszDriverFolder + "\\README.txt";
}

// A path that is empty or can't be examined comes back unchanged.
std::string MediumRootOf(const std::string& strPath) {
    struct stat info {};
    if (strPath.empty() || ::stat(strPath.c_str(), &info) != 0)
        return strPath;
    std::string strRoot = strPath;
    // Climbs while the parent has the same device number: with a disc mounted at "/media/cd",
    // "/media/cd/tools" stops at "/media/cd", because "/media" lies on another device.
    while (strRoot != "/") {
        const std::string strParent = ParentFolder(strRoot);
        struct stat parent {};
        if (::stat(strParent.c_str(), &parent) != 0 || parent.st_dev != info.st_dev)
            break;
        strRoot = strParent;
    }
    return strRoot;
}
