// VexloSoft tests — a facility's PostgreSQL archive with the two roles that the README sets up:
// an owner that makes the tables (and upgrades them), and the workstations' role, which may read
// and insert and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "../unit/CliRun.h"
#include "ArchiveEngines.h"

namespace fs = std::filesystem;

namespace {

// The roles of one test, dropped with its database at the end (roles are the server's).
class CRoles {
public:
    explicit CRoles(CTestArchive& place) : m_place(place) {
        m_strOwner = place.Database() + "_owner";
        m_strLab = place.Database() + "_lab";
    }
    ~CRoles() {
        m_place.ServerSql("DROP DATABASE IF EXISTS " + m_place.Database() + " WITH (FORCE)");
        m_place.ServerSql("DROP ROLE IF EXISTS " + m_strLab);
        m_place.ServerSql("DROP ROLE IF EXISTS " + m_strOwner);
    }
    const std::string& Owner() const { return m_strOwner; }
    const std::string& Lab() const { return m_strLab; }

private:
    CTestArchive& m_place;
    std::string m_strOwner, m_strLab;
};

}  // namespace

// The README's setup, step by step: the owner's vexlo makes the tables, the grants, then every
// workstation's action as the lab role works, and nothing the lab role tries can change or hide
// an archived row or switch the protection off. Verify, as the lab role, finds all intact.
TEST(PostgresRoles, TheWorkstationsRoleMayOnlyReadAndInsert) {
    CTestArchive place("postgres");
    if (!place.IsAvailable()) {
        if (PostgresRequired())
            FAIL() << place.WhyUnavailable();
        GTEST_SKIP() << place.WhyUnavailable();
    }
    CRoles roles(place);
    // The roles log in as libpq's environment does (pg_virtualenv's server asks a password).
    const char* pszPassword = std::getenv("PGPASSWORD");
    const std::string strLogin =
        pszPassword != nullptr ? std::string(" LOGIN PASSWORD '") + pszPassword + "'" : " LOGIN";
    std::string strError;
    ASSERT_TRUE(place.ServerSql("CREATE ROLE " + roles.Owner() + strLogin + "; CREATE ROLE " +
                                    roles.Lab() + strLogin + "; ALTER DATABASE " +
                                    place.Database() + " OWNER TO " + roles.Owner(),
                                &strError))
        << strError;
    const fs::path dir = fs::temp_directory_path() / ("vexlo-roles-" + place.Database());
    fs::create_directories(dir);
    const std::string strOwnerUri = "--archive '" + place.UriAs(roles.Owner()) + "'";
    const std::string strLabUri = "--archive '" + place.UriAs(roles.Lab()) + "'";
    // The tables, made by the owner; verify tells the owner that it could switch them off.
    CCliRun run = RunVexlo(dir, "archive verify " + strOwnerUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    EXPECT_NE((run.strOut + run.strErr).find("owns the archive's tables"), std::string::npos)
        << run.strOut << run.strErr;
    ASSERT_TRUE(
        place.SqlAs(roles.Owner(),
                    "REVOKE ALL ON DATABASE " + place.Database() +
                        " FROM PUBLIC; GRANT CONNECT ON DATABASE " + place.Database() + " TO " +
                        roles.Lab() + "; GRANT USAGE ON SCHEMA public TO " + roles.Lab() +
                        "; GRANT SELECT, INSERT ON record, download, event, "
                        "vexlo_archive, trend_entry, trend_part, user_entry, signature TO " +
                        roles.Lab() + "; GRANT SELECT ON vexlo_anchor TO " + roles.Lab(),
                    &strError))
        << strError;
    // A workstation's day: a download, a room, the archive read and exported, verify.
    run = RunVexlo(dir, "read --device sim --csv day.csv " + strLabUri);
    ASSERT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    for (const std::string& strArgs :
         {std::string("room add Filling --class 'ISO 7' --occupancy at-rest --area 12 "
                      "--locations 3"),
          std::string("room list"), std::string("archive list"), std::string("archive show 1"),
          std::string("archive export 1 --raw day.raw")}) {
        run = RunVexlo(dir, strArgs + " " + strLabUri);
        EXPECT_EQ(run.nExit, 0) << strArgs << ": " << run.strErr << run.strOut;
    }
    run = RunVexlo(dir, "archive verify " + strLabUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    EXPECT_EQ((run.strOut + run.strErr).find("owns the archive's tables"), std::string::npos)
        << run.strOut << run.strErr;
    // Rows inserted with the workstations' rights pass the owner's trigger only as the next row,
    // dated by the server's clock.
    const std::string strNow =
        "to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";
    for (const auto& [strId, strAt, pszWhy] :
         {std::tuple{std::string("(SELECT MAX(id) + 5 FROM event)"), strNow, "next"},
          std::tuple{std::string("(SELECT MAX(id) FROM event)"), strNow, "next"},
          std::tuple{std::string("(SELECT MAX(id) + 1 FROM event)"),
                     std::string("'2020-01-01T00:00:00Z'"), "60 s from the server's clock"}}) {
        strError.clear();
        EXPECT_FALSE(place.SqlAs(roles.Lab(),
                                 "INSERT INTO event (id, at, os_user, host, kind, details, "
                                 "chain_sha256, user_id) VALUES (" +
                                     strId + ", " + strAt +
                                     ", 'x', 'x', 'export', 'x', '\\x00', 'op')",
                                 &strError));
        EXPECT_NE(strError.find(pszWhy), std::string::npos) << strId << ": " << strError;
    }
    // What an intruder at a workstation would try, each refused by the server.
    for (const char* pszSql :
         {"UPDATE record SET raw = raw", "DELETE FROM event", "DELETE FROM trend_entry",
          "UPDATE download SET outcome = 'complete'", "TRUNCATE record",
          "ALTER TABLE record DISABLE TRIGGER ALL", "ALTER TABLE event DISABLE TRIGGER USER",
          "DROP TRIGGER record_append_only ON record", "DROP TABLE event",
          "DROP TRIGGER event_next_row ON event",
          "INSERT INTO vexlo_anchor (anchor, kept_at) VALUES ('0', '2026-12-31T00:00:00Z')",
          "CREATE OR REPLACE FUNCTION vexlo_next_row() RETURNS trigger LANGUAGE plpgsql AS "
          "'BEGIN RETURN NEW; END'",
          "SET session_replication_role = replica",
          "CREATE OR REPLACE FUNCTION vexlo_append_only() RETURNS trigger LANGUAGE plpgsql AS "
          "'BEGIN RETURN NEW; END'"}) {
        strError.clear();
        EXPECT_FALSE(place.SqlAs(roles.Lab(), pszSql, &strError)) << pszSql;
        EXPECT_TRUE(strError.find("permission denied") != std::string::npos ||
                    strError.find("must be owner") != std::string::npos)
            << pszSql << ": " << strError;
    }
    run = RunVexlo(dir, "archive verify " + strLabUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;

    // An archive of the schema before records were kept beside assignments: the lab role works
    // with it as it is; the owner's next opening upgrades it, and the lab role may then insert
    // into the new table as into the others.
    ASSERT_TRUE(
        place.SqlAs(roles.Owner(),
                    "ALTER TABLE vexlo_archive DISABLE TRIGGER vexlo_archive_append_only; "
                    "DROP FUNCTION vexlo_next_row CASCADE; DROP TABLE vexlo_anchor; DROP TABLE "
                    "signature; DROP TABLE "
                    "user_entry; ALTER TABLE event DROP COLUMN heads; DROP INDEX "
                    "event_by_typed_id; ALTER TABLE event DROP COLUMN typed_id; ALTER "
                    "TABLE event DROP COLUMN signer_key; ALTER TABLE event DROP COLUMN ed25519; "
                    "DELETE FROM vexlo_archive WHERE name <> 'schema'; ALTER TABLE event DROP "
                    "COLUMN user_id; DROP TABLE trend_part; DROP INDEX record_by_sample; "
                    "CREATE INDEX record_by_sha256 ON record (sha256); UPDATE vexlo_archive SET "
                    "value = '3' WHERE "
                    "name = 'schema'; ALTER TABLE vexlo_archive ENABLE TRIGGER "
                    "vexlo_archive_append_only",
                    &strError))
        << strError;
    const std::string strAssign = "room assign --device archive:1 --room Filling --range ";
    run = RunVexlo(dir, strAssign + "1-10 " + strLabUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    run = RunVexlo(dir, "archive verify " + strOwnerUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    run = RunVexlo(dir, strAssign + "11-20 " + strLabUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    EXPECT_TRUE(place.SqlAs(roles.Lab(), "SELECT raw FROM trend_part", &strError)) << strError;
    EXPECT_FALSE(place.SqlAs(roles.Lab(), "DELETE FROM trend_part", &strError));
    run = RunVexlo(dir, "trend --room Filling " + strLabUri);
    EXPECT_NE(run.strOut.find("Samples: 20,"), std::string::npos) << run.strErr << run.strOut;
    run = RunVexlo(dir, "archive verify " + strLabUri);
    EXPECT_EQ(run.nExit, 0) << run.strErr << run.strOut;
    fs::remove_all(dir);
}
