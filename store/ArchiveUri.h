// VexloSoft — where the archive lives: "sqlite:PATH", "postgresql://..." (or "postgres://...",
// libpq's own form) or "none".
#pragma once

#include <cstdint>
#include <string>

enum class CArchiveKind { None, Sqlite, Postgres };

struct CArchiveLocation {
    CArchiveKind kind = CArchiveKind::None;
    std::string strTarget;  // the SQLite file, or the URI for libpq
};

// False, with a message for the user, for a URI that names no archive.
bool ParseArchiveUri(const std::string& strUri, CArchiveLocation& location, std::string& strError);

// $XDG_DATA_HOME/VexloSoft/archive.sqlite (~/.local/share/... without it; %LOCALAPPDATA% on
// Windows): see UserDataFolder(). Empty when the environment names no usable folder; the
// default URI is then "sqlite:", which is refused with the reason.
std::string DefaultArchivePath();
std::string DefaultArchiveUri();
// Where the default archive and libpq's password file are, as the platform's users write them.
#if defined(_WIN32)
#define VEXLO_DEFAULT_ARCHIVE_SHOWN "%LOCALAPPDATA%\\VexloSoft\\archive.sqlite"
#define VEXLO_PGPASS_SHOWN "%APPDATA%\\postgresql\\pgpass.conf"
#else
#define VEXLO_DEFAULT_ARCHIVE_SHOWN "~/.local/share/VexloSoft/archive.sqlite"
#define VEXLO_PGPASS_SHOWN "~/.pgpass"
#endif

// The option, else VEXLO_ARCHIVE, else the default archive. bNamed: the user named one (option
// or environment), as the built-in demo counter needs for its downloads to be archived.
std::string ChooseArchiveUri(const std::string& strOption, bool& bNamed);

// A download's number as typed (digits only, from 1); false for anything else.
bool ParseDownloadId(const std::string& strText, std::int64_t& nId);
// A counter's serial number as typed: digits only, 1 to 4294967295. False for anything else.
bool ParseCounterSerial(const std::string& strText, std::int64_t& nSerial);

// The text with every password of a URI ("user:PASSWORD@", "password=PASSWORD") masked.
std::string MaskPasswords(const std::string& strText);
