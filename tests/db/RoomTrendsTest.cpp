// VexloSoft tests — rooms, levels, assignments and acknowledgements kept in the archive on both
// engines, a room's trend read back from them, and verify catching a changed entry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "../unit/CliRun.h"
#include "ArchiveEngines.h"
#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "archive/ArchiveSchema.h"
#include "archive/ChainHeads.h"
#include "session/RoomTrends.h"
#include "sim/RecordBuilder.h"
#include "trend/TrendTime.h"

namespace {

// A sample of one minute at a location on 2026-01-DD at HH:MM, counting n at 0.5 µm (about
// 353 particles/m³ per count).
CRecordBlock Sample(unsigned nLocation, unsigned nDay, unsigned nHour, unsigned nMinute,
                    int nHalf) {
    CSimRecord r;
    r.nSerial = 508117;
    r.nLocation = nLocation;
    r.nDay = nDay;
    r.nHour = nHour;
    r.nMinute = nMinute;
    r.rawCounts = {nHalf * 2, nHalf, 0, 0, 0, 0};
    return r.Encode();
}

// A PDF's text as pdftotext lays it out (pages apart by form feeds); empty when it cannot be read.
std::string PdfText(const std::filesystem::path& pdf) {
    std::filesystem::path text = pdf;
    text.replace_extension(".txt");
    if (std::system(("pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'").c_str()) !=
        0)
        return "";
    std::ifstream textFile(text);
    return std::string((std::istreambuf_iterator<char>(textFile)),
                       std::istreambuf_iterator<char>());
}

double T(const char* pszAt) {
    double t = 0;
    EXPECT_TRUE(ParseClockTime(pszAt, t)) << pszAt;
    return t;
}

class RoomsOn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_pPlace = std::make_unique<CTestArchive>(GetParam());
        if (!m_pPlace->IsAvailable()) {
            if (PostgresRequired())
                FAIL() << m_pPlace->WhyUnavailable();
            GTEST_SKIP() << m_pPlace->WhyUnavailable();
        }
        std::string strError;
        m_pArchive = CArchive::Open(m_pPlace->Uri(), strError);
        ASSERT_TRUE(m_pArchive) << strError;
    }
    // vexlo on the test's archive (closed here, so that vexlo is its only writer), in a folder
    // of its own that TearDown removes.
    CCliRun Vexlo(const std::string& strArgs) {
        if (m_vexloDir.empty()) {
            m_pArchive.reset();
            char szDir[] = "/tmp/vexlo-rooms-XXXXXX";
            EXPECT_NE(::mkdtemp(szDir), nullptr);
            m_vexloDir = szDir;
        }
        return RunVexlo(m_vexloDir, strArgs + " --archive '" + m_pPlace->Uri() + "'");
    }
    void TearDown() override {
        if (!m_vexloDir.empty())
            std::filesystem::remove_all(m_vexloDir);
    }
    std::filesystem::path m_vexloDir;
    // The parts asked, read through the archive, collected.
    struct CPart {
        std::vector<std::int64_t> ids;
        std::vector<CRecordBlock> records;
    };
    bool ReadParts(const std::vector<CDownloadPartAsked>& asked, std::vector<CPart>& parts,
                   std::string& strError) {
        parts.assign(asked.size(), CPart());
        return m_pArchive->ReadDownloadParts(
            asked,
            [&](std::size_t nPart, std::size_t nIndex, std::int64_t nId, const CRecordBlock& r) {
                EXPECT_EQ(nIndex, parts[nPart].ids.size());
                parts[nPart].ids.push_back(nId);
                parts[nPart].records.push_back(r);
            },
            strError);
    }
    std::int64_t Store(const std::vector<CRecordBlock>& records) {
        CDownloadFacts facts;
        facts.strStartedAt = "2026-01-06T08:00:00Z";
        facts.strEndedAt = "2026-01-06T08:00:05Z";
        facts.strProgram = "vexlo test";
        facts.strDeviceUri = "sim";
        facts.nReportedCount = static_cast<int>(records.size());
        facts.strOutcome = OUTCOME_COMPLETE;
        std::int64_t nId = 0;
        std::string strError;
        EXPECT_TRUE(m_pArchive->StoreDownload(facts, records, nId, strError)) << strError;
        return nId;
    }
    CRoomTrend Trend() {
        CRoomTrend trend;
        std::string strError;
        EXPECT_TRUE(LoadRoomTrend(
            *m_pArchive, "Filling room", -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity(), T("2026-01-31 00:00:00"), trend, strError))
            << strError;
        return trend;
    }
    std::unique_ptr<CTestArchive> m_pPlace;
    std::unique_ptr<CArchive> m_pArchive;
};

CRoom FillingRoom() {
    CRoom room;
    room.strName = "Filling room";
    EXPECT_TRUE(ParseRoomClass("Grade B", room));
    room.dAreaM2 = 20;
    room.nLocations = 3;
    room.rules.nWindowDays = 0;
    return room;
}

// What a room or its levels may not be, each refused with its reason and nothing kept: a name
// that an assignment uses for no room, a name or label that would print otherwise than it
// reads, a size that no channel of the counter measures.
TEST_P(RoomsOn, ARoomOrLevelThatCouldNotBeReadAsKeptIsRefused) {
    std::string strError;
    const struct {
        const char* pszName;
        const char* pszLabel;
        const char* pszReason;
    } rooms[] = {
        {"none", "", "names no room"},
        {" None ", "", "names no room"},
        {"Fill\nroom", "", "control character"},
        {"Fill \xe2\x80\xaemoor", "", "reading direction"},
        {"Fill\xff", "", "not UTF-8"},
        {"Filling room", "by the\tdoor", "the label of location 1 it holds a control"},
    };
    for (const auto& c : rooms) {
        CRoom room = FillingRoom();
        room.strName = c.pszName;
        if (*c.pszLabel != '\0')
            room.labels[1] = c.pszLabel;
        EXPECT_EQ(KeepRoom(*m_pArchive, room, "", strError), CKeepResult::Refused) << c.pszName;
        EXPECT_NE(strError.find(c.pszReason), std::string::npos) << strError;
    }
    ASSERT_EQ(KeepRoom(*m_pArchive, FillingRoom(), "", strError), CKeepResult::Kept) << strError;
    CLevelVersion levels{0, 0, 0, 0.4, 1000, 0, "2026-01-01 00:00:00", "from last year", "", ""};
    EXPECT_EQ(KeepLevels(*m_pArchive, "Filling room", levels, strError), CKeepResult::Refused);
    EXPECT_EQ(strError,
              "the counter measures no particles of 0.4 µm: a level is set at 0.3, 0.5, 0.7, 1, 2, "
              "2.5, 3, 5 or 10 µm");
    std::vector<CTrendEntryRow> rows;
    ASSERT_TRUE(CRoomLedger(*m_pArchive).Entries("", rows, strError)) << strError;
    EXPECT_EQ(rows.size(), 1u);
}

TEST_P(RoomsOn, ARoomsTrendComesFromItsAssignedRecordsJudgedByItsLevels) {
    std::string strError;
    CRoom room = FillingRoom();
    ASSERT_EQ(KeepRoom(*m_pArchive, room, "", strError), CKeepResult::Kept) << strError;
    // A change needs a reason.
    room.labels[1] = "by the door";
    EXPECT_EQ(KeepRoom(*m_pArchive, room, "", strError), CKeepResult::Refused);
    EXPECT_EQ(strError, "the room Filling room is kept already: a change needs a reason");
    ASSERT_EQ(KeepRoom(*m_pArchive, room, "location 1 named", strError), CKeepResult::Kept)
        << strError;
    // Levels are checked before they are kept.
    CLevelVersion levels{0, 0, 0, 0.5, 4000, 0, "2026-01-01 00:00:00", "from last year", "", ""};
    EXPECT_EQ(KeepLevels(*m_pArchive, "Filling room", levels, strError), CKeepResult::Refused);
    EXPECT_EQ(strError,
              "the alert level (4000 particles/m³) must be below the action level (3520 "
              "particles/m³, the room's limit)");
    levels.dAlert = 1000;
    ASSERT_EQ(KeepLevels(*m_pArchive, "Filling room", levels, strError), CKeepResult::Kept)
        << strError;
    EXPECT_EQ(KeepLevels(*m_pArchive, "Store", levels, strError), CKeepResult::Refused);
    EXPECT_EQ(strError, "there is no room \"Store\"");

    // Two alert excursions in a row at location 1; location 3 above the action level the same
    // day.
    std::vector<CRecordBlock> records = {Sample(1, 5, 8, 0, 3),  Sample(2, 5, 8, 5, 1),
                                         Sample(1, 5, 9, 0, 3),  Sample(3, 5, 9, 5, 10),
                                         Sample(2, 5, 9, 10, 1), Sample(1, 5, 10, 0, 1)};
    const std::int64_t nFirst = Store(records);
    CAssignment assignment;
    assignment.strRoom = "Filling room";
    assignment.nDownloadId = nFirst;
    assignment.nFirst = 0;
    assignment.nLast = 5;
    ASSERT_EQ(KeepAssignment(*m_pArchive, assignment, strError), CKeepResult::Kept) << strError;
    const std::int64_t nFirstAssignment = assignment.nId;
    EXPECT_EQ(nFirstAssignment, 4);  // after two room entries and one of levels
    // The same counter read again without an erase: its records again, and two new ones.
    records.push_back(Sample(2, 6, 8, 0, 1));
    records.push_back(Sample(2, 6, 9, 0, 1));
    const std::int64_t nSecond = Store(records);
    assignment.nDownloadId = nSecond;
    assignment.nLast = 7;
    ASSERT_EQ(KeepAssignment(*m_pArchive, assignment, strError), CKeepResult::Kept) << strError;
    assignment.nDownloadId = 99;
    EXPECT_EQ(KeepAssignment(*m_pArchive, assignment, strError), CKeepResult::Refused);
    EXPECT_NE(strError.find("no download 99"), std::string::npos) << strError;

    CRoomTrend trend = Trend();
    ASSERT_EQ(trend.samples.size(), 8u);  // each record once
    // A period: what was taken in it, the ends included, whether or not its download is read
    // (the first was taken wholly before the 6th).
    const struct {
        const char *pszSince, *pszUntil;
        std::size_t nSamples;
    } periods[] = {{"2026-01-06 00:00:00", "2026-01-06 23:59:59", 2},
                   {"2026-01-05 09:00:00", "2026-01-05 09:05:00", 2},
                   {"2026-01-05 10:00:01", "2026-01-06 08:00:00", 1},
                   {"2025-01-01 00:00:00", "2025-12-31 23:59:59", 0}};
    for (const auto& period : periods) {
        CRoomTrend part;
        ASSERT_TRUE(LoadRoomTrend(*m_pArchive, "Filling room", T(period.pszSince),
                                  T(period.pszUntil), T("2026-01-31 00:00:00"), part, strError))
            << strError;
        EXPECT_EQ(part.samples.size(), period.nSamples) << period.pszSince;
    }
    EXPECT_EQ(trend.room.labels.at(1), "by the door");
    ASSERT_EQ(trend.levels.size(), 1u);
    ASSERT_EQ(trend.excursions.size(), 3u);
    EXPECT_EQ(trend.excursions[2].level, CExcursionLevel::Action);
    ASSERT_EQ(trend.flags.size(), 2u);
    EXPECT_EQ(trend.flags[0].kind, CFlagKind::ConsecutiveExcursions);
    EXPECT_EQ(trend.flags[1].strKey, "locations/2026-01-05");
    EXPECT_EQ(trend.OpenFlags(), 2);

    // An acknowledgement closes its flag.
    CAcknowledgement acknowledgement;
    acknowledgement.strRoom = "Filling room";
    acknowledgement.strFlagKey = "locations/2026-01-05";
    acknowledgement.strComment = "door left open during the move";
    ASSERT_EQ(KeepAcknowledgement(*m_pArchive, acknowledgement, strError), CKeepResult::Kept)
        << strError;
    trend = Trend();
    EXPECT_EQ(trend.OpenFlags(), 1);
    ASSERT_EQ(trend.flagAcknowledgements[1], 0);
    EXPECT_EQ(trend.acknowledgements[0].strComment, "door left open during the move");

    // The first download's assignment taken back: its records still come from the second.
    CAssignment takeBack;
    takeBack.nDownloadId = nFirst;
    takeBack.nFirst = 0;
    takeBack.nLast = 5;
    takeBack.nReplaces = nFirstAssignment;
    takeBack.strReason = "read again in full";
    ASSERT_EQ(KeepAssignment(*m_pArchive, takeBack, strError), CKeepResult::Kept) << strError;
    EXPECT_EQ(Trend().samples.size(), 8u);

    // Every step is in the audit trail, and the ledger verifies.
    std::vector<CEventRow> events;
    ASSERT_TRUE(m_pArchive->Events(0, events, strError)) << strError;
    std::vector<std::string> kinds;
    for (const CEventRow& event : events)
        if (event.strKind != "download")
            kinds.push_back(event.strKind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"room", "room", "levels", "assignment", "assignment",
                                               "acknowledgement", "assignment"}));
    EXPECT_EQ(events.back().strDetails,
              "records 1 to 6 of download 1 taken back from every room, correcting entry 4; "
              "reason: read again in full");
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nTrendEntries, 7);
}

// Parts of downloads: their records and their ids in order, whatever part is asked for (ends
// outside the download are cut to it; an empty or a reversed part is none), each alone and all
// at once, across downloads whose records lie apart and that share records.
TEST_P(RoomsOn, PartsOfDownloadsAreReadAlone) {
    std::vector<CRecordBlock> records, later;
    for (unsigned n = 0; n < 6; ++n)
        records.push_back(Sample(1, 5, 8, n, 1));
    const std::int64_t nId = Store(records);
    // Then records of another download, and the first one's last three read again after them
    // (a counter read twice without an erase): the third download's records are far apart.
    for (unsigned n = 0; n < 200; ++n)
        later.push_back(Sample(2, 6, 9, n, 1));
    Store(later);
    std::vector<CRecordBlock> again(records.begin() + 3, records.end());
    again.insert(again.end(), later.begin(), later.begin() + 2);
    again.push_back(Sample(3, 7, 10, 0, 1));
    const std::int64_t nAgain = Store(again);
    std::string strError;
    std::vector<CPart> whole;
    ASSERT_TRUE(ReadParts({{nId, 0, 5}, {nAgain, 0, 5}}, whole, strError)) << strError;
    ASSERT_EQ(whole.size(), 2u);
    ASSERT_EQ(whole[0].records, records);
    ASSERT_EQ(whole[1].records, again);
    EXPECT_EQ(std::vector<std::int64_t>(whole[1].ids.begin(), whole[1].ids.begin() + 3),
              std::vector<std::int64_t>(whole[0].ids.begin() + 3, whole[0].ids.end()));
    const int nMost = std::numeric_limits<int>::max();
    const struct {
        int nFirst, nLast;
        std::size_t nFrom, nCount;
    } cases[] = {{2, 3, 2, 2}, {4, 100, 4, 2},           {-5, 1, 0, 2},
                 {3, 2, 0, 0}, {nMost - 1, nMost, 0, 0}, {-nMost, nMost, 0, 6}};
    std::vector<CDownloadPartAsked> asked;
    for (const std::int64_t nDownload : {nId, nAgain})
        for (const auto& part : cases)
            asked.push_back({nDownload, part.nFirst, part.nLast});
    std::vector<CPart> atOnce;
    ASSERT_TRUE(ReadParts(asked, atOnce, strError)) << strError;
    ASSERT_EQ(atOnce.size(), asked.size());
    for (std::size_t nAsked = 0; nAsked < asked.size(); ++nAsked) {
        const auto& part = cases[nAsked % std::size(cases)];
        const CPart& from = whole[nAsked / std::size(cases)];
        std::vector<CPart> alone;
        ASSERT_TRUE(ReadParts({asked[nAsked]}, alone, strError)) << strError;
        for (const CPart* pGot : {&atOnce[nAsked], &alone[0]}) {
            ASSERT_EQ(pGot->records.size(), part.nCount) << part.nFirst;
            ASSERT_EQ(pGot->ids.size(), part.nCount) << part.nFirst;
            for (std::size_t n = 0; n < part.nCount; ++n) {
                EXPECT_EQ(pGot->records[n], from.records[part.nFrom + n]) << part.nFirst;
                EXPECT_EQ(pGot->ids[n], from.ids[part.nFrom + n]) << part.nFirst;
            }
        }
    }
    // A download that is not there is named, among others or alone.
    for (const std::vector<CDownloadPartAsked>& wrong :
         {std::vector<CDownloadPartAsked>{{nId, 0, 1}, {nAgain + 1, 0, 1}},
          std::vector<CDownloadPartAsked>{{nAgain + 1, 0, 1}}}) {
        std::vector<CPart> got;
        EXPECT_FALSE(ReadParts(wrong, got, strError));
        EXPECT_TRUE(got[0].ids.empty());
        EXPECT_NE(strError.find("has no download " + std::to_string(nAgain + 1)), std::string::npos)
            << strError;
    }
}

// An assignment's records are kept beside it and serve a room's trend exactly for its part
// (any other part is read from the records). Verify finds kept records changed behind the
// program's back, whether they are no longer the download's or another real part of it.
TEST_P(RoomsOn, RecordsKeptWithAnAssignmentServeItsPartAndVerifyChecksThem) {
    std::vector<CRecordBlock> records;
    for (unsigned n = 0; n < 8; ++n)
        records.push_back(Sample(1 + n % 3, 5, 8, n, 1 + static_cast<int>(n)));
    const std::int64_t nId = Store(records);
    std::string strError;
    ASSERT_EQ(KeepRoom(*m_pArchive, FillingRoom(), "", strError), CKeepResult::Kept) << strError;
    CAssignment assignment;
    assignment.strRoom = "Filling room";
    assignment.nDownloadId = nId;
    assignment.nFirst = 2;
    assignment.nLast = 6;
    ASSERT_EQ(KeepAssignment(*m_pArchive, assignment, strError), CKeepResult::Kept) << strError;
    const std::string strEntry = "room entry " + std::to_string(assignment.nId) + ": ";
    const auto Read = [&](int nFirst, int nLast) {
        std::vector<CPart> parts;
        EXPECT_TRUE(ReadParts({{nId, nFirst, nLast, assignment.nId}}, parts, strError)) << strError;
        return parts.empty() ? std::vector<CRecordBlock>() : parts[0].records;
    };
    const auto Slice = [&](const std::vector<CRecordBlock>& from, int nFirst, int nLast) {
        return std::vector<CRecordBlock>(from.begin() + nFirst, from.begin() + nLast + 1);
    };
    EXPECT_EQ(Read(2, 6), Slice(records, 2, 6));
    EXPECT_EQ(Trend().samples.size(), 5u);
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;

    // The kept records turned round by one: each is a real record, in another place.
    const bool bSqlite = GetParam() == std::string("sqlite");
    const std::string strBlob = bSqlite ? "CAST(%s AS BLOB)" : "%s";
    const auto AsBlob = [&](const std::string& strExpression) {
        std::string strText = strBlob;
        return strText.replace(strText.find("%s"), 2, strExpression);
    };
    ASSERT_TRUE(m_pPlace->Sql(
        "UPDATE trend_part SET raw = " + AsBlob("substr(raw, 193) || substr(raw, 1, 192)"), true,
        &strError))
        << strError;
    std::vector<CRecordBlock> turned = Slice(records, 3, 6);
    turned.push_back(records[2]);
    EXPECT_EQ(Read(2, 6), turned);                // the kept row serves its part
    EXPECT_EQ(Read(2, 5), Slice(records, 2, 5));  // and no other
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_FALSE(report.bIntact);
    EXPECT_EQ(report.strFirstBroken, strEntry + "the records kept with it are no longer download " +
                                         std::to_string(nId) + "'s");
    // Turned back, all is well again.
    ASSERT_TRUE(m_pPlace->Sql(
        "UPDATE trend_part SET raw = " + AsBlob("substr(raw, length(raw) - 191) || substr(raw, 1, "
                                                "length(raw) - 192)"),
        true, &strError))
        << strError;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    // Another real part of the same download: the records match, the entry's chain does not.
    ASSERT_TRUE(
        m_pPlace->Sql("UPDATE trend_part SET first_record = 3, raw = " + AsBlob("substr(raw, 193)"),
                      true, &strError))
        << strError;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_FALSE(report.bIntact);
    EXPECT_EQ(report.strFirstBroken.rfind(strEntry + "the chain breaks here", 0), 0u)
        << report.strFirstBroken;
    EXPECT_FALSE(m_pPlace->Sql("DELETE FROM trend_part", false, &strError));
    EXPECT_NE(strError.find("append-only"), std::string::npos) << strError;
}

// A level raised behind the program's back, to hide an excursion: verify names the entry.
TEST_P(RoomsOn, VerifyCatchesAChangedLevel) {
    std::string strError;
    ASSERT_EQ(KeepRoom(*m_pArchive, FillingRoom(), "", strError), CKeepResult::Kept) << strError;
    CLevelVersion levels{0, 0, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "first", "", ""};
    ASSERT_EQ(KeepLevels(*m_pArchive, "Filling room", levels, strError), CKeepResult::Kept)
        << strError;
    levels.dAlert = 800;
    levels.strFrom = "2026-02-01 00:00:00";
    levels.strReason = "tightened\nafter the audit";  // typed on two lines
    ASSERT_EQ(KeepLevels(*m_pArchive, "Filling room", levels, strError), CKeepResult::Kept)
        << strError;
    m_pArchive.reset();
    ASSERT_TRUE(
        m_pPlace->Sql("UPDATE trend_entry SET content = replace(content, 'alert=1000', "
                      "'alert=3000') WHERE id = 2",
                      true, &strError))
        << strError;
    m_pArchive = CArchive::Open(m_pPlace->Uri(), strError);
    ASSERT_TRUE(m_pArchive) << strError;
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_FALSE(report.bIntact);
    EXPECT_EQ(report.strFirstBroken.rfind("room entry 2: the chain breaks here", 0), 0u)
        << report.strFirstBroken;
    // Text moved from one field to the next (a reason's last line made the content's first)
    // changes the hash too.
    ASSERT_TRUE(
        m_pPlace->Sql("UPDATE trend_entry SET content = replace(content, 'alert=3000', "
                      "'alert=1000') WHERE id = 2",
                      true, &strError))
        << strError;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;  // as it was
    const std::string strNewline = GetParam() == std::string("sqlite") ? "char(10)" : "chr(10)";
    ASSERT_TRUE(
        m_pPlace->Sql("UPDATE trend_entry SET reason = 'tightened', content = 'after the "
                      "audit' || " +
                          strNewline + " || content WHERE id = 3",
                      true, &strError))
        << strError;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_FALSE(report.bIntact);
    EXPECT_EQ(report.strFirstBroken.rfind("room entry 3: the chain breaks here", 0), 0u)
        << report.strFirstBroken;
    // And the ledger's guard stands: the program's way refuses a change.
    EXPECT_FALSE(m_pPlace->Sql("DELETE FROM trend_entry WHERE id = 3", false, &strError));
}

// A copy of an archive kept in tests/data (the file itself is never opened), opened.
std::unique_ptr<CArchive> OpenCopyOf(const char* pszFile, const CTestArchive& place,
                                     std::string& strError) {
    std::filesystem::create_directories(std::filesystem::path(place.File()).parent_path());
    std::filesystem::copy_file(std::string(VEXLO_TEST_DATA) + "/" + pszFile, place.File(),
                               std::filesystem::copy_options::overwrite_existing);
    ::chmod(place.File().c_str(), 0600);
    return CArchive::Open(place.Uri(), strError);
}

// An archive that VexloSoft wrote at schema 2 is upgraded at its first opening: every row and
// chain kept (the same heads as before), and rooms kept from then on.
TEST(RoomsUpgrade, AnArchiveOfSchema2KeepsEverythingAndGainsRooms) {
    CTestArchive place("sqlite");
    std::string strError;
    std::unique_ptr<CArchive> pArchive = OpenCopyOf("archive-schema2.sqlite", place, strError);
    ASSERT_TRUE(pArchive) << strError;
    EXPECT_TRUE(pArchive->KeepsRooms());
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nRecords, 42);
    EXPECT_EQ(report.nDownloads, 2);
    EXPECT_EQ(report.nEvents, 5);
    EXPECT_EQ(report.strDownloadHead,
              "632828b59802150aa88651038fc5d581d44926d0037188b32b430e8eaa6f9699");
    EXPECT_EQ(report.strEventHead,
              "decbb03f5b697010acdd2a20fbf118f3479ef1633acccffd184e3bbfeade5530");
    ASSERT_EQ(KeepRoom(*pArchive, FillingRoom(), "", strError), CKeepResult::Kept) << strError;
    CAssignment assignment;
    assignment.strRoom = "Filling room";
    assignment.nDownloadId = 1;
    assignment.nFirst = 0;
    assignment.nLast = 9;
    ASSERT_EQ(KeepAssignment(*pArchive, assignment, strError), CKeepResult::Kept) << strError;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nTrendEntries, 2);
    // Opened again: nothing more to upgrade, and the guards of the new table stand.
    pArchive = CArchive::Open(place.Uri(), strError);
    ASSERT_TRUE(pArchive) << strError;
    EXPECT_FALSE(place.Sql("UPDATE trend_entry SET reason = 'x'", false, &strError));
    EXPECT_NE(strError.find("append-only"), std::string::npos) << strError;
}

// The upgrade is one transaction: one that fails on its last step (here a table in the way of
// schema 5's) leaves the archive at the version it had, not part of the way; once the obstacle
// is gone, the next opening upgrades it whole.
TEST(RoomsUpgrade, AnUpgradeThatFailsLeavesTheArchiveAsItWas) {
    CTestArchive place("sqlite");
    std::filesystem::create_directories(std::filesystem::path(place.File()).parent_path());
    std::filesystem::copy_file(std::string(VEXLO_TEST_DATA) + "/archive-schema2.sqlite",
                               place.File());
    ::chmod(place.File().c_str(), 0600);
    ASSERT_TRUE(place.Sql("CREATE TABLE user_entry (planted INTEGER)", false));
    std::string strError;
    EXPECT_FALSE(CArchive::Open(place.Uri(), strError));
    EXPECT_NE(strError.find("cannot be opened"), std::string::npos) << strError;
    EXPECT_FALSE(place.Sql("SELECT count(*) FROM trend_entry", false));  // schema 3's: not there
    ASSERT_TRUE(place.Sql("DROP TABLE user_entry", false));
    std::unique_ptr<CArchive> pArchive = CArchive::Open(place.Uri(), strError);
    ASSERT_TRUE(pArchive) << strError;
    EXPECT_EQ(pArchive->Schema(), ARCHIVE_SCHEMA_VERSION);
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.strEventHead,
              "decbb03f5b697010acdd2a20fbf118f3479ef1633acccffd184e3bbfeade5530");
}

// An archive of schema 3 (a room, and records assigned to it without records kept beside
// them): every row and chain stays; the old assignment is read from the records, a new one
// keeps its records beside it, and the new table's guards stand.
TEST(RoomsUpgrade, AnArchiveOfSchema3KeepsEverythingAndGainsKeptRecords) {
    CTestArchive place("sqlite");
    std::string strError;
    std::unique_ptr<CArchive> pArchive = OpenCopyOf("archive-schema3.sqlite", place, strError);
    ASSERT_TRUE(pArchive) << strError;
    EXPECT_EQ(pArchive->Schema(), ARCHIVE_SCHEMA_VERSION);
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nRecords, 42);
    EXPECT_EQ(report.nDownloads, 1);
    EXPECT_EQ(report.nTrendEntries, 2);
    EXPECT_EQ(report.strDownloadHead,
              "9a708f9e40bc46d09b4b6bef4917a72ecd0d86db3e59a036771de8fdf94530f4");
    EXPECT_EQ(report.strTrendHead,
              "55874a2fb6fcb3f80d1f1253281b36f6a67bd41cd31a72e7a46c53f7f16d8e33");
    const auto Samples = [&]() {
        CRoomTrend trend;
        EXPECT_TRUE(LoadRoomTrend(*pArchive, "Filling room",
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::infinity(), 0, trend, strError))
            << strError;
        return trend.samples.size();
    };
    EXPECT_EQ(Samples(), 10u);
    CAssignment assignment;
    assignment.strRoom = "Filling room";
    assignment.nDownloadId = 1;
    assignment.nFirst = 10;
    assignment.nLast = 14;
    ASSERT_EQ(KeepAssignment(*pArchive, assignment, strError), CKeepResult::Kept) << strError;
    EXPECT_EQ(Samples(), 15u);
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nTrendEntries, 3);
    EXPECT_FALSE(place.Sql("UPDATE trend_part SET first_record = 0", false, &strError));
    EXPECT_NE(strError.find("append-only"), std::string::npos) << strError;
}

// An archive of schema 4 (a download, a room, records assigned with their records kept): every
// row and chain stays, the events written before keep their form, and its first administrator
// puts it under access control, the events naming users from then on.
TEST(UsersUpgrade, AnArchiveOfSchema4KeepsEverythingAndGainsUsers) {
    CTestArchive place("sqlite");
    std::string strError, strText;
    std::unique_ptr<CArchive> pArchive = OpenCopyOf("archive-schema4.sqlite", place, strError);
    ASSERT_TRUE(pArchive) << strError;
    EXPECT_EQ(pArchive->Schema(), ARCHIVE_SCHEMA_VERSION);
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nDownloads, 1);
    EXPECT_EQ(report.nEvents, 5);
    EXPECT_EQ(report.nTrendEntries, 2);
    EXPECT_EQ(report.strDownloadHead,
              "835de21283f873aa4e5159ac89d12e3bdbbfedd58e283882b6d2e8642717f52f");
    EXPECT_EQ(report.strEventHead,
              "cbc3be74e9426c7181dbc46f10422dbfd7da872cbd0bf66382b5e253ae108957");
    EXPECT_EQ(report.strTrendHead,
              "3c3ba9c7f9e13cb575ffdbcb22cbdf2e09ed7e4994d3df990e731e2df47c1afc");
    bool bControlled = true;
    ASSERT_TRUE(pArchive->ReadControlled(bControlled, strError)) << strError;
    EXPECT_FALSE(bControlled);

    CUserEntryRow admin;
    admin.strKind = USER_ADDED;
    admin.strUserId = "admin";
    admin.strFullName = "Ada Admin";
    admin.strRole = "administrator";
    admin.strReason = "the archive goes under access control";
    ASSERT_TRUE(ChangeUsers(*pArchive, admin, "admin-pass-1", strError)) << strError;
    ASSERT_EQ(LogIn(*pArchive, "admin", "admin-pass-1", strText), CLogIn::LoggedIn) << strText;
    std::vector<CEventRow> events;
    ASSERT_TRUE(pArchive->Events(0, events, strError)) << strError;
    ASSERT_EQ(events.size(), 8u);  // the first administrator's, the attempt and the log-in
    EXPECT_FALSE(events[4].bNamesUser);
    EXPECT_TRUE(events[7].bNamesUser);
    EXPECT_EQ(events[7].strKind, "login");
    EXPECT_EQ(events[7].strUserId, "admin");
    ASSERT_TRUE(VerifyArchive(*pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nUserEntries, 1);
    // The new tables' guards stand.
    EXPECT_FALSE(place.Sql("UPDATE user_entry SET role = 'operator'", false, &strError));
    EXPECT_NE(strError.find("append-only"), std::string::npos) << strError;
    EXPECT_FALSE(place.Sql("DELETE FROM user_entry", false, &strError));
}

// The heads kept outside the archive name the ledger's last entry too: a ledger cut back behind
// the program's back passes verify alone, and fails it against the heads.
TEST_P(RoomsOn, KeptHeadsCatchALedgerCutBack) {
    std::string strError;
    ASSERT_EQ(KeepRoom(*m_pArchive, FillingRoom(), "", strError), CKeepResult::Kept) << strError;
    CLevelVersion levels{0, 0, 0, 0.5, 1000, 0, "2026-01-01 00:00:00", "first", "", ""};
    ASSERT_EQ(KeepLevels(*m_pArchive, "Filling room", levels, strError), CKeepResult::Kept)
        << strError;
    CVerifyReport before;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, before, strError)) << strError;
    CChainHeads kept;
    kept.strTakenAt = "2026-12-17T10:00:00Z";
    kept.nEventId = before.nLastEvent;
    kept.strEventChain = before.strEventHead;
    kept.nRoomEntryId = before.nLastTrendEntry;
    kept.strRoomEntryChain = before.strTrendHead;
    ASSERT_EQ(kept.nRoomEntryId, 2);
    // As text and back: the same heads; heads kept before rooms (no "Rooms:" line) still read.
    CChainHeads read;
    ASSERT_TRUE(ParseChainHeads(ChainHeadsText(kept), read, strError)) << strError;
    EXPECT_EQ(read.nRoomEntryId, 2);
    EXPECT_EQ(read.strRoomEntryChain, kept.strRoomEntryChain);
    CChainHeads old = kept;
    old.nRoomEntryId = 0;
    EXPECT_EQ(ChainHeadsText(old).find("Rooms:"), std::string::npos);
    ASSERT_TRUE(ParseChainHeads(ChainHeadsText(old), read, strError)) << strError;
    EXPECT_EQ(read.nRoomEntryId, 0);

    ASSERT_TRUE(m_pPlace->Sql("DELETE FROM trend_entry WHERE id = 2", true, &strError)) << strError;
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << "a clean cut passes verify alone";
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError, &kept)) << strError;
    EXPECT_FALSE(report.bIntact);
    EXPECT_EQ(report.strFirstBroken.rfind("room entry 2, whose chain head was kept on "
                                          "2026-12-17T10:00:00Z, is missing",
                                          0),
              0u)
        << report.strFirstBroken;
}

// vexlo end to end: a room added, a run of the demo counter assigned to it, levels set, the
// trend as JSON with its flags (exit 7 while one is open), acknowledgements; and what it refuses.
TEST_P(RoomsOn, VexloKeepsRoomsAndShowsTheirTrends) {
    const auto Run = [this](const std::string& strArgs) { return Vexlo(strArgs); };
    CCliRun run = Run("read --device sim");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // The run of records 22 to 25: grade B at rest, 24 m², 2 locations.
    run = Run("room assign --device archive:1 --record 25");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("no room matches the run (Grade B, 24 m², 2 locations)"),
              std::string::npos)
        << run.strErr;
    run =
        Run("room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 24 "
            "--locations 2 --label '1=by the door'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("room assign --device archive:1 --record 25");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("the rooms that match the run: Filling room"), std::string::npos)
        << run.strErr;
    run = Run("room assign --device archive:1 --record 25 --room 'Filling room'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Records 22 to 25 of download 1 assigned to Filling room (entry 2).\n");
    run =
        Run("levels set --room 'Filling room' --size 0.5 --alert 1000 --from 2026-01-01 "
            "--reason 'from last year'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;

    run = Run("room list");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Filling room\tGrade B\tat rest\t24\t2\t1\n"), std::string::npos)
        << run.strOut;
    run = Run("levels show --room 'Filling room' --json");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("\"from\": \"2026-01-01 00:00:00\", \"location\": 0, \"size_um\": "
                              "0.5, \"alert\": 1000, \"action\": null"),
              std::string::npos)
        << run.strOut;

    run = Run("trend --room 'Filling room' --until 2026-11-30 --json");
    EXPECT_EQ(run.nExit, 7) << run.strErr;
    for (const char* pszPart :
         {"\"samples\": 4", "\"open_flags\": 4", "\"key\": \"consecutive/1/0.5/22\"",
          "\"key\": \"consecutive/2/0.5/24\"", "\"key\": \"locations/2026-11-16\"",
          "\"key\": \"rising/25\"",
          "{\"key\": \"excursion/22/0.5\", \"open\": true, \"sampled_at\": \"2026-11-16 "
          "08:42:27\", \"location\": 1, \"download\": 1, "
          "\"record\": 22, \"size_um\": 0.5, \"value\": 2825, \"level\": \"alert\", "
          "\"level_value\": 1000, \"levels_entry\": 3}"})
        EXPECT_NE(run.strOut.find(pszPart), std::string::npos) << pszPart << "\n" << run.strOut;
    // The trend report as PDF: its pages, the exit status of the flags, and its audit event.
    const std::filesystem::path pdf = m_vexloDir / "trend.pdf";
    run = Run("trend --room 'Filling room' --until 2026-11-30 --pdf '" + pdf.string() + "'");
    EXPECT_EQ(run.nExit, 7) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved the trend report of Filling room (3 pages) to "),
              std::string::npos)
        << run.strOut;
    std::ifstream pdfFile(pdf, std::ios::binary);
    std::string strPdfStart(5, '\0');
    pdfFile.read(strPdfStart.data(), 5);
    EXPECT_EQ(strPdfStart, "%PDF-");
    // Every page names itself among the pages, the charts' too.
    const std::filesystem::path text = m_vexloDir / "trend.txt";
    if (std::system(("pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'").c_str()) ==
        0) {
        std::ifstream textFile(text);
        const std::string strText((std::istreambuf_iterator<char>(textFile)),
                                  std::istreambuf_iterator<char>());
        std::size_t nFrom = 0;
        for (int nPage = 1; nPage <= 3; ++nPage) {
            const std::size_t nEnd = std::min(strText.find('\f', nFrom), strText.size());
            const std::string strPage = strText.substr(nFrom, nEnd - nFrom);
            EXPECT_NE(strPage.find("page " + std::to_string(nPage) + " of 3"), std::string::npos)
                << "page " << nPage << ":\n"
                << strPage;
            nFrom = nEnd + 1;
        }
    }
    run = Run("archive log");
    EXPECT_NE(
        run.strOut.find("the trend report of room Filling room (up to 2026-11-30) as PDF to " +
                        pdf.string() + " by vexlo"),
        std::string::npos)
        << run.strOut;
    for (const char* pszFlag : {"consecutive/1/0.5/22", "consecutive/2/0.5/24",
                                "locations/2026-11-16", "rising/25", "excursion/22/0.5"}) {
        run = Run(std::string("ack --room 'Filling room' --flag ") + pszFlag +
                  " --comment 'filter changed'");
        ASSERT_EQ(run.nExit, 0) << run.strErr;
    }
    run = Run("trend --room 'Filling room' --until 2026-11-30 --json");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("\"open_flags\": 0"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("\"comment\": \"filter changed\""), std::string::npos);
    EXPECT_NE(run.strOut.find("{\"key\": \"excursion/22/0.5\", \"open\": false,"),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("{\"key\": \"excursion/23/0.5\", \"open\": true,"), std::string::npos)
        << run.strOut;

    // Refused, exit 2, with the reason; nothing kept.
    const struct {
        const char* pszArgs;
        const char* pszSays;
    } refusals[] = {
        {"levels set --room 'Filling room' --size 0.5 --alert 4000 --from 2026-02-01 --reason x",
         "must be below the action level (3520 particles/m³, the room's limit)"},
        {"levels set --room 'Filling room' --size 0.5 --alert 900 --from 2026-02-30 --reason x",
         "--from wants the date and time"},
        {"levels set --room 'Filling room' --size big --alert 900 --from 2026-02-01 --reason x",
         "--size wants a particle size"},
        {"levels set --room 'Filling room' --size 0.5 --location 99999999999 --alert 900 --from "
         "2026-02-01 --reason x",
         "--location 99999999999: no room has that location"},
        {"room add none --class 'Grade B' --occupancy at-rest --area 24 --locations 3",
         "\"none\" names no room"},
        {"room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 24 --locations 3",
         "a change needs a reason"},
        {"room add Store --class 'Grade E' --occupancy at-rest --area 24 --locations 3",
         "--class wants an ISO class or a GMP grade"},
        {"room assign --device archive:1 --record 3 --room 'Filling room'",
         "Record 3 closes no run"},
        {"room assign --device archive:1 --range 20-23 --room 'Filling room'",
         "records 22 to 25 of download 1 are assigned to Filling room (entry 2)"},
        {"trend --room Store", "there is no room \"Store\""},
        {"trend --room 'Filling room' --since 2026-13-01", "--since wants a date"},
        {"ack --room 'Filling room' --flag rising/1 --comment x",
         "has no flag or excursion rising/1"},
        {"trend --room 'Filling room' --json --pdf x.pdf", "--json excludes --pdf"},
    };
    for (const auto& refusal : refusals) {
        run = Run(refusal.pszArgs);
        EXPECT_EQ(run.nExit, 2) << refusal.pszArgs << "\n" << run.strErr;
        EXPECT_NE(run.strErr.find(refusal.pszSays), std::string::npos) << refusal.pszArgs << "\n"
                                                                       << run.strErr;
    }
    std::string strError;
    m_pArchive = CArchive::Open(m_pPlace->Uri(), strError);
    ASSERT_TRUE(m_pArchive) << strError;
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    // A room, an assignment, levels, five acknowledgements.
    EXPECT_EQ(report.nTrendEntries, 8);
}

// vexlo plan: a plan refused while the room has fewer locations than Table A.1 asks, then kept
// version by version, shown as text and JSON; the room changed with its plan kept, and a change
// that the plan would no longer fit refused; each version in the audit trail and verified.
TEST_P(RoomsOn, VexloKeepsARoomsSamplingPlan) {
    const auto Run = [this](const std::string& strArgs) { return Vexlo(strArgs); };
    CCliRun run =
        Run("room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 24 "
            "--locations 2 --label '1=by the door'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("plan show --room 'Filling room'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("(ISO 14644-1:2015 Table A.1: at least 6)\nNo sampling plan is "
                              "kept for Filling room"),
              std::string::npos)
        << run.strOut;
    run = Run("plan set --room 'Filling room' --reason 'first plan' --every day");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("The sampling plan was not kept: the room's 24 m² need 6 sampling "
                              "locations (ISO 14644-1:2015 Table A.1), and it has 2"),
              std::string::npos)
        << run.strErr;
    run =
        Run("room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 24 "
            "--locations 6 --label '1=by the door' --reason 'Table A.1'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run =
        Run("plan set --room 'Filling room' --reason 'first plan' --floor 6x4 --samples 2 "
            "--every day --volume 28.3 --minutes 1");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Kept version 1 of the sampling plan of Filling room.\n");
    run =
        Run("plan set --room 'Filling room' --reason 'the door in operation' --location 1 "
            "--at 0.5,3.5 --sizes 0.5,5 --every shift --state in-operation --volume 28.3");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // Refused, each with what it asks: nothing kept.
    const struct {
        const char* pszArgs;
        const char* pszSays;
    } refusals[] = {
        {"--location 2 --at 7,1", "location 2 at 7, 1 m lies off the floor (6 x 4 m)"},
        {"--litres 2",
         "a classification sample of 2 L is too small at location 1: ISO "
         "14644-1:2015 A.4.4 asks for 5.69 L"},
        {"--location 3 --sizes 0.3", "Grade B sets no limit at 0.3 µm (location 3)"},
        {"--location 7 --every day", "the room has no location 7 (it has 6 locations)"},
        {"--at 1,1", "--at places one location: name it with --location N"},
        {"--every fortnightly", "--every wants shift, day, week, month or N days"},
        {"--volume 10", "--volume and --minutes belong to a schedule: give --every too"},
    };
    for (const auto& refusal : refusals) {
        run =
            Run(std::string("plan set --room 'Filling room' --reason refused ") + refusal.pszArgs);
        EXPECT_EQ(run.nExit, 2) << refusal.pszArgs << "\n" << run.strErr;
        EXPECT_NE(run.strErr.find(refusal.pszSays), std::string::npos) << refusal.pszArgs << "\n"
                                                                       << run.strErr;
    }
    // The room changed (another label): its plan stays, the same version.
    run =
        Run("room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 24 "
            "--locations 6 --label '1=by the door' --label '6=by the hatch' --reason label");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run =
        Run("room add 'Filling room' --class 'Grade B' --occupancy at-rest --area 10 "
            "--locations 5 --reason 'smaller'");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("the room's sampling plan (version 2) would no longer hold: the "
                              "room has no location 6 (it has 5 locations); change the plan "
                              "first"),
              std::string::npos)
        << run.strErr;
    run = Run("plan show --room 'Filling room' --json");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    for (const char* pszPart :
         {"\"required_locations\": 6", "\"version\": 2", "\"reason\": \"the door in operation\"",
          "\"floor_m\": [6, 4]", "\"samples_per_location\": 2",
          "{\"location\": 1, \"label\": \"by the door\", \"x_m\": 0.5, \"y_m\": 3.5, "
          "\"sizes_um\": [0.5, 5], \"classification_litres\": 5.69, \"schedules\": "
          "[{\"state\": \"at rest\", \"every\": \"day\", \"days\": null, \"volume_litres\": "
          "28.3, \"minutes\": 1}, {\"state\": \"in operation\", \"every\": \"shift\"",
          "{\"location\": 6, \"label\": \"by the hatch\", \"x_m\": null"})
        EXPECT_NE(run.strOut.find(pszPart), std::string::npos) << pszPart << "\n" << run.strOut;
    // What is due: nothing sampled yet, so each location's day at rest, today and tomorrow
    // (and the door's shifts in operation that have not ended).
    run = Run("plan due --room 'Filling room' --days 1");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::size_t nAtRest = 0;
    for (std::size_t n = run.strOut.find("(at rest)\n"); n != std::string::npos;
         n = run.strOut.find("(at rest)\n", n + 1))
        ++nAtRest;
    EXPECT_EQ(nAtRest, 12u) << run.strOut;
    EXPECT_NE(run.strOut.find(" 00:00:00  1: by the door (at rest)\n"), std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find(" 22:00:00  1: by the door (in operation)\n"), std::string::npos)
        << run.strOut;
    run = Run("plan due --room 'Filling room' --days 400");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("--days wants the days ahead, 0 to 366"), std::string::npos)
        << run.strErr;
    run = Run("archive log --kind room");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("sampling plan kept: Filling room (version 2, 6 locations "
                              "planned); reason: the door in operation"),
              std::string::npos)
        << run.strOut;
    std::string strError;
    m_pArchive = CArchive::Open(m_pPlace->Uri(), strError);
    ASSERT_TRUE(m_pArchive) << strError;
    CVerifyReport report;
    ASSERT_TRUE(VerifyArchive(*m_pArchive, report, strError)) << strError;
    EXPECT_TRUE(report.bIntact) << report.strFirstBroken;
    EXPECT_EQ(report.nTrendEntries, 5);  // the room thrice, the plan twice
}

// A month of monitoring against the plan: every period counted (done, late, missed, too small),
// the unplanned samples, vexlo plan check and trend exiting 7 while a missed or too small sample
// is open, and its acknowledgement.
TEST_P(RoomsOn, VexloChecksAMonthAgainstThePlan) {
    // January 2026 (the 1st a Thursday): location 1 daily, 10 minutes (28.3 L) at 08:00, but
    // none on the 5th, the 10th's early on the 11th, and the 20th's five minutes only;
    // location 2 on the 6th, the 13th and the 27th; location 3 unplanned.
    const auto At = [](unsigned nLocation, unsigned nDay, unsigned nHour, unsigned nMinutes) {
        CSimRecord r;
        r.nSerial = 508117;
        r.nLocation = nLocation;
        r.nTotalLocations = 4;
        r.nDay = nDay;
        r.nHour = nHour;
        r.nSampleM = nMinutes;
        return r.Encode();
    };
    std::vector<CRecordBlock> records;
    for (unsigned nDay = 1; nDay <= 31; ++nDay) {
        if (nDay == 5)
            continue;
        if (nDay == 10)
            records.push_back(At(1, 11, 3, 10));
        else
            records.push_back(At(1, nDay, 8, nDay == 20 ? 5 : 10));
        if (nDay == 6 || nDay == 13 || nDay == 27)
            records.push_back(At(2, nDay, 9, 10));
        if (nDay == 7 || nDay == 8 || nDay == 9)
            records.push_back(At(3, nDay, 10, 10));
    }
    const std::int64_t nDownload = Store(records);
    const auto Run = [this](const std::string& strArgs) { return Vexlo(strArgs); };
    CCliRun run =
        Run("room add 'Plan room' --class 'ISO 7' --occupancy at-rest --area 8 "
            "--locations 4");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("room assign --device archive:" + std::to_string(nDownload) + " --range 1-" +
              std::to_string(records.size()) + " --room 'Plan room'");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run =
        Run("plan set --room 'Plan room' --reason 'monitoring' --location 1 --every day "
            "--volume 28.3 --minutes 10");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("plan set --room 'Plan room' --reason 'monitoring' --location 2 --every week");
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run("plan set --room 'Plan room' --reason 'monitoring' --location 4 --every month");
    ASSERT_EQ(run.nExit, 0) << run.strErr;

    const std::string strCheck =
        "plan check --room 'Plan room' --since 2026-01-01 --until 2026-01-31";
    run = Run(strCheck + " --json");
    EXPECT_EQ(run.nExit, 7) << run.strErr;
    for (const char* pszPart :
         {"\"plan_version\": 3", "\"planned\": 36", "\"done\": 31", "\"late\": 2", "\"missed\": 2",
          "\"too_small\": 1", "\"due\": 0", "\"unplanned\": 3", "\"open_flags\": 3",
          "{\"location\": 1, \"state\": \"at rest\", \"from\": \"2026-01-05 00:00:00\", "
          "\"until\": \"2026-01-06 00:00:00\", \"outcome\": \"missed\", \"key\": "
          "\"missed/1/2026-01-05 00:00:00\", \"open\": true}",
          "\"from\": \"2026-01-10 00:00:00\", \"until\": \"2026-01-11 00:00:00\", "
          "\"outcome\": \"late\", \"key\": \"\", \"open\": false, \"sampled_at\": "
          "\"2026-01-11 03:00:00\"",
          "\"outcome\": \"too small\"", "\"litres\": 14.16, \"minutes\": 5",
          "{\"location\": 2, \"state\": \"at rest\", \"from\": \"2026-01-19 00:00:00\", "
          "\"until\": \"2026-01-26 00:00:00\", \"outcome\": \"late\"",
          "{\"location\": 4, \"state\": \"at rest\", \"from\": \"2026-01-01 00:00:00\", "
          "\"until\": \"2026-02-01 00:00:00\", \"outcome\": \"missed\""})
        EXPECT_NE(run.strOut.find(pszPart), std::string::npos) << pszPart << "\n" << run.strOut;
    run = Run("trend --room 'Plan room' --since 2026-01-01 --until 2026-01-31");
    EXPECT_EQ(run.nExit, 7) << run.strErr;
    EXPECT_NE(run.strOut.find("Sampling plan: 3 missed or too small samples open"),
              std::string::npos)
        << run.strOut;
    // On paper: the trend report's sampling plan, each line within the page.
    const std::filesystem::path pdf = m_vexloDir / "plan.pdf";
    run = Run("trend --room 'Plan room' --since 2026-01-01 --until 2026-01-31 --pdf '" +
              pdf.string() + "'");
    EXPECT_EQ(run.nExit, 7) << run.strErr;
    const std::string strText = PdfText(pdf);
    for (const char* pszPart :
         {"SAMPLING PLAN, version 3: 36 samples planned in the period; done 31, late 2, missed 2,",
          "1: at rest every day, at least 28.3 L, at least 10 min", "2: at rest every week",
          "OPEN missed: 1, at rest, 2026-01-05 00:00:00 to 2026-01-06 00:00:00",
          "late: 2, at rest, 2026-01-19 00:00:00 to 2026-01-26 00:00:00",
          "OPEN too small: 1, at rest, 2026-01-20 00:00:00 to 2026-01-21 00:00:00",
          "OPEN missed: 4, at rest, 2026-01-01 00:00:00 to 2026-02-01 00:00:00"})
        EXPECT_NE(strText.find(pszPart), std::string::npos) << pszPart << "\n" << strText;

    // The sampling plan report: the plan's section, then the floor sketch with each placed
    // location in its state's series and the one without a place named below it.
    ASSERT_EQ(Run("plan set --room 'Plan room' --reason 'sketch' --floor 4x2 --location 1 "
                  "--at 0.5,0.5")
                  .nExit,
              0);
    ASSERT_EQ(Run("plan set --room 'Plan room' --reason 'sketch' --location 2 --at 3.5,1.5").nExit,
              0);
    const std::filesystem::path planPdf = m_vexloDir / "plan-report.pdf";
    run = Run(strCheck + " --pdf '" + planPdf.string() + "'");
    EXPECT_EQ(run.nExit, 7) << run.strErr;
    EXPECT_NE(run.strOut.find("Saved the sampling plan report of Plan room (2 pages) to "),
              std::string::npos)
        << run.strOut;
    const std::string strPlanText = PdfText(planPdf);
    for (const char* pszPart :
         {"SAMPLING PLAN REPORT", "Sampling plan report, Plan room, 2026-01-01 to 2026-01-31",
          "SAMPLING PLAN, version 5: 36 samples planned", "1 (at 0.5, 0.5 m): at rest every day",
          "Plan room: sampling plan version 5 over 2026-01-01 to 2026-01-31", "Sampled",
          "Missed or too small", "Excursion", "Not sampled",
          "Without a place on the floor: 3 (Sampled); 4 (Missed or too small)."})
        EXPECT_NE(strPlanText.find(pszPart), std::string::npos) << pszPart << "\n" << strPlanText;
    EXPECT_NE(Run("archive log")
                  .strOut.find("the sampling plan report of room Plan room (2026-01-01 to "
                               "2026-01-31) as PDF to "),
              std::string::npos);

    // Acknowledged one by one: open until the last.
    run = Run("ack --room 'Plan room' --flag 'missed/9/2026-01-05 00:00:00' --comment x");
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.strErr.find("has no flag or excursion missed/9/2026-01-05 00:00:00"),
              std::string::npos)
        << run.strErr;
    run = Run(strCheck + " --json");
    std::string strSmall = run.strOut.substr(run.strOut.find("\"key\": \"small/") + 8);
    strSmall = strSmall.substr(0, strSmall.find('"'));
    for (const std::string& strKey : {std::string("missed/1/2026-01-05 00:00:00"),
                                      std::string("missed/4/2026-01-01 00:00:00"), strSmall}) {
        run = Run(strCheck);
        EXPECT_EQ(run.nExit, 7) << strKey;
        run = Run("ack --room 'Plan room' --flag '" + strKey + "' --comment 'sampled again'");
        ASSERT_EQ(run.nExit, 0) << strKey << "\n" << run.strErr;
    }
    run = Run(strCheck);
    EXPECT_EQ(run.nExit, 0) << run.strOut;
    EXPECT_NE(run.strOut.find("  ACK   missed  location 1, 2026-01-05 00:00:00 to 2026-01-06 "
                              "00:00:00  [missed/1/2026-01-05 00:00:00]\n        acknowledged by "),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("unplanned  location 3, sampled 2026-01-07 10:00:00"),
              std::string::npos)
        << run.strOut;
    run = Run("trend --room 'Plan room' --since 2026-01-01 --until 2026-01-31");
    EXPECT_EQ(run.nExit, 0) << run.strOut;
}

// The verdict of a run assigned to a room with a sampling plan says what the plan asks of it
// and whether the run is as planned, on paper and in JSON; a run in no such room reads as before.
TEST_P(RoomsOn, AVerdictSaysWhatTheRoomsPlanAsks) {
    const auto Run = [this](const std::string& strArgs) { return Vexlo(strArgs); };
    ASSERT_EQ(Run("read --device sim").nExit, 0);
    // Records 6 to 11: an ISO run at 3 locations, 2 samples of 2.83 L each; in an ISO 8 room,
    // A.4.4 asks 2 L at 5 µm.
    ASSERT_EQ(Run("room add 'Small room' --class 'ISO 8' --occupancy at-rest --area 6 "
                  "--locations 3")
                  .nExit,
              0);
    ASSERT_EQ(Run("room assign --device archive:1 --record 11 --room 'Small room'").nExit, 0);
    CCliRun run = Run("verdict --device archive:1 --record 11");
    EXPECT_EQ(run.strOut.find("Sampling plan"), std::string::npos) << "no plan yet";
    ASSERT_EQ(Run("plan set --room 'Small room' --reason 'classification' --samples 2").nExit, 0);
    run = Run("verdict --device archive:1 --record 11");
    EXPECT_NE(run.strOut.find("Sampling plan : Small room, version 1: 2 samples at each of the "
                              "room's 3 locations, each at least 2 L and a minute"),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("This run is as the plan asks."), std::string::npos) << run.strOut;
    ASSERT_EQ(Run("plan set --room 'Small room' --reason 'three each' --samples 3").nExit, 0);
    run = Run("verdict --device archive:1 --record 11 --json");
    EXPECT_NE(run.strOut.find("\"sampling_plan\": [\"Small room, version 2: 3 samples at each of "
                              "the room's 3 locations, each at least 2 L and a minute long\", "
                              "\"This run falls short of the plan: 3 shortfalls.\", \"location "
                              "1: 2 samples, the plan asks for 3\""),
              std::string::npos)
        << run.strOut;
    // Record 25's run is in no room.
    run = Run("verdict --device archive:1 --record 25 --json");
    EXPECT_EQ(run.strOut.find("sampling_plan"), std::string::npos) << run.strOut;
}

INSTANTIATE_TEST_SUITE_P(Engines, RoomsOn, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
