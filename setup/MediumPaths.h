// Setup — where the installers lie on the installation medium.
#pragma once

#include <string>

enum class CSetupPlatform { Windows, Linux };

// The installers' file names: the Windows medium's, and the Linux medium's beside them.
struct CInstallerNames {
    const char* pszSoftwareFolder;  // beside the launcher's folder
    const char* pszSoftware;
    const char* pszDriverFolder;  // at the medium's root
    const char* pszDriver32;
    const char* pszDriver64;
};
const CInstallerNames& InstallerNames(CSetupPlatform platform);

// The launcher's folder from its full file name: cut before the last separator, and one more
// trailing separator dropped; empty without a separator.
std::string GetModuleFolder(const std::string& strProgramPath, char chSeparator);

// Windows: the drive of the module folder, then "..\Pelkor Vexlo Software\Setup.msi" (drive
// relative, so it resolves against the launcher's folder). Linux: the folder beside the
// launcher's folder, never above the medium's root.
std::string SoftwarePackagePath(CSetupPlatform platform, const std::string& strModuleFolder,
                                const std::string& strMediumRoot);
// The driver installer at the medium's root; b64BitSystem chooses dpinst64.exe on Windows.
std::string DriverInstallerPath(CSetupPlatform platform, const std::string& strModuleFolder,
                                const std::string& strMediumRoot, bool b64BitSystem);

// Windows: the steps that bind the counter to WinUSB, in the driver folder at the medium's root,
// for a medium without a driver installer.
std::string DriverInstructionsPath(const std::string& strModuleFolder);

// The mount point of the file system that holds the path (Linux): the last folder upwards that
// is on the same device.
std::string MediumRootOf(const std::string& strPath);
