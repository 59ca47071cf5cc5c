// The exchange with the identity-register query program: the result file's reader, the copy into
// the person, the checks and arguments before the start, and runs against a stand-in program.

#include "common/cp1254.h"
#include "identity_stand_in.h"
#include "registry/identity_query.h"
#include "registry/person.h"
#include "support/qt_app.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using identity_stand_in::answerBytes;
using identity_stand_in::Behaviour;
using identity_stand_in::foundLines;
using identity_stand_in::withLines;
using identity_stand_in::StandIn;
using registry::AddressStatus;
using registry::IdentityOutcome;
using registry::IdentityResult;

// The answer of foundLines() as the reader must give it.
IdentityResult foundResult()
{
    // The identity part and the address part carry different districts, KADIKÖY with 1 and ÜSKÜDAR
    // with 2, so a reader that mixed up the two groups of lines would fail the comparison.
    IdentityResult r;
    r.nationalNo = "12345678901";
    r.firstName = "AHMET";
    r.surname = "YILMAZ";
    r.fatherName = "ALİ";
    r.motherName = "FATMA";
    r.maritalText = "Evli";
    r.birthDate = QDate(1970, 3, 5);
    r.sexText = "Erkek";
    r.birthPlace = "KADIKÖY";
    r.familyNo = "12";
    r.individualNo = "34";
    r.registrationQuarter = "CAFERAĞA";
    r.volumeNo = "101";
    r.provinceName = "İSTANBUL";
    r.provinceCode = "34";
    r.districtName = "KADIKÖY";
    r.districtCode = "1";
    r.addressStatus = AddressStatus::Found;
    r.addressProvinceName = "İSTANBUL";
    r.addressProvinceCode = "34";
    r.addressDistrictName = "ÜSKÜDAR";
    r.addressDistrictCode = "2";
    r.townName = "MERKEZ";
    r.townCode = "7";
    r.quarter = "GÜZELTEPE";
    r.quarterCode = "4410";
    r.street = "ŞEHİT CD";
    r.streetCode = "998";
    r.outerDoor = "15";
    r.innerDoor = "3";
    return r;
}

// Gives the same person with the address fields at their defaults. It starts from an empty result
// and puts the identity fields back one by one, so a new identity field has to be added here too,
// while a new address field needs nothing.
IdentityResult withoutAddress(IdentityResult r, AddressStatus status, const QString& error = {})
{
    const IdentityResult found = r;
    // Clears everything at once, including the address; the copy taken above is the only source
    // for the fields set below.
    r = {};
    r.nationalNo = found.nationalNo;
    r.firstName = found.firstName;
    r.surname = found.surname;
    r.fatherName = found.fatherName;
    r.motherName = found.motherName;
    r.maritalText = found.maritalText;
    r.birthDate = found.birthDate;
    r.sexText = found.sexText;
    r.birthPlace = found.birthPlace;
    r.familyNo = found.familyNo;
    r.individualNo = found.individualNo;
    r.registrationQuarter = found.registrationQuarter;
    r.volumeNo = found.volumeNo;
    r.provinceName = found.provinceName;
    r.provinceCode = found.provinceCode;
    r.districtName = found.districtName;
    r.districtCode = found.districtCode;
    r.addressStatus = status;
    r.addressError = error;
    return r;
}

// Spells a result out as name=value pairs for failure messages. GoogleTest evaluates what is
// streamed into an expectation only when it fails, so passing cases do not pay for it.
std::string describe(const IdentityResult& r)
{
    QStringList parts;
    for (const QString& name : registry::identityValueNames()) parts << name + "=" + registry::identityValue(r, name);
    return parts.join(" | ").toStdString();
}

} // namespace

// Feeds bytes straight to the parser, with no program started, and compares outcome, message and
// the whole result for each kind of file.
TEST(IdentityResultFile, ReadLineByLine)
{
    const QByteArray turkish("\xF0\xFC\xFE\xFD\xF6\xE7\xD0\xDC\xDE\xDD\xD6\xC7");   // ğüşıöçĞÜŞİÖÇ in 1254
    const QString letters = QStringLiteral("BİR");
    struct Case {
        const char* name;
        QByteArray bytes;
        IdentityOutcome outcome;
        QString message;
        // Left null for the outcomes other than Found; the loop then demands a result equal to a
        // default one.
        std::function<IdentityResult()> expected;   // with Found
    };
    const QList<Case> cases = {
        {"found, identity and address", answerBytes(foundLines()), IdentityOutcome::Found, {}, foundResult},
        {"LF line ends and blanks around the status lines",
         answerBytes(withLines(foundLines(), {{1, " HK1:0 "}, {21, "\tHK2:0  "}}), "\n"), IdentityOutcome::Found, {},
         foundResult},
        {"identity found, address not: lines after 22 are not read",
         answerBytes(withLines(foundLines(), {{21, "HK2:1"}, {22, "Adres Bilgisi Bulunamadı"}})), IdentityOutcome::Found, {},
         [] { return withoutAddress(foundResult(), AddressStatus::Error, "Adres Bilgisi Bulunamadı"); }},
        {"address status neither: no address read",
         answerBytes(withLines(foundLines(), {{21, "HK2:7"}})), IdentityOutcome::Found, {},
         [] { return withoutAddress(foundResult(), AddressStatus::Unknown); }},
        {"the service's error", answerBytes({"HK1:1", "Kişi Bulunamadı (Hata 12)"}), IdentityOutcome::ServiceError,
         "Kişi Bulunamadı (Hata 12)", nullptr},
        {"the service's error without its text", answerBytes({"HK1:1"}), IdentityOutcome::ServiceError,
         registry::kServiceErrorMessage, nullptr},
        {"another national number in line 3", answerBytes(withLines(foundLines(), {{3, "12345678902"}})),
         IdentityOutcome::Mismatch, "Dikkat! Aranan TCK ile Sorgu uyuşmazlığı var.", nullptr},
        {"unknown identity status", answerBytes(withLines(foundLines(), {{1, "HK1:2"}})), IdentityOutcome::UnknownStatus,
         registry::kUnknownStatusMessage, nullptr},
        {"empty file", QByteArray(), IdentityOutcome::UnknownStatus, registry::kUnknownStatusMessage, nullptr},
        {"missing lines read empty", answerBytes(foundLines().mid(0, 10)), IdentityOutcome::Found, {},
         [] {
             IdentityResult r;
             const IdentityResult f = foundResult();
             r.nationalNo = f.nationalNo;
             r.firstName = f.firstName;
             r.surname = f.surname;
             r.fatherName = f.fatherName;
             r.motherName = f.motherName;
             r.maritalText = f.maritalText;
             r.birthDate = f.birthDate;
             r.sexText = f.sexText;
             r.addressStatus = AddressStatus::Unknown;
             return r;
         }},
        {"the last address line missing, no line end after the one before",
         answerBytes(foundLines().mid(0, 35)).chopped(2), IdentityOutcome::Found, {},
         [] {
             // Taking 35 lines drops the inner door, and chopping two bytes removes the CR LF
             // after the outer door. That last line must still be read in full, so 15 stays and
             // only the inner door is empty.
             IdentityResult r = foundResult();
             r.innerDoor.clear();
             return r;
         }},
        {"a day that does not exist", answerBytes(withLines(foundLines(), {{9, "31/02/1970"}})), IdentityOutcome::BadDate,
         "'31/02/1970' geçerli bir tarih değil", nullptr},
        {"not day/month/year", answerBytes(withLines(foundLines(), {{9, "1970-03-05"}})), IdentityOutcome::BadDate,
         "'1970-03-05' geçerli bir tarih değil", nullptr},
        {"letters in the date", answerBytes(withLines(foundLines(), {{9, letters + "/03/1970"}})), IdentityOutcome::BadDate,
         "'" + letters + "/03/1970' geçerli bir tarih değil", nullptr},
        {"no date", answerBytes(withLines(foundLines(), {{9, ""}})), IdentityOutcome::BadDate, "'' geçerli bir tarih değil",
         nullptr},
        {"the year is the four characters after the second slash",
         answerBytes(withLines(foundLines(), {{9, "5/3/19701 00:00:00"}})), IdentityOutcome::Found, {}, foundResult},
        {"Windows-1254 letters",
         answerBytes(withLines(foundLines(), {{4, "@4@"}, {6, "@6@"}}))
             .replace("@4@", turkish)
             .replace("@6@", QByteArray("\xDD\xDE\xD0")),
         IdentityOutcome::Found, {},
         [] {
             // The marks @4@ and @6@ are replaced after the file has been built, so these letters
             // reach the reader as raw single bytes and not through the encoding done by the
             // test's own helper.
             IdentityResult r = foundResult();
             r.firstName = QStringLiteral("ğüşıöçĞÜŞİÖÇ");
             r.fatherName = QStringLiteral("İŞĞ");
             return r;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const registry::IdentityAnswer a = registry::parseIdentityResult(k.bytes, "12345678901");
        EXPECT_EQ(a.outcome, k.outcome);
        EXPECT_EQ(a.message, k.message);
        if (k.expected) {
            EXPECT_TRUE(a.result == k.expected()) << describe(a.result) << "\n" << describe(k.expected());
        } else {
            EXPECT_TRUE(a.result == IdentityResult{}) << describe(a.result);
        }
    }
}

// Each case copies an answer into the same stored person and compares him column by column with
// the expected changes, so a column touched by mistake fails as surely as one left out.
TEST(IdentityResultFile, CopyIntoThePerson)
{
    // The person as the editor holds him before "F5-Aktar".
    registry::PersonRecord before;
    // The registry number is a member set directly, apart from the columns set below, which is why
    // it also gets a check of its own at the end of the loop.
    before.TEKSICNO = 101;
    // The columns the copy writes start with values other than those in the found answer, so a
    // skipped copy cannot pass unnoticed. Others, such as KAN, EAPT, TEL1 and IMAH, are filled to
    // show that they survive.
    const QList<std::pair<const char*, QVariant>> stored = {
        {"TUR", "G"},       {"ADI", "ESKİ"},      {"SOYADI", "AD"},    {"TCKNO", "12345678901"}, {"BABA", "X"},
        {"ANA", "Y"},       {"MHALI", "2"},       {"CINS", "K"},       {"DTAR", QDate(1971, 1, 1)}, {"DYER", "Z"},
        {"KAN", "3"},       {"ILKOD", "06"},      {"ILCE", 9},         {"MAH", "M"},             {"CILT", "9"},
        {"AILE", "1"},      {"SIRA", "2"},        {"EMAH", "ESKİ MH"}, {"ECAD", "ESKİ CD"},      {"EAPT", "GÜL APT"},
        {"EKAPI", "7"},     {"EDAIRE", "8"},      {"EIL", "06"},       {"EILCE", 1},             {"EBELDE", "MERKEZ"},
        {"TEL1", "5551234"}, {"IMAH", "İŞ MH"},
    };
    for (const auto& [column, value] : stored) before.set(column, value);

    // What the copy must change, column by column; every other column stays.
    const QList<std::pair<const char*, QVariant>> copiedFromFound = {
        {"ADI", "AHMET"},     {"SOYADI", "YILMAZ"}, {"BABA", "ALİ"},  {"ANA", "FATMA"},    {"MHALI", "1"},
        {"DTAR", QDate(1970, 3, 5)}, {"CINS", "E"}, {"DYER", "KADIKÖY"}, {"AILE", "12"},   {"SIRA", "34"},
        {"MAH", "CAFERAĞA"},  {"CILT", "101"},      {"ILKOD", "34"},  {"ILCE", 1},
    };
    // Kept apart from the identity columns because the address status decides about it: Found
    // replaces these six, Error empties them and Unknown leaves them as they were.
    const QList<std::pair<const char*, QVariant>> homeFromFound = {
        {"EIL", "34"}, {"EILCE", 2}, {"EMAH", "GÜZELTEPE"}, {"ECAD", "ŞEHİT CD"}, {"EKAPI", "15"}, {"EDAIRE", "3"},
    };
    // A null QVariant stands for an emptied column, which is not the same as a column missing from
    // the list: that one must keep its stored value.
    const QList<std::pair<const char*, QVariant>> homeEmptied = {
        {"EIL", {}}, {"EILCE", {}}, {"EMAH", {}}, {"ECAD", {}}, {"EKAPI", {}}, {"EDAIRE", {}},
    };
    struct Case {
        const char* name;
        // Edits a fresh copy of the found answer in place, so a case only names what differs from
        // it.
        std::function<void(IdentityResult&)> answer;
        QList<std::pair<const char*, QVariant>> changed;
    };
    const QList<Case> cases = {
        {"found", [](IdentityResult&) {}, copiedFromFound + homeFromFound},
        {"address error empties the home address",
         [](IdentityResult& r) { r = withoutAddress(r, AddressStatus::Error, "yok"); }, copiedFromFound + homeEmptied},
        {"unknown address status leaves the home address",
         [](IdentityResult& r) { r = withoutAddress(r, AddressStatus::Unknown); }, copiedFromFound},
        {"unknown marital word keeps MHALI",
         [](IdentityResult& r) { r.maritalText = "Nişanlı"; },
         [&] {
             auto c = copiedFromFound + homeFromFound;
             // With MHALI taken out of the expected changes the comparison falls back on the
             // stored 2, so an unknown word must neither empty nor replace it.
             c.removeIf([](const auto& p) { return QByteArray(p.first) == "MHALI"; });
             return c;
         }()},
        {"the other marital words",
         [](IdentityResult& r) { r.maritalText = "Dul"; },
         [&] {
             auto c = copiedFromFound + homeFromFound;
             for (auto& p : c)
                 if (QByteArray(p.first) == "MHALI") p.second = "4";
             return c;
         }()},
        {"empty values empty their columns, long ones are cut to the column, a district code that is no number stays",
         [](IdentityResult& r) {
             // An empty father's name empties BABA. Overlong texts are cut from the right: 30
             // letters become 25, door 12A becomes 12, 123456 becomes 12345 and province 034
             // becomes 03.
             r.fatherName.clear();
             r.sexText = "Kadın";
             r.firstName = QString(30, QChar(u'Ş'));
             r.innerDoor = "12A";
             r.outerDoor = "123456";
             r.districtCode = "X1";
             r.addressDistrictCode = "";
             r.provinceCode = "034";
         },
         [&] {
             auto c = copiedFromFound + homeFromFound;
             for (auto& p : c) {
                 const QByteArray col(p.first);
                 if (col == "BABA") p.second = QVariant();
                 if (col == "CINS") p.second = "K";
                 if (col == "ADI") p.second = QString(25, QChar(u'Ş'));
                 if (col == "EDAIRE") p.second = "12";
                 if (col == "EKAPI") p.second = "12345";
                 // The code X1 is no number, so the stored 9 stays. The empty address district
                 // below is treated differently and empties EILCE, which held 1.
                 if (col == "ILCE") p.second = 9;
                 if (col == "EILCE") p.second = QVariant();
                 if (col == "ILKOD") p.second = "03";
             }
             return c;
         }()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IdentityResult r = foundResult();
        k.answer(r);
        registry::PersonRecord person = before;
        registry::copyIdentityInto(person, r);
        registry::PersonRecord expected = before;
        for (const auto& [column, value] : k.changed) expected.set(column, value);
        // Walks the full column list and not just the changed ones; this is what proves that the
        // other columns stay.
        for (const registry::PersonColumn& col : registry::personColumns())
            EXPECT_EQ(person.value(col.name), expected.value(col.name)) << col.name.toStdString();
        EXPECT_EQ(person.TEKSICNO, 101);
    }
}

// First the requests that must be refused before anything is started, then three good ones whose
// arguments are compared with what the started program really received.
TEST(IdentityQueryStart, ChecksBeforeTheStartAndTheArguments)
{
    ensureQApplication();
    StandIn program;
    program.install(Behaviour::NoAnswer);
    registry::IdentityQueryRequest ok{program.folder(), "user", "pass", "12345678901", QDate(1970, 3, 5)};
    struct Case {
        const char* name;
        std::function<void(registry::IdentityQueryRequest&)> change;
        registry::IdentityRequestProblem problem;
        QString message;
    };
    using P = registry::IdentityRequestProblem;
    // Each case spoils one field of a good request, except the last, which spoils two to fix the
    // order: the number is judged before the user. Arabic-Indic digits count as digits in Unicode,
    // so a test such as QChar::isDigit would accept them; only 0 to 9 may pass.
    const QList<Case> cases = {
        {"empty national number", [](auto& r) { r.nationalNo.clear(); }, P::EmptyNationalNo, "Kimlik Numarasını Girmelisiniz"},
        {"10 digits", [](auto& r) { r.nationalNo = "1234567890"; }, P::BadNationalNo, "Kimlik Numarasını Hatalı"},
        {"12 digits", [](auto& r) { r.nationalNo = "123456789012"; }, P::BadNationalNo, "Kimlik Numarasını Hatalı"},
        {"a letter", [](auto& r) { r.nationalNo = "1234567890a"; }, P::BadNationalNo, "Kimlik Numarasını Hatalı"},
        {"blanks", [](auto& r) { r.nationalNo = " 2345678901"; }, P::BadNationalNo, "Kimlik Numarasını Hatalı"},
        {"Arabic-Indic digits", [](auto& r) { r.nationalNo = QString::fromUtf8("١٢٣٤٥٦٧٨٩٠١"); }, P::BadNationalNo,
         "Kimlik Numarasını Hatalı"},
        {"no service user, even with a password", [](auto& r) { r.user = "  "; }, P::NoServiceUser,
         "Dikkat! NVI Giriş yetkiniz Yoktur."},
        {"no birth date", [](auto& r) { r.birthDate = QDate(); }, P::NoBirthDate, "Doğum Tarihini Girmelisiniz"},
        {"no program folder", [](auto& r) { r.folder.clear(); }, P::NoProgramFolder,
         "DİKKAT! NVI.EXE Eklentisi Çalıştırılamadı."},
        {"the national number before the user", [](auto& r) { r.nationalNo = "1"; r.user.clear(); }, P::BadNationalNo,
         "Kimlik Numarasını Hatalı"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        registry::IdentityQueryRequest request = ok;
        k.change(request);
        registry::IdentityQuery query(request);
        const registry::IdentityAnswer a = query.run();
        EXPECT_EQ(a.outcome, IdentityOutcome::Refused);
        EXPECT_EQ(a.problem, k.problem);
        EXPECT_EQ(a.message, k.message);
        EXPECT_FALSE(program.ran());
    }

    // The program gets the six arguments one by one, the birth date without leading zeros, an
    // empty password as an empty argument, and text that a shell would read as commands as
    // plain text; it runs in its own folder.
    const struct {
        // The third request carries text that a shell would run. If the arguments passed through
        // one, touch would leave the files hacked or hacked2, which are looked for after the loop.
        registry::IdentityQueryRequest request;
        QStringList arguments;
    } starts[] = {
        {ok, {"user", "pass", "12345678901", "5", "3", "1970"}},
        {{program.folder(), "user", "", "12345678901", QDate(2001, 12, 31)}, {"user", "", "12345678901", "31", "12", "2001"}},
        {{program.folder(), "a b;touch hacked", "$(touch hacked2)'\"", "98765432109", QDate(1999, 1, 9)},
         {"a b;touch hacked", "$(touch hacked2)'\"", "98765432109", "9", "1", "1999"}},
    };
    for (const auto& s : starts) {
        // Drops the record of the start before, so that the arguments read below can only come
        // from this one.
        program.forgetRun();
        // The list is checked twice, as it is built here and as the process received it below. A
        // quoting mistake or a lost empty password would show only in the second check.
        EXPECT_EQ(registry::identityQueryArguments(s.request), s.arguments);
        registry::IdentityQuery query(s.request);
        EXPECT_EQ(query.run().outcome, IdentityOutcome::NoResultFile);
        EXPECT_EQ(program.arguments(), s.arguments);
        // The canonical path has links resolved, so the comparison also holds where the temporary
        // folder is reached through a link.
        EXPECT_EQ(program.workingFolder(), QDir(program.folder()).canonicalPath());
    }
    EXPECT_FALSE(QFile::exists(program.path("hacked")));
    EXPECT_FALSE(QFile::exists(program.path("hacked2")));
}

// Runs the query once for each way the program can end and checks the outcome, the message and
// whether a result file is left behind.
TEST(IdentityQueryStart, EveryEndingOfTheProgramAndNoStaleAnswer)
{
    ensureQApplication();
    const QByteArray found = answerBytes(foundLines());
    // A complete answer for the same national number but with another name. The number check alone
    // would accept it, so it can only be turned away because it is old.
    const QByteArray other = answerBytes(withLines(foundLines(), {{4, "ESKİ"}, {5, "SORGU"}}));
    struct Case {
        const char* name;
        std::function<void(StandIn&)> prepare;
        IdentityOutcome outcome;
        QString message;
    };
    // The oversized file is a valid answer followed by 1048577 blanks, which puts it just above 1
    // MiB. In the case with exit code 3 the answer is valid too, and the code alone makes it a
    // failure, with the 3 repeated in the message.
    const QList<Case> cases = {
        {"an answer", [&](StandIn& p) { p.install(Behaviour::Answer, found); }, IdentityOutcome::Found, {}},
        {"the answer of an earlier query is no answer",
         [&](StandIn& p) {
             p.install(Behaviour::NoAnswer);
             p.writeFile("NVI.TXT", other);
         },
         IdentityOutcome::NoResultFile, "DİKKAT! Dosya Bulunamadı.."},
        {"an answer behind a link is no answer",
         [&](StandIn& p) { p.install(Behaviour::AnswerThroughLink, found); }, IdentityOutcome::NoResultFile,
         "DİKKAT! Dosya Bulunamadı.."},
        {"a file larger than any answer is no answer",
         [&](StandIn& p) { p.install(Behaviour::Answer, found + QByteArray((1 << 20) + 1, ' ')); },
         IdentityOutcome::NoResultFile, "DİKKAT! Dosya Bulunamadı.."},
        {"an error code, although it wrote an answer", [&](StandIn& p) { p.install(Behaviour::Answer, found, 3); },
         IdentityOutcome::ProgramFailed, "DİKKAT! NVI.EXE Eklentisi Hata İle Sonlandı. (Çıkış Kodu: 3)"},
        {"the service's error", [&](StandIn& p) { p.install(Behaviour::Answer, answerBytes({"HK1:1", "Yetkisiz Kullanıcı"})); },
         IdentityOutcome::ServiceError, "Yetkisiz Kullanıcı"},
        {"no program in the folder", [](StandIn&) {}, IdentityOutcome::NotStarted,
         "DİKKAT! NVI.EXE Eklentisi Çalıştırılamadı."},
        {"a program that may not run",
         [&](StandIn& p) {
             p.install(Behaviour::Answer, found);
             // Without an execute permission the file exists but cannot be started, which must end
             // like a missing program.
             QFile(p.path(registry::kIdentityProgramName)).setPermissions(QFileDevice::ReadOwner);
         },
         IdentityOutcome::NotStarted, "DİKKAT! NVI.EXE Eklentisi Çalıştırılamadı."},
        {"an earlier result that cannot be removed",
         [&](StandIn& p) {
             p.install(Behaviour::Answer, found);
             // Puts a folder with something in it where the result file belongs, so that neither a
             // file removal nor the removal of an empty folder can clear the name.
             QDir(p.folder()).mkpath("NVI.TXT/x");
         },
         IdentityOutcome::StaleResult, registry::kStaleResultMessage},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StandIn program;
        k.prepare(program);
        registry::IdentityQuery query({program.folder(), "user", "pass", "12345678901", QDate(1970, 3, 5)});
        const registry::IdentityAnswer a = query.run();
        EXPECT_EQ(a.outcome, k.outcome);
        EXPECT_EQ(a.message, k.message);
        if (k.outcome == IdentityOutcome::Found) {
            EXPECT_TRUE(a.result == foundResult()) << describe(a.result);
        } else {
            EXPECT_TRUE(a.result == IdentityResult{});
        }
        if (k.outcome == IdentityOutcome::StaleResult) {
            // An earlier result that stays in place could be taken for the new answer, so the
            // program must not be started at all. The file check of the other branch cannot apply
            // here, since the folder still stands under that name.
            EXPECT_FALSE(program.ran());
        } else {
            // Nothing of the person stays on disk.
            EXPECT_FALSE(QFile::exists(program.resultFile()));
        }
    }
}

TEST(IdentityQueryStart, AProgramThatHangsIsStoppedWithWhatItStarted)
{
    ensureQApplication();
    StandIn program;
    program.install(Behaviour::Stall, answerBytes(foundLines()));
    registry::IdentityQuery query({program.folder(), "user", "pass", "12345678901", QDate(1970, 3, 5)},
                                  std::chrono::milliseconds(300));
    // The event loop runs while it waits.
    int ticks = 0;
    // Counts the turns of the event loop during the wait. At 20 ms a tick the 300 ms leave room
    // for about 15, so asking for more than 3 allows for a slow machine and still fails if run()
    // blocks the loop.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // Called from inside run(), once the process is up; the timer starts only here, so the ticks
    // belong to the wait and not to the preparation.
    query.onStarted = [&] {
        EXPECT_TRUE(query.running());
        tick.start(20);
    };
    const registry::IdentityAnswer a = query.run();
    tick.stop();
    EXPECT_EQ(a.outcome, IdentityOutcome::TimedOut);
    EXPECT_EQ(a.message, "DİKKAT! NVI Sorgusu Zaman Aşımına Uğradı. Sorgu Durduruldu.");
    EXPECT_FALSE(query.running());
    EXPECT_GT(ticks, 3);
    EXPECT_TRUE(identity_stand_in::processGone(program.readFile("pid.txt").trimmed().toLongLong()));
    EXPECT_TRUE(identity_stand_in::processGone(program.readFile("child.txt").trimmed().toLongLong()));
    // Its child would have written the answer after a second: it was stopped too.
    identity_stand_in::letEventsRun(1500);
    EXPECT_FALSE(QFile::exists(program.resultFile()));
}

// The limit of five minutes is far beyond the test's own length, so only the cancel can end these
// two runs early.
TEST(IdentityQueryStart, CancelStopsTheWait)
{
    ensureQApplication();
    StandIn program;
    program.install(Behaviour::Stall, answerBytes(foundLines()));
    registry::IdentityQuery query({program.folder(), "user", "pass", "12345678901", QDate(1970, 3, 5)},
                                  std::chrono::minutes(5));
    // The timer fires in the event loop that run() keeps going, so the cancel arrives 100 ms into
    // the wait, as a click on a button would.
    query.onStarted = [&] { QTimer::singleShot(100, [&] { query.cancel(); }); };
    const registry::IdentityAnswer a = query.run();
    EXPECT_EQ(a.outcome, IdentityOutcome::Cancelled);
    // A cancel brings no message, unlike the time limit, which ends with a text of its own.
    EXPECT_TRUE(a.message.isEmpty());
    EXPECT_TRUE(identity_stand_in::processGone(program.readFile("pid.txt").trimmed().toLongLong()));

    // Cancelled before the wait began: nothing is waited for.
    program.install(Behaviour::Stall, answerBytes(foundLines()));
    // Here the cancel comes inside the callback, before run() waits. One that merely woke a
    // waiting loop would be lost, and the run would then last until the limit of five minutes.
    query.onStarted = [&] { query.cancel(); };
    EXPECT_EQ(query.run().outcome, IdentityOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(program.resultFile()));
}
