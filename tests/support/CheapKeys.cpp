// VexloSoft tests — keys sealed cheaply in the test programs: a test makes hundreds of users and
// signatures, each one derivation of a password. The cost sealing uses is otherwise the programs'
// least (256 MiB, 3 passes); `vexlo`, which the tests also run, seals at that cost, and every key
// keeps the cost it was sealed with, so either opens the other's. bench/ measures the real cost.
#include "access/UserKeys.h"

namespace {

const bool g_bCheapKeys = [] {
    CKeyCost cost;
    cost.nPasses = 1;
    cost.nMemoryBytes = std::size_t{1} << 20;
    SetSealingCost(cost);
    return true;
}();

}  // namespace
