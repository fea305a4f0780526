// VexloSoft benchmarks — what a log-in and a signature cost: one Argon2id derivation at the least
// cost that keys are sealed with (256 MiB, 3 passes) and the key unsealed, one Ed25519 signature
// of a signed text, and one check of it (what verify does for every signed row).
#include <benchmark/benchmark.h>

#include "access/SignedText.h"
#include "access/UserKeys.h"

namespace {

struct CKeyFixture {
    CSealedKey key;
    std::unique_ptr<CSecret> pSecret;
    std::string strText;
    CKeyFixture() {
        std::string strError;
        MakeSealedKey("a long pass phrase", LEAST_KEY_COST, key, &pSecret, strError);
        strText =
            SignedText({"event", std::string(64, 'a'), 1000000, std::string(64, 'b'), "op",
                        KeyFingerprint(key.strPublicKey)},
                       {"download", "2026-12-01T08:00:00Z", "9999 of 9999 records, complete"});
    }
};

CKeyFixture& Fixture() {
    static CKeyFixture s_fixture;
    return s_fixture;
}

void BM_LogInDerivation(benchmark::State& state) {
    CKeyFixture& fixture = Fixture();
    for (auto _ : state) {
        std::unique_ptr<CSecret> pSecret;
        benchmark::DoNotOptimize(UnsealKey(fixture.key, "a long pass phrase", pSecret));
    }
}
BENCHMARK(BM_LogInDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SignARow(benchmark::State& state) {
    CKeyFixture& fixture = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(SignText(*fixture.pSecret, fixture.strText));
}
BENCHMARK(BM_SignARow)->Unit(benchmark::kMicrosecond);

void BM_CheckARow(benchmark::State& state) {
    CKeyFixture& fixture = Fixture();
    const std::string strSignature = SignText(*fixture.pSecret, fixture.strText);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SignatureHolds(fixture.key.strPublicKey, fixture.strText, strSignature));
}
BENCHMARK(BM_CheckARow)->Unit(benchmark::kMicrosecond);

}  // namespace
