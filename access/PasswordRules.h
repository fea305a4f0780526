// VexloSoft — the rules that a controlled archive sets for its users' passwords and sessions:
// a least length, an age after which a password must be changed, a lockout after failed
// attempts, and an idle time after which the window locks. Pure functions of their inputs.
#pragma once

#include <string>
#include <vector>

struct CPasswordRules {
    int nMinLength = 10;
    int nExpiryDays = 90;  // 0: never
    int nIdleMinutes = 15;
    static constexpr int LOCKOUT_ATTEMPTS = 5;
};

// Why strPassword may not be user strUserId's new one (empty when it may): too short, the id
// itself, or the password it replaces (strOldHash, when there is one).
std::string PasswordProblem(const CPasswordRules& rules, const std::string& strUserId,
                            const std::string& strPassword, const std::string& strOldHash = "");

// Whether a password set at tSetAt (seconds, UTC) has expired at tNow.
bool PasswordExpired(const CPasswordRules& rules, double tSetAt, double tNow);

// One attempt to log in or sign, or an administrator's unlock, of one user, in time order.
enum class CAttempt { Failed, Succeeded, Unlocked };
// How many failed attempts follow the last success or unlock; locked out from
// CPasswordRules::LOCKOUT_ATTEMPTS on.
int FailuresInARow(const std::vector<CAttempt>& attempts);
bool IsLockedOut(const std::vector<CAttempt>& attempts);
