/*
 * Keeps a taxpayer's deposit as movements in EMANET and sums the balance from those rows at each
 * reading. For a change, lockDepositBalance reads and locks them, depositFateOnChange turns the
 * balance into a decision, and updateDepositUse or removeDeposits can carry it out. Nothing here
 * commits, so the lock and the writes belong in one transaction of the caller.
 */
#include "collections/collection_deposits.h"
#include "common/codes.h"

#include "collections/collection_codes.h"
#include "platform/db/connection.h"

namespace collections {

namespace {

Money sumOf(db::Connection& c, qint64 MUKNO, const QString& ISTUR)
{
    // Summed row by row as money: a SUM over the floating column could drift by a ten-thousandth.
    auto q = c.prepare("SELECT TUTAR FROM EMANET WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:M AND ISTUR=:I");
    q.bind("M", MUKNO).bind("I", ISTUR).exec();
    Money sum;
    while (q.next()) sum += Money::fromVariant(q.value(0));
    return sum;
}

// The deposit movements of one save: the number draw and the insert, each prepared once.
class Movements {
public:
    explicit Movements(db::Connection& c)
        : numbers_(c, kDepositNumbers),
          insert_(c.prepare("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO,"
                            " ACIK, TUTAR) VALUES ('2', :S, :H, :M, :TR, :BN, :I, :G, :IL, :A, :T)"))
    {
    }
    void insert(const DepositVoucher& v, const QString& ISTUR, const QString& ACIK, Money amount);

private:
    db::GeneratorDraw numbers_;
    db::Query insert_;
};

void Movements::insert(const DepositVoucher& v, const QString& ISTUR, const QString& ACIK, Money amount)
{
    const qint64 HARNO = numbers_.next();
    db::Query& insert = insert_;
    // ILGNO takes the voucher's THSFISNO; with TEKSICNO and MUKNO it is the key by which the later
    // update and delete find these rows. ACIK is cut to 100 characters.
    insert.bind({{"S", v.TEKSICNO}, {"H", HARNO}, {"M", v.MUKNO}, {"TR", v.TARIH}, {"BN", v.number}, {"I", ISTUR},
                 {"G", v.ODTUR}, {"IL", v.THSFISNO}, {"A", ACIK.left(100)}, {"T", amount.toVariant()}});
    insert.exec();
}

} // namespace

bool mayUseDeposit(const QString& ODTUR)
{
    return paymentTypeIndex(ODTUR) >= 0 && !keepsReceiptNumber(ODTUR);
}

bool mayUseDeposit(int paymentIndex)
{
    return mayUseDeposit(paymentTypeLetter(paymentIndex));
}

DepositFate depositFateOnChange(const QString& ODTUR, const DepositBalance& balance)
{
    if (!balance.ownMovements()) return DepositFate::None;
    if (mayUseDeposit(ODTUR)) return DepositFate::Follow;
    // Say the voucher put in 100 and used 80, and another used the remaining 20: others is -20, so
    // taking these rows back is refused. With others at 0 or more they can go.
    return balance.spentElsewhere() ? DepositFate::Refused : DepositFate::TakeBack;
}

Money previousDeposits(db::Connection& c, qint64 MUKNO)
{
    return sumOf(c, MUKNO, kDepositIn) - sumOf(c, MUKNO, kDepositUsed);
}

DepositBalance lockDepositBalance(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO)
{
    // Row by row as money, each row locked as it is read: a desk that spends the same deposit
    // waits here until this unit ends and then reads what it left.
    auto q = c.prepare("SELECT TEKSICNO, ILGNO, ISTUR, TUTAR FROM EMANET WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:M" +
                       c.dialect().lockSuffix());
    q.bind("M", MUKNO).exec();
    DepositBalance b;
    while (q.next()) {
        // A new voucher passes 0, and a null ILGNO also reads as 0; without the test above 0 such
        // rows could count as its own.
        const bool own = THSFISNO > 0 && q.value(0).toLongLong() == TEKSICNO && q.value(1).toLongLong() == THSFISNO;
        const bool in = q.value(2).toString().trimmed() == kDepositIn;
        const bool used = q.value(2).toString().trimmed() == kDepositUsed;
        const Money amount = Money::fromVariant(q.value(3));
        if (own) {
            if (in) b.ownIn += amount;
            if (used) b.ownUsed += amount;
        } else {
            if (in) b.others += amount;
            if (used) b.others -= amount;
        }
    }
    return b;
}

int writeDeposits(db::Connection& c, const DepositVoucher& v, const DepositEntry& entry)
{
    int rows = 0;
    Movements movements(c);
    // With 50 on deposit, 100 sent and a voucher of 120, this writes E 100 and K 120, leaving 30.
    // With nothing sent, only the K row is written.
    if (entry.sent > Money()) {
        movements.insert(v, kDepositIn, entry.ACIK, entry.sent);
        ++rows;
    }
    movements.insert(v, kDepositUsed, entry.ACIK, v.total);
    return rows + 1;
}

int removeDeposits(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO)
{
    // The E and K rows go together, so money sent with the voucher leaves the balance too.
    return c.exec("DELETE FROM EMANET WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M AND ILGNO=:F",
                  {{"S", TEKSICNO}, {"M", MUKNO}, {"F", THSFISNO}});
}

int updateDepositUse(db::Connection& c, const DepositVoucher& v)
{
    // Only the K amount follows the new total; the E row keeps the amount that was sent.
    c.exec("UPDATE EMANET SET TUTAR=:T WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M AND ILGNO=:F AND ISTUR='K'",
           {{"T", v.total.toVariant()}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"F", v.THSFISNO}});
    // This statement covers the K row as well, so its count alone is returned and no row is
    // counted twice.
    return c.exec("UPDATE EMANET SET GONTUR=:G, BELGENO=:BN WHERE TUR=" ZERPA_OWN_TUR
                  " AND TEKSICNO=:S AND MUKNO=:M AND ILGNO=:F",
                  {{"G", v.ODTUR}, {"BN", v.number}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"F", v.THSFISNO}});
}

} // namespace collections
