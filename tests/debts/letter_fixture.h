#pragma once

// What the service-of-notice tests build on (the notice fixture's people, accounts and rate, at
// 20.03.2024 11:00), with cut-off date 20.03.2024:
//  taxpayer 10 (AHMET YILMAZ, 201), voucher 1 of 10.01.2024:
//    H1 01 2024/2 100 due 29.02.2024; H2 02 2023/1 200 + 40 VAT due 31.05.2023;
//    H3 01 2024/1 500 due 21.03.2024 (a day after the cut-off); H4 01 2024/1 50 without a due date
//    and with an empty TAKFISNO; H5 01 2024/3 30 in plan 7; and a paid 900
//  taxpayer 20 (ÇINAR LTD, 202): only a plan line, 300 due 31.01.2024
//  taxpayer 30 (AYŞE DEMİR, 203): 80 on account 03 (no charge) due 15.02.2024
// Taxpayer 10's own person 201 lives in district 5 of province 34; 203 has no district.

#include "notice_fixture.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QProcess>
#include <QString>

namespace letter_fixture {

using namespace notice_fixture;

inline const QDate kCutOff(2024, 3, 20);

inline void setPlan(db::Connection& c, qint64 HARNO, const QVariant& TAKFISNO)
{
    c.exec("UPDATE THKTHS SET TAKFISNO=:P WHERE HARNO=:H", {{"P", TAKFISNO}, {"H", HARNO}});
}

inline void build(db::Connection& c)
{
    addPeople(c);
    c.exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=201");
    c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('34', 'İSTANBUL')");
    c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('34', 5, 'KADIKÖY')");
    c.exec("UPDATE ADRES SET EIL='34', EILCE=5 WHERE TEKSICNO=201");
    c.exec("UPDATE ADRES SET EIL='34' WHERE TEKSICNO=203");
    addTaxpayer(c, 10, 201);
    addTaxpayer(c, 20, 202);
    addTaxpayer(c, 30, 203);
    addVoucher(c, 1, 201, 10, {2024, 1, 10});
    addLine(c, 201, 10, {1, 1, "01", "2024", 2, {2024, 2, 29}, 100, 0});
    addLine(c, 201, 10, {1, 2, "02", "2023", 1, {2023, 5, 31}, 200, 40});
    addLine(c, 201, 10, {1, 3, "01", "2024", 1, {2024, 3, 21}, 500, 0});
    addLine(c, 201, 10, {1, 4, "01", "2024", 1, QDate(), 50, 0});
    addLine(c, 201, 10, {1, 5, "01", "2024", 3, {2024, 1, 31}, 30, 0});
    addLine(c, 201, 10, {1, 6, "01", "2024", 1, {2024, 1, 31}, 900, 0, 12});
    setPlan(c, 1, 0);
    setPlan(c, 2, 0);
    setPlan(c, 3, 0);
    setPlan(c, 4, QVariant(QMetaType(QMetaType::Int)));
    setPlan(c, 5, 7);
    addVoucher(c, 2, 202, 20, {2024, 1, 5});
    addLine(c, 202, 20, {2, 7, "01", "2024", 1, {2024, 1, 31}, 300, 0});
    setPlan(c, 7, 7);
    addVoucher(c, 3, 203, 30, {2024, 1, 5});
    addLine(c, 203, 30, {3, 8, "03", "2024", 1, {2024, 2, 15}, 80, 0});
}

// The text of a PDF file as pdftotext reads it (layout kept); empty when it fails.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace letter_fixture
