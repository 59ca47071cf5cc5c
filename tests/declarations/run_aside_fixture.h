#pragma once

// What the tests of the run window's long work aside (its valuation pass and its F5 save) share:
// a holder of many buildings declared across several years, and the rows the work may write.

#include "declaration_save_fixture.h"

#include "platform/db/connection.h"
#include "support/attachments.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QStringList>
#include <QTableWidget>
#include <QThread>

namespace run_aside {

inline constexpr int kBuildings = 600;
inline constexpr int kPlots = 60;
inline constexpr int kGeneralYear = 2022;   // the period 2022-2025: the run offers "Tüm Yıllar" there

// Taxpayer 1 holds many buildings of several sizes and plots; every third building was declared
// in 2021 (what 2022 revalues), every fifth in 2022 itself (the 2022 pass leaves it out) and
// every fourth in 2023 (what 2024 carries on).
inline void addHolder(db::Connection& c)
{
    c.exec("UPDATE ETANIM SET ZY=NULL");   // no late-declaration penalty lines
    db::Transaction unit(c);
    for (int i = 1; i <= kBuildings; ++i) {
        valuation_fixture::addProperty(c, "1", i, {{"HBYUZ", 60 + i % 140}, {"HESM2", 20 + i % 50}});
        const Money value = Money::fromUnits(qint64(50000 + 37 * i) * Money::kUnitsPerLira);
        if (i % 3 == 0)
            valuation_fixture::addDeclaration(c, "1", i, 2021, {{"BEYAN", value.toVariant()}, {"VERMAT", value.toVariant()}});
        if (i % 5 == 0)
            valuation_fixture::addDeclaration(c, "1", i, 2022, {{"BEYAN", value.toVariant()}, {"VERMAT", value.toVariant()}});
        if (i % 4 == 0)
            valuation_fixture::addDeclaration(c, "1", i, 2023, {{"BEYAN", value.toVariant()}, {"VERMAT", value.toVariant()}});
    }
    for (int i = 1; i <= kPlots; ++i) valuation_fixture::addProperty(c, "2", 10000 + i, {{"YUZOLC", 100 + i}});
    unit.commit();
}

// Every row of the scratch tables and of the declarations and vouchers, as text.
inline QStringList everyRow(db::Connection& c)
{
    QStringList rows;
    for (const char* sql : {"SELECT * FROM GECBEY ORDER BY KAYNO, EMTUR, EMHARNO", "SELECT * FROM GECTHK ORDER BY USRNO, KAYNO",
                            "SELECT * FROM BEYAN ORDER BY BHARNO", "SELECT * FROM TAHAK ORDER BY TUR, THKFISNO",
                            "SELECT * FROM THKTHS ORDER BY TUR, HARNO"}) {
        auto q = c.prepare(QString::fromLatin1(sql));
        q.exec();
        const int columns = q.raw().record().count();
        while (q.next()) {
            QStringList cells{QString::fromLatin1(sql).section(' ', 3, 3)};
            for (int i = 0; i < columns; ++i) cells << q.value(i).toString();
            rows << cells.join('|');
        }
    }
    return rows;
}

using testing_support::attachmentsBesidesMine;
using testing_support::attachmentsComeBackTo;

// The properties of the grid, as the window shows them (number and shown cells).
inline QStringList shownRows(const QTableWidget* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells{QString::number(grid->item(r, 0)->data(Qt::UserRole).toLongLong())};
        for (int k = 0; k < grid->columnCount(); ++k) cells << grid->item(r, k)->text();
        rows << cells.join('|');
    }
    return rows;
}

} // namespace run_aside
