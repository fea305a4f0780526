// VexloSoft — the run that a record closes, to assign to a room.
#include "trend/RunAssignment.h"

#include "verdict/Verdict.h"

bool RunToAssign(int nRecord, CRunToAssign& run, std::string& strError) {
    run = CRunToAssign();
    CVerdict verdict;
    if (JudgeRun(nRecord, nullptr, verdict, strError) != CJudgement::Judged)
        return false;
    run.nFirst = verdict.run.nFirstSlot;
    run.nLast = verdict.run.nLastSlot;
    run.bFacts = ParseRoomClass(verdict.strClassText, run.facts);
    ParseOccupancy(verdict.strState, run.facts.occupancy);
    run.facts.dAreaM2 = verdict.dAreaM2;
    run.facts.nLocations = verdict.nSampledLocations;
    return true;
}
