// VexloSoft — the rules of a controlled archive's passwords and sessions.
#include "access/PasswordRules.h"

#include "access/PasswordHash.h"
#include "device/ShownText.h"
#include "device/TextFormat.h"

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
std::size_t CharacterCount(const std::string& strText) {
    // Counts each byte that does not have the form 10xxxxxx: "é" is the two bytes C3 A9, of which
    // only C3 counts, so it is one character towards the least length.
    std::size_t n = 0;
    for (const char c : strText)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// Passwords of 12 characters or more that lists of leaked passwords hold most often, in lower
// case: guessers try them first.
constexpr const char* COMMON_PASSWORDS[] = {
    "123456789012",   "1234567890123",    "12345678901234",   "123456123456",
    "123123123123",   "111111111111",     "000000000000",     "qwertyuiopasdfghjkl",
    "qwertyuiop123",  "qwerty123456",     "1qaz2wsx3edc",     "1q2w3e4r5t6y",
    "zaq12wsxcde3",   "passwordpassword", "password1234",     "password12345",
    "password123456", "password123!",     "passw0rd1234",     "p@ssw0rd1234",
    "iloveyou1234",   "letmein12345",     "welcome12345",     "welcome123456",
    "administrator",  "administrator1",   "changeme1234",     "abcdefghijkl",
    "abcd1234abcd",   "abc123abc123",     "trustno1trustno1", "football1234",
    "baseball1234",   "superman1234",     "michael12345",     "sunshine1234",
    "princess1234",   "monkey123456",     "dragon123456",     "master123456",
    "qwertyqwerty",   "asdfghjkl123",     "asdfasdfasdf",     "1234qwerasdf",
    "q1w2e3r4t5y6",   "cleanroom123",     "cleanroom1234",    "laboratory12",
    "pharmacy1234",
};

// One character again and again, or a run of the alphabet, the digits or a keyboard row.
bool IsTrivial(const std::string& strLower) {
    // An empty text would come out as trivial here; PasswordProblem has already refused it as too
    // short.
    if (strLower.find_first_not_of(strLower[0]) == std::string::npos)
        return true;
    // The whole password must lie inside one run. The digits stand twice so that a run may pass
    // from 9 to 0: "789012345678" is found from the eighth place on.
    for (const char* pszRun :
         {"abcdefghijklmnopqrstuvwxyz", "01234567890123456789", "98765432109876543210",
          "qwertyuiopasdfghjklzxcvbnm", "zyxwvutsrqponmlkjihgfedcba"})
        if (std::string(pszRun).find(strLower) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// The larger of the archive's own length and the floor: a rule of 8 gives 12, a rule of 16 gives
// 16.
int LeastLength(const CPasswordRules& rules) {
    return rules.nMinLength > CPasswordRules::LEAST_LENGTH ? rules.nMinLength
                                                           : CPasswordRules::LEAST_LENGTH;
}

std::string PasswordProblem(const CPasswordRules& rules, const std::string& strUserId,
                            const std::string& strPassword, const std::string& strOldHash) {
    // The checks run from the cheapest to the dearest, and the first that fails gives the reason.
    // The length comes first because IsTrivial reads the first character.
    const int nLeast = LeastLength(rules);
    if (CharacterCount(strPassword) < static_cast<std::size_t>(nLeast))
        return "a password needs at least " + std::to_string(nLeast) + " characters";
    if (strPassword == strUserId)
        return "a password may not be the user id";
    // The common passwords and the runs are written in lower case, so "Password1234" is refused as
    // "password1234" is.
    const std::string strLower = AsciiLowerCase(strPassword);
    for (const char* pszCommon : COMMON_PASSWORDS)
        if (strLower == pszCommon)
            return "that password is one of the first that guessers try: choose another";
    if (IsTrivial(strLower))
        return "that password is one character repeated, or a run of the keyboard or the "
               "alphabet: choose another";
    // Compares the password as typed, not its lower-case form. This costs a full Argon2id
    // derivation, so it comes last and is skipped when there is no old hash.
    if (!strOldHash.empty() && PasswordMatches(strOldHash, strPassword))
        return "the new password must differ from the old one";
    return std::string();
}

bool PasswordExpired(const CPasswordRules& rules, double tSetAt, double tNow) {
    // Expired from the exact second on: 90 days are 7,776,000 seconds, and a difference of just
    // that is enough. A tNow before tSetAt gives a negative age, which does not expire.
    return rules.nExpiryDays > 0 && tNow - tSetAt >= rules.nExpiryDays * 86400.0;
}

std::string RulesText(const CPasswordRules& rules) {
    // Takes the length from LeastLength, not from nMinLength, so that the text states what
    // PasswordProblem enforces.
    return "Passwords: at least " + std::to_string(LeastLength(rules)) + " characters, " +
           (rules.nExpiryDays > 0 ? "changed every " + std::to_string(rules.nExpiryDays) + " days"
                                  : std::string("never expiring")) +
           "; the window locks after " +
           CountText(rules.nIdleMinutes, "idle minute", "idle minutes") + "; " +
           std::to_string(CPasswordRules::LOCKOUT_ATTEMPTS) +
           " failed attempts in a row lock a user out.";
}
