// VexloSoft — the classification run that a record of the store closes, as records to assign to
// a room, with the facts a room is matched by.
#pragma once

#include <string>

#include "trend/Ledger.h"

struct CRunToAssign {
    int nFirst = 0, nLast = 0;  // the run's records in the store, from 0
    CRoom facts;                // its class or grade, occupancy, area and locations
    bool bFacts = false;        // false: its class or grade names no room's
};

// The run that record nRecord (from 0) closes; false, with the reason, when it closes none.
bool RunToAssign(int nRecord, CRunToAssign& run, std::string& strError);
