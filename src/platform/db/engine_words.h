#pragma once

#include "platform/db/db_error.h"

#include <QString>

#include <exception>

namespace db {

// What a failure says in the engine's or the library's own words, for the log only (the clerk is
// shown a Turkish message): a database error's detail and message, else the exception's text.
inline QString engineWords(const std::exception& e)
{
    if (const auto* dbError = dynamic_cast<const DbError*>(&e))
        return dbError->detail() + QLatin1Char(' ') + dbError->message();
    return QString::fromUtf8(e.what());
}

} // namespace db
