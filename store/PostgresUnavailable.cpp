// VexloSoft — a build without libpq: a PostgreSQL archive is refused with a reason.
#include "store/Database.h"

std::unique_ptr<CDatabase> OpenPostgresDatabase(const std::string&, std::vector<std::string>*) {
    throw CDatabaseError("this build of VexloSoft has no PostgreSQL client");
}
