#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer: the text carries what the program was doing and the
// driver's own message, so the user sees why a unit of work was rolled back.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

} // namespace db
