// The windows that change a property's owner, while another desk holds the row they change (its
// unit has changed the row and not ended): the whole sale, the share sale, the transfer and the
// sale's reversal wait for the row as long as the lock time-out, then say their own sentence with
// the database layer's under it (the row is in another user's work: wait a little and try again),
// never the engine's words, and leave every row as it was. Two desks on one database of the
// loopback server.

#include "platform/db/failures.h"
#include "property/property_transfer.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_screens.h"
#include "property/tfrmsatdet.h"
#include "property/tfrmsatdet1.h"
#include "property/tfrmsatlst.h"
#include "property/tfrmzerpat.h"
#include "property/tfrmzrpsec.h"
#include "sales_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace sales_fixture;

void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class OwnerChangeWindowsLocked : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        if (!desks.open(QStringLiteral("ownerlocks"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        dm.adoptMainConnection(desks.handOverA());
        addSaleReferenceRows(a());
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.ARATUR = "U";
        gs.ETANIM.IZL = "E";
        gs.ETANIM.THK = "VERGİ MEMURU";
        gs.CurrentMonth = 2;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerSalesScreens(gs, dm, *store);
    }
    void TearDown() override
    {
        setSalesDialogRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.CurrentMonth = 0;
    }
    db::Connection& a() { return dm.main(); }
    db::Connection& b() { return desks.b(); }

    template <typename T>
    T& screen(const char* name)
    {
        auto* s = dynamic_cast<T*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(s, nullptr) << name;
        s->now = [] { return kNow; };
        return *s;
    }

    // Declared before the data module, which closes desk A's connection first.
    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
};

} // namespace

TEST_F(OwnerChangeWindowsLocked, EachWindowSaysItsSentenceAndTheDatabaseLayersAndChangesNothing)
{
    // Row 7 is sold, share-sold or transferred; row 8 was sold before, and that sale is reversed.
    addSaleProperty(a(), 1, PropertyKind::Plot, 7);
    addSaleProperty(a(), 1, PropertyKind::Plot, 8);
    {
        WholeSale s;
        s.seller = 1;
        s.buyer = 2;
        s.dateText = kSaleDateText;
        s.items = {{PropertyKind::Plot, 8}};
        ASSERT_EQ(saveWholeSale(a(), s, shell::globalSettings(), kNow).problem, SaleProblem::None);
    }
    TaxpayerPicks picks;
    setSalesDialogRunner([&](shell::ZForm& window) {
        auto& p = dynamic_cast<TFRMZRPSEC&>(window);
        p.show();
        for (int i = 0; i < p.rows().size(); ++i)
            if (p.rows()[i].EMHARNO == 7) p.DBGrid1->selectRow(i);
        press(p.DBGrid1, Qt::Key_Return);
    });
    std::unique_ptr<TFRMZERPAT> transferWindow;

    struct Case {
        const char* name;
        qint64 held;                    // the row desk B holds
        QString sentence;               // the window's own sentence
        std::function<void()> ready;    // the window typed whole
        std::function<void()> save;     // its save, said yes to, and what stays of the window
    };
    TFRMSATDET* wholeWindow = nullptr;
    TFRMSATDET1* shareWindow = nullptr;
    TFRMSATLST* listWindow = nullptr;
    const Case cases[] = {
        {"the whole sale", 7, kSaleFailedMessage,
         [&] {
             TFRMSATDET& w = screen<TFRMSATDET>("TFRMSATDET");
             wholeWindow = &w;
             w.show();
             picks.next(1, 101);
             w.SpeedButton2->click();
             picks.next(2, 102);
             w.SpeedButton3->click();
             for (int i = 0; i < w.rows().size(); ++i)
                 if (w.rows()[i].EMHARNO == 7) w.toggleMark(i);
             w.METAR->setText(kSaleDateText);
         },
         [&] {
             TFRMSATDET& w = *wholeWindow;
             messages.answer(true);
             press(&w, Qt::Key_F5);
             EXPECT_TRUE(w.isVisible());
             w.closeFromButton(false);
         }},
        {"the share sale", 7, kSaleFailedMessage,
         [&] {
             TFRMSATDET1& w = screen<TFRMSATDET1>("TFRMSATDET1");
             shareWindow = &w;
             w.show();
             picks.next(1, 101);
             w.SpeedButton2->click();
             w.SpeedButton3->click();
             ASSERT_EQ(w.soldProperty(), 7);
             w.DBGrid1->setCurrentCell(0, 0);
             picks.next(2, 102);
             w.DBGrid1EditButtonClick();
             w.DBGrid1->item(0, 4)->setText("1");
             w.Edit1->setText("1");
             w.METAR->setText(kSaleDateText);
         },
         [&] {
             TFRMSATDET1& w = *shareWindow;
             messages.answer(true);
             press(&w, Qt::Key_F5);
             EXPECT_TRUE(w.isVisible());
             w.closeFromButton(false);
         }},
        {"the transfer", 7, kTransferFailedMessage,
         [&] {
             transferWindow = std::make_unique<TFRMZERPAT>(dm, shell::globalSettings());
             TFRMZERPAT& w = *transferWindow;
             w.setSubject({1, "2", 7});
             w.now = [] { return kNow; };
             w.pickTarget = [] { return registry::TaxpayerPick{3, 103}; };
             w.show();
         },
         [&] {
             messages.answer(true);
             transferWindow->BitBtn2->click();
         }},
        {"the reversal", 8, kReversalFailedMessage,
         [&] {
             TFRMSATLST& w = screen<TFRMSATLST>("TFRMSATLST");
             listWindow = &w;
             w.show();
             ASSERT_TRUE(w.locateSale(kFirstSale));
         },
         [&] {
             TFRMSATLST& w = *listWindow;
             messages.answer(true);
             press(&w, Qt::Key_F10);
             EXPECT_EQ(w.lines().size(), 1);
             w.closeFromButton(false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.ready();
        const QString before = tableState(a());
        const int audits = a().scalar("SELECT COUNT(*) FROM IZLEM").toInt();
        // Desk B's unit has changed the row and not ended.
        db::Transaction held(b());
        b().exec("UPDATE ZERPA SET ACIK='B MASASI' WHERE EMHARNO=:E", {{"E", k.held}});
        messages.clear();
        k.save();
        EXPECT_EQ(messages.pendingAnswers(), 0);
        const QString said = messages.last();
        EXPECT_TRUE(said == k.sentence + "\n" + db::failureText(db::Failure::LockConflict) ||
                    said == k.sentence + "\n" + db::failureText(db::Failure::UpdateConflict))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("bekleyip"))) << said.toStdString();
        EXPECT_FALSE(a().inTransaction());
        held.rollback();
        EXPECT_EQ(tableState(a()), before);
        EXPECT_EQ(a().scalar("SELECT COUNT(*) FROM IZLEM").toInt(), audits);
    }
}

TEST_F(OwnerChangeWindowsLocked, TheWholeSalesMarksOnARowAnotherDeskHoldsSayWhyAndStayAsTheyWere)
{
    // The whole sale writes its marks on the seller's rows at once (picking the seller clears
    // them, "Tümünü Seç" and "Tümünü Kaldır" mark or clear all, a click marks one): a row desk B holds refuses each as
    // the window's own message with the database layer's sentence, never the shared error path,
    // and the list shows the marks as they stand.
    addSaleProperty(a(), 1, PropertyKind::Plot, 7);
    addSaleProperty(a(), 1, PropertyKind::Plot, 8);
    TaxpayerPicks picks;
    TFRMSATDET& w = screen<TFRMSATDET>("TFRMSATDET");
    w.show();
    picks.next(1, 101);
    w.SpeedButton2->click();
    ASSERT_EQ(w.rows().size(), 2);
    const auto rowOf = [&](qint64 n) {
        for (int i = 0; i < w.rows().size(); ++i)
            if (w.rows()[i].EMHARNO == n) return i;
        return -1;
    };
    w.toggleMark(rowOf(8));
    ASSERT_TRUE(w.rows()[rowOf(8)].marked);
    const auto marks = [&] {
        return a().scalar("SELECT LIST(EMHARNO||':'||COALESCE(YZDUR,''),',') FROM "
                          "(SELECT EMHARNO,YZDUR FROM ZERPA WHERE MUKNO=1 ORDER BY EMHARNO)")
            .toString();
    };
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"a click on the held row", [&] { w.toggleMark(rowOf(7)); }},
        {"\"Tümünü Seç\"", [&] { w.mnSe1->trigger(); }},
        {"\"Tümünü Kaldır\"", [&] { w.mnKaldr1->trigger(); }},
        {"the seller picked again", [&] {
             picks.next(1, 101);
             w.SpeedButton2->click();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString before = marks();
        db::Transaction held(b());
        b().exec("UPDATE ZERPA SET ACIK='B MASASI' WHERE EMHARNO=7");
        messages.clear();
        k.command();
        const QString said = messages.last();
        EXPECT_TRUE(said == kSaleMarkFailedMessage + "\n" + db::failureText(db::Failure::LockConflict) ||
                    said == kSaleMarkFailedMessage + "\n" + db::failureText(db::Failure::UpdateConflict))
            << said.toStdString();
        EXPECT_FALSE(a().inTransaction());
        held.rollback();
        EXPECT_EQ(marks(), before);
        ASSERT_EQ(w.rows().size(), 2);
        EXPECT_TRUE(w.rows()[rowOf(8)].marked);
        EXPECT_FALSE(w.rows()[rowOf(7)].marked);
    }
    w.closeFromButton(false);
}
