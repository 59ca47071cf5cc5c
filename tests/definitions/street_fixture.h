#pragma once

// What the tests of the neighbourhoods, streets and their values share: small rows of the
// tables they read and write, put straight into a fresh database.

#include "common/money.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <string>

namespace street_test {

inline std::string str(const QString& s)
{
    return s.toStdString();
}

inline int count(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    return c.scalar(sql, params).toInt();
}

// The first column of every row of a statement, as text, joined by ",".
inline QString joined(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    return values.join(',');
}

inline void neighbourhood(db::Connection& c, int mkod, const QString& name, const QString& tur = "2",
                          const QString& ytur = "M")
{
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES (:T, :M, :A, :Y)",
           {{"T", tur}, {"M", mkod}, {"A", name}, {"Y", ytur}});
}

inline void street(db::Connection& c, int mkod, int ckod, const QString& name, const QString& value,
                   const QString& tur = "2")
{
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES (:T, :C, :M, :A, :D)",
           {{"T", tur}, {"C", ckod}, {"M", mkod}, {"A", name}, {"D", Money::parse(value)->toVariant()}});
}

inline void yearValue(db::Connection& c, int year, int mkod, int ckod, const QString& value)
{
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES (:Y, :M, :C, :D)",
           {{"Y", QString::number(year)}, {"M", mkod}, {"C", ckod}, {"D", Money::parse(value)->toVariant()}});
}

inline void rate(db::Connection& c, int year, const QString& percent)
{
    c.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES (:Y, :O)",
           {{"Y", QString::number(year)}, {"O", Money::parse(percent)->toVariant()}});
}

// A building plot of taxpayer 1 on the street, numbered `emharno`.
inline void property(db::Connection& c, int emharno, int mkod, int ckod)
{
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC) "
           "VALUES (1, '2', :E, 'H', :M, :C, 100)",
           {{"E", emharno}, {"M", mkod}, {"C", ckod}});
}

// A declaration row of taxpayer 1 naming the street.
inline void declaration(db::Connection& c, int bharno, int mkod, int ckod)
{
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, MKOD, CKOD) VALUES (1, :B, :M, :C)",
           {{"B", bharno}, {"M", mkod}, {"C", ckod}});
}

// The value of a street as text with four decimals ("-" when there is no such street).
inline QString streetValue(db::Connection& c, int mkod, int ckod, const QString& tur = "2")
{
    const QVariant v = c.scalar("SELECT DEGER FROM CADDE WHERE TUR=:T AND MKOD=:M AND CKOD=:C",
                                {{"T", tur}, {"M", mkod}, {"C", ckod}});
    return v.isValid() ? Money::fromVariant(v).toPlain(4) : QStringLiteral("-");
}

// The value of a street in a year as text with four decimals ("-" when there is no row).
inline QString valueOfYear(db::Connection& c, int year, int mkod, int ckod)
{
    const QVariant v = c.scalar("SELECT DEGER FROM CDEGER WHERE YIL=:Y AND MKOD=:M AND CKOD=:C",
                                {{"Y", QString::number(year)}, {"M", mkod}, {"C", ckod}});
    return v.isValid() ? Money::fromVariant(v).toPlain(4) : QStringLiteral("-");
}

} // namespace street_test
