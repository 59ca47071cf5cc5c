// The land-registry client run with an argument list against a stand-in script: the arguments of
// each mode, the checks before a start, the private working folder, the result file read once,
// and the endings (missing client, exit code, no file, time-out, cancel).

#include "land_registry_fixture.h"
#include "property/land_registry_client.h"
#include "support/qt_app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace property;
using land_registry_fixture::Behaviour;
using land_registry_fixture::StandInClient;

// The blank inside matters: the key has to arrive as one argument, which a command line joined and
// split at blanks would break into two.
const QString kKey = QStringLiteral("gizli anahtar-123");

class LandRegistryClientRun : public ::testing::Test {
protected:
    void SetUp() override { ensureQApplication(); }

    // Fills the fields of all five modes with valid values. Each mode picks what it needs, and a
    // test can spoil a single field knowing that the rest is accepted.
    ExchangeRequest request(ExchangeMode mode) const
    {
        ExchangeRequest r;
        r.mode = mode;
        r.programFolder = client.exeDir();
        r.key = kKey;
        r.nationalNo = "12345678901";
        r.neighbourhoodId = "4711";
        r.block = "101";
        r.parcel = "7";
        r.provinceId = "34";
        r.districtId = 1103;
        return r;
    }
    // Blocks until the exchange has ended, whether by an answer, a refusal, a failure or the
    // time-out. Each call uses a new LandRegistryClient, so nothing carries over between runs.
    ExchangeResult run(const ExchangeRequest& r, std::chrono::milliseconds timeout = kLandRegistryTimeout)
    {
        LandRegistryClient c(r, timeout);
        return c.run();
    }

    StandInClient client;
};

TEST_F(LandRegistryClientRun, EachModeGetsItsArgumentsAndTheAnswerIsReadOnce)
{
    client.install();
    const struct {
        ExchangeMode mode;
        QStringList arguments;
    } cases[] = {
        {ExchangeMode::PersonImmovables, {"1", kKey, "12345678901"}},
        {ExchangeMode::Parcel, {"2", kKey, "4711", "101", "7"}},
        {ExchangeMode::Provinces, {"3", kKey}},
        {ExchangeMode::Districts, {"4", kKey, "34"}},
        {ExchangeMode::Neighbourhoods, {"5", kKey, "1103"}},
    };
    for (const auto& c : cases) {
        const int mode = static_cast<int>(c.mode);
        SCOPED_TRACE(mode);
        // Contains bytes above 127 and a CR LF ending, so the comparison below shows that the
        // client hands the bytes on without decoding them or changing line ends. The literal is
        // split after \xDE because the following E would be read as another hex digit.
        const QByteArray answer = "MODE" + QByteArray::number(mode) + "|\xDE" "EH\xDD" "R|\r\n";
        client.answer(mode, answer);
        const ExchangeRequest r = request(c.mode);
        EXPECT_EQ(exchangeArguments(r), c.arguments);
        const ExchangeResult result = run(r);
        ASSERT_EQ(result.outcome, ExchangeOutcome::Read) << result.message.toStdString();
        EXPECT_TRUE(result.message.isEmpty());
        EXPECT_EQ(result.bytes, answer);
        // The same list is checked twice: as built by exchangeArguments above, and here as the
        // started program received it.
        EXPECT_EQ(client.arguments(mode), c.arguments);
        // A private working folder of its own, gone with the answer in it.
        const QString work = client.workingFolder(mode);
        EXPECT_FALSE(work.isEmpty());
        EXPECT_NE(QDir(work).canonicalPath(), QDir(client.folder()).canonicalPath());
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_FALSE(QFile::exists(client.path(kLandRegistryResultFileName)));
    }
    // Each exchange had a folder of its own.
    EXPECT_NE(client.workingFolder(1), client.workingFolder(2));
}

TEST_F(LandRegistryClientRun, RequestsAreCheckedBeforeAnythingStarts)
{
    client.install();
    // Takes a valid request of the mode and applies one change, so a refusal can only come from
    // that change.
    const auto with = [this](ExchangeMode mode, const std::function<void(ExchangeRequest&)>& change) {
        ExchangeRequest r = request(mode);
        change(r);
        return r;
    };
    // Each case breaks one rule and names the problem and message it must give. "1234567890 " and
    // "12345 78901" both have eleven characters, so checking the length alone would let them pass.
    // A blank, tab or line break in a block or parcel is refused rather than trimmed.
    const struct {
        const char* name;
        ExchangeRequest request;
        ExchangeProblem problem;
        QString message;
    } cases[] = {
        {"mode 1 without a key", with(ExchangeMode::PersonImmovables, [](auto& r) { r.key.clear(); }),
         ExchangeProblem::NoKey, "Dikkat! TakBis Erişim Anahtarı Bulunamadı."},
        {"mode 2 without a key", with(ExchangeMode::Parcel, [](auto& r) { r.key.clear(); }), ExchangeProblem::NoKey,
         "Dikkat! TakBis Erişim Anahtarı Bulunamadı."},
        {"empty national number", with(ExchangeMode::PersonImmovables, [](auto& r) { r.nationalNo.clear(); }),
         ExchangeProblem::EmptyNationalNo, "Dikkat! TC Kimlik Numarası Girmelisiniz."},
        {"ten digits", with(ExchangeMode::PersonImmovables, [](auto& r) { r.nationalNo = "1234567890"; }),
         ExchangeProblem::BadNationalNo, "Dikkat! TC Kimlik Numarası Hatalı"},
        {"eleven characters, not digits",
         with(ExchangeMode::PersonImmovables, [](auto& r) { r.nationalNo = "1234567890 "; }),
         ExchangeProblem::BadNationalNo, "Dikkat! TC Kimlik Numarası Hatalı"},
        {"a second argument hidden in the number",
         with(ExchangeMode::PersonImmovables, [](auto& r) { r.nationalNo = "12345 78901"; }),
         ExchangeProblem::BadNationalNo, "Dikkat! TC Kimlik Numarası Hatalı"},
        {"empty block", with(ExchangeMode::Parcel, [](auto& r) { r.block.clear(); }), ExchangeProblem::EmptyBlock,
         "Dikkat! Ada Girmelisiniz."},
        {"block with a blank", with(ExchangeMode::Parcel, [](auto& r) { r.block = "10 1"; }),
         ExchangeProblem::BadBlock, kBadBlockMessage},
        {"block with a tab", with(ExchangeMode::Parcel, [](auto& r) { r.block = "101\t"; }),
         ExchangeProblem::BadBlock, kBadBlockMessage},
        {"no neighbourhood", with(ExchangeMode::Parcel, [](auto& r) { r.neighbourhoodId.clear(); }),
         ExchangeProblem::NoNeighbourhood, "Dikkat! Mahalle Seçimi Yapmalısınız."},
        {"empty parcel", with(ExchangeMode::Parcel, [](auto& r) { r.parcel.clear(); }), ExchangeProblem::EmptyParcel,
         kEmptyParcelMessage},
        {"parcel with a line break", with(ExchangeMode::Parcel, [](auto& r) { r.parcel = "7\n8"; }),
         ExchangeProblem::BadParcel, kBadParcelMessage},
        {"province that is no number", with(ExchangeMode::Districts, [](auto& r) { r.provinceId = "İl ID"; }),
         ExchangeProblem::BadProvince, kBadPlaceMessage},
        {"district 0", with(ExchangeMode::Neighbourhoods, [](auto& r) { r.districtId = 0; }),
         ExchangeProblem::BadDistrict, kBadPlaceMessage},
        {"no program folder", with(ExchangeMode::Provinces, [](auto& r) { r.programFolder.clear(); }),
         ExchangeProblem::NoProgramFolder, "DİKKAT! TAPU.EXE Eklentisi Çalıştırılamadı."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExchangeResult result = run(c.request);
        EXPECT_EQ(result.outcome, ExchangeOutcome::Refused);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_TRUE(client.calls().isEmpty());

    // Modes 3 to 5 start whatever the key holds; an empty key keeps the places of what follows.
    client.answer(5, QByteArray("1|A|\r\n"));
    ExchangeRequest r = request(ExchangeMode::Neighbourhoods);
    r.key.clear();
    EXPECT_EQ(run(r).outcome, ExchangeOutcome::Read);
    // The empty key is still passed as an argument of its own. Were it dropped, 1103 would move up
    // into the key's place.
    EXPECT_EQ(client.arguments(5), (QStringList{"5", "", "1103"}));
}

TEST_F(LandRegistryClientRun, FailuresSayWhatHappenedAndNeverShowTheKey)
{
    // No client in the program folder.
    ExchangeResult result = run(request(ExchangeMode::Provinces));
    EXPECT_EQ(result.outcome, ExchangeOutcome::NotStarted);
    EXPECT_EQ(result.message, "DİKKAT! TAPU.EXE Eklentisi Çalıştırılamadı.");
    QStringList messages{result.message};

    // It ends with an error code: whatever it left is not read.
    client.answer(3, QByteArray("34|İSTANBUL|\r\n"));
    // The second argument is the exit code. An answer for mode 3 is ready, yet the result must
    // carry no bytes, because the exit code is looked at before the file counts.
    client.install(Behaviour::Answer, 3);
    result = run(request(ExchangeMode::Provinces));
    EXPECT_EQ(result.outcome, ExchangeOutcome::ProgramFailed);
    EXPECT_EQ(result.message, "DİKKAT! TAPU.EXE Eklentisi Hata İle Sonlandı. (Çıkış Kodu: 3)");
    EXPECT_TRUE(result.bytes.isEmpty());
    messages << result.message;

    // It ends well but leaves no file.
    client.install(Behaviour::NoAnswer);
    result = run(request(ExchangeMode::PersonImmovables));
    EXPECT_EQ(result.outcome, ExchangeOutcome::NoResultFile);
    EXPECT_EQ(result.message, "DİKKAT! Geçici Dosya Bulunamadı.");
    messages << result.message;

    // An answer left in the program folder by someone else is never taken.
    client.write(kLandRegistryResultFileName, "ESKİ|");
    result = run(request(ExchangeMode::PersonImmovables));
    EXPECT_EQ(result.outcome, ExchangeOutcome::NoResultFile);

    // Messages can be shown on screen, so the key must not appear in them, even when the start
    // itself failed.
    for (const QString& m : messages) EXPECT_FALSE(m.contains(kKey)) << m.toStdString();
}

TEST_F(LandRegistryClientRun, AClientThatHangsIsStoppedAtTheTimeOut)
{
    client.install(Behaviour::Hang);
    QElapsedTimer clock;
    clock.start();
    // The short limit replaces kLandRegistryTimeout to keep the test quick. The 10 seconds allowed
    // below leave room for starting and stopping the process on a slow machine.
    const ExchangeResult result = run(request(ExchangeMode::Parcel), std::chrono::milliseconds(600));
    EXPECT_EQ(result.outcome, ExchangeOutcome::TimedOut);
    EXPECT_EQ(result.message, kClientTimedOutMessage);
    EXPECT_LT(clock.elapsed(), 10000);
    // Reporting the time-out is not enough: the process must have ended too, and its working
    // folder must be removed.
    EXPECT_TRUE(land_registry_fixture::processGone(client.hungPid()));
    EXPECT_FALSE(QFileInfo::exists(client.workingFolder(2)));
}

TEST_F(LandRegistryClientRun, TheWaitCanBeCancelledAndKeepsTheEventLoopRunning)
{
    client.install(Behaviour::Hang);
    LandRegistryClient c(request(ExchangeMode::Provinces));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // Called once the program runs. Starting both timers here makes the 400 ms count from the
    // start of the client and not from the call of run().
    c.onStarted = [&] {
        ticker.start(20);
        QTimer::singleShot(400, [&c] { c.cancel(); });
    };
    // Both timers need a running event loop in this thread. If run() blocked without one, no tick
    // would be counted and cancel() would not be called.
    const ExchangeResult result = c.run();
    EXPECT_EQ(result.outcome, ExchangeOutcome::Cancelled);
    EXPECT_TRUE(result.message.isEmpty());
    // About 20 ticks fit into 400 ms at one per 20 ms; asking for more than 3 leaves room for a
    // busy machine.
    EXPECT_GT(ticks, 3);   // other work went on while the client ran
    EXPECT_FALSE(c.running());
    EXPECT_TRUE(land_registry_fixture::processGone(client.hungPid()));
}

} // namespace
