// VexloSoft — a password kept as its Argon2id hash (libsodium's crypto_pwhash_str: a random
// salt, the cost and the hash in one text). The password itself is never kept.
#pragma once

#include <string>

// The hash of strPassword; false (with the reason) when it cannot be made (memory).
bool HashPassword(const std::string& strPassword, std::string& strHash, std::string& strError);
// Whether strPassword is the one that strHash was made from; false for a malformed hash.
bool PasswordMatches(const std::string& strHash, const std::string& strPassword);
