// VexloSoft tests — a controlled archive's roles, password rules, lockout and password hashes.
#include <gtest/gtest.h>

#include "users/PasswordHash.h"
#include "users/PasswordRules.h"
#include "users/UserRoles.h"

namespace {

constexpr CRole O = CRole::Operator, R = CRole::Reviewer, A = CRole::Administrator;

}  // namespace

// Every (role, action): allowed or refused. A reviewer may all that an operator may; an
// administrator keeps users and settings and does no GMP work.
TEST(UserRoles, WhoMayDoWhat) {
    const struct {
        CAction action;
        bool bOperator, bReviewer, bAdministrator;
    } table[] = {
        {CAction::Download, true, true, false},
        {CAction::Erase, true, true, false},
        {CAction::Export, true, true, false},
        {CAction::Print, true, true, false},
        {CAction::Verdict, true, true, false},
        {CAction::SignPerformed, true, true, false},
        {CAction::SignReviewed, false, true, false},
        {CAction::SignApproved, false, true, false},
        {CAction::ReviewAuditTrail, false, true, false},
        {CAction::KeepLevels, false, true, false},
        {CAction::AssignRecords, false, true, false},
        {CAction::ManageUsers, false, false, true},
        {CAction::ArchiveSettings, false, false, true},
        {CAction::EraseWithoutBackup, false, false, true},
    };
    for (const auto& row : table) {
        EXPECT_EQ(RoleMay(O, row.action), row.bOperator) << ActionText(row.action);
        EXPECT_EQ(RoleMay(R, row.action), row.bReviewer) << ActionText(row.action);
        EXPECT_EQ(RoleMay(A, row.action), row.bAdministrator) << ActionText(row.action);
        EXPECT_STRNE(ActionText(row.action), "");
    }
}

TEST(UserRoles, NamesReadBackAndNothingElseIsARole) {
    for (const CRole role : {O, R, A}) {
        CRole parsed = role == O ? A : O;
        ASSERT_TRUE(ParseRole(RoleName(role), parsed)) << RoleName(role);
        EXPECT_EQ(parsed, role);
    }
    CRole role = O;
    EXPECT_TRUE(ParseRole("Administrator", role));
    EXPECT_EQ(role, A);
    for (const char* pszWrong : {"", "admin", "operators", " reviewer", "root"})
        EXPECT_FALSE(ParseRole(pszWrong, role)) << pszWrong;
}

TEST(PasswordRules, ANewPasswordIsCheckedBeforeItIsHashed) {
    CPasswordRules rules;
    rules.nMinLength = 10;
    std::string strOld, strError;
    ASSERT_TRUE(HashPassword("correct horse", strOld, strError)) << strError;
    const struct {
        const char* pszPassword;
        const char* pszProblem;
    } cases[] = {
        {"", "a password needs at least 10 characters"},
        {"123456789", "a password needs at least 10 characters"},
        {"ünïcödé9€", "a password needs at least 10 characters"},  // 9 characters, 14 bytes
        {"ünïcödé9€x", ""},
        {"1234567890", ""},
        {"anna.berg.qa", "a password may not be the user id"},
        {"correct horse", "the new password must differ from the old one"},
        {"correct horse!", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordProblem(rules, "anna.berg.qa", c.pszPassword, strOld), c.pszProblem)
            << c.pszPassword;
}

TEST(PasswordRules, APasswordExpiresAfterItsDays) {
    CPasswordRules rules;
    rules.nExpiryDays = 90;
    const double tSet = 1.8e9, DAY = 86400;
    EXPECT_FALSE(PasswordExpired(rules, tSet, tSet));
    EXPECT_FALSE(PasswordExpired(rules, tSet, tSet + 90 * DAY - 1));
    EXPECT_TRUE(PasswordExpired(rules, tSet, tSet + 90 * DAY));
    rules.nExpiryDays = 0;  // never
    EXPECT_FALSE(PasswordExpired(rules, tSet, tSet + 10000 * DAY));
}

// Five failures in a row lock a user out; a success before the fifth, or an administrator's
// unlock, starts the count again.
TEST(PasswordRules, FiveFailuresInARowLockAUserOut) {
    const CAttempt F = CAttempt::Failed, S = CAttempt::Succeeded, U = CAttempt::Unlocked;
    const struct {
        std::vector<CAttempt> attempts;
        int nInARow;
        bool bLocked;
    } cases[] = {
        {{}, 0, false},
        {{F, F, F, F}, 4, false},
        {{F, F, F, F, F}, 5, true},
        {{F, F, F, F, S, F}, 1, false},
        {{F, F, F, F, F, F, F}, 7, true},
        {{F, F, F, F, F, U}, 0, false},
        {{F, F, F, F, F, U, F, F, F, F, F}, 5, true},
        {{S, F, S, F, F, F, F}, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailuresInARow(c.attempts), c.nInARow) << c.attempts.size();
        EXPECT_EQ(IsLockedOut(c.attempts), c.bLocked) << c.attempts.size();
    }
}

// Argon2id with a salt of its own each time; only the password it was made from matches, and a
// hash that is not one matches nothing.
TEST(PasswordHash, OnlyThePasswordMatchesItsHash) {
    std::string strFirst, strSecond, strError;
    ASSERT_TRUE(HashPassword("kleine Maus 7", strFirst, strError)) << strError;
    ASSERT_TRUE(HashPassword("kleine Maus 7", strSecond, strError)) << strError;
    EXPECT_EQ(strFirst.rfind("$argon2id$", 0), 0u) << strFirst;
    EXPECT_NE(strFirst, strSecond);
    EXPECT_EQ(strFirst.find("kleine"), std::string::npos);
    for (const std::string& strHash : {strFirst, strSecond}) {
        EXPECT_TRUE(PasswordMatches(strHash, "kleine Maus 7"));
        EXPECT_FALSE(PasswordMatches(strHash, "kleine Maus 8"));
        EXPECT_FALSE(PasswordMatches(strHash, "kleine Maus 7 "));
        EXPECT_FALSE(PasswordMatches(strHash, ""));
    }
    // A password with a NUL inside is the whole of it.
    std::string strNul("ab\0cd-efghij", 12), strNulHash;
    ASSERT_TRUE(HashPassword(strNul, strNulHash, strError)) << strError;
    EXPECT_TRUE(PasswordMatches(strNulHash, strNul));
    EXPECT_FALSE(PasswordMatches(strNulHash, "ab"));
    std::string strCut = strFirst.substr(0, strFirst.size() - 4);
    for (const std::string& strWrong : {std::string(), std::string("kleine Maus 7"), strCut,
                                        std::string(200, '$'), "$argon2i$" + strFirst.substr(10)})
        EXPECT_FALSE(PasswordMatches(strWrong, "kleine Maus 7")) << strWrong;
}
