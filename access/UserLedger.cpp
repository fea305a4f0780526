// VexloSoft — the users of a controlled archive, kept as a ledger.
#include "access/UserLedger.h"

#include <cstdlib>

#include "archive/ArchiveRows.h"
#include "device/ShownText.h"
#include "device/UtcTime.h"
#include "store/Database.h"
#include "store/Identity.h"

CUserLedger FoldUserLedger(const std::vector<CUserEntryRow>& rows) {
    CUserLedger ledger;
    for (const CUserEntryRow& row : rows) {
        if (row.strKind == USER_SETTINGS) {
            ParseSettings(row.strSettings, ledger.rules);
            continue;
        }
        if (row.strKind == USER_ADDED) {
            if (ledger.users.count(row.strUserId) != 0)
                continue;  // an id once used is never given again
            CUserState& user = ledger.users[row.strUserId];
            user.strUserId = row.strUserId;
            user.strFullName = row.strFullName;
            ParseRole(row.strRole, user.role);
            user.strPasswordHash = row.strPasswordHash;
            user.strPasswordSetAt = row.strAt;
            user.bPasswordSetByOther = !row.strBy.empty() && row.strBy != row.strUserId;
            continue;
        }
        const auto it = ledger.users.find(row.strUserId);
        if (it == ledger.users.end())
            continue;
        CUserState& user = it->second;
        if (row.strKind == USER_ROLE) {
            ParseRole(row.strRole, user.role);
        } else if (row.strKind == USER_PASSWORD) {
            user.previousHashes.push_back(user.strPasswordHash);
            user.strPasswordHash = row.strPasswordHash;
            user.strPasswordSetAt = row.strAt;
            user.bPasswordSetByOther = row.strBy != row.strUserId;
        } else if (row.strKind == USER_DISABLED) {
            user.bDisabled = true;
        }
    }
    return ledger;
}

std::string SettingsText(const CPasswordRules& rules) {
    return "min_length=" + std::to_string(rules.nMinLength) +
           ";expiry_days=" + std::to_string(rules.nExpiryDays) +
           ";idle_minutes=" + std::to_string(rules.nIdleMinutes);
}

bool ParseSettings(const std::string& strText, CPasswordRules& rules) {
    CPasswordRules parsed = rules;
    std::size_t nStart = 0;
    while (nStart <= strText.size()) {
        std::size_t nEnd = strText.find(';', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        const std::string strPair = strText.substr(nStart, nEnd - nStart);
        const std::size_t nEquals = strPair.find('=');
        if (nEquals == std::string::npos || nEquals + 1 >= strPair.size() ||
            strPair.size() - nEquals > 5)
            return false;
        const std::string strName = strPair.substr(0, nEquals);
        const std::string strValue = strPair.substr(nEquals + 1);
        if (strValue.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int nValue = std::atoi(strValue.c_str());
        if (strName == "min_length")
            parsed.nMinLength = nValue;
        else if (strName == "expiry_days")
            parsed.nExpiryDays = nValue;
        else if (strName == "idle_minutes")
            parsed.nIdleMinutes = nValue;
        else
            return false;
        nStart = nEnd + 1;
    }
    rules = parsed;
    return true;
}

bool IsValidUserId(const std::string& strUserId) {
    if (strUserId.empty() || strUserId.size() > 32)
        return false;
    for (std::size_t n = 0; n < strUserId.size(); ++n) {
        const char c = strUserId[n];
        const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool bDigit = c >= '0' && c <= '9';
        if (!bLetter && !bDigit && (n == 0 || (c != '.' && c != '_' && c != '-')))
            return false;
    }
    return true;
}

std::string UserIdKey(const std::string& strUserId) {
    return AsciiLowerCase(strUserId);
}

CUserEntryRow UserEntryOf(const CStatement& s) {
    CUserEntryRow row;
    row.nId = s.Int(0);
    row.strAt = s.Text(1);
    row.strBy = s.Text(2);
    row.strHost = s.Text(3);
    row.strKind = s.Text(4);
    row.strUserId = s.Text(5);
    row.strFullName = s.Text(6);
    row.strRole = s.Text(7);
    row.strPasswordHash = s.Text(8);
    row.strSettings = s.Text(9);
    row.strReason = s.Text(10);
    row.nEventId = s.Int(11);
    return row;
}

std::string CanonicalUserEntry(const CUserEntryRow& row) {
    return LengthPrefixed("vexlo user 1",
                          {std::to_string(row.nId), row.strAt, row.strBy, row.strHost, row.strKind,
                           row.strUserId, row.strFullName, row.strRole, row.strPasswordHash,
                           row.strSettings, row.strReason, std::to_string(row.nEventId)});
}

std::vector<CUserEntryRow> ReadUserEntries(CDatabase& db, const std::string& strUserId) {
    std::vector<CUserEntryRow> rows;
    auto pStmt = db.Prepare(std::string("SELECT ") + USER_COLUMNS + " FROM user_entry " +
                            (strUserId.empty() ? "" : "WHERE user_id = $1 OR kind = 'settings' ") +
                            "ORDER BY id");
    if (!strUserId.empty())
        pStmt->BindText(1, strUserId);
    while (pStmt->Step())
        rows.push_back(UserEntryOf(*pStmt));
    return rows;
}

void InsertUserEntry(CDatabase& db, CUserEntryRow& row) {
    row.nId = NextId(db, "user_entry");
    row.strAt = UtcNow();
    row.strHost = LocalHost();
    const CDigest chain = Chain(LastChain(db, "user_entry"), CanonicalUserEntry(row));
    auto pInsert = db.Prepare(std::string("INSERT INTO user_entry (") + USER_COLUMNS +
                              ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)");
    pInsert->BindInt(1, row.nId);
    pInsert->BindText(2, row.strAt);
    pInsert->BindText(3, row.strBy);
    pInsert->BindText(4, row.strHost);
    pInsert->BindText(5, row.strKind);
    pInsert->BindText(6, row.strUserId);
    pInsert->BindText(7, row.strFullName);
    pInsert->BindText(8, row.strRole);
    pInsert->BindText(9, row.strPasswordHash);
    pInsert->BindText(10, row.strSettings);
    pInsert->BindText(11, row.strReason);
    pInsert->BindInt(12, row.nEventId);
    pInsert->BindBlob(13, chain.data(), chain.size());
    pInsert->Step();
}
