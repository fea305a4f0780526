// VexloSoft — the archive's tables, made on first use and checked at every opening.
#pragma once

#include <string>

class CDatabase;

constexpr int ARCHIVE_SCHEMA_VERSION = 1;

// Creates the tables in an empty database, or checks the version of an existing archive.
// Throws CDatabaseError, with a message for the user, for an archive of a newer schema.
void PrepareArchiveSchema(CDatabase& db, const std::string& strShownUri);
