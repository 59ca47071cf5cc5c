#pragma once

#include <QString>

namespace security {

// Login passwords are kept only as salted, deliberately slow hashes (Argon2id in libsodium's
// self-describing string form, at most 127 characters), so a copy of the users table gives away
// no password and guessing one costs real time per try. Nothing here can turn a hash back into
// the password.

// A new hash of the password with a fresh random salt: hashing the same password twice gives
// two different texts, both of which verify. Throws std::runtime_error when the library cannot
// start or runs out of memory.
QString hashPassword(const QString& password);

// True exactly when the hash was made from this password. An empty or damaged hash (a row
// whose password was never set, a value written by an older program) verifies nothing.
bool verifyPassword(const QString& hash, const QString& password);

} // namespace security
