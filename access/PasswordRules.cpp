// VexloSoft — the rules of a controlled archive's passwords and sessions.
#include "access/PasswordRules.h"

#include "access/PasswordHash.h"

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
std::size_t CharacterCount(const std::string& strText) {
    std::size_t n = 0;
    for (const char c : strText)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace

std::string PasswordProblem(const CPasswordRules& rules, const std::string& strUserId,
                            const std::string& strPassword, const std::string& strOldHash) {
    if (CharacterCount(strPassword) < static_cast<std::size_t>(rules.nMinLength))
        return "a password needs at least " + std::to_string(rules.nMinLength) + " characters";
    if (strPassword == strUserId)
        return "a password may not be the user id";
    if (!strOldHash.empty() && PasswordMatches(strOldHash, strPassword))
        return "the new password must differ from the old one";
    return std::string();
}

bool PasswordExpired(const CPasswordRules& rules, double tSetAt, double tNow) {
    return rules.nExpiryDays > 0 && tNow - tSetAt >= rules.nExpiryDays * 86400.0;
}

int FailuresInARow(const std::vector<CAttempt>& attempts) {
    int nFailures = 0;
    for (const CAttempt attempt : attempts)
        nFailures = attempt == CAttempt::Failed ? nFailures + 1 : 0;
    return nFailures;
}

bool IsLockedOut(const std::vector<CAttempt>& attempts) {
    return FailuresInARow(attempts) >= CPasswordRules::LOCKOUT_ATTEMPTS;
}
