// VexloSoft benchmarks — what a log-in and a signature cost: one Argon2id derivation at the least
// cost that keys are sealed with (256 MiB, 3 passes) and the key unsealed, one Ed25519 signature
// of a signed text, and one check of it (what verify does for every signed row).
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "BenchRecords.h"
#include "BenchUsers.h"
#include "access/AccessControl.h"
#include "access/UserKeys.h"
#include "archive/Archive.h"
#include "archive/SignedText.h"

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

// A controlled archive with an administrator and an operator who chose their password, and a
// download of 9,999 records: a log-in and a signature as the programs make them, each one
// derivation at the least cost, the rows signed and judged.
struct CArchiveFixture {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vexlo-key-bench-" + std::to_string(::getpid()));
    std::unique_ptr<CArchive> pAdmin, pOperator;
    std::int64_t nDownload = 0;
    CArchiveFixture() {
        std::filesystem::create_directories(folder);
        std::string strError;
        const std::string strUri = "sqlite:" + (folder / "archive.sqlite").string();
        pAdmin = CArchive::Open(strUri, strError);
        pOperator = CArchive::Open(strUri, strError);
        PutUnderAccessControl(*pAdmin, *pOperator, "op", "operator", "own-op-pass-phrase");
        CDownloadFacts facts;
        facts.strStartedAt = "2026-12-01T08:00:00Z";
        facts.strEndedAt = "2026-12-01T08:10:00Z";
        facts.strProgram = "bench";
        facts.strDeviceUri = "sim";
        facts.nReportedCount = 9999;
        facts.strOutcome = OUTCOME_COMPLETE;
        pOperator->StoreDownload(facts, DistinctBenchRecords(9999), nDownload, strError);
    }
    ~CArchiveFixture() {
        pAdmin.reset();
        pOperator.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

CArchiveFixture& ArchiveFixture() {
    static CArchiveFixture s_fixture;
    return s_fixture;
}

void BM_LogIn(benchmark::State& state) {
    CArchiveFixture& fixture = ArchiveFixture();
    for (auto _ : state) {
        std::string strText;
        if (LogIn(*fixture.pOperator, "op", "own-op-pass-phrase", strText) != CLogIn::LoggedIn)
            state.SkipWithError(strText.c_str());
    }
}
BENCHMARK(BM_LogIn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SignADownload(benchmark::State& state) {
    CArchiveFixture& fixture = ArchiveFixture();
    for (auto _ : state) {
        CSignatureRow row;
        row.strMeaning = MEANING_PERFORMED;
        row.strSubject = SIGNED_DOWNLOAD;
        row.nDownloadId = fixture.nDownload;
        row.nLastRecord = 9998;
        row.strContent = "records 1 to 9999";
        std::string strError;
        if (!Sign(*fixture.pOperator, row, "own-op-pass-phrase", strError))
            state.SkipWithError(strError.c_str());
    }
}
BENCHMARK(BM_SignADownload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
