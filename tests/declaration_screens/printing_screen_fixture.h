#pragma once

// The declarations the printing-screen tests list and print, in the town of the form tests
// (periods 2018-2021 and 2022-2025, revaluation percents 5 for 2021, 10 for 2022, 20 for 2023,
// taxpayer 1 AHMET YILMAZ with registry number 101, taxpayer 2 an organisation).
//
// Taxpayer 1: building 11 (Ada "12'A", Parsel "5", Sayfa "S1", Cilt "C1") declared 2022, 2023
// and 2024; building 12 (Ada "12B", Parsel "7", Sayfa "S2", Cilt "C2") 2024; plot 21 (Ada "30",
// Parsel "5") 2023 and 2024; field land 31 (Ada "12C", a closed property) 2024. Taxpayer 2:
// building 41 in 2024. Every row starts unmarked.

#include "form_fixture.h"

#include <QStringList>

namespace printing_fixture {

using form_fixture::Columns;

inline void addListedDeclarations(db::Connection& c)
{
    const Columns b11 = {{"ADA", "12'A"}, {"PARSEL", "5"}, {"SAYFA", "S1"}, {"CILT", "C1"}, {"MKOD", 1},
                         {"CKOD", 10}};
    const Columns b12 = {{"ADA", "12B"}, {"PARSEL", "7"}, {"SAYFA", "S2"}, {"CILT", "C2"}, {"MKOD", 1}, {"CKOD", 11}};
    const Columns p21 = {{"ADA", "30"}, {"PARSEL", "5"}, {"MKOD", 1}, {"CKOD", 10}};
    const Columns f31 = {{"ADA", "12C"}, {"PARSEL", "9"}, {"ACKOD", 1}};
    form_fixture::addProperty(c, "1", 11, b11);
    form_fixture::addProperty(c, "1", 12, b12);
    form_fixture::addProperty(c, "2", 21, p21);
    Columns closed = f31;
    closed.insert("KAPALI", "E");
    form_fixture::addProperty(c, "3", 31, closed);
    form_fixture::addProperty(c, "1", 41, {{"MUKNO", 2}});
    Columns declared11 = b11;
    declared11.insert("APT", "GÜL APT.");
    for (int year : {2022, 2023, 2024}) form_fixture::addDeclaration(c, "1", 11, year, declared11);
    form_fixture::addDeclaration(c, "1", 12, 2024, b12);
    for (int year : {2023, 2024}) form_fixture::addDeclaration(c, "2", 21, year, p21);
    form_fixture::addDeclaration(c, "3", 31, 2024, f31);
    Columns other = {{"MUKNO", 2}};
    form_fixture::addDeclaration(c, "1", 41, 2024, other);
    c.exec("UPDATE BEYAN SET YZDUR='0'");
}

// The marks of a taxpayer's declaration rows, "number/year:mark" by number and year.
inline QStringList declarationMarks(db::Connection& c, qint64 MUKNO = 1)
{
    QStringList out;
    auto q = c.prepare("SELECT EMHARNO, YIL, YZDUR FROM BEYAN WHERE MUKNO=:MK ORDER BY EMHARNO, YIL, BHARNO");
    q.bind("MK", MUKNO).exec();
    while (q.next()) out << q.value(0).toString() + "/" + q.value(1).toString() + ":" + q.value(2).toString();
    return out;
}

// The same list with every row marked or unmarked.
inline QStringList allMarks(db::Connection& c, const QString& mark, qint64 MUKNO = 1)
{
    QStringList out;
    for (QString m : declarationMarks(c, MUKNO)) {
        m.chop(1);
        out << m + mark;
    }
    return out;
}

} // namespace printing_fixture
