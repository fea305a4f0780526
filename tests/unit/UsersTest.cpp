// VexloSoft tests — a controlled archive's roles, password rules, lockout and password hashes.
#include <gtest/gtest.h>

#include "access/AuditFilter.h"
#include "access/PasswordHash.h"
#include "access/PasswordRules.h"
#include "access/UserLedger.h"
#include "access/UserRoles.h"
#include "archive/Archive.h"

namespace {

// Checks who may do what in a controlled archive, which passwords are accepted and for how long,
// when failures lock a user out, how ledger rows become users, and what text a reviewer signs.
// Most tests run a table of inputs with the expected answer beside each, so a new case is a new
// row. Each test builds its own values in memory and passes them to the function it checks; none
// relies on another having run.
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
        // parsed starts as a role other than the expected one, so a ParseRole that returns true
        // without writing its result fails the comparison.
        CRole parsed = role == O ? A : O;
        ASSERT_TRUE(ParseRole(RoleName(role), parsed)) << RoleName(role);
        EXPECT_EQ(parsed, role);
    }
    CRole role = O;
    EXPECT_TRUE(ParseRole("Administrator", role));
    EXPECT_EQ(role, A);
    // A short form, a plural and a leading space are all refused, so nothing is trimmed or matched
    // by its beginning. The capital in "Administrator" above is accepted, though.
    for (const char* pszWrong : {"", "admin", "operators", " reviewer", "root"})
        EXPECT_FALSE(ParseRole(pszWrong, role)) << pszWrong;
}

TEST(PasswordRules, ANewPasswordIsCheckedBeforeItIsHashed) {
    CPasswordRules rules;
    rules.nMinLength = 10;  // as an archive made before the floor of 12 keeps it
    std::string strOld, strError;
    ASSERT_TRUE(HashPassword("correct horse", strOld, strError)) << strError;
    constexpr const char* COMMON =
        "that password is one of the first that guessers try: choose another";
    constexpr const char* TRIVIAL =
        "that password is one character repeated, or a run of the keyboard or the alphabet: choose "
        "another";
    const struct {
        const char* pszPassword;
        const char* pszProblem;
    } cases[] = {
        {"", "a password needs at least 12 characters"},
        {"12345678901", "a password needs at least 12 characters"},
        {"ünïcödé9€ab", "a password needs at least 12 characters"},  // 11 characters, 16 bytes
        {"ünïcödé9€abc", ""},
        {"anna.berg.qa", "a password may not be the user id"},
        {"correct horse", "the new password must differ from the old one"},
        {"correct horse!", ""},
        {"Password1234", COMMON},
        {"QWERTYQWERTY", COMMON},
        {"aaaaaaaaaaaaaaa", TRIVIAL},
        {"3456789012345", TRIVIAL},
        {"asdfghjklzxcv", TRIVIAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordProblem(rules, "anna.berg.qa", c.pszPassword, strOld), c.pszProblem)
            << c.pszPassword;
    // The archive's own least length, where it is above the floor.
    rules.nMinLength = 16;
    EXPECT_EQ(PasswordProblem(rules, "anna.berg.qa", "correct horse!", strOld),
              "a password needs at least 16 characters");
}

TEST(PasswordRules, APasswordExpiresAfterItsDays) {
    CPasswordRules rules;
    rules.nExpiryDays = 90;
    const double tSet = 1.8e9, DAY = 86400;
    EXPECT_FALSE(PasswordExpired(rules, tSet, tSet));
    // The limit itself counts as expired: 90 days are 7776000 seconds, and the password still
    // holds at 7775999.
    EXPECT_FALSE(PasswordExpired(rules, tSet, tSet + 90 * DAY - 1));
    EXPECT_TRUE(PasswordExpired(rules, tSet, tSet + 90 * DAY));
    rules.nExpiryDays = 0;  // never
    EXPECT_FALSE(PasswordExpired(rules, tSet, tSet + 10000 * DAY));
}

// Argon2id with a salt of its own each time; only the password it was made from matches, and a
// hash that is not one matches nothing.
TEST(PasswordHash, OnlyThePasswordMatchesItsHash) {
    std::string strFirst, strSecond, strError;
    ASSERT_TRUE(HashPassword("kleine Maus 7", strFirst, strError)) << strError;
    ASSERT_TRUE(HashPassword("kleine Maus 7", strSecond, strError)) << strError;
    EXPECT_EQ(strFirst.rfind("$argon2id$", 0), 0u) << strFirst;
    // Two hashes of one password differ by their salt, so they can't be compared as text;
    // PasswordMatches has to do it.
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
    // The length of 12 given to the constructor carries the string past its NUL. Were the password
    // cut there, "ab" would match the hash.
    ASSERT_TRUE(HashPassword(strNul, strNulHash, strError)) << strError;
    EXPECT_TRUE(PasswordMatches(strNulHash, strNul));
    EXPECT_FALSE(PasswordMatches(strNulHash, "ab"));
    std::string strCut = strFirst.substr(0, strFirst.size() - 4);
    // Each is broken in another way: empty, the password itself in place of a hash, a hash short
    // of its last four characters, only dollar signs, and a hash renamed. The last drops the ten
    // characters of "$argon2id$" and puts "$argon2i$" before the unchanged rest.
    for (const std::string& strWrong : {std::string(), std::string("kleine Maus 7"), strCut,
                                        std::string(200, '$'), "$argon2i$" + strFirst.substr(10)})
        EXPECT_FALSE(PasswordMatches(strWrong, "kleine Maus 7")) << strWrong;
}

// The ledger's rows folded into users: an id given once, a password's history kept, a
// disabled user stays disabled, and rules that are no rules change nothing.
TEST(UserLedger, TheRowsStateTheUsersAndRules) {
    const auto Row = [](const char* pszKind, const char* pszUser, const char* pszBy,
                        const char* pszExtra) {
        CUserEntryRow row;
        row.strKind = pszKind;
        row.strUserId = pszUser;
        row.strBy = pszBy;
        row.strAt = "2026-12-01T08:00:00Z";
        if (row.strKind == USER_SETTINGS)
            row.strSettings = pszExtra;
        else if (row.strKind == USER_ROLE || row.strKind == USER_ADDED)
            row.strRole = pszExtra;
        else
            row.strPasswordHash = pszExtra;
        if (row.strKind == USER_ADDED)
            row.strPasswordHash = std::string("hash-of-") + pszUser;
        return row;
    };
    CArchiveIdentity keyless;  // entries made before keys were kept: their chain proves them
    keyless.nKeylessUserEntries = 100;
    const CUserLedger ledger = FoldUserLedger(
        {
            Row(USER_ADDED, "admin", "", "administrator"),
            Row(USER_ADDED, "op", "admin", "operator"),
            Row(USER_ADDED, "op", "admin", "administrator"),  // the id is taken: no second user
            Row(USER_PASSWORD, "op", "op", "second-hash"),
            Row(USER_ROLE, "op", "admin", "reviewer"),
            Row(USER_DISABLED, "admin", "admin2", ""),
            Row(USER_SETTINGS, "", "admin", "min_length=12;expiry_days=30;idle_minutes=5"),
            Row(USER_SETTINGS, "", "admin", "min_length=12;expiry_days=99999"),
            Row(USER_SETTINGS, "", "admin", "min_length=;idle_minutes=5"),
            Row(USER_ROLE, "nobody", "admin", "reviewer"),
        },
        keyless);
    ASSERT_EQ(ledger.users.size(), 2u);
    const CUserState& op = ledger.users.at("op");
    EXPECT_EQ(op.role, CRole::Reviewer);
    EXPECT_EQ(op.strPasswordHash, "second-hash");
    EXPECT_EQ(op.previousHashes, std::vector<std::string>{"hash-of-op"});
    EXPECT_FALSE(op.bPasswordSetByOther);  // op chose it
    EXPECT_TRUE(ledger.users.at("admin").bDisabled);
    EXPECT_EQ(ledger.rules.nMinLength, 12);
    EXPECT_EQ(ledger.rules.nExpiryDays, 30);
    EXPECT_EQ(ledger.rules.nIdleMinutes, 5);
}

TEST(UserLedger, AUserIdIsUnmistakable) {
    for (const char* pszId : {"jdoe", "J.Doe_2", "a", "x-y", "7.x"})
        EXPECT_TRUE(IsValidUserId(pszId)) << pszId;
    for (const std::string& strId :
         {std::string(), std::string("j doe"), std::string("jdoe\n"), std::string("'; --"),
          std::string("jürgen"), std::string(33, 'a'), std::string("."), std::string(".."),
          std::string("-"), std::string("--help"), std::string("_x")})
        EXPECT_FALSE(IsValidUserId(strId)) << strId;
    EXPECT_EQ(UserIdKey("JDoe"), UserIdKey("jdoe"));
    EXPECT_NE(UserIdKey("j.doe"), UserIdKey("jdoe"));
}

// What a reviewer signs names the filter and exactly the events it matched; the CSV keeps
// every field whole and no formula.
TEST(AuditReview, TheTextSignedNamesTheFilterAndItsEvents) {
    std::vector<CEventRow> events(3);
    for (int n = 0; n < 3; ++n) {
        events[n].nId = n + 1;
        events[n].strAt = "2026-12-0" + std::to_string(n + 1) + "T08:00:00Z";
        events[n].strKind = n == 1 ? "export" : "login";
        events[n].strUser = "lab";
        events[n].strChainSha256 = std::string(64, static_cast<char>('a' + n));
    }
    events[1].strDetails = "=HYPERLINK(\"x\"), and \"quotes\"\nand a line";
    CEventFilter logins;
    logins.strKind = "login";
    const std::string strText = AuditReviewText(logins, events);
    EXPECT_NE(strText.find("events=2"), std::string::npos) << strText;
    EXPECT_NE(strText.find("first=1"), std::string::npos) << strText;
    EXPECT_NE(strText.find("last=3"), std::string::npos) << strText;
    EXPECT_NE(AuditReviewText(CEventFilter{}, events), strText);
    events[2].strChainSha256 = std::string(64, 'z');  // another event 3: another text
    EXPECT_NE(AuditReviewText(logins, events), strText);

    const std::string strCsv = EventsCsv(CEventFilter{}, events);
    EXPECT_NE(strCsv.find("\"'=HYPERLINK(\"\"x\"\"), and \"\"quotes\"\"\nand a line\"\r\n"),
              std::string::npos)
        << strCsv;
    // A spreadsheet skips a leading TAB or CR before a formula; bytes that are not UTF-8 are
    // U+FFFD in a file that says it is UTF-8.
    events[0].strDetails = "\t=cmd|' /C calc'!A0";
    events[2].strDetails = "\r@SUM(1)";
    events[1].strUser = "lab\xff\xfe";
    const std::string strGuarded = EventsCsv(CEventFilter{}, events);
    EXPECT_NE(strGuarded.find(",'\t=cmd|' /C calc'!A0\r\n"), std::string::npos) << strGuarded;
    EXPECT_NE(strGuarded.find("\"'\r@SUM(1)\"\r\n"), std::string::npos) << strGuarded;
    EXPECT_NE(strGuarded.find(",lab\xEF\xBF\xBD\xEF\xBF\xBD,"), std::string::npos) << strGuarded;
    EXPECT_EQ(EventsCsv(logins, events).find("export"), std::string::npos);
}
