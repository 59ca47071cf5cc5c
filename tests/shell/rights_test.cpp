// Rights: the held rows of the logged-in user, the exact lookup, the fail-closed question every
// command asks, the HAKVER rule for controls, and the menu as the user may see it.

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "office/menu_items.h"
#include "office/menu_table.h"
#include "shell/background_read_window.h"
#include "shell/rights.h"
#include "shell/zform.h"
#include "support/qt_app.h"
#include "support/test_database.h"
#include "support/test_paths.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using shell::GlobalSettings;
using shell::HeldRights;
using shell::MenuItem;
using shell::Right;

// GoogleTest prints a std::string as readable text when a comparison fails, so the tests compare
// through this.
std::string str(const QString& s)
{
    return s.toStdString();
}

// The four letters go by position: G is view, K add, D change, S delete. "EEHH" therefore allows
// viewing and adding and refuses the other two. All four places are read, so the text must be at
// least four characters long; a blank is stored as a blank letter.
void addRight(db::Connection& c, int user, int code, const char* letters)
{
    c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (:H, :C, :G, :K, :D, :S)",
           {{"H", user}, {"C", code}, {"G", QString(letters[0])}, {"K", QString(letters[1])},
            {"D", QString(letters[2])}, {"S", QString(letters[3])}});
}

// Keeps the rows in the order they are held, so a comparison with a list checks the loading order
// as well as the codes.
QStringList heldCodes(const HeldRights& rights)
{
    QStringList codes;
    for (const auto& row : rights.rows()) codes << row.KOD;
    return codes;
}

// Rights held directly, as a login would leave them.
HeldRights rightsOf(std::initializer_list<std::pair<int, const char*>> rows)
{
    // The connection goes out of scope when this returns, so the tests that use the result ask
    // only the rows that RIGHTSAKTAR has already read. The user number 5 must be the same in the
    // inserts and in the load, or nothing would be held.
    auto c = testing_support::openFreshDatabase();
    for (const auto& [code, letters] : rows) addRight(*c, 5, code, letters);
    HeldRights rights;
    rights.RIGHTSAKTAR(*c, 5);
    return rights;
}

} // namespace

// Both ends of the range belong to it: 100 and 200 are loaded, 99 and 201 are not. The order must
// come from the load, since the rows are inserted mixed.
TEST(Rights, OnlyTheUsersCodesFrom100To200AreLoadedInCodeOrder)
{
    auto c = testing_support::openFreshDatabase();
    // Inserted out of order, with codes outside the loaded range and another user's rows.
    for (int code : {152, 101, 218, 1, 151, 131, 100, 200, 201, 99, 20})
        addRight(*c, 2, code, "EHEH");
    // 111 lies inside the loaded range, so only the user number can keep this row out; the lookup
    // of "111" below must find nothing.
    addRight(*c, 3, 111, "EEEE");
    HeldRights rights;
    rights.RIGHTSAKTAR(*c, 2);
    EXPECT_EQ(heldCodes(rights), (QStringList{"100", "101", "131", "151", "152", "200"}));
    // Codes some screens ask that are never loaded answer empty.
    for (const char* code : {"1", "20", "218", "111"})
        EXPECT_EQ(rights.HAKBUL(code), shell::RightLetterSet{}) << code;
    // All loaded rows are found, the last ones too.
    EXPECT_EQ(str(rights.HAKBUL("152").G), "E");
    // The rows hold "EHEH", so the second letter, add, is "H"; the check tells a letter read from
    // its own column from one taken from its neighbour.
    EXPECT_EQ(str(rights.HAKBUL("151").K), "H");
}

// One GlobalSettings goes through three logins in a row. Each completeLogin must drop what the
// user before held, not add to it or overwrite code by code.
TEST(Rights, ASecondLoginReplacesTheHeldRightsEntirely)
{
    auto c = testing_support::openFreshDatabase();
    // Codes 101 to 152 make 52 rows, all inside the loaded range, which is the count expected
    // after the first login.
    for (int code = 101; code <= 152; ++code) addRight(*c, 2, code, "EEEE");
    addRight(*c, 3, 101, "HHHH");
    GlobalSettings gs;
    gs.LoggedInUserName = "Birinci";
    gs.completeLogin(*c, 2, "birinci");
    EXPECT_EQ(gs.rights.rows().size(), 52);
    EXPECT_EQ(gs.LoggedInUserNo, 2);
    // USR takes the login name handed to completeLogin, "birinci", and not the display name
    // "Birinci" set just before it.
    EXPECT_EQ(str(gs.registry.USR), "birinci");

    gs.LoggedInUserName = "İkinci";
    gs.completeLogin(*c, 3, "ikinci");
    // The second user has one row. Had the 52 rows only been overwritten by code, 51 of the first
    // user's would still be here, and 111 would still answer "E".
    EXPECT_EQ(heldCodes(gs.rights), QStringList{"101"});
    EXPECT_EQ(str(gs.rights.HAKBUL("101").G), "H");
    EXPECT_EQ(gs.rights.HAKBUL("111"), shell::RightLetterSet{});
    EXPECT_EQ(gs.LoggedInUserNo, 3);
    EXPECT_EQ(str(gs.LoggedInLoginName), "ikinci");
    EXPECT_EQ(str(gs.registry.USR), "ikinci");

    // A user without rows holds nothing.
    gs.completeLogin(*c, 9, "yok");
    EXPECT_TRUE(gs.rights.rows().isEmpty());
}

// The lookup compares texts, not numbers, and writes its four outputs in the order view, add,
// change, delete.
TEST(Rights, HakbulMatchesTheCodeTextExactlyAndClearsItsOutputs)
{
    // The two rows differ in every position, so letters taken from the wrong row would show. The
    // "D" at the end must come back as it was stored: the lookup hands letters out and does not
    // judge them.
    const HeldRights rights = rightsOf({{101, "EHED"}, {121, "HEHE"}});
    struct Case {
        QString code;
        std::optional<shell::RightLetterSet> letters;   // nullopt: not found
    };
    // " 101" and "0101" would equal 101 as numbers, and "10" is the start of a held code; none of
    // them may match, because nothing is trimmed, converted or compared by its beginning.
    const Case cases[] = {
        {"101", shell::RightLetterSet{"E", "H", "E", "D"}},
        {"121", shell::RightLetterSet{"H", "E", "H", "E"}},
        {" 101", std::nullopt}, {"0101", std::nullopt}, {"101 ", std::nullopt},
        {"1010", std::nullopt}, {"10", std::nullopt}, {"", std::nullopt}, {"102", std::nullopt},
    };
    for (const Case& k : cases) {
        // Outputs start dirty: a lookup that finds nothing must leave them empty, not as they were.
        QString g = "X", kk = "X", d = "X", s = "X";
        // This form fills the caller's four strings; the other form, used elsewhere in these
        // tests, returns them as one RightLetterSet.
        rights.HAKBUL(k.code, g, kk, d, s);
        const shell::RightLetterSet got{g, kk, d, s};
        EXPECT_EQ(got, k.letters.value_or(shell::RightLetterSet{})) << "'" << str(k.code) << "'";
    }
}

// isAllowed first looks at UDUR: only "1" turns the rights on, while "0", an empty text and "2"
// leave everything allowed. With the rights on, the code's letter for the asked right must be "E";
// an "H", a blank or a missing row refuses.
TEST(Rights, CommandsFailClosedWhenLoginsAreOn)
{
    // Code 121 has a blank in the add place between letters that are set, so view and delete can
    // be allowed while add is refused.
    const HeldRights held = rightsOf({{111, "EEHH"}, {121, "E HE"}});
    struct Case {
        const char* UDUR;
        const char* code;
        Right right;
        bool allowed;
    };
    const Case cases[] = {
        // Logins off: everything is allowed, whatever the rows say.
        {"0", "111", Right::Change, true},
        {"", "999", Right::Delete, true},
        {"2", "121", Right::View, true},
        // Logins on: only "E" allows.
        {"1", "111", Right::View, true},
        {"1", "111", Right::Add, true},
        {"1", "111", Right::Change, false},   // "H"
        {"1", "111", Right::Delete, false},   // "H"
        {"1", "121", Right::Add, false},      // blank letter
        {"1", "121", Right::Delete, true},
        {"1", "999", Right::View, false},     // no row at all
        {"1", " 111", Right::View, false},    // not the same code
    };
    for (const Case& k : cases) {
        GlobalSettings gs;
        gs.ETANIM.UDUR = k.UDUR;
        // Every case gets the same rows in fresh settings, so a different answer comes only from
        // UDUR, the code or the right asked.
        gs.rights = held;
        EXPECT_EQ(shell::isAllowed(gs, k.code, k.right), k.allowed)
            << "UDUR " << k.UDUR << " code " << k.code << " right " << int(k.right);
    }
}

// applyRights sets each control in its list by the letter of the right paired with it, all under
// one code. With logins off it leaves the controls as they are: it neither disables a refused one
// nor enables one that was disabled.
TEST(Rights, HakverEnablesEachControlByItsLetterOnlyWhenLoginsAreOn)
{
    // Qt needs a QApplication before the first widget is made, so this must come before the
    // buttons.
    testing_support::ensureQApplication();
    const HeldRights held = rightsOf({{148, "EHEH"}});
    QPushButton add, change, remove, absent;

    GlobalSettings off;
    off.ETANIM.UDUR = "0";
    off.rights = held;
    add.setEnabled(false);   // a design state the rule must not touch with logins off
    shell::applyRights(off, "148", {{&add, Right::Add}, {&change, Right::Change}, {&remove, Right::Delete}});
    // The held letter for add is "H" and for delete too, yet only add is disabled here, and that
    // by the line above the call: the call itself changed nothing.
    EXPECT_FALSE(add.isEnabled());
    EXPECT_TRUE(change.isEnabled());
    EXPECT_TRUE(remove.isEnabled());

    GlobalSettings on;
    on.ETANIM.UDUR = "1";
    on.rights = held;
    // Enabled by hand first, so that the disabled state checked below can come only from the "H"
    // for add.
    add.setEnabled(true);
    shell::applyRights(on, "148", {{&add, Right::Add}, {&change, Right::Change}, {&remove, Right::Delete}});
    EXPECT_FALSE(add.isEnabled());
    EXPECT_TRUE(change.isEnabled());
    EXPECT_FALSE(remove.isEnabled());
    // A code the user holds no row for disables; a control named twice takes the later test.
    shell::applyRights(on, "149", {{&absent, Right::View}});
    EXPECT_FALSE(absent.isEnabled());
    // Under "EHEH" change is allowed and add is not. Tested as change then add, the button ends
    // disabled; in the opposite order it ends enabled. The results are not combined, so the order
    // of the list matters when a control appears twice.
    shell::applyRights(on, "148", {{&add, Right::Change}, {&add, Right::Add}});
    EXPECT_FALSE(add.isEnabled());
    shell::applyRights(on, "148", {{&add, Right::Add}, {&add, Right::Change}});
    EXPECT_TRUE(add.isEnabled());
}

// A command a stopped reading closed stays closed, saying why, whatever the rights applied after
// the reading allow; a missing right closes it with its own message; a completed reading opens
// only what the stop closed. A close without a reason drops the reason given before.
TEST(Rights, TheRightsLeaveClosedWhatAStoppedReadingClosed)
{
    // The buttons below need the application object first.
    testing_support::ensureQApplication();
    GlobalSettings on;
    on.ETANIM.UDUR = "1";
    on.rights = rightsOf({{148, "EEEH"}});   // view, add, change; no delete
    QPushButton print, change, remove;
    // Only print has a tooltip of its own. It shows that the reason replaces the tooltip while the
    // button is closed and that the former text is put back afterwards.
    print.setToolTip("Listeyi yazdırır");
    // The delete button is in the list as well, though its right is missing: a completed reading
    // must not open it just because it waited for that reading.
    const QList<QAbstractButton*> needing = {&print, &change, &remove};

    // The steps run in this order on the same three buttons, each starting from the state the one
    // before left. They cannot be reordered or run alone: the third, for instance, checks that
    // applying the rights does not undo the stop made in the second.
    const struct {
        const char* step;
        std::function<void()> run;
        bool print, change, remove;
        const char* printWhy;
        const char* removeWhy;
    } steps[] = {
        {"the rights", [&] { shell::applyRights(on, "148", {{&print, Right::View}, {&change, Right::Change}, {&remove, Right::Delete}}); },
         true, true, false, "", "no right"},
        {"a stop", [&] { shell::settleCommandsNeedingTheRead(needing, false); }, false, false, false, "stop", "no right"},
        {"the rights after the stop",
         [&] { shell::applyRights(on, "148", {{&print, Right::View}, {&change, Right::Change}, {&remove, Right::Delete}}); },
         false, false, false, "stop", "no right"},
        {"a completed reading", [&] { shell::settleCommandsNeedingTheRead(needing, true); }, true, true, false, "", "no right"},
    };
    // Turns the short keys of the table into the texts the program shows; an empty key means that
    // no reason is expected.
    const auto why = [](const char* w) {
        const QString k(w);
        return k == "stop" ? shell::kReadStoppedReason : k == "no right" ? shell::kNoRightMessage : QString();
    };
    for (const auto& k : steps) {
        SCOPED_TRACE(k.step);
        k.run();
        EXPECT_EQ(print.isEnabled(), k.print);
        EXPECT_EQ(change.isEnabled(), k.change);
        EXPECT_EQ(remove.isEnabled(), k.remove);
        EXPECT_EQ(shell::disabledReason(&print), why(k.printWhy));
        // The change button is checked against print's reason because both have the letter "E" in
        // this setup, so they open and close together. The delete button has its own column: it
        // keeps the message about the missing right even after a stop.
        EXPECT_EQ(shell::disabledReason(&change), why(k.printWhy));
        EXPECT_EQ(shell::disabledReason(&remove), why(k.removeWhy));
        // While print is closed its tooltip is the reason itself; once open, it is the text set at
        // the start.
        EXPECT_EQ(print.toolTip(), k.print ? QString("Listeyi yazdırır") : why(k.printWhy));
    }
    // Closed again by a stop, then closed for a cause the window gives no reason for: the stop's
    // reason no longer holds and goes; its own tooltip comes back.
    shell::settleCommandsNeedingTheRead(needing, false);
    // An empty reason clears the explanation only. The button must remain disabled, which the next
    // check holds.
    shell::explainDisabled(&print, QString());
    EXPECT_FALSE(print.isEnabled());
    EXPECT_EQ(shell::disabledReason(&print), QString());
    EXPECT_EQ(print.toolTip(), "Listeyi yazdırır");
}

// A code that is not in the table gets an empty name, whether it falls between listed codes, like
// 124, or far below them, like 22.
TEST(Rights, TheRightCodesCarryTheirNames)
{
    EXPECT_EQ(shell::rightCodes().size(), 37);
    EXPECT_EQ(str(shell::rightCodeName(101)), "Mükellef Kayıt İşlemleri");
    EXPECT_EQ(str(shell::rightCodeName(127)), "Artan / Azalan İşlemleri");
    EXPECT_EQ(str(shell::rightCodeName(152)), "Makbuz/İhbar Tanımları");
    EXPECT_TRUE(shell::rightCodeName(124).isEmpty());
    EXPECT_TRUE(shell::rightCodeName(22).isEmpty());
}

// The table lists exactly the codes right_codes.h names (the ones screens and commands check),
// so no checked code is left without its starting letters.
TEST(Rights, TheTableHoldsEveryNamedCodeAndNoOther)
{
    // The header is read as text from the source tree, found relative to the tests folder, so the
    // test needs the sources next to it when it runs.
    QFile header(testing_support::testPath("tests") + "/../src/shell/right_codes.h");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    QSet<int> named;
    // Only codes written as QStringLiteral("digits") are collected. A code declared in another
    // form would be missing from this set, and the comparison at the end would fail although the
    // table lists it.
    static const QRegularExpression code(QStringLiteral("QStringLiteral\\(\"(\\d+)\"\\)"));
    for (auto it = code.globalMatch(text); it.hasNext();) named.insert(it.next().captured(1).toInt());
    QSet<int> listed;
    for (const auto& info : shell::rightCodes()) {
        // Looked up before it is inserted, since a set would swallow a code listed twice and the
        // final comparison would not notice.
        EXPECT_FALSE(listed.contains(info.code)) << info.code;
        listed.insert(info.code);
        EXPECT_FALSE(info.name.isEmpty()) << info.code;
    }
    // Guards the pattern: if it stopped matching the header, this fails with a count before the
    // sets are compared.
    EXPECT_GE(named.size(), 37);
    EXPECT_EQ(listed, named);
}

// startingLetters gives the letters a user begins with for one code, depending on whether the user
// is an administrator. A code the table does not list, such as 22, still gets letters: "EEEE" for
// the administrator and "EHEH" for the others.
TEST(Rights, EachUserStartsWithTheLettersOfTheTable)
{
    // Joins the letters in the order view, add, change, delete, so "EHEH" reads as view and change
    // allowed, add and delete refused.
    const auto text = [](const shell::RightLetterSet& l) { return str(l.G + l.K + l.D + l.S); };
    struct Case {
        int code;
        bool administrator;
        const char* letters;
    };
    const Case cases[] = {
        {101, true, "EEEE"},  {101, false, "EHEH"},  {148, true, "EEEE"}, {148, false, "HHHH"},
        {125, false, "EHEH"}, {126, false, "EHEH"}, {127, false, "EHEH"}, {127, true, "EEEE"},
        {152, false, "EHEH"}, {22, true, "EEEE"},   {22, false, "EHEH"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(text(shell::startingLetters(k.code, k.administrator)), k.letters)
            << k.code << (k.administrator ? " administrator" : " other");
    // Whatever the table says of the other codes, the users administration is granted by default
    // to nobody but the administrator, and the administrator starts with every code in full.
    for (const auto& info : shell::rightCodes()) {
        EXPECT_EQ(text(info.administrator), "EEEE") << info.code;
        if (info.code == 148) {
            EXPECT_EQ(text(info.others), "HHHH");
        }
        // For the listed codes the function must answer what the table says, so changing a row of
        // the table is enough to change what new users get.
        EXPECT_EQ(text(shell::startingLetters(info.code, false)), text(info.others)) << info.code;
    }
}

// --- the menu ---

namespace {

// An empty code means the item has no right of its own. Passing false for visible makes an item
// hidden by design, which no right may bring back.
MenuItem item(const QString& caption, const QString& code = {}, bool visible = true)
{
    MenuItem m;
    m.caption = caption;
    m.rightCode = code;
    m.visible = visible;
    return m;
}

// A menu may have a code as well as children, as "Raporlar" does with 131; the code then governs
// everything under it. The children are passed by value and moved in.
MenuItem menu(const QString& caption, QList<MenuItem> children, const QString& code = {})
{
    MenuItem m = item(caption, code);
    m.children = std::move(children);
    return m;
}

// The main menu as the menu of the program builds it.
QList<MenuItem> fullMenu()
{
    // The mix matters to the tests: uncoded items beside coded ones, two items sharing 152, two
    // hidden by design, a submenu two levels deep, and tops with and without children. Changing an
    // entry here changes the hidden lists expected below.
    return {
        menu("Mükellef İşlemleri", {item("Mükellef Kayıtları", "101"), item("Zerpa Satış İşlemleri", "104"),
                                    item("Sicil Kayıtları", "102")}),
        menu("Tahakkuk İşlemleri",
             {item("Tahakkuk Fişleri", "111"), item("Beyanname İşlemleri", "112"),
              item("Ceza / Tebligat Dökümleri", "117"), item("İhbarname Dökümleri", "118"),
              item("Taksit İşlemleri"), item("Yapılandırma İşlemleri", "119"), item("Artan / Azaltan Listesi")}),
        item("Tahsilat İşlemleri", "121"),
        menu("Raporlar",
             {menu("Tahakkuk Listesi", {item("Mükellef Bazında"), item("Tahakkuk Fişleri Bazında")}),
              item("Bina Listesi")},
             "131"),
        menu("Tanımlar",
             {item("Genel Tanımlar", "141"), item("Hesap Tanımları", "142"), item("Mahalle Cadde Tanımları", "143"),
              item("İl İlçe Tanımları", {}, false), item("İnşaat Maliyetleri", "144"),
              item("Aşınma Payı Tanımları", "145"), item("Tür Tanımları", "146"),
              item("Tahakkuk Şablonları", {}, false), item("Gecikme Faiz Tanımları", "147"),
              item("Ç.T.V. Vergi Tanımları"), item("Kullanıcı Tanımları", "148"), item("Şifre Değiş", "149"),
              item("Kullanıcı İzleme", "150"), item("Vezne Tanımları", "151"),
              item("İhbar Yazıcı Tanımları", "152"), item("Makbuz Yazıcı Tanımları", "152")}),
        item("Program Sonu"),
    };
}

// The captions of every item the result shows, a child only when all its parents show.
void collectVisible(const QList<MenuItem>& items, const QString& prefix, QStringList& out)
{
    // A parent is listed before its children and siblings in menu order, so the expected lists
    // must keep that order too. A hidden item is skipped together with everything under it,
    // whatever the children's own flags say.
    for (const MenuItem& m : items) {
        if (!m.visible) continue;
        // Some captions contain " / " themselves, as in "Ceza / Tebligat Dökümleri". That does no
        // harm while paths are compared whole; they cannot be split back into levels.
        const QString path = prefix.isEmpty() ? m.caption : prefix + " / " + m.caption;
        out << path;
        collectVisible(m.children, path, out);
    }
}

QStringList visible(const QList<MenuItem>& items)
{
    QStringList out;
    collectVisible(items, {}, out);
    return out;
}

// A user who holds every right of the menu with all letters "E", but for the rows given: those
// take their letters, and a row without letters (nullptr) is not held at all.
void addRightsWith(db::Connection& c, int user, const QList<std::pair<int, const char*>>& rows)
{
    // The loop decides which codes exist: a given row outside 101 to 152 is never written. If a
    // code is given twice, the later row counts.
    for (int code = 101; code <= 152; ++code) {
        const char* letters = "EEEE";
        bool held = true;
        for (const auto& [k, l] : rows)
            if (k == code) {
                letters = l;
                held = l != nullptr;
            }
        if (held) addRight(c, user, code, letters);
    }
}

// Gives the paths that the rights take away: those visible in the full menu but not in what
// MENUYAP returns. Items hidden by design are in neither list, so they never appear in the result.
QStringList hiddenBy(const QList<std::pair<int, const char*>>& rows)
{
    auto c = testing_support::openFreshDatabase();
    addRightsWith(*c, 5, rows);
    HeldRights rights;
    rights.RIGHTSAKTAR(*c, 5);
    const QStringList all = visible(fullMenu());
    const QStringList shown = visible(shell::MENUYAP(fullMenu(), rights));
    QStringList hidden;
    for (const QString& caption : all)
        if (!shown.contains(caption)) hidden << caption;
    return hidden;
}

// Refuses viewing alone and leaves the other three letters at "E", so an item that disappears does
// so because of its view letter.
QList<std::pair<int, const char*>> viewRefused(std::initializer_list<int> codes)
{
    QList<std::pair<int, const char*>> rows;
    for (int code : codes) rows.append({code, "HEEE"});
    return rows;
}

} // namespace

// A coded item shows only if its view letter is exactly "E". A top menu stays while one of its
// coded items is left, and its uncoded items stay with it. With 111, 112, 117 and 118 refused, 119
// keeps "Tahakkuk İşlemleri" and "Taksit İşlemleri" visible; refusing 119 too hides the menu and
// all in it.
TEST(Menu, MenuyapShowsExactlyTheItemsWhoseViewLetterIsE)
{
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> rows;
        QStringList hidden;
    };
    // What disappears when every definition code is refused: the menu itself, then its items in
    // menu order. The two items hidden by design are left out because they were not visible to
    // begin with.
    const QStringList allDefinitions = [] {
        QStringList out{"Tanımlar"};
        for (const char* c : {"Genel Tanımlar", "Hesap Tanımları", "Mahalle Cadde Tanımları", "İnşaat Maliyetleri",
                              "Aşınma Payı Tanımları", "Tür Tanımları", "Gecikme Faiz Tanımları",
                              "Ç.T.V. Vergi Tanımları", "Kullanıcı Tanımları", "Şifre Değiş", "Kullanıcı İzleme",
                              "Vezne Tanımları", "İhbar Yazıcı Tanımları", "Makbuz Yazıcı Tanımları"})
            out << QString("Tanımlar / ") + c;
        return out;
    }();
    QList<std::pair<int, const char*>> allDefinitionRows;
    for (int code = 141; code <= 152; ++code) allDefinitionRows.append({code, "HEEE"});
    QList<std::pair<int, const char*>> allButOneDefinitionRows = allDefinitionRows;
    // The rows start at 141, so index 9 is code 150. Its other letters are "H", which must not
    // matter.
    allButOneDefinitionRows[9] = {150, "EHHH"};

    const Case cases[] = {
        {"every letter E", {}, {}},
        {"only view counts", {{101, "EHHH"}, {121, "EHHH"}}, {}},
        {"an empty view letter hides", {{101, " EEE"}}, {"Mükellef İşlemleri / Mükellef Kayıtları"}},
        {"an unexpected view letter hides", {{104, "eEEE"}}, {"Mükellef İşlemleri / Zerpa Satış İşlemleri"}},
        {"a code without a row hides", {{121, nullptr}}, {"Tahsilat İşlemleri"}},
        {"one item", viewRefused({104}), {"Mükellef İşlemleri / Zerpa Satış İşlemleri"}},
        {"two of three: the top menu stays", viewRefused({101, 102}),
         {"Mükellef İşlemleri / Mükellef Kayıtları", "Mükellef İşlemleri / Sicil Kayıtları"}},
        {"all three: the top menu goes", viewRefused({101, 102, 104}),
         {"Mükellef İşlemleri", "Mükellef İşlemleri / Mükellef Kayıtları",
          "Mükellef İşlemleri / Zerpa Satış İşlemleri", "Mükellef İşlemleri / Sicil Kayıtları"}},
        {"accruals: all coded items take the uncoded ones along", viewRefused({111, 112, 117, 118, 119}),
         {"Tahakkuk İşlemleri", "Tahakkuk İşlemleri / Tahakkuk Fişleri", "Tahakkuk İşlemleri / Beyanname İşlemleri",
          "Tahakkuk İşlemleri / Ceza / Tebligat Dökümleri", "Tahakkuk İşlemleri / İhbarname Dökümleri",
          "Tahakkuk İşlemleri / Taksit İşlemleri", "Tahakkuk İşlemleri / Yapılandırma İşlemleri",
          "Tahakkuk İşlemleri / Artan / Azaltan Listesi"}},
        {"accruals: one coded item left keeps the menu", viewRefused({111, 112, 117, 118}),
         {"Tahakkuk İşlemleri / Tahakkuk Fişleri", "Tahakkuk İşlemleri / Beyanname İşlemleri",
          "Tahakkuk İşlemleri / Ceza / Tebligat Dökümleri", "Tahakkuk İşlemleri / İhbarname Dökümleri"}},
        {"collections: the top item itself", viewRefused({121}), {"Tahsilat İşlemleri"}},
        {"reports: the whole menu", viewRefused({131}),
         {"Raporlar", "Raporlar / Tahakkuk Listesi", "Raporlar / Tahakkuk Listesi / Mükellef Bazında",
          "Raporlar / Tahakkuk Listesi / Tahakkuk Fişleri Bazında", "Raporlar / Bina Listesi"}},
        {"one code governs two items", viewRefused({152}),
         {"Tanımlar / İhbar Yazıcı Tanımları", "Tanımlar / Makbuz Yazıcı Tanımları"}},
        {"definitions: all of 141 to 152", allDefinitionRows, allDefinitions},
        {"definitions: all but 150", allButOneDefinitionRows,
         [&] {
             // With 150 left, three entries are no longer hidden: the menu, the item of code 150
             // and the uncoded "Ç.T.V. Vergi Tanımları", which stays as long as one coded item
             // does.
             QStringList out = allDefinitions;
             out.removeAll("Tanımlar");
             out.removeAll("Tanımlar / Ç.T.V. Vergi Tanımları");
             out.removeAll("Tanımlar / Kullanıcı İzleme");
             return out;
         }()},
        {"codes outside the menu change nothing", viewRefused({103, 105, 113, 120, 127}), {}},
    };
    for (const Case& k : cases) EXPECT_EQ(hiddenBy(k.rows), k.hidden) << k.name;

    // A user without a single rights row sees no coded item, and no menu made only of them.
    auto c = testing_support::openFreshDatabase();
    // The database is fresh and has no rows at all, so the load for user 9 succeeds with nothing
    // held.
    HeldRights none;
    none.RIGHTSAKTAR(*c, 9);
    // "Program Sonu" has neither a code nor children, so no right can hide it.
    EXPECT_EQ(visible(shell::MENUYAP(fullMenu(), none)), QStringList{"Program Sonu"});
}

// Loads two users one after the other into the same HeldRights, as a second login does, and builds
// the menu after each load.
TEST(Menu, ItemsHiddenByDesignStayHiddenAndASecondLoginShowsWhatTheFirstCouldNotSee)
{
    auto c = testing_support::openFreshDatabase();
    addRightsWith(*c, 2, viewRefused({101, 102, 104, 121}));
    addRightsWith(*c, 3, {});
    HeldRights rights;
    rights.RIGHTSAKTAR(*c, 2);
    const QStringList first = visible(shell::MENUYAP(fullMenu(), rights));
    EXPECT_FALSE(first.contains("Mükellef İşlemleri"));
    EXPECT_FALSE(first.contains("Tahsilat İşlemleri"));
    EXPECT_FALSE(first.contains("Tanımlar / İl İlçe Tanımları"));

    rights.RIGHTSAKTAR(*c, 3);
    // The menu is built again from the full list, not from the result of the first login, so that
    // nothing hidden for the first user carries over to the second.
    const QStringList second = visible(shell::MENUYAP(fullMenu(), rights));
    // The second user holds every code from 101 to 152 with "E" and so sees all that the full menu
    // shows, which still leaves out the items hidden by design.
    EXPECT_EQ(second, visible(fullMenu()));
    EXPECT_TRUE(second.contains("Mükellef İşlemleri / Sicil Kayıtları"));
    EXPECT_TRUE(second.contains("Tahsilat İşlemleri"));
    EXPECT_FALSE(second.contains("Tanımlar / İl İlçe Tanımları"));
    EXPECT_FALSE(second.contains("Tanımlar / Tahakkuk Şablonları"));
}

namespace {

// The names of the top menus the result hides.
QStringList hiddenTopMenus(const QList<MenuItem>& items)
{
    // Looks at the flags of the top level only; an item hidden inside a menu that still shows is
    // not reported.
    QStringList out;
    for (const MenuItem& m : items)
        if (!m.visible) out << m.caption;
    return out;
}

} // namespace

// Runs the same rule on the program's own menu table instead of the copy built above, so a code
// missing or changed in that table shows up here.
TEST(Menu, TheProgramsMenuTableHidesItsTopMenusAsTheRightsSay)
{
    const QList<MenuItem> full = shell::menuItemsFrom(shell::mainMenu());
    // No top menu may be hidden before the rights are applied, or it would turn up in the result
    // of every case below.
    EXPECT_TRUE(hiddenTopMenus(full).isEmpty());
    QList<std::pair<int, const char*>> definitions;
    for (int code = 141; code <= 152; ++code) definitions.append({code, "HEEE"});
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> rows;
        QStringList hiddenTops;
    };
    const Case cases[] = {
        {"taxpayers", viewRefused({101, 102, 104}), {"Mükellef İşlemleri"}},
        {"taxpayers, one left", viewRefused({101, 102}), {}},
        {"accruals", viewRefused({111, 112, 117, 118, 119}), {"Tahakkuk İşlemleri"}},
        {"collections", viewRefused({121}), {"Tahsilat İşlemleri"}},
        {"reports", viewRefused({131}), {"Raporlar"}},
        {"definitions", definitions, {"Tanımlar"}},
    };
    for (const Case& k : cases) {
        // Each case needs its own database: all of them write rows for user 5, and rows left by an
        // earlier case would mix with the next one's.
        auto c = testing_support::openFreshDatabase();
        addRightsWith(*c, 5, k.rows);
        HeldRights rights;
        rights.RIGHTSAKTAR(*c, 5);
        EXPECT_EQ(hiddenTopMenus(shell::MENUYAP(full, rights)), k.hiddenTops) << k.name;
    }
}
