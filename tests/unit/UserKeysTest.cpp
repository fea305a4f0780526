// VexloSoft tests — a user's signing key sealed by the password: only the password opens it,
// the verifier that the archive shows opens nothing, and what the key signs holds only for the
// very text, place and signer it was made for.
#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

#include "access/UserKeys.h"
#include "archive/SignedText.h"

namespace {

// A cheap derivation for the tests of the logic; the least cost has a test of its own.
constexpr CKeyCost CHEAP{1, std::size_t{8} << 20};

std::vector<unsigned char> Bytes(const std::string& strHex) {
    std::vector<unsigned char> bytes(strHex.size() / 2);
    sodium_hex2bin(bytes.data(), bytes.size(), strHex.data(), strHex.size(), nullptr, nullptr,
                   nullptr);
    return bytes;
}

}  // namespace

TEST(UserKeys, OnlyThePasswordUnsealsTheKeyAndTheKeySigns) {
    CSealedKey key;
    std::unique_ptr<CSecret> pMade;
    std::string strError;
    ASSERT_TRUE(MakeSealedKey("a long pass phrase", CHEAP, key, &pMade, strError)) << strError;
    ASSERT_TRUE(pMade && pMade->IsValid());
    std::unique_ptr<CSecret> pOpened;
    EXPECT_EQ(UnsealKey(key, "a long pass phrasE", pOpened), CUnsealResult::WrongPassword);
    EXPECT_FALSE(pOpened);
    ASSERT_EQ(UnsealKey(key, "a long pass phrase", pOpened), CUnsealResult::Unsealed);
    const std::string strText = "Approved: verdict of records 1 to 42";
    const std::string strSignature = SignText(*pOpened, strText);
    EXPECT_EQ(strSignature, SignText(*pMade, strText));  // Ed25519 signs deterministically
    EXPECT_TRUE(SignatureHolds(key.strPublicKey, strText, strSignature));
    EXPECT_FALSE(SignatureHolds(key.strPublicKey, strText + ".", strSignature));
    CSealedKey other;
    ASSERT_TRUE(MakeSealedKey("a long pass phrase", CHEAP, other, nullptr, strError)) << strError;
    EXPECT_FALSE(SignatureHolds(other.strPublicKey, strText, strSignature));
    EXPECT_NE(other.strSalt, key.strSalt);  // the same password: another salt, another key
    EXPECT_FALSE(SignatureHolds(key.strPublicKey, strText, "00"));
    EXPECT_EQ(KeyFingerprint(key.strPublicKey).size(), 8u + 32u);
    EXPECT_NE(KeyFingerprint(key.strPublicKey), KeyFingerprint(other.strPublicKey));
}

// What the archive shows to every reader opens nothing: the verifier is not the sealing key,
// and a sealed key put beside another public key (or damaged) is no key.
TEST(UserKeys, TheVerifierOpensNothingAndASwappedKeyIsNone) {
    CSealedKey key, other;
    std::string strError;
    ASSERT_TRUE(MakeSealedKey("first pass phrase", CHEAP, key, nullptr, strError)) << strError;
    ASSERT_TRUE(MakeSealedKey("second pass phrase", CHEAP, other, nullptr, strError)) << strError;
    const std::vector<unsigned char> sealed = Bytes(key.strSealed),
                                     verifier = Bytes(key.strVerifier);
    ASSERT_EQ(verifier.size(), std::size_t{crypto_secretbox_KEYBYTES});
    std::vector<unsigned char> opened(sealed.size());
    EXPECT_NE(crypto_secretbox_open_easy(opened.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                         sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(),
                                         verifier.data()),
              0);
    std::unique_ptr<CSecret> pOpened;
    CSealedKey swapped = key;
    swapped.strPublicKey = other.strPublicKey;
    EXPECT_EQ(UnsealKey(swapped, "first pass phrase", pOpened), CUnsealResult::Failed);
    CSealedKey damaged = key;
    damaged.strSealed[40] = damaged.strSealed[40] == '0' ? '1' : '0';
    EXPECT_EQ(UnsealKey(damaged, "first pass phrase", pOpened), CUnsealResult::Failed);
    damaged = key;
    damaged.strSalt = "xyz";
    EXPECT_EQ(UnsealKey(damaged, "first pass phrase", pOpened), CUnsealResult::Failed);
    EXPECT_FALSE(pOpened);
}

// Keys are sealed at 256 MiB and 3 passes at least; the cost is kept with the key as text.
TEST(UserKeys, TheLeastCostSealsAndItsTextReadsBack) {
    EXPECT_EQ(KeyCostText(LEAST_KEY_COST), "argon2id;passes=3;memory_mib=256");
    CKeyCost cost;
    ASSERT_TRUE(ParseKeyCost("argon2id;passes=4;memory_mib=512", cost));
    EXPECT_EQ(cost.nPasses, 4u);
    EXPECT_EQ(cost.nMemoryBytes, std::size_t{512} << 20);
    for (const char* pszBad :
         {"", "argon2id;passes=0;memory_mib=256", "argon2i;passes=3;memory_mib=256",
          "argon2id;passes=3;memory_mib=", "argon2id;passes=-3;memory_mib=256",
          "argon2id;passes=3;memory_mib=99999999999"})
        EXPECT_FALSE(ParseKeyCost(pszBad, cost)) << pszBad;
    CSealedKey key;
    std::string strError;
    ASSERT_TRUE(MakeSealedKey("a long pass phrase", LEAST_KEY_COST, key, nullptr, strError))
        << strError;
    std::unique_ptr<CSecret> pOpened;
    EXPECT_EQ(UnsealKey(key, "a long pass phrase", pOpened), CUnsealResult::Unsealed);
}

// A signed text binds its place and its signer: the same fields at another number, after
// another row, in another archive, or by another key read otherwise, and so sign otherwise.
TEST(SignedText, TheTextBindsThePlaceAndTheSigner) {
    const CSignedPlace place{"signature", "a1b2", 7, std::string(64, 'c'), "rev", "ed25519:0123"};
    const std::vector<std::string> fields = {"Approved", "download 3", "records 1 to 42"};
    const std::string strText = SignedText(place, fields);
    EXPECT_EQ(strText.rfind("vexlo signed 1\n9:signature\n4:a1b2\n1:7\n64:", 0), 0u) << strText;
    CSignedPlace moved = place;
    for (auto* pField : {&moved.strType, &moved.strArchiveId, &moved.strPrevious, &moved.strSigner,
                         &moved.strKey}) {
        const std::string strWas = *pField;
        *pField += "x";
        EXPECT_NE(SignedText(moved, fields), strText);
        *pField = strWas;
    }
    moved.nNumber = 8;
    EXPECT_NE(SignedText(moved, fields), strText);
    // A field's text moved into its neighbour reads otherwise too.
    EXPECT_NE(SignedText(place, {"Approved", "download 3records", " 1 to 42"}), strText);
}
