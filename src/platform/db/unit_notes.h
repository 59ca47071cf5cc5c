#pragma once

#include <QSet>
#include <QString>

namespace db {

class Connection;

// What a rule has noted in the unit open on `connection`, under a topic of its own (the codes it
// has already asked about there): kept until the unit ends (committed, rolled back, or the
// connection closed), so a rule asked many times a unit pays once, without asking the server which
// unit it is in. Outside a unit it is empty at every call, as nothing noted there outlives the
// statement. Only the connection's own thread uses what it returns.
QSet<QString>& unitNotes(Connection& connection, const QString& topic);

} // namespace db
