// The audit log viewer's queries and the archive that moves exactly what it deletes.

#include "platform/db/connection.h"
#include "platform/report/scripted_print_dialogs.h"
#include "office/audit_log.h"
#include "shell/global_settings.h"
#include "office/schema_upgrade.h"
#include "shell/scripted_messages.h"
#include "office/tfrmizlem.h"
#include "office/tqrizlem.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {

using shell::AuditFilter;

std::string str(const QString& s)
{
    return s.toStdString();
}

QString paramsText(const shell::AuditQuery& q)
{
    QStringList out;
    for (const auto& [name, value] : q.params)
        out << name + "=" + (value.typeId() == QMetaType::QDate ? value.toDate().toString("yyyy-MM-dd") : value.toString());
    return out.join(",");
}

const QString kSelect = "SELECT TARIH,SAAT,USR,ADSOY,ACIK,TUR,BOLUM,KAYNO1,KAYNO2,PRG,ILGILI,DEG,ILGNO FROM ";

void addEntry(db::Connection& c, const QString& prg, const QDate& date, const QString& usr, const QString& tur,
              const QString& bolum, const QString& acik, int kayno)
{
    c.exec("INSERT INTO IZLEM (PRG, TARIH, SAAT, USR, ADSOY, ACIK, TUR, BOLUM, KAYNO1, KAYNO2)"
           " VALUES (:P, :T, '10:00:00', :U, 'Ad', :A, :TU, :B, :K, 0)",
           {{"P", prg.isNull() ? QVariant() : QVariant(prg)}, {"T", date}, {"U", usr}, {"A", acik}, {"TU", tur},
            {"B", bolum}, {"K", kayno}});
}

int rows(db::Connection& c, const QString& table)
{
    return c.scalar("SELECT COUNT(*) FROM " + table).toInt();
}

} // namespace

TEST(AuditLog, EachFilterAndOrderMakesItsStatement)
{
    const QDate day(2024, 3, 20);
    struct Case {
        const char* name;
        AuditFilter filter;
        QString sql;
        QString params;
    };
    AuditFilter none;
    AuditFilter date;
    date.date = day;
    AuditFilter onward = date;
    onward.onward = true;
    AuditFilter all = onward;
    all.user = "ayse";
    all.action = "Değişiklik";
    all.section = "TAHAKKUK";
    all.text = "50%_x";
    all.order = AuditFilter::Order::User;
    AuditFilter archive;
    archive.source = AuditFilter::Source::Archive;
    archive.order = AuditFilter::Order::RecordNo;
    const QString base = "WHERE (PRG='2' OR PRG IS NULL)";
    const Case cases[] = {
        {"no filter", none, kSelect + "IZLEM " + base + " ORDER BY TARIH,SAAT", ""},
        {"one day", date, kSelect + "IZLEM " + base + " AND TARIH=:TT ORDER BY TARIH,SAAT", "TT=2024-03-20"},
        {"from the day on", onward, kSelect + "IZLEM " + base + " AND TARIH>=:TT ORDER BY TARIH,SAAT", "TT=2024-03-20"},
        {"every filter, by user", all,
         kSelect + "IZLEM " + base +
             " AND TARIH>=:TT AND USR=:UU AND TUR=:TU AND BOLUM=:BL AND ACIK LIKE :AC ESCAPE '\\' ORDER BY USR,TARIH,SAAT",
         "TT=2024-03-20,UU=ayse,TU=D,BL=TAHAKKUK,AC=%50\\%\\_x%"},
        {"the archive by record number", archive, kSelect + "EIZLEM " + base + " ORDER BY KAYNO1", ""},
    };
    for (const Case& k : cases) {
        const auto q = shell::auditListQuery(k.filter);
        EXPECT_EQ(str(q.sql), str(k.sql)) << k.name;
        EXPECT_EQ(str(paramsText(q)), str(k.params)) << k.name;
    }
    EXPECT_EQ(str(shell::auditActionText("Y")), "Yeni Kayıt");
    EXPECT_EQ(str(shell::auditActionText("D")), "Değişiklik");
    EXPECT_EQ(str(shell::auditActionText("S")), "Silme");
    EXPECT_EQ(str(shell::auditActionText("X")), "");
}

TEST(AuditLog, TheStatementsFindWhatTheySay)
{
    auto c = testing_support::openFreshDatabase();
    const QDate d1(2024, 3, 19), d2(2024, 3, 20);
    addEntry(*c, "2", d1, "ali", "Y", "TAHAKKUK", "fiş 100% yeni", 3);
    addEntry(*c, "2", d2, "ayse", "D", "TAHSILAT", "makbuz", 1);
    addEntry(*c, QString(), d2, "ayse", "S", "TAHSILAT", "eski kayıt", 2);
    addEntry(*c, "1", d2, "ayse", "S", "SU", "başka program", 9);
    const auto listed = [&](const AuditFilter& f) {
        const auto q = shell::auditListQuery(f);
        db::Params p;
        for (const auto& x : q.params) p.append(x);
        auto query = c->prepare(q.sql);
        query.bind(p).exec();
        QList<int> out;
        while (query.next()) out << query.value("KAYNO1").toInt();
        return out;
    };
    AuditFilter f;
    EXPECT_EQ(listed(f), (QList<int>{3, 1, 2}));   // by date: oldest first; other programs left out
    f.order = AuditFilter::Order::RecordNo;
    EXPECT_EQ(listed(f), (QList<int>{1, 2, 3}));
    f.date = d2;
    EXPECT_EQ(listed(f), (QList<int>{1, 2}));
    f.action = "Silme";
    EXPECT_EQ(listed(f), (QList<int>{2}));
    AuditFilter text;
    text.text = "100%";
    EXPECT_EQ(listed(text), (QList<int>{3}));
    text.text = "%";
    EXPECT_EQ(listed(text), (QList<int>{3}));   // a typed "%" is a character, not "anything"
    EXPECT_EQ(shell::auditUsers(*c), (QStringList{"ali", "ayse"}));
    EXPECT_EQ(shell::auditSections(*c), (QStringList{"SU", "TAHAKKUK", "TAHSILAT"}));
}

TEST(AuditLog, TheArchiveMovesExactlyWhatItDeletesWhileOthersWrite)
{
    const QString file = testing_support::freshDatabaseFile();
    auto c = testing_support::openDatabase(file);
    auto other = testing_support::openDatabase(file);
    const QDate d1(2024, 3, 19), d2(2024, 3, 20);
    addEntry(*c, "2", d1, "ali", "Y", "TAHAKKUK", "eski", 1);
    addEntry(*c, "2", d2, "ayse", "D", "TAHSILAT", "bugün", 2);
    addEntry(*c, QString(), d2, "ayse", "S", "TAHSILAT", "programsız", 3);
    addEntry(*c, "1", d2, "ayse", "S", "SU", "başka program", 4);
    AuditFilter f;
    f.date = d2;
    // Another desk writes an entry that matches the filter between the copy and the delete.
    const int moved = shell::archiveAuditEntries(*c, f, [&] {
        addEntry(*other, "2", d2, "veli", "Y", "TAHSILAT", "araya giren", 5);
    });
    EXPECT_EQ(moved, 2);
    EXPECT_FALSE(c->inTransaction());
    QList<int> archived;
    auto q = c->prepare("SELECT KAYNO1, TAR FROM EIZLEM ORDER BY KAYNO1");
    q.exec();
    while (q.next()) {
        archived << q.value(0).toInt();
        EXPECT_TRUE(q.value(1).isNull());
    }
    EXPECT_EQ(archived, (QList<int>{2, 3}));
    QList<int> left;
    auto r = c->prepare("SELECT KAYNO1 FROM IZLEM ORDER BY KAYNO1");
    r.exec();
    while (r.next()) left << r.value(0).toInt();
    // The entry written meanwhile stays in the log, not lost and not copied; the other
    // program's entry stays too.
    EXPECT_EQ(left, (QList<int>{1, 4, 5}));
}

TEST(AuditLog, AnArchiveOfTheEarlierLayoutGetsItsColumns)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("ALTER TABLE EIZLEM DROP PRG, DROP ILGILI, DROP DEG, DROP ILGNO, DROP TAR");
    EXPECT_FALSE(shell::columnExists(*c, "EIZLEM", "PRG"));
    shell::ensureAuditArchiveColumns(*c);
    for (const char* col : {"PRG", "ILGILI", "DEG", "ILGNO", "TAR"}) EXPECT_TRUE(shell::columnExists(*c, "EIZLEM", col)) << col;
    shell::ensureAuditArchiveColumns(*c);   // nothing missing any more
    addEntry(*c, "2", QDate(2024, 1, 1), "ali", "Y", "X", "a", 1);
    EXPECT_EQ(shell::archiveAuditEntries(*c, AuditFilter{}), 1);
    EXPECT_EQ(rows(*c, "EIZLEM"), 1);
}

// --- the viewer and its list ---

TEST(AuditViewer, FiltersListsPrintsAndArchives)
{
    ensureQApplication();
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    auto& c = dm.main();
    const QDate d1(2024, 3, 19), d2(2024, 3, 20);
    addEntry(c, "2", d1, "ali", "Y", "TAHAKKUK", "fiş yazıldı", 3);
    addEntry(c, "2", d2, "ayse", "D", "TAHSILAT", "makbuz değişti", 1);
    addEntry(c, "2", d2, "ayse", "S", "TAHSILAT", "makbuz silindi", 2);
    shell::ScriptedMessages messages;
    shell::GlobalSettings settings;
    shell::TFRMIZLEM viewer(dm, settings);
    viewer.EdTarih->setText("20.03.2024");
    viewer.show();
    EXPECT_EQ(viewer.CbKullanici->count(), 3);   // "TÜMÜ", ali, ayse
    EXPECT_EQ(viewer.listedRows(), 2);
    viewer.Devam->setChecked(false);
    viewer.CbIslem->setCurrentIndex(3);           // "Silme"
    EXPECT_EQ(viewer.listedRows(), 1);
    EXPECT_EQ(viewer.Grid->model()->index(0, 2).data().toString(), "Silme");
    viewer.CbIslem->setCurrentIndex(0);
    viewer.EdTarih->clear();
    viewer.SORGULA();
    EXPECT_EQ(viewer.listedRows(), 3);

    // The description filter waits for the typing to pause.
    viewer.EdAciklama->setText("makbuz");
    EXPECT_EQ(viewer.listedRows(), 3);
    EXPECT_TRUE(viewer.TypingPause->isActive());
    viewer.TypingPause->setInterval(0);
    viewer.TypingPause->start();
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(viewer.listedRows(), 2);

    // A date that is no date is the application's error; the list stays as it was.
    viewer.EdTarih->setText("31.02.2024");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer.EdTarih, &enter);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:")) << str(messages.last());
    viewer.EdTarih->clear();

    // The print: the filtered list, on the report's pages.
    report::ScriptedPrintDialogs dialogs;
    settings.ETANIM.ONIZ = "E";
    settings.ETANIM.KURUM = "TEST BELEDİYESİ";
    viewer.runCommand(shell::Command::Print);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& printed = dialogs.previewed.first();
    EXPECT_TRUE(printed.texts(0).contains("KULLANICI İŞLEM LİSTESİ"));
    EXPECT_TRUE(printed.texts(0).contains("TEST BELEDİYESİ"));
    QStringList descriptions;
    for (const auto& item : printed.named(0, "ACIK")) descriptions << item.text;
    EXPECT_EQ(descriptions, (QStringList{"makbuz değişti", "makbuz silindi"}));
    QStringList actions;
    for (const auto& item : printed.named(0, "TUR")) actions << item.text;
    EXPECT_EQ(actions, (QStringList{"Değişiklik", "Silme"}));

    // Archiving: refused while the archive is shown; else, after the question, the listed
    // entries move.
    viewer.CbDosya->setCurrentIndex(1);
    messages.clear();
    viewer.archive();
    EXPECT_EQ(messages.texts(), QStringList{"Arşiv verileri aktarılamaz"});
    viewer.CbDosya->setCurrentIndex(0);
    messages.answer(true);
    viewer.archive();
    EXPECT_EQ(messages.last(), "Aktarma Tamamlandı.");
    EXPECT_EQ(rows(c, "EIZLEM"), 2);
    EXPECT_EQ(rows(c, "IZLEM"), 1);
    EXPECT_EQ(viewer.listedRows(), 0);
    viewer.CbDosya->setCurrentIndex(1);
    EXPECT_EQ(viewer.listedRows(), 2);
    viewer.closeFromButton(false);

    // An empty list still prints its header.
    shell::TQRIZLEM empty(report::HeaderInfo{});
    const auto model = empty.render({});
    ASSERT_EQ(model.pages.size(), 1);
    EXPECT_TRUE(model.texts(0).contains("Yapılan İşlemler"));
}

// The print and "Arşive Aktar" take the entries the list shows, not what the filter boxes hold
// meanwhile (a description still being typed, a user picked without a new query); and the
// window holds no transaction of the database while it is shown, however long the list: seen
// from another desk, the viewer's attachment has none open.
TEST(AuditViewer, ActsOnTheListedEntriesAndHoldsNoTransactionWhileShown)
{
    ensureQApplication();
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    auto& c = dm.main();
    const QDate day(2024, 3, 20);
    for (int i = 0; i < 1200; ++i) addEntry(c, "2", day, "ali", "Y", "TAHAKKUK", QString("fiş %1").arg(i), i);
    addEntry(c, "2", day, "ayse", "S", "TAHSILAT", "makbuz silindi", 1);
    addEntry(c, "2", day, "ayse", "S", "TAHSILAT", "makbuz silindi", 2);
    shell::ScriptedMessages messages;
    shell::GlobalSettings settings;
    shell::TFRMIZLEM viewer(dm, settings);
    viewer.EdTarih->setText("20.03.2024");
    viewer.show();
    EXPECT_GT(viewer.Grid->model()->rowCount(), 0);
    EXPECT_LT(viewer.Grid->model()->rowCount(), 1202);   // a page, not the whole list
    EXPECT_EQ(viewer.listedRows(), 1202);

    const int attachment = c.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toInt();
    auto other = testing_support::openDatabase(c.params().database);
    const auto openTransactions = [&] {
        return other
            ->scalar("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID=:A", {{"A", attachment}})
            .toInt();
    };
    EXPECT_EQ(openTransactions(), 0);

    // Listed: ayse's two entries. Then the boxes change without a new query.
    viewer.CbKullanici->setCurrentIndex(viewer.CbKullanici->findText("ayse"));
    ASSERT_EQ(viewer.listedRows(), 2);
    EXPECT_EQ(openTransactions(), 0);
    viewer.EdAciklama->setText("fiş");   // the typing pause has not ended
    ASSERT_TRUE(viewer.TypingPause->isActive());

    report::ScriptedPrintDialogs dialogs;
    settings.ETANIM.ONIZ = "E";
    viewer.runCommand(shell::Command::Print);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_EQ(dialogs.previewed.first().named(0, "ACIK").size(), 2);

    messages.answer(true);
    viewer.archive();
    EXPECT_EQ(messages.last(), "Aktarma Tamamlandı.");
    EXPECT_EQ(rows(c, "EIZLEM"), 2);
    EXPECT_EQ(rows(c, "IZLEM"), 1200);
    EXPECT_EQ(openTransactions(), 0);
    viewer.closeFromButton(false);
}

// Another desk writes while the list is read page by page: no entry is listed twice, none of
// those there at the first page is left out, and those written after the last entry read come
// at the end. Listed by user, 700 entries and 3 written meanwhile before the place the list
// had reached, 3 after it; and the filter button beside the date lists again.
TEST(AuditViewer, PagesGoOnFromTheLastEntryReadWhileOtherDesksWrite)
{
    ensureQApplication();
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    auto& c = dm.main();
    const QDate day(2024, 3, 20);
    for (int i = 0; i < 350; ++i) addEntry(c, "2", day, "ali", "Y", "TAHAKKUK", QString("ali %1").arg(i), i);
    for (int i = 0; i < 350; ++i) addEntry(c, "2", day, "veli", "Y", "TAHAKKUK", QString("veli %1").arg(i), i);
    shell::ScriptedMessages messages;
    shell::GlobalSettings settings;
    shell::TFRMIZLEM viewer(dm, settings);
    viewer.EdTarih->setText("20.03.2024");
    viewer.show();
    viewer.Siralama->button(1)->click();   // "Kullanıcı"
    const int firstPage = viewer.Grid->model()->rowCount();
    ASSERT_GT(firstPage, 350);
    ASSERT_LT(firstPage, 700);

    auto other = testing_support::openDatabase(c.params().database);
    for (int i = 0; i < 3; ++i) addEntry(*other, "2", day, "ayse", "D", "TAHSILAT", QString("ayse %1").arg(i), i);
    for (int i = 0; i < 3; ++i) addEntry(*other, "2", day, "zeki", "D", "TAHSILAT", QString("zeki %1").arg(i), i);

    const int listed = viewer.listedRows();
    QSet<QString> seen;
    for (int r = 0; r < listed; ++r) seen << viewer.Grid->model()->index(r, 7).data().toString();
    EXPECT_EQ(listed, 703);
    EXPECT_EQ(seen.size(), listed) << "an entry listed twice";
    for (const char* who : {"ali", "veli"})
        for (int i = 0; i < 350; ++i) EXPECT_TRUE(seen.contains(QString("%1 %2").arg(who).arg(i))) << who << i;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen.contains(QString("zeki %1").arg(i)));

    // The button beside the date: the list from its start again, with the entries of meanwhile.
    ASSERT_NE(viewer.BtnFiltre, nullptr);
    EXPECT_EQ(viewer.BtnFiltre->parentWidget(), viewer.EdTarih->parentWidget());
    viewer.BtnFiltre->click();
    EXPECT_EQ(viewer.listedRows(), 706);
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join("|"));
    viewer.closeFromButton(false);
}
