// VexloSoft tests — our signatures checked by an independent verifier: a few lines of Python with
// PyNaCl (Debian's python3-nacl) that rebuild the signed text from its place and fields and check
// the Ed25519 signature with the public key alone, without our code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "access/UserKeys.h"
#include "archive/SignedText.h"

namespace {

std::string Json(const std::string& strText) {
    std::string strOut = "\"";
    for (const char c : strText)
        strOut += c == '"' || c == '\\' ? std::string("\\") + c
                  : c == '\n'           ? std::string("\\n")
                                        : std::string(1, c);
    return strOut + "\"";
}

// Whether the independent verifier accepts the signature of place and fields.
bool PyNaClAccepts(const std::string& strPublicKey, const std::string& strSignature,
                   const CSignedPlace& place, const std::vector<std::string>& fields) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vexlo-signature-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file);
        out << "{\"public_key\": " << Json(strPublicKey)
            << ", \"signature\": " << Json(strSignature)
            << ", \"place\": {\"type\": " << Json(place.strType)
            << ", \"archive_id\": " << Json(place.strArchiveId) << ", \"number\": " << place.nNumber
            << ", \"previous\": " << Json(place.strPrevious)
            << ", \"signer\": " << Json(place.strSigner) << ", \"key\": " << Json(place.strKey)
            << "}, \"fields\": [";
        for (std::size_t n = 0; n < fields.size(); ++n)
            out << (n > 0 ? ", " : "") << Json(fields[n]);
        out << "]}\n";
    }
    const std::string strCommand = std::string("/usr/bin/python3 ") + VEXLO_TEST_TOOLS +
                                   "/check_signature.py '" + file.string() + "' 2>/dev/null";
    const int nStatus = std::system(strCommand.c_str());
    std::filesystem::remove(file);
    return nStatus == 0;
}

}  // namespace

TEST(SignatureCheck, PyNaClAcceptsOurSignatureAndNothingElse) {
    CSealedKey key;
    std::unique_ptr<CSecret> pSecret;
    std::string strError;
    ASSERT_TRUE(MakeSealedKey("a long pass phrase", CKeyCost{1, std::size_t{8} << 20}, key,
                              &pSecret, strError))
        << strError;
    const CSignedPlace place{"signature",          "5f0e", 12,
                             std::string(64, 'a'), "rev",  KeyFingerprint(key.strPublicKey)};
    const std::vector<std::string> fields = {"Approved", "Rita Reviewer", "2026-12-01T08:00:00Z",
                                             "verdict of records 1 to 42 of download 3",
                                             "Maaß, \"quoted\"\nand a second line"};
    const std::string strSignature = SignText(*pSecret, SignedText(place, fields));
    EXPECT_TRUE(PyNaClAccepts(key.strPublicKey, strSignature, place, fields));
    // The same signature at another number, or on another meaning: refused by the verifier too.
    CSignedPlace moved = place;
    moved.nNumber = 13;
    EXPECT_FALSE(PyNaClAccepts(key.strPublicKey, strSignature, moved, fields));
    std::vector<std::string> changed = fields;
    changed[0] = "Reviewed";
    EXPECT_FALSE(PyNaClAccepts(key.strPublicKey, strSignature, place, changed));
}
