/*
 * Starts a unit with its tables already locked. On Firebird the reservation is encoded as bytes
 * and left in a thread-local pointer while the Transaction base starts; on the other engines lock
 * statements run right after the start. Base order matters: ReservationArm is built before
 * Transaction, and if the start throws, its destructor still clears the pointer.
 */
#include "platform/db/reserved_unit.h"

#include "platform/db/db_error.h"

#include <ibase.h>

namespace db {

namespace detail {
extern thread_local const std::vector<char>* pendingReservation;

namespace {

void checkName(const QString& table)
{
    // Names go unquoted into the lock statements, so they are checked before any text is built.
    if (!isValidGeneratorName(table)) throw DbError("Geçersiz tablo adı: \"" + table + "\"");
}

// The engine's parameters reserving the tables: each name follows its kind, its mode after it.
std::vector<char> reservationParameters(const Reservation& reservation)
{
    // A protected read of KASA gives isc_tpb_lock_read, 4, the letters K A S A, then
    // isc_tpb_protected.
    std::vector<char> tpb;
    const auto add = [&tpb](const QStringList& tables, char kind) {
        for (const QString& table : tables) {
            checkName(table);
            const QByteArray name = table.toLatin1();
            tpb.push_back(kind);
            tpb.push_back(char(name.size()));
            tpb.insert(tpb.end(), name.begin(), name.end());
            tpb.push_back(isc_tpb_protected);
        }
    };
    add(reservation.protectedRead, isc_tpb_lock_read);
    add(reservation.protectedWrite, isc_tpb_lock_write);
    return tpb;
}

// The other engines take the tables' locks as the unit's first statements.
QStringList tableLockStatements(DbType type, const Reservation& reservation)
{
    QStringList sql;
    // On SQL Server, WHERE 1=0 matches no row, yet TABLOCK takes the table's lock and HOLDLOCK
    // keeps it until the transaction ends.
    const auto add = [&](const QStringList& tables, bool write) {
        for (const QString& table : tables) {
            checkName(table);
            if (type == DbType::Oracle)
                sql << "LOCK TABLE " + table + (write ? " IN SHARE ROW EXCLUSIVE MODE" : " IN SHARE MODE");
            else
                sql << "SELECT COUNT(*) FROM " + table +
                           (write ? " WITH (UPDLOCK, TABLOCK, HOLDLOCK) WHERE 1=0" : " WITH (TABLOCK, HOLDLOCK) WHERE 1=0");
        }
    };
    add(reservation.protectedRead, false);
    add(reservation.protectedWrite, true);
    return sql;
}

} // namespace

ReservationArm::ReservationArm(Connection& connection, const Reservation& reservation)
{
    if (connection.inTransaction())
        throw DbError("Tablolar ayrılarak başlayan işlem açık bir işlemin içinde başlatılamaz.");
    if (connection.type() != DbType::Firebird) return;
    parameters_ = reservationParameters(reservation);
    // Points into this object, so it must be cleared before parameters_ is destroyed.
    pendingReservation = &parameters_;
    armed_ = true;
}

ReservationArm::~ReservationArm()
{
    disarm();
}

void ReservationArm::disarm()
{
    // Cleared by the arm that set it, so an unarmed one leaves the pointer alone.
    if (armed_) pendingReservation = nullptr;
    armed_ = false;
}

} // namespace detail

ReservedUnit::ReservedUnit(Connection& connection, const Reservation& reservation)
    : detail::ReservationArm(connection, reservation), Transaction(connection)
{
    // The unit has started with the reservation; a later start on this thread takes none.
    disarm();
    if (connection.type() != DbType::Firebird)
        for (const QString& sql : detail::tableLockStatements(connection.type(), reservation)) connection.exec(sql);
}

} // namespace db
