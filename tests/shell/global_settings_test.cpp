// The global settings: the workstation's stored values with their defaults, widths and the
// lists written at start and at close; the settings row, the declaration period, the province
// and district names and the logo from the database; the period check; the officer names.

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/global_settings_commands.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using shell::GlobalSettings;
using shell::PeriodCheck;

// Handed to the start as the current date, so the default working year is "2024" whatever the
// clock says. The tests that expect a defaulted YIL depend on this year.
const QDate kToday(2024, 3, 20);
// Given to the start as the proposed database folder. On a first start it reaches registry.YOL in
// memory but not the store.
const QString kDefaultFolder = "/home/clerk/.local/share/ZEMO/ZERPA/DATA";

// A settings file in a temporary folder that goes away with the Store. open() makes a new
// QSettings on that file, and a QSettings writes its pending changes when it is destroyed, so an
// inner block that ends before the next open() plays the part of a program run. Declare the Store
// before the QSettings taken from it, so that the settings are written out before the folder is
// removed.
struct Store {
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/ZERPA.ini"; }
    std::unique_ptr<QSettings> open() const { return std::make_unique<QSettings>(path(), QSettings::IniFormat); }
};

QSet<QString> keysOf(QSettings& s)
{
    // The list is kept in a variable because begin() and end() must belong to the same list; two
    // calls of allKeys() would give iterators of two different temporaries.
    const QStringList keys = s.allKeys();
    return QSet<QString>(keys.begin(), keys.end());
}

QSet<QString> setOf(const QStringList& list)
{
    // A set drops order and repeats, so comparing two sets does not notice a name listed twice.
    // The first test therefore checks the size of the start list as well.
    return QSet<QString>(list.begin(), list.end());
}

// Converts to UTF-8 text so that a failed comparison prints readable words. A null and an empty
// QString both become "", so comparisons made through it do not tell them apart.
std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

// Starts on a file that does not exist yet, then opens the store again and compares what was
// written with the defaults. The last part checks that the same defaults are held in memory.
TEST(GlobalSettingsStore, AnEmptyStoreIsFilledWithEveryDefaultAtStart)
{
    Store store;
    GlobalSettings gs;
    {
        auto s = store.open();
        gs.readRegistryAtStart(*s, kToday, kDefaultFolder);
    }
    EXPECT_TRUE(gs.firstStart());

    struct Expected {
        const char* name;
        QString value;
    };
    const Expected expected[] = {
        {"YIL", "2024"}, {"SRV", ""}, {"VT", "1"}, {"ChSet", ""}, {"BFORM", ""},
        {"MUKFRM", "0"}, {"BEYFRM", "0"}, {"YAPFRM", "0"}, {"THKFRM", "0"}, {"THSFRM", "0"},
        {"ARATUR", "U"}, {"ARASEK", "H"}, {"ARAABN", "0"}, {"ARASIC", "0"}, {"VEZNO", "0"},
        {"NVIYOL", ""}, {"SORDRM", "U"}, {"SAYI", ""}, {"USR", "ZEMO"}, {"UYRDUR", ""}, {"RSOR", "P"},
        {"TSIC", "1"}, {"TCKONT", "E"}, {"ASitil", "Windows"},
    };
    auto s = store.open();
    for (const Expected& e : expected) {
        // Asked apart from the value because a missing key also reads as an empty text. Without
        // this line a default such as SRV = "" would pass even if the start had not written it.
        EXPECT_TRUE(s->contains(e.name)) << e.name << " was not written at start";
        EXPECT_EQ(str(s->value(e.name).toString()), str(e.value)) << e.name;
    }
    // Exactly these and nothing more: no receipt series, no password, and on the very first
    // start no folder yet: it is stored once a database is open there, so a start after an
    // interrupted creation is a first start again.
    EXPECT_FALSE(s->contains("YOL"));
    // The table has 24 names and the start list 25; the one between them is YOL, added here by
    // hand because a first start leaves it out of the store.
    EXPECT_EQ(keysOf(*s) + QSet<QString>{"YOL"}, setOf(GlobalSettings::startValueNames()));
    EXPECT_EQ(GlobalSettings::startValueNames().size(), int(std::size(expected)) + 1);
    EXPECT_FALSE(s->contains("SERI"));

    // The same values in memory.
    const auto& r = gs.registry;
    EXPECT_EQ(str(r.YIL), "2024");
    // Memory already has the proposed folder although the store has no YOL, so the run can use it
    // before it is stored.
    EXPECT_EQ(str(r.YOL), str(kDefaultFolder));
    EXPECT_EQ(str(r.VT), "1");
    EXPECT_EQ(str(r.ARATUR), "U");
    EXPECT_EQ(str(r.ARASEK), "H");
    EXPECT_EQ(str(r.RSOR), "P");
    EXPECT_EQ(str(r.TSIC), "1");
    EXPECT_EQ(str(r.TCKONT), "E");
    EXPECT_EQ(str(r.SORDRM), "U");
    EXPECT_EQ(str(r.USR), "ZEMO");
    EXPECT_EQ(str(r.ASitil), "Windows");
    EXPECT_EQ(r.VEZNO, 0);
    EXPECT_TRUE(r.SERI.isEmpty());
}

// The store is empty before the close, so the keys found afterwards are the ones the close wrote.
// Values left at their initial state are written as well, which is why 20 keys appear though the
// test sets five fields and two of those, VT and YOL, are not on the list.
TEST(GlobalSettingsStore, TheCloseWritesExactlyItsList)
{
    Store store;
    GlobalSettings gs;
    gs.registry.YIL = "2023";
    gs.registry.VT = "3";     // not written at close: a change in memory is lost
    gs.registry.YOL = "/elsewhere";
    gs.registry.SERI = "AB";
    gs.registry.VEZNO = 7;
    {
        auto s = store.open();
        gs.writeRegistryAtClose(*s);
    }
    auto s = store.open();
    const QSet<QString> expected = {"YIL", "BFORM", "MUKFRM", "BEYFRM", "THKFRM", "THSFRM", "YAPFRM",
                                    "ARAABN", "ARASIC", "ARATUR", "ARASEK", "VEZNO", "SERI", "TSIC",
                                    "NVIYOL", "SAYI", "USR", "ASitil", "RSOR", "SORDRM"};
    EXPECT_EQ(keysOf(*s), expected);
    // Ties the published list to what is really written. Someone who adds a value to the close
    // must change the writing, closeValueNames() and this set together.
    EXPECT_EQ(setOf(GlobalSettings::closeValueNames()), expected);
    EXPECT_EQ(str(s->value("YIL").toString()), "2023");
    EXPECT_EQ(str(s->value("SERI").toString()), "AB");
    EXPECT_EQ(str(s->value("VEZNO").toString()), "7");
}

// SERI is on the close list but not on the start list: the start reads it when it is there and
// does not create it. The test follows one series through reading, a change in memory and the
// close.
TEST(GlobalSettingsStore, ASeriesTypedIntoTheStoreSurvivesTheStartAndIsWrittenAtClose)
{
    Store store;
    store.open()->setValue("SERI", "K12");
    GlobalSettings gs;
    {
        auto s = store.open();
        gs.readRegistryAtStart(*s, kToday, kDefaultFolder);
    }
    EXPECT_EQ(str(gs.registry.SERI), "K12");
    EXPECT_EQ(str(store.open()->value("SERI").toString()), "K12");
    gs.registry.SERI = "Z9";
    // The temporary QSettings lives until the end of this statement, so the close has finished
    // before it is destroyed and writes the file. The next line then reads "Z9" from a new one.
    gs.writeRegistryAtClose(*store.open());
    EXPECT_EQ(str(store.open()->value("SERI").toString()), "Z9");
}

// Stores one value per row, starts, and looks at the field in memory. "KUS" in ARATUR becomes "K"
// and "31" in THKFRM becomes "3", while an empty ARASEK falls back to "H". SAYI and NVIYOL have no
// width here and come through whole.
TEST(GlobalSettingsStore, OverlongValuesAreCutToTheirWidthsAndEmptyOnesTakeTheirDefault)
{
    struct Case {
        const char* name;
        QString stored;
        // Picks the field that belongs to the row's name, so one loop can check fields that have
        // no common accessor.
        std::function<QString(const GlobalSettings&)> held;
        QString expected;
    };
    // Widths count characters, not bytes: "ÇĞİŞÜ" is five letters and ten bytes in UTF-8, and is
    // cut to the four letters "ÇĞİŞ".
    const Case cases[] = {
        {"YIL", "20245", [](auto& g) { return g.registry.YIL; }, "2024"},
        {"VT", "12", [](auto& g) { return g.registry.VT; }, "1"},
        {"ARATUR", "KUS", [](auto& g) { return g.registry.ARATUR; }, "K"},
        {"THKFRM", "31", [](auto& g) { return g.registry.THKFRM; }, "3"},
        {"SERI", "ABCDEF", [](auto& g) { return g.registry.SERI; }, "ABCD"},
        {"SERI", "ÇĞİŞÜ", [](auto& g) { return g.registry.SERI; }, "ÇĞİŞ"},
        {"ARASEK", "", [](auto& g) { return g.registry.ARASEK; }, "H"},
        {"USR", "", [](auto& g) { return g.registry.USR; }, "ZEMO"},
        {"YIL", "", [](auto& g) { return g.registry.YIL; }, "2024"},
        {"SAYI", "1234/56, B", [](auto& g) { return g.registry.SAYI; }, "1234/56, B"},
        {"NVIYOL", "/opt/kps/a very long folder name that has no width", [](auto& g) { return g.registry.NVIYOL; },
         "/opt/kps/a very long folder name that has no width"},
    };
    for (const Case& c : cases) {
        Store store;
        store.open()->setValue(c.name, c.stored);
        GlobalSettings gs;
        auto s = store.open();
        gs.readRegistryAtStart(*s, kToday, kDefaultFolder);
        EXPECT_EQ(str(c.held(gs)), str(c.expected)) << c.name << " = " << str(c.stored);
    }

    // An unquoted comma in a hand-edited file is still one text.
    Store store;
    {
        QFile f(store.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written as raw text because setValue would put quotes around a text with a comma.
        // Unquoted, QSettings reads 12,34 as a list of two entries, and toString() of such a list
        // is empty, so the start has to join the parts again to get "12,34".
        f.write("[General]\nSAYI=12,34\n");
    }
    GlobalSettings gs;
    auto s = store.open();
    gs.readRegistryAtStart(*s, kToday, kDefaultFolder);
    EXPECT_EQ(str(gs.registry.SAYI), "12,34");
}

// Spaces around a number are accepted, so " 12 " gives 12. A text that is not wholly a number
// leaves the field alone: "7x" is not read as 7 but keeps the 2 held before. An empty text is
// treated differently and gives 0, even when 4 was held.
TEST(GlobalSettingsStore, ADeskNumberThatIsNoNumberKeepsThePreviousNumber)
{
    struct Case {
        QString stored;
        int before;
        int expected;
    };
    const Case cases[] = {
        {"5", 0, 5}, {" 12 ", 3, 12}, {"abc", 0, 0}, {"abc", 4, 4}, {"", 4, 0}, {"7x", 2, 2},
    };
    for (const Case& c : cases) {
        Store store;
        store.open()->setValue("VEZNO", c.stored);
        GlobalSettings gs;
        // Set before the start, since this is the number that must survive when the stored text
        // cannot be read.
        gs.registry.VEZNO = c.before;
        auto s = store.open();
        gs.readRegistryAtStart(*s, kToday, kDefaultFolder);
        EXPECT_EQ(gs.registry.VEZNO, c.expected) << "stored " << str(c.stored) << ", before " << c.before;
    }
}

// Plays two runs on one store: the first starts, changes its values and closes, the second starts
// and must find them. Between them, the names the close does not write are put into the store
// directly.
TEST(GlobalSettingsStore, ARoundTripThroughARestartKeepsEveryValue)
{
    Store store;
    GlobalSettings first;
    {
        auto s = store.open();
        first.readRegistryAtStart(*s, kToday, kDefaultFolder);
    }
    // Values the run changes (written at close) and values only the connection dialog or a
    // hand edit sets (written at start).
    auto& r = first.registry;
    // The values from here on differ from their defaults, for example TSIC "0" against "1" and
    // RSOR "A" against "P". A value lost on the way would come back as its default and fail the
    // comparison.
    r.YIL = "2022";
    r.BFORM = "1";
    r.MUKFRM = "1";
    r.BEYFRM = "1";
    r.YAPFRM = "1";
    r.THKFRM = "2";
    r.THSFRM = "3";
    r.ARATUR = "S";
    r.ARASEK = "M";
    r.ARAABN = "4";
    r.ARASIC = "2";
    r.VEZNO = 9;
    r.SERI = "A1";
    r.TSIC = "0";
    r.NVIYOL = "/opt/kps";
    r.SAYI = "Sayı: 2024/15";
    r.USR = "ayşe";
    r.ASitil = "Auric";
    r.RSOR = "A";
    r.SORDRM = "K";
    {
        auto s = store.open();
        first.writeRegistryAtClose(*s);
        // SRV, VT, ChSet, UYRDUR, TCKONT and YOL are the six start names the close leaves alone,
        // so changing them in first.registry would not reach the second run. Storing YOL also
        // makes the next start no longer a first one.
        s->setValue("SRV", "db.belediye.local");
        s->setValue("VT", "2");
        s->setValue("ChSet", "1");
        s->setValue("UYRDUR", "E");
        s->setValue("TCKONT", "H");
        s->setValue("YOL", "/srv/DATA");
    }
    GlobalSettings second;
    {
        auto s = store.open();
        // A date in another year shows that the clock supplies YIL only when none is stored: the
        // second run must still hold "2022", not "2030".
        second.readRegistryAtStart(*s, QDate(2030, 1, 1), kDefaultFolder);
    }
    EXPECT_FALSE(second.firstStart());
    const auto& t = second.registry;
    EXPECT_EQ(str(t.YIL), "2022");
    EXPECT_EQ(str(t.YOL), "/srv/DATA");
    EXPECT_EQ(str(t.SRV), "db.belediye.local");
    EXPECT_EQ(str(t.VT), "2");
    EXPECT_EQ(str(t.ChSet), "1");
    EXPECT_EQ(str(t.BFORM), "1");
    EXPECT_EQ(str(t.MUKFRM), "1");
    EXPECT_EQ(str(t.BEYFRM), "1");
    EXPECT_EQ(str(t.YAPFRM), "1");
    EXPECT_EQ(str(t.THKFRM), "2");
    EXPECT_EQ(str(t.THSFRM), "3");
    EXPECT_EQ(str(t.ARATUR), "S");
    EXPECT_EQ(str(t.ARASEK), "M");
    EXPECT_EQ(str(t.ARAABN), "4");
    EXPECT_EQ(str(t.ARASIC), "2");
    EXPECT_EQ(t.VEZNO, 9);
    EXPECT_EQ(str(t.SERI), "A1");
    EXPECT_EQ(str(t.TSIC), "0");
    EXPECT_EQ(str(t.NVIYOL), "/opt/kps");
    EXPECT_EQ(str(t.SAYI), "Sayı: 2024/15");
    EXPECT_EQ(str(t.USR), "ayşe");
    EXPECT_EQ(str(t.UYRDUR), "E");
    EXPECT_EQ(str(t.RSOR), "A");
    EXPECT_EQ(str(t.TCKONT), "H");
    EXPECT_EQ(str(t.ASitil), "Auric");
    EXPECT_EQ(str(t.SORDRM), "K");
    // The place of the database follows the stored values.
    const auto db = second.mainDatabase();
    EXPECT_EQ(str(db.VT), "2");
    EXPECT_EQ(str(db.YIL), "2022");
    EXPECT_EQ(str(db.SRV), "db.belediye.local");
}

TEST(GlobalSettingsStore, PasswordsAreReadButNeverWrittenBack)
{
    Store store;
    {
        auto s = store.open();
        s->setValue("FirebirdPassword", "gizli12");
        s->setValue("FixedPassword", "123");
    }
    GlobalSettings gs;
    {
        auto s = store.open();
        gs.readRegistryAtStart(*s, kToday, kDefaultFolder);
        // Changed in memory between the start and the close. mainDatabase() must give the changed
        // password, because it follows the registry values as they stand, while the store must
        // still hold the one it had.
        gs.registry.FirebirdPassword = "changed";
        gs.writeRegistryAtClose(*s);
    }
    EXPECT_EQ(str(gs.mainDatabase().firebirdPassword), "changed");
    EXPECT_EQ(str(gs.mainDatabase().fixedPassword), "123");
    auto s = store.open();
    EXPECT_EQ(str(s->value("FirebirdPassword").toString()), "gizli12");

    // Without stored ones, the built-in passwords of the earlier program are the defaults, and
    // the start does not put them into the store.
    Store empty;
    GlobalSettings fresh;
    {
        auto e = empty.open();
        fresh.readRegistryAtStart(*e, kToday, kDefaultFolder);
        fresh.writeRegistryAtClose(*e);
    }
    EXPECT_EQ(str(fresh.mainDatabase().firebirdPassword), "masterkey");
    EXPECT_EQ(str(fresh.mainDatabase().fixedPassword), "123");
    // Covers the start and the close together, as both ran on this store. The defaults stay in
    // memory, and the file gets no password key at all.
    EXPECT_FALSE(empty.open()->contains("FirebirdPassword"));
    EXPECT_FALSE(empty.open()->contains("FixedPassword"));

    // The accounting database's place comes from its own store.
    QSettings quentor(store.dir.path() + "/QUENTOR.ini", QSettings::IniFormat);
    // A second file beside the first, with its own YOL and SRV, so the accounting place cannot be
    // mixed up with the main database's keys of the same names. The values are read through the
    // object that set them, so nothing has to reach the disk first.
    quentor.setValue("SRV", "muhasebe");
    quentor.setValue("YOL", "/srv/MUH/MUH.GDB");
    quentor.setValue("Password", "muh");
    gs.readAccountingPlace(quentor);
    EXPECT_EQ(str(gs.QUENTOR.SRV), "muhasebe");
    EXPECT_EQ(str(gs.QUENTOR.YOL), "/srv/MUH/MUH.GDB");
    EXPECT_EQ(str(gs.QUENTOR.Password), "muh");
}

// --- the settings row ---

TEST(GlobalSettingsRow, AnEmptySettingsTableGivesTheDefaults)
{
    auto c = testing_support::openFreshDatabase();
    // A fresh database already has a settings row, which the other tests change with a plain
    // UPDATE. It is removed here to reach the case of no row.
    c->exec("DELETE FROM ETANIM");
    GlobalSettings gs;
    // Loading must replace what was held, not just add to it: this text has to be gone after
    // TANIMOKU even though no row overwrites it.
    gs.ETANIM.KURUM = "left over";
    gs.TANIMOKU(*c);
    const auto& e = gs.ETANIM;
    EXPECT_TRUE(e.KURUM.isEmpty());
    EXPECT_TRUE(e.UDUR.isEmpty());
    EXPECT_TRUE(e.IZL.isEmpty());
    EXPECT_TRUE(e.ONIZ.isEmpty());
    EXPECT_TRUE(e.VEZNE.isEmpty());
    EXPECT_TRUE(e.BFORM.isEmpty());
    EXPECT_TRUE(e.TOKEN.isEmpty());
    // These seven letters have a default other than empty. Code that asks for one of them gets a
    // definite letter even when there is no row, whereas the texts above come back empty.
    EXPECT_EQ(str(e.KDVSEK), "G");
    EXPECT_EQ(str(e.GBHES), "H");
    EXPECT_EQ(str(e.MAKDUR), "E");
    EXPECT_EQ(str(e.TTHK), "H");
    EXPECT_EQ(str(e.TKV), "E");
    EXPECT_EQ(str(e.CTDUR), "H");
    EXPECT_EQ(str(e.MUHFIS), "Y");
    EXPECT_EQ(e.YUV, Money());
    EXPECT_EQ(e.GYUV, Money());
    EXPECT_EQ(e.VERYUV, Money());
    EXPECT_EQ(e.KDVOR, 0);
    EXPECT_EQ(e.GBIND, 0);
    EXPECT_FALSE(gs.loginsOn());
    EXPECT_FALSE(gs.auditOn());
    EXPECT_TRUE(gs.LOGO.isEmpty());
}

// Fills the row and compares field by field, naming the column in the message. The letters that
// have a default are given another one, such as KDVSEK 'H' against "G" and MUHFIS 'H' against "Y",
// so a column that was not loaded shows up.
TEST(GlobalSettingsRow, EveryColumnOfTheRowIsLoadedIntoItsOwnValue)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("UPDATE ETANIM SET KURUM='ÇANKAYA BELEDİYESİ', ILKD='06', ILCEKD=7, BELDE='Çankaya', UDUR='1',"
            " ONIZ='H', GDUR='S', THK='Ali Veli', TKGOR='Memur', BFORM='F', THS='Ayşe Kaya', TSGOR='Veznedar',"
            " THKACK='Emlak tahakkuku', THSACK='Emlak tahsilatı', YUV=0.5, GBHES='E', IZL='E', KDVOR=18,"
            " EMAIL='gelir@belediye.bel.tr', GBIND=20, BN='20', A1='21', A2='22', KV='23', CT='24',"
            " MAKDUR='H', VEZNE='E', TTHK='E', TKV='H', NUSR='kpsuser', NPAS='kpspass', KDVSEK='H',"
            " CTDUR='E', GYUV=1, MUHFIS='H', TOKEN='abc-token', VERYUV=0.25");
    GlobalSettings gs;
    gs.TANIMOKU(*c);
    const auto& e = gs.ETANIM;
    struct Case {
        const char* column;
        QString held;
        QString expected;
    };
    // ILCEKD goes into the table as the number 7 and is held as the text "7", while ILKD keeps its
    // leading zero because it is a text in both places.
    const Case cases[] = {
        {"KURUM", e.KURUM, "ÇANKAYA BELEDİYESİ"}, {"ILKD", e.ILKD, "06"}, {"ILCEKD", e.ILCEKD, "7"},
        {"BELDE", e.BELDE, "Çankaya"}, {"UDUR", e.UDUR, "1"}, {"ONIZ", e.ONIZ, "H"}, {"GDUR", e.GDUR, "S"},
        {"THK", e.THK, "Ali Veli"}, {"TKGOR", e.TKGOR, "Memur"}, {"BFORM", e.BFORM, "F"},
        {"THS", e.THS, "Ayşe Kaya"}, {"TSGOR", e.TSGOR, "Veznedar"}, {"THKACK", e.THKACK, "Emlak tahakkuku"},
        {"THSACK", e.THSACK, "Emlak tahsilatı"}, {"GBHES", e.GBHES, "E"}, {"IZL", e.IZL, "E"},
        {"EMAIL", e.EMAIL, "gelir@belediye.bel.tr"}, {"BN", e.BN, "20"}, {"A1", e.A1, "21"}, {"A2", e.A2, "22"},
        {"KV", e.KV, "23"}, {"CT", e.CT, "24"}, {"MAKDUR", e.MAKDUR, "H"}, {"VEZNE", e.VEZNE, "E"},
        {"TTHK", e.TTHK, "E"}, {"TKV", e.TKV, "H"}, {"NUSR", e.NUSR, "kpsuser"}, {"NPAS", e.NPAS, "kpspass"},
        {"KDVSEK", e.KDVSEK, "H"}, {"CTDUR", e.CTDUR, "E"}, {"MUHFIS", e.MUHFIS, "H"}, {"TOKEN", e.TOKEN, "abc-token"},
    };
    for (const Case& k : cases) EXPECT_EQ(str(k.held), str(k.expected)) << k.column;
    // Money counts in ten-thousandths: 0.5 is 5000 units, 1 is 10000 and 0.25 is 2500. Comparing
    // units checks the exact amount, without the rounding of a floating-point number.
    EXPECT_EQ(e.YUV, Money::fromUnits(5000));
    EXPECT_EQ(e.GYUV, Money::fromUnits(10000));
    EXPECT_EQ(e.VERYUV, Money::fromUnits(2500));
    EXPECT_EQ(e.KDVOR, 18.0);
    EXPECT_EQ(e.GBIND, 20);
    EXPECT_TRUE(gs.loginsOn());
    EXPECT_TRUE(gs.auditOn());

    // The calculation gets its own set of values, filled from the row just loaded. A field added
    // to the row reaches the calculation only if calculationSettings() passes it on too.
    const auto calc = gs.calculationSettings();
    EXPECT_EQ(calc.YUV, Money::fromUnits(5000));
    EXPECT_EQ(calc.GYUV, Money::fromUnits(10000));
    EXPECT_EQ(calc.KDVOR, 18.0);
    EXPECT_EQ(str(calc.KDVSEK), "H");
    EXPECT_EQ(calc.GBIND, 20);
}

// District codes repeat between provinces: code 7 is ÇANKAYA under 06 and KEMER under 07. The
// lookup therefore needs both codes, and the row for 06 with 8 shows that the province alone is
// not enough either.
TEST(GlobalSettingsRow, ProvinceDistrictAndLogo)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('06', 'ANKARA')");
    c->exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('07', 'ANTALYA')");
    c->exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('06', 7, 'ÇANKAYA')");
    c->exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('07', 7, 'KEMER')");
    c->exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('06', 8, 'KEÇİÖREN')");
    QByteArray logo("\x89PNG\r\n\x1a\n", 8);
    // Makes the logo 3008 bytes long, and the comparison covers its full content, so a picture cut
    // short while loading would fail. LOGO holds the bytes as stored, with no need for them to
    // form a real picture.
    logo.append(QByteArray(3000, '\x07'));
    c->exec("UPDATE ETANIM SET ILKD='06', ILCEKD=7, LOGO=:L", {{"L", logo}});
    GlobalSettings gs;
    gs.TANIMOKU(*c);
    EXPECT_EQ(str(gs.ILADI), "ANKARA");
    EXPECT_EQ(str(gs.ILCE), "ÇANKAYA");
    EXPECT_EQ(gs.LOGO, logo);

    // Codes without a row give empty names; an empty logo stays empty.
    c->exec("UPDATE ETANIM SET ILKD='34', ILCEKD=1, LOGO=NULL");
    // Loaded into the same object, which still holds ANKARA, ÇANKAYA and the logo from before. The
    // second load must clear them, otherwise a changed code would leave the old names standing.
    gs.TANIMOKU(*c);
    EXPECT_TRUE(gs.ILADI.isEmpty());
    EXPECT_TRUE(gs.ILCE.isEmpty());
    EXPECT_TRUE(gs.LOGO.isEmpty());
}

// Without a declaration period the years are 0 and 0, so 2024 is not covered. Once periods exist,
// the latest one is loaded and the working year is checked against it.
TEST(GlobalSettingsRow, TheLatestDeclarationPeriodAndTheCheckOfTheWorkingYear)
{
    auto c = testing_support::openFreshDatabase();
    GlobalSettings gs;
    gs.registry.YIL = "2024";
    gs.TANIMOKU(*c);
    EXPECT_EQ(gs.DeclarationPeriodStartYear, 0);
    EXPECT_EQ(gs.DeclarationPeriodEndYear, 0);
    EXPECT_TRUE(gs.DeclarationPeriodName.isEmpty());
    EXPECT_FALSE(gs.periodCoversWorkYear());

    // The latest period goes in between the two older ones, so neither the first nor the last row
    // inserted is the right answer; the choice has to go by the years.
    c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2014-2017 Dönemi', 2014, 2017)");
    c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025 Dönemi', 2022, 2025)");
    c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2018-2021 Dönemi', 2018, 2021)");
    gs.TANIMOKU(*c);
    EXPECT_EQ(str(gs.DeclarationPeriodName), "2022-2025 Dönemi");
    EXPECT_EQ(gs.DeclarationPeriodStartYear, 2022);
    EXPECT_EQ(gs.DeclarationPeriodEndYear, 2025);

    struct Case {
        QString year;
        bool covered;
        bool startsPeriod;
    };
    // Both ends belong to the period: 2022 and 2025 are covered, 2021 and 2026 are not. Only the
    // first year starts it. A text that is no year, such as "20X4" or "", answers no to both
    // questions instead of failing.
    const Case cases[] = {
        {"2021", false, false}, {"2022", true, true}, {"2024", true, false}, {"2025", true, false},
        {"2026", false, false}, {"20X4", false, false}, {"", false, false},
    };
    for (const Case& k : cases) {
        gs.registry.YIL = k.year;
        EXPECT_EQ(gs.periodCoversWorkYear(), k.covered) << str(k.year);
        EXPECT_EQ(gs.workYearStartsPeriod(), k.startsPeriod) << str(k.year);
    }
}

// The period is set directly to 2022-2025, with no database. 2024 passes silently; 2026 brings the
// warning and then the editor, and the year the editor returns decides between YearKept and
// YearChanged.
TEST(GlobalSettingsRow, ThePeriodCheckWarnsAndTakesTheYearTheSettingsEditorGives)
{
    struct Case {
        QString workYear;
        QString editorYear;   // empty: the editor is never asked
        PeriodCheck outcome;
        QString storedYear;   // what the store holds afterwards
    };
    // YearKept does not mean that the year now fits: 2026 stays outside the period and is accepted
    // as it is. A caller must not read that outcome as covered.
    const Case cases[] = {
        {"2024", "", PeriodCheck::Passed, "2024"},
        {"2026", "2026", PeriodCheck::YearKept, "2026"},
        {"2026", "2025", PeriodCheck::YearChanged, "2025"},
    };
    for (const Case& k : cases) {
        Store store;
        auto s = store.open();
        s->setValue("YIL", k.workYear);
        GlobalSettings gs;
        gs.registry.YIL = k.workYear;
        gs.DeclarationPeriodStartYear = 2022;
        gs.DeclarationPeriodEndYear = 2025;
        // Collects the messages shown while it exists, so it has to be there before the check
        // runs. A new one per case keeps the texts of one case out of the next.
        shell::ScriptedMessages messages;
        int editorOpened = 0;
        const PeriodCheck outcome = shell::checkDeclarationPeriod(gs, *s, [&] {
            ++editorOpened;
            return k.editorYear;
        });
        EXPECT_EQ(outcome, k.outcome) << str(k.workYear) << " → " << str(k.editorYear);
        // One warning and one opening of the editor are expected even when the year returned is
        // still outside the period, so the check does not repeat itself until the year fits.
        EXPECT_EQ(editorOpened, k.editorYear.isEmpty() ? 0 : 1);
        if (k.outcome == PeriodCheck::Passed) {
            EXPECT_TRUE(messages.texts().isEmpty());
        } else {
            EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Çalışma yılı ile Vergi Dönemi Uyumlu Değil."});
        }
        // The outcome alone is not enough: the new year must be both in memory and in the store,
        // so that this run and the next start work in the same year.
        EXPECT_EQ(str(gs.registry.YIL), str(k.storedYear));
        EXPECT_EQ(str(s->value("YIL").toString()), str(k.storedYear));
    }
}

TEST(GlobalSettingsRow, OfficerNamesBecomeTheLoggedInUserOnlyWithGdurKAndLoginsOn)
{
    struct Case {
        const char* GDUR;
        const char* UDUR;
        bool loggedIn;
        bool replaced;
    };
    // The first row meets all three conditions, GDUR "K", UDUR "1" and a completed login, and each
    // later row breaks one of them. Then the four names must stay as the row has them.
    const Case cases[] = {
        {"K", "1", true, true},   {"K", "0", true, false}, {"S", "1", true, false},
        {"", "1", true, false},   {"K", "1", false, false},
    };
    auto c = testing_support::openFreshDatabase();
    for (const Case& k : cases) {
        c->exec("UPDATE ETANIM SET GDUR=:G, UDUR=:U, THK='Ali Veli', TKGOR='Memur', THS='Ayşe Kaya',"
                " TSGOR='Veznedar'",
                {{"G", QString(k.GDUR)}, {"U", QString(k.UDUR)}});
        GlobalSettings gs;
        if (k.loggedIn) {
            // The name and title are set before completeLogin, which marks the user as logged in;
            // TANIMOKU then puts them over the officers' names while loading.
            gs.LoggedInUserName = "Mehmet Yılmaz";
            gs.LoggedInUserTitle = "Şef";
            gs.completeLogin(*c, 2, "mehmet");
        }
        gs.TANIMOKU(*c);
        const auto& e = gs.ETANIM;
        const std::string label = std::string("GDUR ") + k.GDUR + " UDUR " + k.UDUR + (k.loggedIn ? " logged in" : "");
        if (k.replaced) {
            EXPECT_EQ(str(e.THK), "Mehmet Yılmaz") << label;
            EXPECT_EQ(str(e.THS), "Mehmet Yılmaz") << label;
            EXPECT_EQ(str(e.TKGOR), "Şef") << label;
            EXPECT_EQ(str(e.TSGOR), "Şef") << label;
        } else {
            EXPECT_EQ(str(e.THK), "Ali Veli") << label;
            EXPECT_EQ(str(e.THS), "Ayşe Kaya") << label;
            EXPECT_EQ(str(e.TKGOR), "Memur") << label;
            EXPECT_EQ(str(e.TSGOR), "Veznedar") << label;
        }
    }

    // The login after the row was loaded replaces them at once too.
    c->exec("UPDATE ETANIM SET GDUR='K', UDUR='1'");
    GlobalSettings gs;
    gs.TANIMOKU(*c);
    // Logins are on and GDUR is "K", but nobody has logged in yet, so the row's own name stands.
    // completeLogin below must then replace it without another TANIMOKU.
    EXPECT_EQ(str(gs.ETANIM.THK), "Ali Veli");
    gs.LoggedInUserName = "Mehmet Yılmaz";
    gs.LoggedInUserTitle = "Şef";
    gs.completeLogin(*c, 2, "mehmet");
    EXPECT_EQ(str(gs.ETANIM.THK), "Mehmet Yılmaz");
    EXPECT_EQ(str(gs.ETANIM.TSGOR), "Şef");
}

// The date is passed in, so the result does not depend on the clock. The names are in Turkish
// capitals: PAZARTESİ ends in a dotted İ, which ordinary uppercasing of "Pazartesi" would turn
// into a plain I.
TEST(GlobalSettingsRun, TodaysPartsAndNames)
{
    GlobalSettings gs;
    gs.setToday(QDate(2024, 8, 26));
    EXPECT_EQ(gs.CurrentDay, 26);
    EXPECT_EQ(gs.CurrentMonth, 8);
    EXPECT_EQ(gs.CurrentYear, 2024);
    EXPECT_EQ(str(gs.CurrentMonthName), "AĞUSTOS");
    EXPECT_EQ(str(gs.CurrentDayName), "PAZARTESİ");
}
