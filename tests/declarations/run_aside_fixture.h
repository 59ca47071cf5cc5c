#pragma once

// What the tests of the run window's long work aside (its valuation pass and its F5 save) share:
// a holder of many buildings declared across several years, the rows the work may write, a hold
// of the work on its thread, and the run window over the holder on a fresh database or on the
// loopback server.

#include "declaration_save_fixture.h"

#include "declarations/tfrmbeyanhes1.h"
#include "platform/db/connection.h"
#include "platform/db/failures.h"
#include "platform/progress/progress_window.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/attachments.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlRecord>
#include <QStringList>
#include <QTableWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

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

// Work aside held on its own thread at one point until the test lets it go (or, whatever the
// window does, half a minute): a stop comes there on a machine of any speed, and a stopped work's
// unit stands there as long as the test wants.
struct Hold {
    std::atomic<bool> reached{false};
    std::atomic<bool> letGo{false};
    // Called on the work's thread where it is to be held.
    void here()
    {
        reached = true;
        for (int i = 0; i < 3000 && !letGo.load(); ++i) QThread::msleep(10);
    }
};

enum class Where { FreshDatabase, LoopbackServer };

inline std::string whereName(const ::testing::TestParamInfo<Where>& info)
{
    return info.param == Where::FreshDatabase ? "FreshDatabase" : "LoopbackServer";
}

inline constexpr int kOpeningRows = kBuildings + kPlots;   // the opening's rows (2024), every one selected

// The run window over the holder (taxpayer 1, the fixed clock), on a fresh database or as desk A of
// two on the loopback server. A fixture calls begin in its SetUp and end in its TearDown.
class RunWindow {
protected:
    // The database with the save's town and the holder, and the window made (not shown); false
    // when there is no test server for the loopback case (the fixture then skips).
    bool begin(Where where, const QString& deskName)
    {
        testing_support::ensureQApplication();
        lockWait = db::lockTimeoutSeconds();
        if (where == Where::LoopbackServer) {
            if (!desks.open(deskName)) return false;
            dm.adoptMainConnection(desks.handOverA());
        } else {
            dm.adoptMainConnection(testing_support::openFreshDatabase());
        }
        save_fixture::addSaveReferenceRows(dm.main());
        addHolder(dm.main());
        settings = run_fixture::settingsOf(dm.main());
        w = std::make_unique<declarations::TFRMBEYANHES1>(dm, settings);
        w->clock = run_fixture::fixedClock();
        w->InputTaxpayerNo = 1;
        return true;
    }
    // The window shown, its opening's pass let run to its end: the working year with every row.
    void showWindow()
    {
        {
            progress::ScriptedProgress goOn([](const QString&, qint64, qint64) { return true; });
            w->show();
        }
        ASSERT_NE(w->run(), nullptr);
        ASSERT_EQ(w->run()->taxYear(), 2024);
        ASSERT_EQ(w->run()->rows().size(), kOpeningRows);
    }
    // Held work let go, the lock time-out as it was, the window closed with F6.
    void end()
    {
        for (const std::shared_ptr<Hold>& h : holds)
            if (h) h->letGo = true;
        db::setLockTimeoutSeconds(lockWait);
        if (w && w->isVisible()) w->BitBtn5->click();
        w.reset();
    }
    // A hold that end() lets go whatever the test did.
    std::shared_ptr<Hold> newHold()
    {
        holds.push_back(std::make_shared<Hold>());
        return holds.back();
    }

    void pressF5()
    {
        messages.answer(true);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }
    int count(const char* sql) { return dm.main().scalar(QString::fromLatin1(sql)).toInt(); }

    // The pass of `year` run in-line on the window's connection, by a run of its own.
    struct InLine {
        QList<declarations::RunPropertyRow> rows;
        declarations::AccrualGrid grid;
        declarations::AllYearsChoice choice = declarations::AllYearsChoice::Hidden;
    };
    InLine inLine(int year)
    {
        declarations::DeclarationRun run(dm.main(), settings, 1, run_fixture::fixedClock());
        run.open();
        if (year != run.taxYear()) run.prepareYear(year);
        InLine out{run.rows(), run.grid(), run.allYearsChoice()};
        run.close();
        return out;
    }

    testing_support::TwoDesks desks;   // before the data module, which closes desk A's connection
    shell::TDM dm;
    shell::GlobalSettings settings;
    std::unique_ptr<declarations::TFRMBEYANHES1> w;
    shell::ScriptedMessages messages;
    std::vector<std::shared_ptr<Hold>> holds;
    int lockWait = 0;   // as it was before the desks
};

} // namespace run_aside
