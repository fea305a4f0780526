// VexloSoft — the audit trail's events judged at their place: an event of a user logged in is
// signed by that user's key over a text that binds its place and the heads of every chain; a
// few kinds, which only ever make things stricter, are written without a key.
#pragma once

#include <string>
#include <vector>

class CDatabase;
struct CEventRow;

// The kinds written without a key (before a log-in, or where the user has no key to sign with):
// a password attempt and its failure, a lockout, an expired password. Such an event counts
// toward a lockout; it never grants, clears or unlocks anything.
bool IsUnattestedKind(const std::string& strKind);

// Judges every event of the archive (all of them, oldest first, as read): strForged is filled
// for one that does not hold: unsigned where it needs a signature, or signed by a key that its
// user did not hold at its place, by a user then disabled or whose role may not do it, or whose
// signature does not hold.
void JudgeEvents(CDatabase& db, std::vector<CEventRow>& events);

// Whether event (of user strUserId, with the chain hash of the event before it) is signed by
// one of the keys publicKeys (hex) that the user held: a success that ends a row of failed
// attempts is one only when it is.
bool EventSignedByOneOf(const CEventRow& event, const std::string& strPrevious,
                        const std::string& strArchiveId,
                        const std::vector<std::string>& publicKeys);
