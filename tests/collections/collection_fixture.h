/*
 * Puts a test on its own database and drives the collection windows against it. SetUp adopts the
 * connection, writes the reference rows, fills the global settings and registers the windows; the
 * free functions then add ledger lines, vouchers and collections straight by SQL. A test opens a
 * window through open(), and what that window opens in turn lands in `opened` and is handed to
 * dialogScript. Settings, registry and hooks are shared by the whole process, so TearDown has to
 * put them back.
 */
#pragma once

// The collection screen on a fresh database: the accrual tests' taxpayers, accounts and periods
// (taxpayer 1 = person 101, taxpayer 2 = person 102; account "01" without VAT, "05" with 20 %
// VAT, both charged), one late-payment rate of 2 % a month since 2020, the program's data module
// on it, the windows registered by name, the clock fixed at 10 April 2024 11:00, every message
// scripted and every window the screen opens run by a recorder instead of exec().

#include "accruals/ledger_fixture.h"
#include "collections/collection_api.h"
#include "collections/collection_screens.h"
#include "collections/tfrmgbhes.h"
#include "collections/tfrmtahsil.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace collection_fixture {

inline const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));
inline shell::Clock fixedClock()
{
    return [] { return kNow; };
}

// A ledger line of the taxpayer's voucher; the rest open.
struct Line {
    // Tests fill a Line by position, so the order of the fields matters: {5011, 40, 0, date} sets
    // HARNO, TUTAR, KDV and VTAR and leaves the rest at their defaults.
    qint64 HARNO;
    double TUTAR = 100;
    double KDV = 0;
    // Later than the fixed clock's 10 April 2024, so a line is overdue only when a test gives it
    // an earlier date.
    QDate VTAR = QDate(2024, 5, 31);
    QString YHKOD = QStringLiteral("01");
    QString YIL = QStringLiteral("2024");
    int DONEM = 1;
    // Zero marks a line that no collection has paid; deleting or cancelling a collection brings
    // the line back to it.
    qint64 THSFISNO = 0;
    qint64 ICRANO = 0;
    qint64 TAKFISNO = 0;
    qint64 ILGNO = 0;
    double GEC = 0;
};

inline void addLine(db::Connection& c, qint64 THKFISNO, const Line& l, qint64 MUKNO = 1, qint64 TEKSICNO = 101,
                    const QString& TUR = QStringLiteral("2"))
{
    // An invalid VTAR is bound as a null that still has the date type, which lets a test write a
    // line without a due date.
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, :S, :M, :H, :Y, "
           ":YIL, :D, :V, :T, :K, :G, :P, 0, 0, :I, :TK, 1, 0, 0, :IC)",
           {{"TUR", TUR}, {"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", l.HARNO}, {"Y", l.YHKOD}, {"YIL", l.YIL},
            {"D", l.DONEM}, {"V", l.VTAR.isValid() ? QVariant(l.VTAR) : QVariant(QMetaType(QMetaType::QDate))},
            {"T", l.TUTAR}, {"K", l.KDV}, {"G", l.GEC}, {"P", l.THSFISNO}, {"I", l.ILGNO}, {"TK", l.TAKFISNO},
            {"IC", l.ICRANO}});
}

// An accrual voucher of the taxpayer with its lines; the header totals them.
inline void addVoucher(db::Connection& c, qint64 THKFISNO, const QString& THSDUR, const QList<Line>& lines,
                       const QDate& TARIH = QDate(2024, 1, 10), qint64 MUKNO = 1, qint64 TEKSICNO = 101)
{
    // Two lines of 100 and 200 without VAT give a header of 300. GEC stays out of the sum.
    double total = 0;
    for (const Line& l : lines) {
        addLine(c, THKFISNO, l, MUKNO, TEKSICNO);
        total += l.TUTAR + l.KDV;
    }
    // The header's TUR is the literal '2', the same as addLine's default, so header and lines
    // carry the same key.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO) "
           "VALUES ('2', :F, :S, :M, :TR, :D, 'MEMUR', :A, :T, '2', 1, 0)",
           {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"TR", TARIH}, {"D", THSDUR},
            {"A", QStringLiteral("FİŞ %1").arg(THKFISNO)}, {"T", total}});
}

// Writes the header alone, with amount 0. To have it pay a line, give that Line the same THSFISNO.
inline void addCollection(db::Connection& c, qint64 THSFISNO, const QString& THSTUR, const QString& VEZ,
                          const QString& ODTUR = QStringLiteral("N"), qint64 MAKNO = 4501, qint64 BELGENO = 0)
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, "
           "MAKNO, BELGENO, THSTUR, VEZ, IRSNO) VALUES ('2', :F, 101, 1, '2024-03-01', :O, 'VEZNEDAR', 'ESKİ TAHSİLAT', "
           "3, 'B', 1, 0, :MK, :BN, :TT, :VZ, 0)",
           {{"F", THSFISNO}, {"O", ODTUR}, {"MK", MAKNO}, {"BN", BELGENO}, {"TT", THSTUR}, {"VZ", VEZ}});
}

inline int scratchRows(db::Connection& c, qint64 scratchNo)
{
    // Both tables are added up, so 0 proves that neither holds a row under this number.
    return c.scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:U", {{"U", scratchNo}}).toInt() +
           c.scalar("SELECT COUNT(*) FROM GECTHS WHERE USRNO=:U", {{"U", scratchNo}}).toInt();
}

inline void pressKey(QWidget& w, int key)
{
    // sendEvent delivers at once and does not take the event over, so it may live on the stack and
    // the test can check the result on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

class CollectionScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        // Comes before the first c(), which returns the connection adopted here.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        ledger_fixture::addReferenceRows(c());
        c().exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2)");
        auto& gs = shell::globalSettings();
        // Copied before the first change below, so TearDown restores the true earlier values.
        savedRegistry = gs.registry;
        gs.registry.YIL = ledger_fixture::kWorkingYear;
        gs.registry.VEZNO = 3;
        gs.registry.SERI = "A";
        gs.ETANIM.THS = "VEZNEDAR";
        gs.ETANIM.THSACK = "EMLAK TAHSİLATI";
        gs.ETANIM.GBHES = "H";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        collections::registerCollectionScreens(gs, dm, *store);
        collections::setCollectionDialogRunner([this](shell::ZForm& w) {
            // The name is recorded before the script runs, so a script already finds its own
            // window in `opened`. Without a script the window returns at once, never shown.
            opened << w.objectName();
            if (dialogScript) dialogScript(w);
        });
    }
    void TearDown() override
    {
        // The runner captured this fixture and must not outlive it.
        collections::setCollectionDialogRunner({});
        collections::setCollectionSave({});
        // The windows were registered with dm and store, both members of the fixture, so they are
        // destroyed while these still exist.
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    // Asks dm on each call, so after a test adopts another connection c() leads to the new one.
    db::Connection& c() { return dm.main(); }

    collections::TFRMTAHSIL& screen()
    {
        auto* s = dynamic_cast<collections::TFRMTAHSIL*>(shell::ScreenRegistry::instance().screen("TFRMTAHSIL"));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    collections::TFRMGBHES& dialog()
    {
        auto* s = dynamic_cast<collections::TFRMGBHES*>(shell::ScreenRegistry::instance().screen("TFRMGBHES"));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Opens the screen: a new voucher dated `date` (mode 0) or the change of `THSFISNO`.
    collections::TFRMTAHSIL& open(int mode = 0, qint64 THSFISNO = 0, const QDate& date = kNow.date(),
                                  qint64 MUKNO = 1, qint64 TEKSICNO = 101)
    {
        auto& w = screen();
        // Set before open(), so the opening already runs on the fixed time.
        w.clock = fixedClock();
        // Mode 1 means Change, any other number New. The voucher's time is 09:00 and the clock's
        // 11:00, so the two can be told apart.
        w.open({mode == 1 ? collections::CollectionMode::Change : collections::CollectionMode::New, MUKNO, TEKSICNO,
                THSFISNO, QDateTime(date, QTime(9, 0))});
        w.show();
        return w;
    }
    // Logins on, user 1 holding these letters (G K D S) of each code given.
    void loginWith(const QList<std::pair<int, QString>>& rights)
    {
        // Each call replaces the rights of the call before, so a test can log in several times
        // with different letters.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        for (const auto& [code, letters] : rights)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, :G, :K, :D, :S)",
                     {{"C", code}, {"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)},
                      {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        // Last, once the rights rows and UDUR are in place.
        gs.completeLogin(c(), 1, "ZEMO");
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the settings file is finished before its
    // folder is removed.
    std::unique_ptr<QSettings> store;
    QStringList opened;
    std::function<void(shell::ZForm&)> dialogScript;
};

} // namespace collection_fixture
