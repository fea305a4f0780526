// VexloSoft — the rules that a controlled archive sets for its users' passwords and sessions:
// a least length, an age after which a password must be changed, a lockout after failed
// attempts, and an idle time after which the window locks. Pure functions of their inputs.
#pragma once

#include <string>
#include <vector>

struct CPasswordRules {
    // A new password's least length: never below LEAST_LENGTH, whatever an archive's rules
    // (made before that floor) say.
    static constexpr int LEAST_LENGTH = 12;
    int nMinLength = LEAST_LENGTH;
    int nExpiryDays = 90;  // 0: never
    int nIdleMinutes = 15;
    static constexpr int LOCKOUT_ATTEMPTS = 5;
    // The cost that keys are sealed with (Argon2id's memory and passes); 0: the programs' least
    // (256 MiB, 3 passes). A key of a lower cost is sealed again at its user's next log-in.
    int nKeyMemoryMib = 0;
    int nKeyPasses = 0;
};

// The least length that a new password needs under rules.
int LeastLength(const CPasswordRules& rules);
// Why strPassword may not be user strUserId's new one (empty when it may): too short, the id
// itself, one of the passwords that guessers try first (a common one, one character repeated, a
// run of the keyboard or of the alphabet), or the password it replaces (strOldHash, when there is
// one). Passwords set before keep working until they expire.
std::string PasswordProblem(const CPasswordRules& rules, const std::string& strUserId,
                            const std::string& strPassword, const std::string& strOldHash = "");

// The rules in words, as the users' list and the password dialogs show them: "Passwords: at
// least 12 characters, changed every 90 days; the window locks after 15 idle minutes; 5 failed
// attempts in a row lock a user out."
std::string RulesText(const CPasswordRules& rules);

// Whether a password set at tSetAt (seconds, UTC) has expired at tNow.
bool PasswordExpired(const CPasswordRules& rules, double tSetAt, double tNow);
