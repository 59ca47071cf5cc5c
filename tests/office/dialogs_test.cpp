/*
 * Checks the main menu's table and drives the small dialogs as a user would, by keys, pasted text
 * and button clicks, without a person to answer. The dialog tests create the scripted messages
 * before the dialog, show it, act on it and then read the messages, its fields and accepted(). The
 * connection dialog's tests share a fixture with an INI file in a temporary folder, a TDM and a
 * user number. They make year files by renaming fresh databases to the ZUVyyyy.GDB name the dialog
 * looks for. The rest covers the release history, the single copy lock, Qt's Turkish button texts
 * and the placing of a new screen.
 */
#include "office/menu_table.h"
#include "shell/scripted_messages.h"
#include "office/single_instance.h"
#include "office/tfrmabout.h"
#include "office/tfrmsystem.h"
#include "office/translations.h"
#include "office/tfrmupdate.h"
#include "office/tfrmylgir.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Sends the press alone, straight to the widget, so the widget needs no keyboard focus; it has
// been handled when the call returns.
void type(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// A line edit inserts the text an event carries, so the key code can be 0. Sending one character
// at a time lets the field judge each alone: "20a2" loses its letter and keeps "202".
void typeText(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

} // namespace

TEST(MenuTable, EveryItemKeyAndRight)
{
    const auto& menu = shell::mainMenu();
    // One set for the menu and the hidden commands together, since a letter used in both would
    // give one Ctrl key two meanings.
    QSet<QChar> keys;
    for (const auto& e : menu) {
        // A null key means no shortcut, and many entries may have none.
        if (e.key.isNull()) continue;
        EXPECT_FALSE(keys.contains(e.key)) << "Ctrl+" << QString(e.key).toStdString() << " twice";
        keys.insert(e.key);
    }
    for (const auto& h : shell::hiddenCommands()) {
        if (h.key.isNull()) continue;
        EXPECT_FALSE(keys.contains(h.key)) << "Ctrl+" << QString(h.key).toStdString() << " twice";
        keys.insert(h.key);
    }
    EXPECT_TRUE(keys.contains('V') && keys.contains('Z') && keys.contains('D'));

    struct Expect { const char* caption; QChar key; int right; const char* screen; };
    // A selection of entries, not the whole table; a null QChar stands for no shortcut and an
    // empty screen name for an entry that opens none.
    const Expect expected[] = {
        {"Mükellef Kayıtları", 'M', 101, "TFRMMUKLST"}, {"Zerpa Satış İşlemleri", 'E', 104, "TFRMSATLST"},
        {"Sicil Kayıtları", 'S', 102, "TFRMSICLST"}, {"Tahakkuk Fişleri", 'T', 111, "TFRMTHKLST"},
        {"Beyanname İşlemleri", 'B', 112, "TFRMBEYLST"}, {"Ceza / Tebligat Dökümleri", 'C', 117, "TFRMTEBLIG"},
        {"İhbarname Dökümleri", 'I', 118, "TFRMIHBAR"}, {"Taksit İşlemleri", QChar(), 0, "TFRMTAKLST"},
        {"Yapılandırma İşlemleri", QChar(), 119, "TFRMYAPLST"}, {"Tahsilat İşlemleri", QChar(), 121, "TFRMTHSLST"},
        {"Raporlar", QChar(), 131, ""}, {"Genel Tanımlar", 'G', 141, "TFRMGENTAN"},
        {"Hesap Tanımları", 'H', 142, "TFRMHESTAN"}, {"Kullanıcı Tanımları", QChar(), 148, "TFRMUSERSTAN"},
        {"Şifre Değiş", QChar(), 149, "TFRMPASDEG"}, {"Vezne Tanımları", QChar(), 151, "TFRMVEZTAN"},
        {"Makbuz Yazıcı Tanımları", QChar(), 152, "TFRMFORMTAN"}, {"Program Sonu", 'P', 0, ""},
        {"Beyan Yapılmamış Zerpa Listesi", QChar(), 0, "TFRMBYELIST"},
    };
    for (const auto& x : expected) {
        const QString caption = QString::fromUtf8(x.caption);
        // Searches by the last part of the path, the entry's own caption, so the menus above it do
        // not matter. Captions are decoded from UTF-8 first because of their Turkish letters.
        const auto it = std::find_if(menu.begin(), menu.end(), [&](const auto& e) { return e.path.last() == caption; });
        // ASSERT, as the lines below would otherwise read through the end iterator.
        ASSERT_NE(it, menu.end()) << x.caption;
        EXPECT_EQ(it->key, x.key) << x.caption;
        EXPECT_EQ(it->right, x.right) << x.caption;
        // value(0) gives an empty string when the list is empty, where first() would not be
        // allowed; it then equals the "" of entries such as "Raporlar".
        EXPECT_EQ(it->screens.value(0), QString(x.screen)) << x.caption;
    }
    const auto ths = std::find_if(menu.begin(), menu.end(), [](const auto& e) { return e.family == "THSFRM"; });
    ASSERT_NE(ths, menu.end());
    // Four places for three different screens: the last two lead to the same one, so the list must
    // not be cleared of duplicates.
    EXPECT_EQ(ths->screens, (QStringList{"TFRMTHSLST", "TFRMTHSLST1", "TFRMTHSLST2", "TFRMTHSLST2"}));
    EXPECT_FALSE(ths->clearPrinting);
    int items = 0;
    // The comparison adds 1 for an entry that does something and 0 for a submenu heading.
    for (const auto& e : menu) items += e.action != shell::MenuEntry::Action::Submenu;
    EXPECT_EQ(items, 46);
}

TEST(Tfrmylgir, AcceptsTheWorkYearAndEarlierRefusesLater)
{
    ensureQApplication();
    shell::ScriptedMessages messages;
    shell::TFRMYLGIR dialog;
    // The work year is the upper limit: 2024 itself and 2019 pass, 2025 does not.
    dialog.setWorkYear("2024");
    struct Case { const char* typed; bool accepted; const char* field; bool warned; };
    // A later year is warned about and the field goes back to 2024. Three digits are refused too,
    // but without that warning, and stay as typed.
    const Case cases[] = {
        {"2024", true, "2024", false},
        {"2019", true, "2019", false},
        {"2025", false, "2024", true},
        {"20a2", false, "202", false},     // the letter is dropped; three digits are no year yet
    };
    for (const auto& c : cases) {
        // The same messages and dialog serve all the cases, so the warning of one must not be
        // found by the next.
        messages.clear();
        dialog.show();
        dialog.MEYIL->clear();
        typeText(dialog.MEYIL, c.typed);
        type(dialog.MEYIL, Qt::Key_Return);
        EXPECT_EQ(dialog.accepted(), c.accepted) << c.typed;
        EXPECT_EQ(dialog.MEYIL->text(), c.field) << c.typed;
        EXPECT_EQ(messages.texts().contains("Gelecek yıllar için hesap yapılamaz."), c.warned) << c.typed;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.typed;
        // A refused year leaves the dialog open; it is closed here so that the next case starts
        // with a fresh show().
        if (dialog.isVisible()) dialog.closeFromButton(false);
    }
}

TEST(Tfrmylgir, ItsTitleAndButtonsLeaveAsTheKeysDo)
{
    ensureQApplication();
    shell::ScriptedMessages messages;
    shell::TFRMYLGIR dialog;
    dialog.setWorkYear("2024");
    EXPECT_EQ(dialog.windowTitle(), "VERGİ YILI");
    // "Enter-Kabul" accepts with the checks Enter makes.
    dialog.show();
    // setText() puts the later year in without any key, so only the button's own check can stop
    // it.
    dialog.MEYIL->setText("2025");
    dialog.BtnKabul->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{"Gelecek yıllar için hesap yapılamaz."});
    EXPECT_EQ(dialog.MEYIL->text(), "2024");
    // The refusal has put 2024 back into the field, so the same click now succeeds.
    dialog.BtnKabul->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.accepted());
    // "ESC-Vazgeç" leaves without a year.
    dialog.show();
    dialog.BtnVazgec->click();
    EXPECT_FALSE(dialog.isVisible());
    // The acceptance of the previous round must not survive: after leaving by this button the
    // caller has to see false.
    EXPECT_FALSE(dialog.accepted());
}

TEST(Tfrmylgir, APastedTextKeepsFourDigitsAndAnIncompleteYearIsAnError)
{
    ensureQApplication();
    shell::ScriptedMessages messages;
    shell::TFRMYLGIR dialog;
    dialog.setWorkYear("2024");
    dialog.show();
    struct Case {
        const char* pasted;
        const char* field;
    };
    // A paste counts as a whole: exactly four digits go in, while a letter, six digits or a
    // leading blank leave the field empty. Typing differs, as there only the wrong character is
    // dropped.
    for (const Case& c : {Case{"2023", "2023"}, Case{"20a3", ""}, Case{"202345", ""}, Case{" 2023", ""}}) {
        dialog.MEYIL->clear();
        QGuiApplication::clipboard()->setText(c.pasted);
        dialog.MEYIL->paste();
        EXPECT_EQ(dialog.MEYIL->text(), c.field) << c.pasted;
    }
    // Ctrl+V reaches the field; the digits of the clipboard arrive.
    dialog.MEYIL->clear();
    QGuiApplication::clipboard()->setText("2019");
    // Ctrl+V carries the control character 0x16 as its text. It is no digit, yet the field has to
    // let the key through to the paste.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QCoreApplication::sendEvent(dialog.MEYIL, &paste);
    EXPECT_EQ(dialog.MEYIL->text(), "2019");

    // Enter on an incomplete year: the error message, and the dialog stays open.
    dialog.MEYIL->setText("20");
    type(dialog.MEYIL, Qt::Key_Return);
    // The messages were not cleared before, so this also shows that the refused pastes above
    // raised none.
    EXPECT_EQ(messages.texts(), QStringList{"BİR HATA OLUŞTU:'20' geçerli bir yıl değil."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.accepted());
    dialog.closeFromButton(false);
}

TEST(Tfrmupdate, FixedReleaseHistory)
{
    const QStringList lines = shell::TFRMUPDATE::releaseHistory();
    EXPECT_EQ(lines.size(), 66);
    EXPECT_EQ(lines.first(), "10.001: 2010 Başlangıcı");
    EXPECT_TRUE(lines.contains("11.003: Ceza / Tebligat dökümanlarına açıklama notu yazdırılması işlemi yapıldı.            "));
    QStringList releases;
    // A release starts with a line such as "11.003:", and left(6) keeps the number without the
    // colon. The other lines continue the release above them or are blank.
    for (const QString& l : lines)
        if (QRegularExpression("^\\d\\d\\.\\d{3}:").match(l).hasMatch()) releases << l.left(6);
    EXPECT_EQ(releases.size(), 17);
    EXPECT_EQ(releases.indexOf("11.001"), 14);
    // A null QString equals an empty one, so this looks for a blank line in the history.
    EXPECT_TRUE(lines.contains(QString()));
}

TEST(SingleInstance, ASecondCopyIsWarned)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/ZERPA.EXE.lock";
    // Has to stay alive while the second is built, as it holds the lock. The path lies in a
    // temporary folder, away from the lock of a running program.
    shell::SingleInstance first(path);
    EXPECT_FALSE(first.anotherCopyRuns());
    // Another process holding the lock is what a second copy sees; QLockFile ties the lock to
    // the process, so a second holder in this process stands for it.
    shell::SingleInstance second(path);
    EXPECT_TRUE(second.anotherCopyRuns());
    EXPECT_EQ(shell::SingleInstance::warningText(),
              "Dikkat! ZERPA Proragramı zaten çalışıyor....\nBirden Fazla Çalıştıramazsınız.");
}

// Gives each test an empty INI file and a TDM without a connection; what a dialog reads from the
// settings, the test has put there itself.
class TfrmsystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        settings = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    }
    // Declared before `settings`, so it is destroyed after it: QSettings may still write its file
    // when it goes, and the folder must exist until then.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    shell::ScriptedMessages messages;
    shell::TDM dm;
    // The dialogs read it through a lambda when they need it, so a test can change the user after
    // the dialog is built.
    int user = 0;
};

TEST_F(TfrmsystemTest, SavesAndConnectsToAnExistingYearFile)
{
    const QString file = testing_support::freshDatabaseFile();
    const QString folder = QFileInfo(file).absolutePath();
    // The year 2030 of the settings has no file, while 2031 has one; the test needs both outcomes.
    QFile::rename(file, folder + "/ZUV2031.GDB");
    settings->setValue("YOL", folder);
    settings->setValue("YIL", "2030");
    shell::TFRMSYSTEM dialog(*settings, dm, [this] { return user; });
    dialog.setOpening(shell::ConnectionOpening::AfterFailedStart);
    dialog.show();
    EXPECT_EQ(dialog.MaskEdit1->text(), "2030");
    EXPECT_TRUE(dialog.ComboBox1->isEnabled());   // a failed start may choose the type

    // The year without a file: nothing is written.
    dialog.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "DİKKAT! Veritabanı Dosyası Bulunamadı..!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dm.hasMainConnection());

    dialog.MaskEdit1->setText("2031");
    // The file name and the full path follow the year field at once, before any save.
    EXPECT_EQ(dialog.STDOSYA->text(), "ZUV2031.GDB");
    EXPECT_EQ(dialog.STFULL->text(), folder + "/ZUV2031.GDB");
    dialog.runCommand(shell::Command::Save);
    EXPECT_TRUE(dialog.accepted());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dm.hasMainConnection());
    // Read after a save that connected; the try with 2030 had been turned away before anything was
    // written.
    EXPECT_EQ(settings->value("YIL").toString(), "2031");
    EXPECT_EQ(settings->value("VT").toString(), "1");
    dm.closeMainDatabase();
}

TEST_F(TfrmsystemTest, AFailedSaveLeavesTheOpenYearOpenAndWorking)
{
    // The year that is open, and beside it a file that is no working-year database.
    const QString open = testing_support::freshDatabaseFile();
    const QString folder = dir.path() + "/DATA";
    QDir().mkpath(folder);
    QFile::rename(open, folder + "/ZUV2030.GDB");
    {
        // A real database whose TANIM table is emptied: it opens, but fails as a working year. Its
        // path is read before the connection closes, and the file is renamed only after that.
        auto c = testing_support::openDatabase(testing_support::freshDatabaseFile());
        c->exec("DELETE FROM TANIM");
        const QString path = c->params().database;
        c->close();
        QFile::rename(path, folder + "/ZUV2031.GDB");
    }
    {
        // A file that exists but is no database at all, so the failure comes earlier than with
        // 2031. The block's end closes it before the dialog tries it.
        QFile damaged(folder + "/ZUV2032.GDB");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(16 * 1024, 'x'));
    }
    shell::MainDatabaseSettings current;
    current.YOL = folder;
    current.YIL = "2030";
    dm.openMainDatabase(current);
    settings->setValue("YOL", folder);
    settings->setValue("YIL", "2030");

    shell::TFRMSYSTEM dialog(*settings, dm, [this] { return user; });
    dialog.setOpening(shell::ConnectionOpening::Command);
    dialog.show();
    // Both years pass the dialog's search for the file and fail only afterwards, when a careless
    // order could already have closed the open year.
    for (const char* year : {"2031", "2032"}) {
        SCOPED_TRACE(year);
        messages.clear();
        dialog.MaskEdit1->setText(year);
        dialog.runCommand(shell::Command::Save);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().startsWith("Veritabanı Tanımlarında Hata Var")) << messages.last().toStdString();
        EXPECT_TRUE(dialog.isVisible());
        // The year that was open is still the one in use, and it works.
        ASSERT_TRUE(dm.hasMainConnection());
        // The path shows that the connection still belongs to 2030, and its one TANIM record that
        // it is not the emptied 2031.
        EXPECT_EQ(dm.main().params().database, folder + "/ZUV2030.GDB");
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM TANIM").toInt(), 1);
        // Writing proves more than an open handle would. The year serves as the key, so the second
        // round does not collide with the first.
        dm.main().exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (:K, 'X')", {{"K", QString(year).toInt()}});
        EXPECT_EQ(settings->value("YIL").toString(), "2030");
    }
    dialog.closeFromButton(false);
    dm.closeMainDatabase();
}

TEST_F(TfrmsystemTest, MissingFolderBrowseAndTheAdministratorGuard)
{
    settings->setValue("YOL", dir.path() + "/YOK");
    settings->setValue("YIL", "2024");
    shell::TFRMSYSTEM dialog(*settings, dm, [this] { return user; });
    dialog.setOpening(shell::ConnectionOpening::Command);
    // Set after the dialog was built, yet it counts: the right is looked up when the dialog is
    // shown.
    user = 5;
    dialog.show();
    EXPECT_FALSE(dialog.ComboBox1->isEnabled());
    dialog.ComboBox1->setCurrentIndex(2);           // a change by code does nothing for this user
    EXPECT_EQ(dialog.current().VT, "1");
    dialog.runCommand(shell::Command::Save);
    // The folder is examined before the file, so a missing folder gets a message of its own, and
    // the settings stay without VT.
    EXPECT_EQ(messages.last(), "DİKKAT! Veritabanı Yolu Bulunamadı..!");
    EXPECT_FALSE(settings->contains("VT"));

    // Stands in for the file dialog. The path need not exist, since browse() only takes it apart:
    // "/srv/YIL" is the folder and "ZUV2023.GDB" gives the year 2023.
    dialog.chooseFile = [](const QString&) { return QString("/srv/YIL/ZUV2023.GDB"); };
    dialog.browse();
    EXPECT_EQ(dialog.Edit2->text(), "/srv/YIL");
    EXPECT_EQ(dialog.MaskEdit1->text(), "2023");

    dialog.runCommand(shell::Command::Cancel);
    EXPECT_FALSE(dialog.accepted());
    EXPECT_FALSE(dialog.isVisible());

    user = 1;   // the administrator may change the type
    // The dialog is used a second time; setting the opening and showing it again makes it look at
    // the user anew.
    dialog.setOpening(shell::ConnectionOpening::Command);
    dialog.show();
    EXPECT_TRUE(dialog.ComboBox1->isEnabled());
    dialog.ComboBox1->setCurrentIndex(2);
    // The third entry of the list stands for VT "3". With it the database name no longer contains
    // the year, and the folder field disappears.
    EXPECT_EQ(dialog.current().VT, "3");
    EXPECT_EQ(dialog.STDOSYA->text(), "ZEMOZUV");
    // isVisibleTo() asks about the field's own state within the dialog, whatever the dialog's
    // visibility.
    EXPECT_FALSE(dialog.Edit2->isVisibleTo(&dialog));
    dialog.closeFromButton(false);
}

// The server's port and password are typed in the dialog: the password masked, never shown back,
// kept when left empty, stored only with a save that connected; a port out of range is refused.
TEST_F(TfrmsystemTest, ThePortAndTheServersPasswordAreTypedHereAndTheStoredPasswordIsNeverShown)
{
    const QString file = testing_support::freshDatabaseFile();
    const QString folder = QFileInfo(file).absolutePath();
    QFile::rename(file, folder + "/ZUV2033.GDB");
    settings->setValue("YOL", folder);
    settings->setValue("YIL", "2033");
    settings->setValue("FirebirdPassword", "eski-sifre");
    settings->setValue("PORT", "3051");
    shell::TFRMSYSTEM dialog(*settings, dm, [this] { return user; });
    dialog.setOpening(shell::ConnectionOpening::Command);
    dialog.show();
    EXPECT_EQ(dialog.EdSifre->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.EdSifre->text().isEmpty());
    EXPECT_EQ(dialog.EdPort->text(), "3051");

    struct Case {
        const char* port;
        bool refused;
    };
    // 70000 lies above the highest port, 65535, and 0 below the lowest. The empty port comes last
    // because its save succeeds, which closes the dialog and changes the stored values.
    const Case cases[] = {{"70000", true}, {"0", true}, {"", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.port);
        messages.clear();
        dialog.EdPort->setText(k.port);
        dialog.EdSifre->setText("yeni-sifre");
        dialog.runCommand(shell::Command::Save);
        if (k.refused) {
            EXPECT_TRUE(messages.last().contains("Port")) << messages.last().toStdString();
            EXPECT_TRUE(dialog.isVisible());
            // The typed password was acceptable, but a refused port holds back the whole save:
            // neither value may be stored alone.
            EXPECT_EQ(settings->value("FirebirdPassword").toString(), "eski-sifre");
            EXPECT_EQ(settings->value("PORT").toString(), "3051");
            continue;
        }
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().toStdString();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings->value("FirebirdPassword").toString(), "yeni-sifre");
        // An empty port is stored as empty, so the earlier 3051 does not linger.
        EXPECT_TRUE(settings->value("PORT").toString().isEmpty());
        EXPECT_TRUE(dialog.EdSifre->text().isEmpty());
    }
    // Shown again: the password stays out of sight; a save without typing one keeps it.
    dialog.setOpening(shell::ConnectionOpening::Command);
    dialog.show();
    EXPECT_TRUE(dialog.EdSifre->text().isEmpty());
    // An empty password field means "unchanged"; writing it out as it stands would wipe the stored
    // one.
    dialog.runCommand(shell::Command::Save);
    EXPECT_EQ(settings->value("FirebirdPassword").toString(), "yeni-sifre");
    dm.closeMainDatabase();
}

TEST(Turkish, QtsOwnButtonsSpeakTurkish)
{
    ensureQApplication();
    // Comes before the message box, whose buttons take their texts when they are made.
    ASSERT_TRUE(shell::installTurkishTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Warning, "Zerpa", "DİKKAT!", QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                                                                  QMessageBox::No);
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QMessageBox::Ok, "Tamam"}, {QMessageBox::Cancel, "İptal"}, {QMessageBox::Yes, "Evet"}, {QMessageBox::No, "Hayır"},
    };
    // Qt may put an "&" into a button's text to mark its access key; it is taken out so that only
    // the word is compared.
    for (const auto& k : cases)
        EXPECT_EQ(box.button(k.button)->text().remove('&').toStdString(), k.text);
}

TEST(Dialogs, AScreenOpensCentredOverTheWindowThatOpensIt)
{
    ensureQApplication();
    QWidget opener;
    // Within the test display (800×600), away from its middle: a window is never put partly
    // off the screen, so an opener hanging over the edge would not show the centring.
    opener.setGeometry(20, 30, 640, 480);
    opener.show();
    opener.activateWindow();
    // activateWindow() is only a request to the window system. The screen gets no parent here, so
    // the active window is what ties it to its opener.
    QApplication::setActiveWindow(&opener);
    shell::TFRMABOUT about;
    about.show();
    const QPoint centre = about.frameGeometry().center();
    // The opener's centre lies near (340, 270) and the display's at (400, 300), some 90 pixels
    // away by this measure. A tolerance of 4 allows for rounding but not for a screen centred on
    // the display.
    EXPECT_LE((centre - opener.frameGeometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y();
    about.closeFromButton(false);
}
