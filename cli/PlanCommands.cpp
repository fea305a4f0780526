// VexloSoft — `vexlo plan show` and `plan set`: a room's sampling plan.
#include "cli/PlanCommands.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "archive/Archive.h"
#include "cli/CliOutput.h"
#include "cli/RoomCommands.h"
#include "cli/StandardOutput.h"
#include "device/ClockTime.h"
#include "device/TextFormat.h"
#include "device/UtcTime.h"
#include "report/JsonText.h"
#include "session/RoomTrends.h"
#include "trend/PlanCheck.h"
#include "trend/TrendText.h"
#include "trend/TrendTime.h"
#include "verdict/StandardTables.h"

namespace {

// "1.5,2" or "1.5 2": numbers, as many as there are.
bool ParseNumbers(const std::string& strText, std::vector<double>& values) {
    // Clearing first lets a caller reuse one vector: ApplyOptions passes the same one for --floor
    // and then for --at. Blank text returns true with no values, so the callers test the count
    // themselves.
    values.clear();
    std::string strPart;
    std::istringstream in(strText);
    while (in >> strPart) {
        std::size_t nStart = 0;
        // The <= admits a trailing comma. For "1.5," the second turn starts at 4, the text's size,
        // where substr still gives an empty string instead of throwing. Empty pieces are skipped,
        // so "1.5, 2" and "1.5,2" both give 1.5 and 2.
        while (nStart <= strPart.size()) {
            const std::size_t nComma = strPart.find(',', nStart);
            const std::string strNumber = strPart.substr(nStart, nComma - nStart);
            double d = 0;
            if (!strNumber.empty()) {
                // A bad number ends the parse with the earlier ones still in values, so the vector
                // is of no use after a false return.
                if (!ParseNumber(strNumber, d))
                    return false;
                values.push_back(d);
            }
            if (nComma == std::string::npos)
                break;
            nStart = nComma + 1;
        }
    }
    return true;
}

std::string SizesText(const std::vector<double>& sizes) {
    std::string strText;
    for (const double d : sizes)
        strText += (strText.empty() ? "" : " ") + ShortestText(d);
    return strText;
}

// A volume or a duration of 0 stands for no minimum, so its part of the line is left out.
std::string ScheduleLine(const CPlanSchedule& schedule) {
    std::string strLine = "every " + PlanEveryText(schedule);
    if (schedule.dVolumeLitres > 0)
        strLine += ", at least " + ShortestText(schedule.dVolumeLitres) + " L";
    if (schedule.dMinutes > 0)
        strLine += ", at least " + ShortestText(schedule.dMinutes) + " min";
    return strLine;
}

// For a schedule counted in days, "every" is the fixed word "days" and the count goes in "days";
// for the others "days" is null. Minimums of 0 become null too. AddRaw takes these values as ready
// JSON text, which is what allows a number or null without quotes.
std::string ScheduleJson(const CPlanSchedule& schedule) {
    return CJsonObject()
        .Add("state", OccupancyText(schedule.occupancy))
        .Add("every",
             schedule.every == CPlanEvery::Days ? std::string("days") : PlanEveryText(schedule))
        .AddRaw("days", schedule.every == CPlanEvery::Days ? IntText(schedule.nDays) : "null")
        .AddRaw("volume_litres",
                schedule.dVolumeLitres > 0 ? ShortestText(schedule.dVolumeLitres) : "null")
        .AddRaw("minutes", schedule.dMinutes > 0 ? ShortestText(schedule.dMinutes) : "null")
        .Text();
}

// pVersion may be null for a room without a plan: the room's own facts are still written and
// "plan" is null, so a reader finds the key in both cases.
std::string PlanJson(const CRoom& room, const CPlanVersion* pVersion) {
    CJsonObject json;
    json.Add("room", room.strName)
        .Add("class", RoomClassText(room))
        .AddRaw("area_m2", ShortestText(room.dAreaM2))
        .Add("locations", room.nLocations)
        .Add("required_locations", MinimumLocations(room.dAreaM2));
    if (pVersion == nullptr)
        return json.AddRaw("plan", "null").Text();
    const CSamplingPlan& plan = pVersion->plan;
    std::vector<std::string> locations;
    for (const CPlanLocation& location : plan.locations) {
        std::vector<std::string> schedules;
        for (const CPlanSchedule& schedule : location.schedules)
            schedules.push_back(ScheduleJson(schedule));
        std::vector<std::string> sizes;
        // The sizes come from JudgedSizes and not straight from the location's sizesUm, which is
        // empty after --sizes standard.
        for (const double d : JudgedSizes(room, location))
            sizes.push_back(ShortestText(d));
        // The room is const, so the label is looked up with find; a location without one gets an
        // empty string.
        const auto itLabel = room.labels.find(location.nLocation);
        // The coordinates are null unless bPlaced is set, because 0, 0 is also a real place on the
        // floor. The classification volume is rounded up to a hundredth, so 12.341 is given as
        // 12.35: a sample of the volume shown is then not below the one computed.
        locations.push_back(
            CJsonObject()
                .Add("location", location.nLocation)
                .Add("label", itLabel != room.labels.end() ? itLabel->second : std::string())
                .AddRaw("x_m", location.bPlaced ? ShortestText(location.dXm) : "null")
                .AddRaw("y_m", location.bPlaced ? ShortestText(location.dYm) : "null")
                .AddRaw("sizes_um", JsonList(sizes))
                .AddRaw("classification_litres",
                        ShortestText(std::ceil(ClassificationLitres(room, location) * 100) / 100))
                .AddRaw("schedules", JsonList(schedules))
                .Text());
    }
    // A width of 0 means that no floor outline was given, and a sample volume of 0 means the
    // volume of A.4.4 applies. Both are written as null, so that a reader does not take the 0 for
    // a measure.
    return json
        .AddRaw("plan",
                CJsonObject()
                    .Add("version", plan.nVersion)
                    .Add("kept_at", pVersion->strAt)
                    .Add("user", pVersion->strUser)
                    .Add("reason", pVersion->strReason)
                    .AddRaw("floor_m", plan.dWidthM > 0 ? JsonList({ShortestText(plan.dWidthM),
                                                                    ShortestText(plan.dDepthM)})
                                                        : "null")
                    .Add("samples_per_location", plan.nSamplesPerLocation)
                    .AddRaw("sample_litres", plan.dClassificationLitres > 0
                                                 ? ShortestText(plan.dClassificationLitres)
                                                 : "null")
                    .AddRaw("locations", JsonList(locations))
                    .Text())
        .Text();
}

// Builds the same facts as PlanJson, for reading. The required number of locations is only printed
// beside the room's own number; nothing is refused here when they differ.
std::string PlanText(const CRoom& room, const CPlanVersion* pVersion) {
    const int nRequired = MinimumLocations(room.dAreaM2);
    std::string strOut = room.strName + ": " + RoomClassText(room) + ", " +
                         OccupancyText(room.occupancy) + ", " + ShortestText(room.dAreaM2) +
                         " m², " + CountText(room.nLocations, "location", "locations") +
                         " (ISO 14644-1:2015 Table A.1: at least " + IntText(nRequired) + ")\n";
    if (pVersion == nullptr)
        return strOut + "No sampling plan is kept for " + room.strName +
               ": set one with plan set --room \"" + room.strName + "\" --reason ...\n";
    const CSamplingPlan& plan = pVersion->plan;
    strOut += "Sampling plan version " + IntText(plan.nVersion) + ", kept " +
              LocalText(pVersion->strAt) + " by " + pVersion->strUser + ": " + pVersion->strReason +
              "\n";
    if (plan.dWidthM > 0)
        strOut +=
            "Floor: " + ShortestText(plan.dWidthM) + " x " + ShortestText(plan.dDepthM) + " m\n";
    // With dClassificationLitres at 0 there is no single figure for the whole plan, so this line
    // names the rule, and each location's line below gives the volume worked out for it.
    strOut += "Classification: " + CountText(plan.nSamplesPerLocation, "sample", "samples") +
              " at each location, each at least 1 minute and " +
              (plan.dClassificationLitres > 0 ? ShortestText(plan.dClassificationLitres) + " L"
                                              : std::string("the volume of A.4.4")) +
              "\n";
    // The volume is rounded up just as in PlanJson, so that the two outputs give the same figure;
    // change them together.
    for (const CPlanLocation& location : plan.locations) {
        strOut += "  " + LocationName(room, location.nLocation) + "\n";
        strOut +=
            "      " +
            (location.bPlaced
                 ? "at " + ShortestText(location.dXm) + ", " + ShortestText(location.dYm) + " m; "
                 : std::string("no place on the floor; ")) +
            "sizes " + SizesText(JudgedSizes(room, location)) +
            " µm; a classification sample at least " +
            ShortestText(std::ceil(ClassificationLitres(room, location) * 100) / 100) + " L\n";
        for (const CPlanSchedule& schedule : location.schedules)
            strOut += "      " + std::string(OccupancyText(schedule.occupancy)) + ": " +
                      ScheduleLine(schedule) + "\n";
        // A location stays in the plan when its last schedule is removed with --every none, so an
        // empty list is a normal state and is told.
        if (location.schedules.empty())
            strOut += "      not monitored\n";
    }
    return strOut;
}

// The locations that --location names ("1,3" or "2-5"); every location of the room without.
bool ParseLocations(const std::string& strText, const CRoom& room, std::vector<int>& locations) {
    locations.clear();
    // Without --location the list runs from 1 to nLocations. A room with one location therefore
    // gives a list of one, and --at then needs no --location.
    if (strText.empty()) {
        for (int n = 1; n <= room.nLocations; ++n)
            locations.push_back(n);
        return true;
    }
    std::istringstream in(strText);
    std::string strPart;
    while (std::getline(in, strPart, ',')) {
        const std::size_t nDash = strPart.find('-');
        double dFirst = 0, dLast = 0;
        // For "4-6" the dash is at 1, which gives 4 and 6. For "3" there is no dash, and substr(0,
        // npos) gives the whole part for both ends, so the range is 3 to 3. The bounds of 1 and
        // 9999 are tested before the casts to int and keep the loop short. The room's own number
        // of locations is not looked at here.
        if (!ParseNumber(strPart.substr(0, nDash), dFirst) ||
            !ParseNumber(
                nDash == std::string::npos ? strPart.substr(0, nDash) : strPart.substr(nDash + 1),
                dLast) ||
            dFirst != std::floor(dFirst) || dLast < dFirst || dFirst < 1 || dLast > 9999)
            return false;
        for (int n = static_cast<int>(dFirst); n <= static_cast<int>(dLast); ++n)
            locations.push_back(n);
    }
    return !locations.empty();
}

// Finds the location's entry or appends a new one. The reference points into plan.locations, and a
// later append can move the entries, so it holds only until the next call. A new entry goes at the
// end; ApplyOptions sorts the list once all are in.
CPlanLocation& LocationOf(CSamplingPlan& plan, int nLocation) {
    for (CPlanLocation& location : plan.locations)
        if (location.nLocation == nLocation)
            return location;
    CPlanLocation location;
    location.nLocation = nLocation;
    plan.locations.push_back(location);
    return plan.locations.back();
}

// The options applied to the plan; a usage problem told (non-zero returned).
int ApplyOptions(const CPlanSetOptions& options, const CRoom& room, CSamplingPlan& plan) {
    // Holds the floor's two numbers first and the place's two numbers later; the loop at the end
    // reads it for --at, so no other option may be parsed into it in between.
    std::vector<double> numbers;
    if (!options.strFloor.empty()) {
        std::string strFloor = options.strFloor;
        // Turning the x into a space lets ParseNumbers split the text: "6x4" becomes "6 4" and
        // gives 6 and 4. "0x0" gives a width of 0, which PlanText and PlanJson take as no outline.
        for (char& ch : strFloor)
            if (ch == 'x' || ch == 'X')
                ch = ' ';
        if (!ParseNumbers(strFloor, numbers) || numbers.size() != 2)
            return RefuseUsage(
                "--floor wants the floor's width and depth in metres, for example "
                "--floor 6x4 (0x0: no outline)");
        plan.dWidthM = numbers[0];
        plan.dDepthM = numbers[1];
    }
    if (!options.strSamples.empty()) {
        double d = 0;
        // The whole-number and range tests come before the cast, so the int holds exactly what was
        // typed.
        if (!ParseNumber(options.strSamples, d) || d != std::floor(d) || d < 1 || d > 1000)
            return RefuseUsage(
                "--samples wants the classification samples at each location, "
                "for example --samples 3");
        plan.nSamplesPerLocation = static_cast<int>(d);
    }
    // The number is parsed straight into the plan, so a refused value may already stand there.
    // That is why the caller must drop the plan when the return is not zero, as RunPlanSet does
    // with its copy.
    if (!options.strLitres.empty() &&
        (!ParseNumber(options.strLitres, plan.dClassificationLitres) ||
         plan.dClassificationLitres < 0))
        return RefuseUsage(
            "--litres wants a classification sample's volume in litres (0: the "
            "volume of A.4.4)");
    std::vector<int> locations;
    if (!ParseLocations(options.strLocations, room, locations))
        return RefuseUsage(
            "--location wants the locations, for example --location 3 or "
            "--location 1,4-6");
    const bool bOne = locations.size() == 1;
    // One place cannot serve several locations, and the refusal covers "none" as well: --location
    // 4-6 --at none is refused too.
    if (!options.strAt.empty() && !bOne)
        return RefuseUsage("--at places one location: name it with --location N");
    CPlanLocation at;
    // "none" skips the parse, so numbers may then be empty or still hold the floor's pair. The
    // loop below reads it only for a location that is placed.
    if (!options.strAt.empty() && options.strAt != "none" &&
        (!ParseNumbers(options.strAt, numbers) || numbers.size() != 2))
        return RefuseUsage(
            "--at wants the location's place on the floor in metres, for example "
            "--at 1.5,2 (none: no place)");
    // Stays empty for "standard". The loop then stores the empty list, which removes the sizes a
    // location had of its own; without --sizes the loop leaves them as they are.
    std::vector<double> sizes;
    if (!options.strSizes.empty() && options.strSizes != "standard" &&
        (!ParseNumbers(options.strSizes, sizes) || sizes.empty()))
        return RefuseUsage(
            "--sizes wants the particle sizes judged in µm, for example --sizes "
            "0.5,5 (standard: the standard's own)");
    CPlanSchedule schedule;
    // The room's own state is the default, and --state replaces it. With --every none it still
    // matters, as it picks the schedule to remove.
    schedule.occupancy = room.occupancy;
    if (!options.strState.empty() && !ParseOccupancy(options.strState, schedule.occupancy))
        return RefuseUsage("--state wants at-rest or in-operation");
    // "none" is no interval, so it is set apart before ParsePlanEvery would have to read it.
    const bool bNoSchedule = options.strEvery == "none";
    if (!options.strEvery.empty() && !bNoSchedule && !ParsePlanEvery(options.strEvery, schedule))
        return RefuseUsage(
            "--every wants shift, day, week, month or N days (for example 3d); "
            "none: not sampled in that state");
    // Without --every no schedule is stored, and the two minimums would be dropped without a word;
    // hence the refusal.
    if (options.strEvery.empty() && (!options.strVolume.empty() || !options.strMinutes.empty()))
        return RefuseUsage("--volume and --minutes belong to a schedule: give --every too");
    if ((!options.strVolume.empty() &&
         (!ParseNumber(options.strVolume, schedule.dVolumeLitres) || schedule.dVolumeLitres < 0)) ||
        (!options.strMinutes.empty() &&
         (!ParseNumber(options.strMinutes, schedule.dMinutes) || schedule.dMinutes < 0)))
        return RefuseUsage("--volume wants litres and --minutes minutes, 0 or more");
    // The location options have all been checked by now, so no location is changed and then
    // followed by a refusal. The loop also runs when only --samples or --floor was given:
    // LocationOf then adds an entry for each listed location that has none.
    for (const int nLocation : locations) {
        CPlanLocation& location = LocationOf(plan, nLocation);
        if (!options.strAt.empty()) {
            // Both coordinates go back to 0 when the place is taken away, so no old place lingers
            // behind a cleared bPlaced.
            location.bPlaced = options.strAt != "none";
            location.dXm = location.bPlaced ? numbers[0] : 0;
            location.dYm = location.bPlaced ? numbers[1] : 0;
        }
        if (!options.strSizes.empty())
            location.sizesUm = sizes;
        if (!options.strEvery.empty()) {
            auto& schedules = location.schedules;
            // The schedule of the same state is removed first, so a second --every replaces it
            // instead of adding another. Nothing is carried over from the old one: if it asked for
            // 100 L and the new command gives --every day without --volume, the new one has no
            // minimum volume. With "none" only the removal happens.
            schedules.erase(std::remove_if(schedules.begin(), schedules.end(),
                                           [&](const CPlanSchedule& s) {
                                               return s.occupancy == schedule.occupancy;
                                           }),
                            schedules.end());
            if (!bNoSchedule)
                schedules.push_back(schedule);
            std::sort(schedules.begin(), schedules.end(),
                      [](const CPlanSchedule& a, const CPlanSchedule& b) {
                          return a.occupancy < b.occupancy;
                      });
        }
    }
    // Puts the entries that LocationOf appended in order of location number, the order in which
    // the plan is printed. It must stay after the loop, which holds references into the list.
    std::sort(
        plan.locations.begin(), plan.locations.end(),
        [](const CPlanLocation& a, const CPlanLocation& b) { return a.nLocation < b.nLocation; });
    return EXIT_OK;
}

}  // namespace

int RunPlanShow(const CPlanShowOptions& options, CArchive& archive) {
    CLedgerState state;
    int nExit = EXIT_OK;
    const CRoom* pRoom = ReadRoom(archive, options.strRoom, state, nExit);
    if (pRoom == nullptr)
        return nExit;
    // The room's last version is shown, and only while the room also has an entry in state.plans;
    // otherwise the room is shown as having no plan. The test for an empty list must come before
    // back(). pVersion points into state, which therefore has to live until the text is printed.
    const auto it = state.planVersions.find(options.strRoom);
    const CPlanVersion* pVersion =
        it != state.planVersions.end() && !it->second.empty() && state.plans.count(options.strRoom)
            ? &it->second.back()
            : nullptr;
    PrintOut(options.bJson ? PlanJson(*pRoom, pVersion) + "\n" : PlanText(*pRoom, pVersion));
    return EXIT_OK;
}

int RunPlanSet(const CPlanSetOptions& options, CArchive& archive) {
    CLedgerState state;
    int nExit = EXIT_OK;
    const CRoom* pRoom = ReadRoom(archive, options.strRoom, state, nExit);
    if (pRoom == nullptr)
        return nExit;
    const auto it = state.plans.find(options.strRoom);
    // A copy of the kept plan is the starting point, so options that are not given keep their
    // values; a room without one starts from a default plan.
    CSamplingPlan plan = it != state.plans.end() ? it->second : CSamplingPlan();
    // A usage problem returns before KeepPlan is called, so the half-changed copy is dropped and
    // the archive is not asked to keep it.
    if (const int nUsage = ApplyOptions(options, *pRoom, plan))
        return nUsage;
    std::string strError;
    if (const int nKept =
            KeepExit(KeepPlan(archive, options.strRoom, plan, options.strReason, strError),
                     "The sampling plan was not kept:", strError))
        return nKept;
    // The version is read from plan after KeepPlan has had it, so this message must stay behind
    // that call.
    Tell("Kept version " + IntText(plan.nVersion) + " of the sampling plan of " + options.strRoom +
         ".\n");
    return EXIT_OK;
}

namespace {

// What a planned sample's line says of the sample that served it.
std::string ServedText(const CPlannedSample& planned, const CRoomTrend& trend) {
    // A negative index means that no sample served the planned one. It has to be caught before the
    // cast below, which would turn it into a huge index.
    if (planned.nSample < 0)
        return "";
    // Volume and minutes are rounded to the nearest tenth here, 28.34 L to 28.3, while the JSON
    // output keeps hundredths. Slots count from 0 and records from 1, hence the + 1.
    const CTrendSample& sample = trend.samples[static_cast<std::size_t>(planned.nSample)];
    return ", sampled " + ClockText(sample.t) + ", " +
           ShortestText(std::round(sample.dLitres * 10) / 10) + " L in " +
           ShortestText(std::round(sample.dMinutes * 10) / 10) + " min (download " +
           IntText(sample.nDownloadId) + ", record " + IntText(sample.nSlot + 1) + ")";
}

}  // namespace

int RunPlanCheck(const CPlanCheckOptions& options, CArchive& archive) {
    double tSince = 0, tUntil = 0;
    if (const int nUsage = ReadPeriod(options.strSince, options.strUntil, tSince, tUntil))
        return nUsage;
    // For an end of 23:59:59 this gives 00:00:00 of the next day. An open end is infinite and is
    // left alone.
    if (std::isfinite(tUntil))
        tUntil += 1;  // the period ends at the next second: a day's end is its midnight
    // The clock is read once, so that loading the samples and judging the plan use the same
    // moment.
    const double tNow = ClockNow();
    CRoomTrend trend;
    int nExit = EXIT_OK;
    if (!LoadTrend(archive, options.strRoom, tSince, tUntil, tNow,
                   "The plan cannot be checked:", trend, nExit))
        return nExit;
    // The plan arrives with the trend, so this can only be tested after LoadTrend; a version of 0
    // or less means the room has none.
    if (trend.plan.nVersion <= 0)
        return Fail("The room " + options.strRoom + " has no sampling plan to check against.", "",
                    EXIT_USAGE);
    const CPlanCheck check = CheckRoomPlan(trend, tSince, tUntil, tNow);
    TellNotes(check.notes);
    // Runs parallel to check.planned: entry n is -1 for an open flag, an index into
    // trend.acknowledgements when it is 0 or more, and another negative value when neither
    // applies. The loops below use the same n for both, so check.planned must not be sorted or
    // filtered after this.
    const std::vector<int> acknowledgements = PlanAcknowledgements(check, trend);
    const int nOpen = OpenPlanFlags(check, trend);
    // The PDF is tried first and returns, so --json has no effect beside it. A failed save decides
    // the exit code ahead of any open flags.
    if (!options.strPdfPath.empty()) {
        const int nSaved =
            SaveRoomReportPdf(archive, trend, check, true, options.strSince, options.strUntil,
                              options.strPdfPath, options.strPageSize);
        return nSaved != EXIT_OK ? nSaved : nOpen > 0 ? EXIT_OPEN_FLAGS : EXIT_OK;
    }
    const long long nPlanned = static_cast<long long>(check.planned.size());
    if (options.bJson) {
        std::vector<std::string> items, unplanned;
        for (std::size_t n = 0; n < check.planned.size(); ++n) {
            const CPlannedSample& planned = check.planned[n];
            CJsonObject item;
            item.Add("location", planned.nLocation)
                .Add("state", OccupancyText(planned.occupancy))
                .Add("from", ClockText(planned.tFrom))
                .Add("until", ClockText(planned.tUntil))
                .Add("outcome", PlannedOutcomeText(planned.outcome))
                .Add("key", PlannedKey(planned, trend.samples))
                .AddRaw("open", acknowledgements[n] == -1 ? "true" : "false");
            // These keys are present only when a sample served the planned one, so a reader of the
            // JSON must not count on them. The values are rounded to hundredths, 28.317 to 28.32.
            if (planned.nSample >= 0) {
                const CTrendSample& sample =
                    trend.samples[static_cast<std::size_t>(planned.nSample)];
                item.Add("sampled_at", ClockText(sample.t))
                    .Add("download", sample.nDownloadId)
                    .Add("record", sample.nSlot + 1)
                    .AddRaw("litres", ShortestText(std::round(sample.dLitres * 100) / 100))
                    .AddRaw("minutes", ShortestText(std::round(sample.dMinutes * 100) / 100));
            }
            items.push_back(item.Text());
        }
        // The entries are indexes into trend.samples, not samples.
        for (const std::size_t nSample : check.unplanned) {
            const CTrendSample& sample = trend.samples[nSample];
            unplanned.push_back(CJsonObject()
                                    .Add("location", sample.nLocation)
                                    .Add("sampled_at", ClockText(sample.t))
                                    .Add("download", sample.nDownloadId)
                                    .Add("record", sample.nSlot + 1)
                                    .Text());
        }
        std::vector<std::string> runs;
        // The runs are compared with the plan apart from the planned samples. Their shortfalls are
        // reported, but the exit code here follows nOpen alone.
        for (const CRunAgainstPlan& run :
             CheckRunsAgainstPlan(trend.room, trend.plan, trend.samples)) {
            std::vector<std::string> shortfalls;
            for (const std::string& strShortfall : run.shortfalls)
                shortfalls.push_back(JsonString(strShortfall));
            runs.push_back(CJsonObject()
                               .Add("entry", run.nRun)
                               .Add("first_sampled_at", ClockText(run.tFirst))
                               .Add("last_sampled_at", ClockText(run.tLast))
                               .AddRaw("shortfalls", JsonList(shortfalls))
                               .Text());
        }
        // An open side of the period is written as an empty string. The end given is the one
        // already moved on by a second, so a period up to the end of a day shows the next
        // midnight.
        PrintOut(CJsonObject()
                     .Add("room", options.strRoom)
                     .Add("plan_version", check.nPlanVersion)
                     .AddRaw("classification_runs", JsonList(runs))
                     .Add("since", std::isfinite(tSince) ? ClockText(tSince) : "")
                     .Add("until", std::isfinite(tUntil) ? ClockText(tUntil) : "")
                     .Add("planned", nPlanned)
                     .Add("done", check.Count(CPlannedOutcome::Done))
                     .Add("late", check.Count(CPlannedOutcome::Late))
                     .Add("missed", check.Count(CPlannedOutcome::Missed))
                     .Add("too_small", check.Count(CPlannedOutcome::TooSmall))
                     .Add("due", check.Count(CPlannedOutcome::Due))
                     .Add("unplanned", static_cast<long long>(check.unplanned.size()))
                     .Add("open_flags", nOpen)
                     .AddRaw("planned_samples", JsonList(items))
                     .AddRaw("unplanned_samples", JsonList(unplanned))
                     .Text() +
                 "\n");
        return nOpen > 0 ? EXIT_OPEN_FLAGS : EXIT_OK;
    }
    std::string strOut =
        "Sampling plan of " + options.strRoom + ", version " + IntText(check.nPlanVersion) + "\n";
    // The counts cover the whole check, including the done and due samples that the list below
    // leaves out.
    strOut +=
        "Planned: " + IntText(nPlanned) + "; done " + IntText(check.Count(CPlannedOutcome::Done)) +
        ", late " + IntText(check.Count(CPlannedOutcome::Late)) + ", missed " +
        IntText(check.Count(CPlannedOutcome::Missed)) + ", too small " +
        IntText(check.Count(CPlannedOutcome::TooSmall)) + ", due " +
        IntText(check.Count(CPlannedOutcome::Due)) + "; unplanned samples " +
        IntText(static_cast<long long>(check.unplanned.size())) + "; " + IntText(nOpen) + " open\n";
    for (std::size_t n = 0; n < check.planned.size(); ++n) {
        const CPlannedSample& planned = check.planned[n];
        // Only what went wrong is listed in the text; the JSON output gives every planned sample.
        // Skipping with continue keeps n in step with acknowledgements.
        if (planned.outcome == CPlannedOutcome::Done || planned.outcome == CPlannedOutcome::Due)
            continue;
        // The three marks are all eight characters wide, which keeps the outcomes in one column
        // and in line with the indented lines that follow.
        const char* pszMark = acknowledgements[n] == -1  ? "  OPEN  "
                              : acknowledgements[n] >= 0 ? "  ACK   "
                                                         : "        ";
        strOut += pszMark + std::string(PlannedOutcomeText(planned.outcome)) + "  location " +
                  IntText(planned.nLocation) + ", " + ClockText(planned.tFrom) + " to " +
                  ClockText(planned.tUntil) + ServedText(planned, trend);
        const std::string strKey = PlannedKey(planned, trend.samples);
        strOut += (strKey.empty() ? "" : "  [" + strKey + "]") + std::string("\n");
        // Only an index of 0 or more may reach the cast; open flags and those that need no
        // acknowledgement have no such line.
        if (acknowledgements[n] >= 0) {
            const CAcknowledgement& ack =
                trend.acknowledgements[static_cast<std::size_t>(acknowledgements[n])];
            strOut += "        " + AcknowledgementText(ack) + "\n";
        }
    }
    for (const std::size_t nSample : check.unplanned) {
        const CTrendSample& sample = trend.samples[nSample];
        strOut += "        unplanned  location " + IntText(sample.nLocation) + ", sampled " +
                  ClockText(sample.t) + " (download " + IntText(sample.nDownloadId) + ", record " +
                  IntText(sample.nSlot + 1) + ")\n";
    }
    for (const CRunAgainstPlan& run : CheckRunsAgainstPlan(trend.room, trend.plan, trend.samples)) {
        strOut += "Classification run of entry " + IntText(run.nRun) + ", " +
                  ClockText(run.tFirst) + " to " + ClockText(run.tLast) + ": " +
                  (run.shortfalls.empty() ? std::string("as the plan asks\n")
                                          : CountText(static_cast<long long>(run.shortfalls.size()),
                                                      "shortfall", "shortfalls") +
                                                " against the plan\n");
        for (const std::string& strShortfall : run.shortfalls)
            strOut += "        " + strShortfall + "\n";
    }
    PrintOut(strOut);
    return nOpen > 0 ? EXIT_OPEN_FLAGS : EXIT_OK;
}

int RunPlanDue(const CPlanDueOptions& options, CArchive& archive) {
    // Seven days is the default and stays when --days is absent, because the parse is then
    // skipped. 0 is allowed, and the bounds are tested before the cast to int.
    double dDays = 7;
    if (!options.strDays.empty() && (!ParseNumber(options.strDays, dDays) || dDays < 0 ||
                                     dDays > 366 || dDays != std::floor(dDays)))
        return RefuseUsage("--days wants the days ahead, 0 to 366, for example --days 7");
    const double tNow = ClockNow();
    const double tUntil = DueUntil(tNow, static_cast<int>(dDays));
    // The plan first, to read the samples back to the earliest period that holds now, no more.
    CLedgerState state;
    int nExit = EXIT_OK;
    if (ReadRoom(archive, options.strRoom, state, nExit) == nullptr)
        return nExit;
    // The plan is needed before any samples are loaded, since its periods decide how far back to
    // read.
    const auto itPlan = state.plans.find(options.strRoom);
    if (itPlan == state.plans.end())
        return Fail("The room " + options.strRoom + " has no sampling plan.", "", EXIT_USAGE);
    // Starting any later could leave out a sample that has already served a period still running,
    // and that period would then be listed as due. With a daily and a monthly schedule, the
    // month's period sets the start.
    const double tSince = EarliestPeriodAt(itPlan->second, tNow);
    CRoomTrend trend;
    if (!LoadTrend(archive, options.strRoom, tSince, tUntil, tNow,
                   "What is due cannot be read:", trend, nExit))
        return nExit;
    // The same check as in RunPlanCheck, here over a span that reaches past now; DueSamples then
    // picks what is still to be taken from its result.
    const CPlanCheck check = CheckRoomPlan(trend, tSince, tUntil, tNow);
    TellNotes(check.notes);
    const std::vector<CPlannedSample> due = DueSamples(check, tUntil);
    const CRoom& room = trend.room;
    if (options.bJson) {
        std::vector<std::string> items;
        for (const CPlannedSample& sample : due)
            items.push_back(CJsonObject()
                                .Add("location", sample.nLocation)
                                .Add("name", LocationName(room, sample.nLocation))
                                .Add("state", OccupancyText(sample.occupancy))
                                .Add("from", ClockText(sample.tFrom))
                                .Add("until", ClockText(sample.tUntil))
                                .Text());
        PrintOut(CJsonObject()
                     .Add("room", options.strRoom)
                     .Add("plan_version", check.nPlanVersion)
                     .Add("now", ClockText(tNow))
                     .AddRaw("due", JsonList(items))
                     .Text() +
                 "\n");
        return EXIT_OK;
    }
    // tUntil is the first moment after the span, so one second less falls on the last day in it.
    // With nothing due the heading is still printed, with a count of 0.
    std::string strOut =
        "Due in " + options.strRoom + " up to the end of " + ClockText(tUntil - 1, true) + " (" +
        CountText(static_cast<long long>(due.size()), "sample", "samples") + "):\n";
    for (const CPlannedSample& sample : due)
        strOut += "  " + ClockText(sample.tFrom) + " to " + ClockText(sample.tUntil) + "  " +
                  LocationName(room, sample.nLocation) + " (" + OccupancyText(sample.occupancy) +
                  ")\n";
    PrintOut(strOut);
    // Samples being due is not a failure: unlike RunPlanCheck, this returns EXIT_OK however many
    // are listed.
    return EXIT_OK;
}
