#pragma once

#include "definitions/reference_table.h"
#include "shell/right_codes.h"

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace definitions {

inline const QString& kDesksRight = shell::right_code::kCashierDesks;
// The desk picker belongs to the cashiers: the right of the desk collections, which no other
// screen asks.

// "VEZNE": the cashier desks, numbered by the user. The number is the key collections and
// workstations hold, so it is typed only for a new desk; an empty or taken number is refused with
// a message. Deleting a desk deletes its users with it, in the same step.
ReferenceTable desksTable();
// "VEZUSR": the users of one desk (scope "VEZNO"), picked by name; a user is given once.
ReferenceTable deskUsersTable(const QList<Choice>& users);
// The users by name ("USERS": HNO, ACIK).
QList<Choice> deskUserChoices(db::Connection& connection);

// One desk as the picker lists it.
struct DeskRow {
    int VEZNO = 0;
    QString VEZNE;
    QString SERI;
    QString MAKNO;
};
QList<DeskRow> listDesks(db::Connection& connection);

inline const QString kDeskNumberMessage = QStringLiteral("DİKKAT! Vezne Numarasını Giriniz.");
inline const QString kDeskNumberTakenMessage = QStringLiteral("DİKKAT! Bu Vezne Numarası Tanımlıdır.");
inline const QString kDeskUserMessage = QStringLiteral("DİKKAT! Kullanıcıyı Seçiniz.");
inline const QString kDeskUserTwiceMessage = QStringLiteral("DİKKAT! Bu Kullanıcı Bu Vezneye Tanımlıdır.");

} // namespace definitions
