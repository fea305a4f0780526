// VexloSoft — a verdict as JSON.
#include "verdict/VerdictJson.h"

#include <vector>

#include "report/JsonText.h"
#include "verdict/StandardTables.h"

// Builds the JSON from the inside out: each location becomes text, the locations go into their
// size, and the sizes, reasons and evidence go into the top object. JsonList and AddRaw take text
// that is already JSON, so plain strings for a list must pass through JsonString first. Keys are
// added in a fixed order whatever the verdict holds, except for the sampling plan. As a signature
// covers these bytes, a change to the order, a key, the AddNumber arguments or the final line end
// changes what is signed.
std::string VerdictJson(const CVerdict& v, const CVerdictEvidence& evidence) {
    std::vector<std::string> reasons, sizes;
    for (const std::string& strReason : v.reasons)
        reasons.push_back(JsonString(strReason));
    for (const CSizeResult& size : v.sizes) {
        std::vector<std::string> locations;
        for (const CLocationResult& l : size.locations) {
            CJsonObject location;
            location.Add("location", l.nLocation).Add("samples", l.nSamples);
            // Null keeps a run without concentrations apart from a measured mean of 0.
            if (l.bHasMean)
                location.AddNumber("mean", l.dMean, 1);
            else
                location.AddNull("mean");
            // bPass keeps its default of false when nothing was judged, so null stops a reader
            // from taking that for a failure.
            if (l.bJudged)
                location.AddBool("pass", l.bPass);
            else
                location.AddNull("pass");
            locations.push_back(location.Text());
        }
        CJsonObject object;
        object.Add("channel", size.nChannel).AddNumber("size_um", size.dSizeUm, 1);
        if (size.bJudged)
            object.AddNumber("limit", size.dLimit, 0);
        else
            object.AddNull("limit");
        object.AddBool("judged", size.bJudged);
        if (size.bJudged)
            object.AddNull("why_not");
        else
            object.Add("why_not", size.strWhyNot);
        object.AddRaw("locations", JsonList(locations));
        sizes.push_back(object.Text());
    }
    CJsonObject json;
    // Slots count from 0 and records from 1: slot 12 is written as record 13. The first and last
    // sample below follow the same rule.
    json.Add("record", v.nSlot + 1)
        .Add("standard", StandardKey(v.standard))
        .Add("standard_title", StandardTitle(v.standard))
        .Add("designation", v.strDesignation)
        .Add("verdict", OutcomeText(v.outcome))
        .AddRaw("reasons", JsonList(reasons))
        .AddRaw("locations", CJsonObject()
                                 .Add("required", v.nRequiredLocations)
                                 .Add("sampled", v.nSampledLocations)
                                 .AddNumber("area_m2", v.dAreaM2, 2)
                                 .Text())
        .AddRaw("sample", CJsonObject()
                              .AddNumber("volume_l", v.dSampleLitres, 3)
                              .AddNumber("required_volume_l", v.dRequiredLitres, 3)
                              .AddNumber("minutes", v.dSampleMinutes, 3)
                              .Text())
        .AddRaw("sizes", JsonList(sizes))
        .Add("counter", v.strSerial)
        .Add("first_sample", v.run.nFirstSlot + 1)
        .Add("last_sample", v.run.nLastSlot + 1);
    // Both keys stay in the object as null when the run is in no archive.
    if (evidence.nDownloadId > 0)
        json.Add("archived_download", evidence.nDownloadId)
            .Add("run_sha256", evidence.strRunSha256);
    else
        json.AddNull("archived_download").AddNull("run_sha256");
    std::vector<std::string> plan;
    for (const std::string& strLine : evidence.planLines)
        plan.push_back(JsonString(strLine));
    if (!plan.empty())  // only for a run in a room with a plan: other verdicts read as before
        json.AddRaw("sampling_plan", JsonList(plan));
    return json.Text() + "\n";
}
