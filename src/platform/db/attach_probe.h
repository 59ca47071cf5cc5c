#pragma once

#include "platform/db/connection_params.h"

#include <QString>

namespace db {

// Why a Firebird database could not be attached, as far as the program acts on it: a missing
// file may be created, a refused login or an unreachable server is the settings' fault.
enum class AttachFailure {
    None,               // it attached (and was detached again)
    Missing,            // the engine found no file at the path
    LoginRefused,       // the server refused the user name or the password
    ServerUnreachable,  // no server answered at the host and port
    Other,              // anything else (a damaged file, no right to read it, ...)
};

struct AttachProbe {
    AttachFailure failure = AttachFailure::None;
    QString engineText;   // the engine's own words, for the log; never shown to the user
};

// Attaches to the database the parameters name and detaches at once, telling the failure by
// the engine's status codes rather than by its text. Never throws.
AttachProbe probeFirebirdAttach(const ConnectionParams& params);

} // namespace db
