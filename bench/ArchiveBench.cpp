// VexloSoft benchmarks — the archive: archiving a full counter, and an archive of 100 full
// downloads (a million distinct records; `vexlo_archive_bench 1000` for ten million): listing,
// opening, verifying, a room's trend over all of them, adding one more download, bytes per record,
// and what the same downloads archived again add. `vexlo_archive_bench N URI` builds the big
// archive at URI instead (an empty PostgreSQL database, say); bytes are then not measured.
// VEXLO_BENCH_CONTROLLED=1: the big archive is under access control, a reviewer logged in, so
// that every event is signed and verify judges each one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "BenchRecords.h"
#include "BenchUsers.h"
#include "access/AccessControl.h"
#include "archive/Archive.h"
#include "chart/ChartDecimate.h"
#include "device/UtcTime.h"
#include "session/ArchiveSession.h"
#include "session/Reviews.h"
#include "session/RoomTrends.h"
#include "trend/PlanCheck.h"
#include "trend/TrendChart.h"
#include "trend/TrendTime.h"

namespace fs = std::filesystem;

namespace {

using CClock = std::chrono::steady_clock;

double MillisecondsSince(CClock::time_point start) {
    return std::chrono::duration<double, std::milli>(CClock::now() - start).count();
}

CDownloadFacts Facts() {
    CDownloadFacts facts;
    facts.strStartedAt = facts.strEndedAt = UtcNow();
    facts.strProgram = "vexlo_archive_bench";
    facts.strDeviceUri = "sim:bench";
    facts.nReportedCount = 9999;
    facts.strOutcome = OUTCOME_COMPLETE;
    return facts;
}

// A connection as the programs take one: from an archive session.
std::unique_ptr<CArchive> OpenUri(const std::string& strUri) {
    std::string strError;
    CArchiveSession session(strUri);
    std::unique_ptr<CArchive> pArchive = session.Connection(strError);
    if (!pArchive)
        std::fprintf(stderr, "%s\n", strError.c_str());
    return pArchive;
}

std::unique_ptr<CArchive> Open(const fs::path& file) {
    return OpenUri("sqlite:" + file.string());
}

constexpr const char* REVIEWER_PASSWORD = "reviewer-bench-pass";

std::uintmax_t ArchiveBytes(const fs::path& file) {
    std::uintmax_t nBytes = fs::file_size(file);
    std::error_code ec;
    const std::uintmax_t nWal = fs::file_size(file.string() + "-wal", ec);
    return nBytes + (ec ? 0 : nWal);
}

// What this process has had written to disk so far (Linux's /proc/self/io); -1 where it cannot
// be read.
long long BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string strName;
    long long nValue = 0;
    while (io >> strName >> nValue)
        if (strName == "write_bytes:")
            return nValue;
    return -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int nDownloads = argc > 1 ? std::atoi(argv[1]) : 100;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    // A folder of its own: two runs side by side (SQLite and PostgreSQL) leave each other alone.
    const fs::path dir =
        fs::temp_directory_path() /
        ("vexlo-archive-bench-" + std::to_string(CClock::now().time_since_epoch().count()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Removed however the run ends (an archive of ten million records is 3 GB).
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removeAtEnd(
        &dir, [](const fs::path* pDir) {
            std::error_code ec;
            fs::remove_all(*pDir, ec);
        });
    std::string strError;
    std::int64_t nId = 0;

    // A full counter into a new archive, and into one that holds a download already.
    std::vector<double> creates, fresh, closes;
    for (int nRun = 0; nRun < 5; ++nRun) {
        const fs::path file = dir / ("fresh" + std::to_string(nRun) + ".sqlite");
        const std::vector<CRecordBlock> records = DistinctBenchRecords(9999, nRun);
        auto start = CClock::now();
        std::unique_ptr<CArchive> pArchive = Open(file);
        creates.push_back(MillisecondsSince(start));
        start = CClock::now();
        if (!pArchive || !pArchive->StoreDownload(Facts(), records, nId, strError))
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
        fresh.push_back(MillisecondsSince(start));
        start = CClock::now();
        pArchive.reset();
        closes.push_back(MillisecondsSince(start));
    }
    std::printf(
        "a new archive: created in %.1f ms, 9999 records archived in %.1f ms, closed in %.1f ms "
        "(medians of 5)\n",
        Median(creates), Median(fresh), Median(closes));

    // The big archive; how long one download takes to add as it grows is printed on the way.
    const fs::path file = dir / "big.sqlite";
    const std::string strUri = argc > 2 ? argv[2] : "sqlite:" + file.string();
    const bool bSqliteFile = argc <= 2;
    std::unique_ptr<CArchive> pArchive = OpenUri(strUri);
    if (!pArchive)
        return 1;
    const bool bControlled = std::getenv("VEXLO_BENCH_CONTROLLED") != nullptr;
    const auto LogInAgain = [&] {
        std::string strText;
        return !bControlled ||
               LogIn(*pArchive, "rev", REVIEWER_PASSWORD, strText) == CLogIn::LoggedIn;
    };
    if (bControlled &&
        !PutUnderAccessControl(*pArchive, *pArchive, "rev", "reviewer", REVIEWER_PASSWORD))
        return 1;
    const int nStep = std::max(1, nDownloads / 10);
    // VEXLO_BENCH_REUSE: a PostgreSQL archive built by an earlier run is measured again as it is
    // (its downloads and the room's assignments are not added twice).
    std::vector<CDownloadRow> earlier;
    const bool bReuse = !bSqliteFile && std::getenv("VEXLO_BENCH_REUSE") != nullptr &&
                        pArchive->ListDownloads({}, earlier, strError) &&
                        earlier.size() >= static_cast<std::size_t>(nDownloads);
    const auto startBuild = CClock::now();
    for (int n = 0; n < nDownloads && !bReuse; ++n) {
        const std::vector<CRecordBlock> records = DistinctBenchRecords(9999, n);
        const auto start = CClock::now();
        const long long nWrittenBefore = BytesWritten();
        if (!pArchive->StoreDownload(Facts(), records, nId, strError))
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
        if ((n + 1) % nStep == 0) {
            std::printf("  download %d added in %.0f ms", n + 1, MillisecondsSince(start));
            if (nWrittenBefore >= 0)
                std::printf(", %.1f MB written",
                            static_cast<double>(BytesWritten() - nWrittenBefore) / 1e6);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    const double dBuild = MillisecondsSince(startBuild);
    pArchive.reset();
    pArchive = OpenUri(strUri);
    if (!pArchive || !LogInAgain())
        return 1;
    const std::int64_t nRecords = static_cast<std::int64_t>(nDownloads) * 9999;
    const std::uintmax_t nBytesOnce = bSqliteFile ? ArchiveBytes(file) : 0;
    std::printf(
        "archive of %d downloads, %lld distinct records: built in %.0f ms (%.1f ms a "
        "download)",
        nDownloads, static_cast<long long>(nRecords), dBuild, dBuild / nDownloads);
    if (bSqliteFile)
        std::printf(", %.1f bytes a record",
                    static_cast<double>(nBytesOnce) / static_cast<double>(nRecords));
    std::printf("\n");
    std::fflush(stdout);

    std::vector<double> lists, opens;
    for (int nRun = 0; nRun < 5; ++nRun) {
        std::vector<CDownloadRow> rows;
        auto start = CClock::now();
        pArchive->ListDownloads({}, rows, strError);
        lists.push_back(MillisecondsSince(start));
        CDownloadRow row;
        std::vector<CRecordBlock> records;
        start = CClock::now();
        pArchive->LoadDownload(1 + (nRun * 37) % nDownloads, row, records, strError);
        opens.push_back(MillisecondsSince(start));
    }
    std::printf("archive list: %.1f ms; opening a 9999-record download: %.1f ms (medians of 5)\n",
                Median(lists), Median(opens));

    CVerifyReport report;
    const auto startVerify = CClock::now();
    if (!VerifyArchive(*pArchive, report, strError) || !report.bIntact)
        return std::fprintf(stderr, "verify: %s %s\n", strError.c_str(),
                            report.strFirstBroken.c_str()),
               1;
    const double dVerify = MillisecondsSince(startVerify);
    std::printf("verify: %.0f ms for %llu record bytes: %.0f MB/s%s\n", dVerify,
                static_cast<unsigned long long>(report.nRecordBytes),
                static_cast<double>(report.nRecordBytes) / 1e6 / (dVerify / 1000),
                bControlled ? " (every event signed and judged)" : "");

    // A room whose routine monitoring is 480 records (eight minutes at one-second intervals, at
    // its 20 locations in turn) of every download, a download a day (336 days a year, as the
    // benchmark's records are dated): a year of its trend, and all of it, queried, judged and
    // decimated for a 1600-pixel chart.
    CRoom room;
    room.strName = "Bench room";
    ParseRoomClass("ISO 7", room);
    room.nLocations = 1;
    if (!bReuse && KeepRoom(*pArchive, room, "", strError) != CKeepResult::Kept)
        return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
    for (int n = 1; n <= nDownloads && !bReuse; ++n) {
        CAssignment assignment;
        assignment.strRoom = room.strName;
        assignment.nDownloadId = n;
        assignment.nFirst = ROUTINE_FIRST;
        assignment.nLast = ROUTINE_FIRST + ROUTINE_COUNT - 1;
        if (KeepAssignment(*pArchive, assignment, strError) != CKeepResult::Kept)
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
    }
    // As a real room: every sample at a location the room has, and alert and action levels at
    // 0.5 µm set from the room's own history (its 97th and 99.5th percentiles), so that a few
    // per cent of the samples are excursions, not nearly all of them.
    if (!bReuse) {
        CRoomTrend history;
        if (!LoadRoomTrend(*pArchive, room.strName, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity(), 0, history, strError))
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
        std::vector<double> values;
        for (const CTrendSample& sample : history.samples) {
            room.nLocations = std::max(room.nLocations, sample.nLocation);
            for (int n = 0; n < sample.nChannels; ++n)
                if (std::abs(sample.sizesUm[static_cast<std::size_t>(n)] - 0.5) < 1e-9 &&
                    std::isfinite(sample.values[static_cast<std::size_t>(n)]))
                    values.push_back(sample.values[static_cast<std::size_t>(n)]);
        }
        std::sort(values.begin(), values.end());
        const auto Percentile = [&values](double d) {
            return values.empty() ? 1.0 : values[static_cast<std::size_t>(d * (values.size() - 1))];
        };
        ParseRoomClass("ISO 9", room);  // the class limit itself never the excursion
        CLevelVersion levels;
        levels.dSizeUm = 0.5;
        levels.dAlert = std::max(1.0, Percentile(0.97));
        levels.dAction = std::max(levels.dAlert + 1, Percentile(0.995));
        levels.strFrom = "2000-01-01 00:00:00";
        levels.strReason = "from the room's history";
        if (KeepRoom(*pArchive, room, "every location sampled", strError) != CKeepResult::Kept ||
            KeepLevels(*pArchive, room.strName, levels, strError) != CKeepResult::Kept)
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
    }
    const char* pszRuns = std::getenv("VEXLO_BENCH_TREND_RUNS");  // more, for a profiler
    const int nTrendRuns = pszRuns != nullptr ? std::max(3, std::atoi(pszRuns)) : 3;
    std::size_t nExcursions = 0;
    const auto TimeTrend = [&](double tSince, double tUntil, std::size_t& nSamples) {
        std::vector<double> times;
        for (int nRun = 0; nRun < nTrendRuns; ++nRun) {
            const auto start = CClock::now();
            CRoomTrend trend;
            if (!LoadRoomTrend(*pArchive, room.strName, tSince, tUntil, tUntil, trend, strError))
                return std::fprintf(stderr, "%s\n", strError.c_str()), -1.0;
            const CLevelBook book(trend.room, trend.levels);
            CTrendChartRequest request;
            const CChartModel model =
                BuildTrendChart(book, trend.samples, trend.excursions, request);
            CChartFrame frame = FrameChart(model, CChartView(), CChartRect{0, 0, 1600, 900});
            std::vector<CKeptPoint> kept;
            for (const CChartSeries& series : model.series)
                DecimateColumns(series, frame, kept);
            times.push_back(MillisecondsSince(start));
            nSamples = trend.samples.size();
            nExcursions = trend.excursions.size();
        }
        return Median(times);
    };
    // The calendar year of the middle download.
    const int nYear = 2026 + nDownloads / 2 / 336;
    double tYear0 = 0, tYear1 = 0;
    ParseClockTime(std::to_string(nYear) + "-01-01 00:00:00", tYear0);
    ParseClockTime(std::to_string(nYear) + "-12-31 23:59:59", tYear1);
    std::size_t nYearSamples = 0, nAllSamples = 0;
    // Once first, unmeasured: the first reading of the records fills the caches.
    TimeTrend(tYear0, tYear1, nYearSamples);
    const double dYear = TimeTrend(tYear0, tYear1, nYearSamples);
    const double dAll = TimeTrend(-std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::infinity(), nAllSamples);
    if (dYear < 0 || dAll < 0)
        return 1;
    std::printf(
        "a room's trend over %d downloads, queried, judged and decimated (medians of %d): the "
        "year %d, %zu samples: %.0f ms; all of it, %zu samples (%.1f %% excursions): %.0f ms\n",
        nDownloads, nTrendRuns, nYear, nYearSamples, dYear, nAllSamples,
        nAllSamples > 0 ? 100.0 * static_cast<double>(nExcursions) / nAllSamples : 0.0, dAll);
    // The year against the room's sampling plan (a sample a day at each of its locations, at
    // least 20 L): read and checked, as vexlo plan check does.
    CSamplingPlan plan;
    if (!bReuse) {
        for (int n = 1; n <= room.nLocations; ++n) {
            CPlanLocation location;
            location.nLocation = n;
            CPlanSchedule schedule;
            schedule.occupancy = room.occupancy;
            schedule.dVolumeLitres = 20;
            location.schedules.push_back(schedule);
            plan.locations.push_back(location);
        }
        if (KeepPlan(*pArchive, room.strName, plan, "benchmark", strError) != CKeepResult::Kept)
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
    }
    std::vector<double> planTimes;
    std::size_t nPeriods = 0, nPlanned = 0;
    for (int nRun = 0; nRun < nTrendRuns; ++nRun) {
        const auto start = CClock::now();
        CRoomTrend trend;
        if (!LoadRoomTrend(*pArchive, room.strName, tYear0, tYear1 + 1, tYear1 + 1, trend,
                           strError))
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
        nPeriods = CheckRoomPlan(trend, tYear0, tYear1 + 1, tYear1 + 1).planned.size();
        nPlanned = trend.plan.locations.size();
        planTimes.push_back(MillisecondsSince(start));
    }
    std::printf(
        "the year %d against the sampling plan of the room's %zu locations, read and checked "
        "(median of %d): %zu periods, %.0f ms\n",
        nYear, nPlanned, nTrendRuns, nPeriods, Median(planTimes));
    if (!bReuse) {
        const auto start = CClock::now();
        if (!pArchive->StoreDownload(Facts(), DistinctBenchRecords(9999, nDownloads), nId,
                                     strError))
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
        std::printf("one more full download added to that archive: %.0f ms\n",
                    MillisecondsSince(start));
    }
    if (bControlled) {
        // A facility's trail: 10,000 events awaiting review (prints, as a day's work leaves).
        std::vector<CEventRow> events;
        if (!bReuse && pArchive->Events(0, events, strError))
            for (std::size_t n = events.size(); n < 10000; ++n)
                if (LogEvent(*pArchive, "print", 0, "report " + std::to_string(n) + " printed")
                        .result != CLogResult::Logged)
                    return std::fprintf(stderr, "an event could not be kept\n"), 1;
        // The reviewer's queue of the whole archive: every download, signature and event read,
        // the rooms' assignments too.
        std::vector<double> times;
        std::size_t nItems = 0;
        std::int64_t nEvents = 0;
        for (int nRun = 0; nRun < 3; ++nRun) {
            const auto start = CClock::now();
            std::vector<CReviewItem> queue;
            std::string strUser;
            CRole role = CRole::Operator;
            if (ReadReviewQueue(*pArchive, CReviewFilter{}, queue, strUser, role, strError) !=
                CReviewRead::Read)
                return std::fprintf(stderr, "review queue: %s\n", strError.c_str()), 1;
            times.push_back(MillisecondsSince(start));
            nItems = queue.size();
            for (const CReviewItem& item : queue)
                nEvents += nRun == 0 ? item.nEvents : 0;
        }
        std::printf(
            "the reviewer's review queue (medians of 3): %zu items, %lld events awaiting "
            "review, %.0f ms\n",
            nItems, static_cast<long long>(nEvents), Median(times));
    }

    // The same downloads again: only their links are new (a file's growth, so SQLite only; at ten
    // million records the figure is the same and the run twice as long).
    if (!bSqliteFile || nDownloads > 100)
        return 0;
    for (int n = 0; n < nDownloads; ++n)
        if (!pArchive->StoreDownload(Facts(), DistinctBenchRecords(9999, n), nId, strError))
            return std::fprintf(stderr, "%s\n", strError.c_str()), 1;
    pArchive.reset();
    const std::uintmax_t nBytesTwice = ArchiveBytes(file);
    std::printf("the same downloads archived again: %.1f bytes a record more\n",
                static_cast<double>(nBytesTwice - nBytesOnce) / static_cast<double>(nRecords));
    return 0;
}
