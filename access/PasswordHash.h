// VexloSoft — a password kept as its Argon2id hash (libsodium's crypto_pwhash_str: a random
// salt, the cost and the hash in one text). The password itself is never kept.
#pragma once

#include <string>

// The hash of strPassword; false (with the reason) when it cannot be made (memory).
bool HashPassword(const std::string& strPassword, std::string& strHash, std::string& strError);
// Whether strPassword is the one that strHash was made from; false for a malformed hash.
bool PasswordMatches(const std::string& strHash, const std::string& strPassword);
// The same derivation as PasswordMatches, against the hash of a password that nobody knows, made
// at the cost that HashPassword uses: an unknown id costs what a wrong password costs.
void MatchesNoPassword(const std::string& strPassword);
