// VexloSoft — the roles of a controlled archive's users, and what each may do.
#include "access/UserRoles.h"

#include <algorithm>
#include <cctype>

namespace {

// Answers which role may do what from a single table, one row an action and one flag a role.
// RoleMay and ActionText both go through RowOf, so the permission and the wording used in a
// refusal come from the same row. An action added to CAction without a row here is refused to
// every role and has an empty text. Role names live in RoleName alone, and ParseRole compares
// against them, so the two can't drift apart.
struct CActionRow {
    CAction action;
    const char* pszText;
    bool bOperator, bReviewer, bAdministrator;
};

// Who may do what: one row an action.
constexpr CActionRow ACTIONS[] = {
    {CAction::Download, "download", true, true, false},
    {CAction::Erase, "erase the counter", true, true, false},
    {CAction::Export, "export", true, true, false},
    {CAction::Print, "print", true, true, false},
    {CAction::Verdict, "judge a run", true, true, false},
    {CAction::SignPerformed, "sign as Performed", true, true, false},
    {CAction::SignReviewed, "sign as Reviewed", false, true, false},
    {CAction::SignApproved, "sign as Approved", false, true, false},
    {CAction::ReviewAuditTrail, "review the audit trail", false, true, false},
    {CAction::KeepLevels, "keep rooms and levels", false, true, false},
    {CAction::AssignRecords, "assign records to rooms", false, true, false},
    {CAction::ManageUsers, "manage users", false, false, true},
    {CAction::ArchiveSettings, "change the archive's settings", false, false, true},
    {CAction::EraseWithoutBackup, "erase without a backup", false, false, true},
};

// Searches by the action's value, so the order of the rows is free; the first match wins. The
// pointer goes into the static table and stays valid for the whole run.
const CActionRow* RowOf(CAction action) {
    const auto it = std::find_if(std::begin(ACTIONS), std::end(ACTIONS),
                                 [action](const CActionRow& row) { return row.action == action; });
    return it != std::end(ACTIONS) ? it : nullptr;
}

}  // namespace

bool RoleMay(CRole role, CAction action) {
    const CActionRow* pRow = RowOf(action);
    if (pRow == nullptr)
        return false;
    switch (role) {
        case CRole::Operator:
            return pRow->bOperator;
        case CRole::Reviewer:
            return pRow->bReviewer;
        case CRole::Administrator:
            return pRow->bAdministrator;
    }
    // Reached only by a value outside the enumerators, such as one cast from a number: refused.
    return false;
}

const char* RoleName(CRole role) {
    switch (role) {
        case CRole::Operator:
            return "operator";
        case CRole::Reviewer:
            return "reviewer";
        case CRole::Administrator:
            return "administrator";
    }
    return "";
}

// "ReViewer" gives Reviewer; an empty name or one with spaces around it matches nothing, and role
// then keeps its earlier value.
bool ParseRole(const std::string& strName, CRole& role) {
    std::string strLower(strName);
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const CRole candidate : {CRole::Operator, CRole::Reviewer, CRole::Administrator})
        if (strLower == RoleName(candidate)) {
            role = candidate;
            return true;
        }
    return false;
}

const char* ActionText(CAction action) {
    const CActionRow* pRow = RowOf(action);
    return pRow != nullptr ? pRow->pszText : "";
}
