/*
 * Runs the version window, the program updater, the version service, the stored settings and the
 * Turkish code page conversion, with loopback servers standing in for the network. Those servers
 * live in the test's own thread, so client and server both advance while the event loop runs,
 * either in waitUntil or in the updater's waitForFinished. VersionWindow and UpdateRig own the
 * objects under test together with their settings, which must be filled in before the window is
 * shown or the update is called. The window and updater tests compare the joined message texts, so
 * an extra message fails them as surely as a missing one.
 */
#include "common/cp1254.h"
#include "shell/global_settings.h"
#include "office/program_update.h"
#include "office/program_update_commands.h"
#include "shell/scripted_messages.h"
#include "office/tfrmverbilgi.h"
#include "office/version_service.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using shell::ScriptedMessages;

namespace {

// Gives UTF-8 text, which compares directly with the literals here and which gtest prints readably
// when a check fails.
std::string str(const QString& s) { return s.toStdString(); }

// Lets the event loop run until the condition holds; the deadline only keeps a broken build
// from hanging, the behaviour under test never waits for it.
bool waitUntil(const std::function<bool()>& condition, int deadlineMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds without any
    // event being handled. The predicate runs again on every pass, which lets a caller put work
    // into it.
    while (!condition()) {
        if (clock.elapsed() > deadlineMs) return false;
        // The 20 ms is an upper limit, not a wait: without WaitForMoreEvents the call returns once
        // nothing is pending, so the loop polls.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Splitting an empty string would give a list with one empty entry. The special case makes an
// empty memo count as zero lines, so a size of 1 means that a line really arrived.
QStringList memoLines(const shell::TFRMVERBILGI& w)
{
    const QString text = w.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

// The version service's stand-in: takes one connection at a time, keeps what the client sent,
// and answers by a script the test runs.
class VersionStandIn {
public:
    VersionStandIn()
    {
        // The server's socket needs the application's event loop from the start.
        ensureQApplication();
        // No port is given, so the system picks a free one and port() must be asked for it
        // afterwards.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                peer = s;
                ++connections;
                // The bytes of successive connections run together in one buffer. A test that
                // expects a second request has to clear it first, or requestComplete() is already
                // true from the first.
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, [this] { ++disconnects; });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    // The four request lines have arrived.
    bool requestComplete() const { return received.count("\r\n") >= 4; }
    // Needs a connected peer, so callers wait for requestComplete() first. The flush hands the
    // bytes to the system at once instead of at the next turn of the event loop.
    void send(const QByteArray& bytes)
    {
        peer->write(bytes);
        peer->flush();
    }

    QTcpServer server;
    // The server owns its sockets. The QPointer turns null if the socket is destroyed, so it can
    // be tested before use.
    QPointer<QTcpSocket> peer;
    QByteArray received;
    int connections = 0;
    int disconnects = 0;
};

// Holds a window with the settings and updater it refers to, and shortens or lengthens both
// service time-outs with one value.
struct VersionWindow {
    // The failures wait out short time-outs; where the exchange must succeed they are long, so
    // a slow first paint of the test machine cannot pass for a silent peer.
    VersionWindow(quint16 port, const QString& host, int timeoutMs)
        : updater(globals), window(globals, updater)
    {
        // Host and port are set after the window is built, so the window has to pick them up when
        // it is opened, not in its constructor.
        globals.registry.VersionHost = host;
        globals.registry.VersionPort = port;
        window.service().connectTimeoutMs = timeoutMs;
        window.service().readTimeoutMs = timeoutMs;
    }
    // Closes the window while globals and updater still exist, so an exchange left running by a
    // failed assertion ends before the members are destroyed.
    ~VersionWindow()
    {
        window.closeFromButton(false);
    }
    void open(const QString& version)
    {
        window.setVersionText(version);
        window.show();
    }

    // The order of the members matters. The application must exist before any widget, and the
    // window is built from references to globals and updater, so it comes last and is destroyed
    // first.
    QApplication& app = ensureQApplication();
    shell::GlobalSettings globals;
    shell::ProgramUpdater updater;
    shell::TFRMVERBILGI window;
};

} // namespace

TEST(Cp1254, BytesAndCharactersMapBothWays)
{
    // Every byte but the five unused ones comes back as itself.
    for (int b = 0; b < 256; ++b) {
        const QChar c(cp1254ToUnicode(static_cast<unsigned char>(b)));
        // U+FFFD marks a byte without a character. The check runs one way: a byte giving U+FFFD
        // must be in this set, while one in the set that gives another character must still
        // survive the round trip.
        if (c == QChar(0xFFFD)) {
            EXPECT_TRUE(b == 0x81 || (b >= 0x8D && b <= 0x90) || b == 0x9D || b == 0x9E) << b;
            continue;
        }
        EXPECT_EQ(unicodeToCp1254(c.unicode()), b) << b;
    }
    struct Case { const char* text; QByteArray bytes; };
    // The first row holds the six letters that differ from Latin-1: for example İ becomes 0xDD and
    // ı becomes 0xFD, where Latin-1 has Ý and ý.
    const Case cases[] = {
        {"ĞİŞğış", QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE")},
        {"ÇÖÜçöü", QByteArray("\xC7\xD6\xDC\xE7\xF6\xFC")},
        {"€ “”", QByteArray("\x80\x20\x93\x94")},
        {"Ðý", QByteArray("??")},          // Latin-1 letters the Turkish ones replaced
        {"a😀b", QByteArray("a?b")},        // outside the basic plane: one replacement
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCp1254(QString::fromUtf8(c.text)), c.bytes) << c.text;
        // A question mark in the expected bytes stands for a character that was lost, so such a
        // row cannot be turned back into its text.
        if (!c.bytes.contains('?')) {
            EXPECT_EQ(str(fromCp1254(c.bytes)), c.text);
        }
    }
}

TEST(VersionWindow, SendsTheRequestAndShowsTheNotesAsTheyCome)
{
    // The server and the message script are declared before the window, so they outlive it and are
    // still there while it closes.
    VersionStandIn standIn;
    ScriptedMessages messages;
    VersionWindow v(standIn.port(), "127.0.0.1", 5000);

    v.open("24.003 İş");
    // The window is up before the service has even answered: nothing waits for the network.
    EXPECT_TRUE(v.window.isVisible());
    EXPECT_EQ(str(v.window.LBLVER->text()), "24.003 İş");
    ASSERT_TRUE(waitUntil([&] { return standIn.requestComplete(); }));
    // The request is VER, an empty line, ZRP and the version text, each ended by CR LF. The text
    // travels in the Turkish code page, so "İş" is the two bytes DD FE rather than four bytes of
    // UTF-8.
    EXPECT_EQ(standIn.received, QByteArray("VER\r\n\r\nZRP\r\n24.003 \xDD\xFE\r\n"));

    standIn.send(toCp1254("Sürüm 24.003: Tahsilat ekranı düzenlendi.\r\n"));
    ASSERT_TRUE(waitUntil([&] { return memoLines(v.window).size() == 1; }));
    // One whole line has been shown but no "@" line has come, so the exchange must still be open.
    // This shows that lines appear as they arrive and not at the end.
    EXPECT_TRUE(v.window.service().running());

    // Mixes CR LF and a bare LF on purpose. Both end a line, and no CR may be left in the memo
    // text compared below.
    standIn.send(toCp1254("İhbarname dökümü eklendi.\nĞüşıöç ÇĞİ\r\n@\r\n"));
    ASSERT_TRUE(waitUntil([&] { return !v.window.service().running(); }));
    EXPECT_EQ(str(memoLines(v.window).join('|')),
              "Sürüm 24.003: Tahsilat ekranı düzenlendi.|İhbarname dökümü eklendi.|Ğüşıöç ÇĞİ");
    // The "@" line ends the exchange: the client closes, without a word.
    EXPECT_TRUE(waitUntil([&] { return standIn.disconnects == 1; }));
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));

    // Every opening starts with an empty memo and asks again.
    v.window.closeFromButton(false);
    // The first request already left four line ends here. Without the clearing, the wait below
    // would succeed before the second request had arrived.
    standIn.received.clear();
    v.open("24.003");
    EXPECT_TRUE(memoLines(v.window).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return standIn.requestComplete(); }));
    EXPECT_EQ(standIn.received, QByteArray("VER\r\n\r\nZRP\r\n24.003\r\n"));
    standIn.send(toCp1254("Tek satır\n@\n"));
    ASSERT_TRUE(waitUntil([&] { return !v.window.service().running(); }));
    EXPECT_EQ(str(memoLines(v.window).join('|')), "Tek satır");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(VersionWindow, AFailedExchangeSaysSoAndKeepsWhatCame)
{
    // Each row is one way for the exchange to fail, with the lines that must still be in the memo
    // afterwards.
    struct Case {
        const char* name;
        bool listening;
        QString host;
        QByteArray reply;      // sent once the request is in
        bool closeAfterReply;  // else the peer goes silent
        QStringList lines;
    };
    // The unfinished "yarım" in the first row has no line end, yet it is expected as a line of its
    // own once the peer closes.
    const Case cases[] = {
        {"peer closes before @", true, "127.0.0.1", "Birinci\r\nİkinci\r\nyarım", true, {"Birinci", "İkinci", "yarım"}},
        {"peer stalls", true, "127.0.0.1", "Birinci\r\n", false, {"Birinci"}},
        {"peer says nothing", true, "127.0.0.1", "", false, {}},
        {"nobody listens", false, "127.0.0.1", "", false, {}},
        {"no host set", true, "", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VersionStandIn standIn;
        // The port has to be read before the server closes, because a closed server reports port
        // 0. The client then tries a port on which this server no longer listens.
        const quint16 port = standIn.port();
        if (!c.listening) standIn.server.close();
        ScriptedMessages messages;
        // With 300 ms for connecting and for reading, the rows with a silent peer fail quickly.
        VersionWindow v(port, c.host, 300);
        v.open("24.003");
        if (c.listening && !c.host.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return standIn.requestComplete(); }));
            standIn.send(toCp1254(QString::fromUtf8(c.reply)));
            // disconnectFromHost closes after the pending bytes are written, so the reply still
            // arrives before the end of the connection.
            if (c.closeAfterReply) standIn.peer->disconnectFromHost();
        }
        // The failure message marks the end of the exchange in every row, so the state is checked
        // after it.
        ASSERT_TRUE(waitUntil([&] { return !messages.texts().isEmpty(); }));
        EXPECT_EQ(str(messages.texts().join('|')), str(shell::kVersionInfoFailed));
        EXPECT_EQ(str(memoLines(v.window).join('|')), str(c.lines.join('|')));
        EXPECT_FALSE(v.window.service().running());
        EXPECT_TRUE(v.window.isVisible());
    }
}

TEST(VersionWindow, ClosingTheWindowDropsTheExchangeQuietly)
{
    VersionStandIn standIn;
    ScriptedMessages messages;
    VersionWindow v(standIn.port(), "127.0.0.1", 300);
    v.open("24.003");
    // The window is closed only once the request is in, so a live exchange is dropped and not one
    // that is still connecting.
    ASSERT_TRUE(waitUntil([&] { return standIn.requestComplete(); }));
    v.window.runCommand(shell::Command::Exit);
    EXPECT_FALSE(v.window.isVisible());
    EXPECT_FALSE(v.window.service().running());
    EXPECT_TRUE(waitUntil([&] { return standIn.disconnects == 1; }));
    // Past the read time-out: still no message for a window that is gone.
    QElapsedTimer clock;
    clock.start();
    // Used as a pause that keeps the event loop running, so its result is ignored. The 400 ms
    // exceed the 300 ms read time-out, which gives a timer left behind the chance to fire.
    waitUntil([&] { return clock.elapsed() > 400; });
    EXPECT_TRUE(messages.texts().isEmpty());
}

// --- the program update ---

namespace {

// An HTTP/1.0 server on loopback: one answer per path, every request kept in order.
class HttpStandIn {
public:
    // What a path is answered with. A path without an entry gets a 404 with a short body, so
    // leaving one out is how a test says that a file is not served.
    struct Answer {
        int status = 200;
        QByteArray body;
        bool stall = false;   // takes the request and never answers
    };

    HttpStandIn()
    {
        ensureQApplication();
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // Each connection has its own buffer, kept alive by the lambda that captures it,
                // so requests on parallel connections cannot mix.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer] {
                    *buffer += s->readAll();
                    // A request may come in pieces. Nothing is read from it until the blank line
                    // that ends the headers is there.
                    if (!buffer->contains("\r\n\r\n")) return;
                    // The path is the second word of a request line such as "GET /a HTTP/1.1". For
                    // a line with fewer words, value(1) gives an empty path instead of an access
                    // out of range.
                    const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    const QString path = QString::fromLatin1(requestLine.value(1));
                    // Noted before the answer is looked up, so requests that get a 404 or stall
                    // are listed too.
                    requests << path;
                    buffer->clear();
                    const auto it = answers.find(path);
                    const Answer a = it == answers.end() ? Answer{404, "yok", false} : it->second;
                    if (a.stall) return;
                    s->write("HTTP/1.0 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Not Found") +
                             "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body);
                    // Closes once the answer has been written out. A client that asks for another
                    // file has to connect again.
                    s->disconnectFromHost();
                });
            }
        });
    }
    // The scheme is spelled out because a bare host name becomes an https address, and this server
    // speaks plain HTTP.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
    std::map<QString, Answer> answers;
    QStringList requests;
};

// UpdateRig leaves UpdatePath alone, so the requests match this path only as long as it is the
// default of the settings.
const QString kUpdaterPath = QStringLiteral("/ftproot/EXE/Vordape.EXE");

QByteArray sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// An updater wired to the local server, a temporary base folder and a counter in place of the
// program's end. The updater is declared after the server, folder and settings it uses, so it is
// destroyed before them.
struct UpdateRig {
    UpdateRig() : updater(globals)
    {
        globals.registry.UpdateServer = http.address();
        // The space and the non-ASCII letter show whether the folder reaches the updater as one
        // unbroken argument. The final slash must be gone by then.
        globals.ExeDir = "/opt/Zerpa Programı/";
        updater.folderBase = base.path();
        updater.transferTimeoutMs = 300;
        // Replaces ending the program, which lets the test go on and count how often the end was
        // asked for.
        updater.endProgram = [this] { ++endCalls; };
    }
    // The files the private folders left in the base.
    QStringList leftFolders() const { return QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QApplication& app = ensureQApplication();
    HttpStandIn http;
    QTemporaryDir base;
    shell::GlobalSettings globals;
    shell::ProgramUpdater updater;
    int endCalls = 0;
};

} // namespace

TEST(ProgramUpdate, AVerifiedUpdaterIsStartedWithItsArgumentsFromAPrivateFolder)
{
    struct Case { const char* mode; bool asks; };
    // Mode "1" updates without asking and mode "0" puts the question first. After a yes, both must
    // take the same course.
    for (const Case& c : {Case{"1", false}, Case{"0", true}}) {
        SCOPED_TRACE(c.mode);
        UpdateRig rig;
        QTemporaryDir out;
        const QString argsFile = out.filePath("args.txt");
        // The stand-in updater writes the arguments it was given, one a line; the file appears
        // whole (written aside, then renamed), so the test never reads it half written.
        const QByteArray script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                  QFile::encodeName(argsFile) + ".part' && mv '" + QFile::encodeName(argsFile) +
                                  ".part' '" + QFile::encodeName(argsFile) + "'\n";
        rig.http.answers[kUpdaterPath] = {200, script};
        // The digest is in upper case and followed by a file name, so the comparison must ignore
        // case and whatever comes after the digest.
        rig.http.answers[kUpdaterPath + ".sha256"] = {200, sha256Hex(script).toUpper() + "  Vordape.EXE\n"};
        ScriptedMessages messages;
        if (c.asks) messages.answer(true);

        shell::PRGGUNCELLE(rig.updater, c.mode);
        // The call returns while the download is still under way, and the result is known only
        // after waitForFinished.
        EXPECT_TRUE(rig.updater.running());
        ASSERT_TRUE(rig.updater.waitForFinished());

        EXPECT_EQ(str(messages.texts().join('|')), c.asks ? str(shell::kUpdateQuestion) : std::string());
        // The program is fetched first and its checksum second, with no other request and no
        // repeat.
        EXPECT_EQ(str(rig.http.requests.join('|')), str(kUpdaterPath + "|" + kUpdaterPath + ".sha256"));
        // The updater is a process of its own, so its file may appear some time after
        // waitForFinished has returned.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(argsFile).size() > 0; }));
        QFile args(argsFile);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(str(QString::fromUtf8(args.readAll())), "ZRP\n/opt/Zerpa Programı\n");

        // Downloaded into a folder of its own under the base, which only this user may enter.
        const QFileInfo updater(rig.updater.startedUpdater());
        EXPECT_EQ(updater.fileName(), "Vordape.EXE");
        const QFileInfo folder(updater.absolutePath());
        EXPECT_EQ(folder.absoluteDir().absolutePath(), QDir(rig.base.path()).absolutePath());
        EXPECT_TRUE(folder.fileName().startsWith("zerpa-guncelleme-"));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Neither group nor others may have any right on the folder, and the next check asks the
        // same of the file in it.
        EXPECT_EQ(QFile::permissions(folder.absoluteFilePath()) & others, 0);
        EXPECT_EQ(QFile::permissions(updater.absoluteFilePath()) & others, 0);
        QFile downloaded(updater.absoluteFilePath());
        ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
        // The file must still be there, unchanged, after the start: the folder is kept for the
        // running updater, unlike after a failure.
        EXPECT_EQ(downloaded.readAll(), script);

        // The program ends for the updater.
        EXPECT_EQ(rig.endCalls, 1);
        EXPECT_TRUE(rig.globals.ExitRequested);
        EXPECT_TRUE(rig.globals.CloseAllowed);
        EXPECT_FALSE(rig.globals.StartupContinues);
    }
}

TEST(ProgramUpdate, NothingUnverifiedIsStarted)
{
    const QByteArray updater = "#!/bin/sh\nexit 0\n";
    using Answer = HttpStandIn::Answer;
    // Each row breaks one step of the update and names the single message that must result. The
    // rows differ in what is served, whether a server is set and whether the start succeeds.
    struct Case {
        const char* name;
        std::optional<Answer> program;     // nullopt: not served
        std::optional<Answer> checksum;
        bool serverSet;
        bool starts;                       // what starting the updater answers
        QString message;
    };
    const Case cases[] = {
        {"checksum of another file", Answer{200, updater}, Answer{200, sha256Hex("başka") + "  Vordape.EXE\n"}, true,
         true, shell::kUpdateNotVerified},
        {"no checksum file", Answer{200, updater}, std::nullopt, true, true, shell::kUpdateNotVerified},
        {"checksum file without a digest", Answer{200, updater}, Answer{200, "<html>bulunamadı</html>"}, true, true,
         shell::kUpdateNotVerified},
        {"checksum cut short", Answer{200, updater}, Answer{200, sha256Hex(updater).left(63)}, true, true,
         shell::kUpdateNotVerified},
        {"no updater", std::nullopt, Answer{200, sha256Hex(updater)}, true, true, shell::kUpdateDownloadFailed},
        {"updater stalls", Answer{200, {}, true}, Answer{200, sha256Hex(updater)}, true, true,
         shell::kUpdateDownloadFailed},
        {"no update server set", Answer{200, updater}, Answer{200, sha256Hex(updater)}, false, true,
         shell::kUpdateDownloadFailed},
        {"updater does not start", Answer{200, updater}, Answer{200, sha256Hex(updater)}, true, false,
         shell::kUpdaterNotStarted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRig rig;
        if (c.program) rig.http.answers[kUpdaterPath] = *c.program;
        if (c.checksum) rig.http.answers[kUpdaterPath + ".sha256"] = *c.checksum;
        if (!c.serverSet) rig.globals.registry.UpdateServer.clear();
        QList<QStringList> started;
        // Records the program and its arguments instead of starting anything. In the rows that
        // must not get this far it would report success, so a wrong start would show as a finished
        // update.
        rig.updater.startProgram = [&](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments);
            return c.starts;
        };
        ScriptedMessages messages;

        shell::PRGGUNCELLE(rig.updater, "1");
        EXPECT_FALSE(rig.updater.waitForFinished());

        EXPECT_EQ(str(messages.texts().join('|')), str(c.message));
        // A start may be attempted only in the row where starting fails, since there the checksum
        // matched. In the other rows the list must stay empty.
        EXPECT_EQ(started.size(), c.starts ? 0 : 1);
        EXPECT_TRUE(rig.updater.startedUpdater().isEmpty());
        // The private folder is removed after every failure, including a start that failed after a
        // complete and verified download.
        EXPECT_TRUE(rig.leftFolders().isEmpty()) << str(rig.leftFolders().join(','));
        EXPECT_EQ(rig.endCalls, 0);
        EXPECT_FALSE(rig.globals.ExitRequested);
        EXPECT_FALSE(rig.globals.CloseAllowed);
    }
}

TEST(ProgramUpdate, AskedFirstAndRefusedDownloadsNothing)
{
    UpdateRig rig;
    // The updater is on offer, so a request sent in spite of the refusal would find an answer and
    // be listed.
    rig.http.answers[kUpdaterPath] = {200, "x"};
    ScriptedMessages messages;
    messages.answer(false);
    shell::PRGGUNCELLE(rig.updater, "0");
    EXPECT_FALSE(rig.updater.running());
    EXPECT_FALSE(rig.updater.waitForFinished());
    EXPECT_EQ(str(messages.texts().join('|')), str(shell::kUpdateQuestion));
    // Let anything that was wrongly sent arrive.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.http.requests.isEmpty());
    EXPECT_TRUE(rig.leftFolders().isEmpty());
    EXPECT_EQ(rig.endCalls, 0);
}

TEST(ProgramUpdate, UpdateButtonStartsTheUpdateAndClosesTheWindow)
{
    UpdateRig rig;
    // With neither server set, both the update and the version exchange must fail without using
    // the network, so both have a reason to complain.
    rig.globals.registry.UpdateServer.clear();
    rig.globals.registry.VersionHost.clear();
    ScriptedMessages messages;
    shell::TFRMVERBILGI window(rig.globals, rig.updater);
    window.setVersionText("24.003");
    window.show();
    window.SpeedButton1->click();
    EXPECT_FALSE(window.isVisible());
    // The result is ignored because the failure is expected. The call is there to let the update
    // reach its message.
    rig.updater.waitForFinished();
    // The update ran (and said why it could not download); the closed window's exchange
    // said nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(str(messages.texts().join('|')), str(shell::kUpdateDownloadFailed));
}

TEST(ProgramUpdate, AddressesAndChecksumFiles)
{
    struct UrlCase { const char* server; const char* path; const char* url; };
    // A bare host gets https, while a given http or https and its port are kept. A path or query
    // in the server setting is dropped, and a missing leading slash is added to the path. Other
    // schemes and an empty server give an empty address.
    const UrlCase urls[] = {
        {"guncelleme.example", "/ftproot/EXE/Vordape.EXE", "https://guncelleme.example/ftproot/EXE/Vordape.EXE"},
        {"http://10.0.0.5:8080", "/ftproot/EXE/Vordape.EXE", "http://10.0.0.5:8080/ftproot/EXE/Vordape.EXE"},
        {"https://g.example/eski/yol?x=1", "ftproot/EXE/Vordape.EXE", "https://g.example/ftproot/EXE/Vordape.EXE"},
        {"ftp://g.example", "/ftproot/EXE/Vordape.EXE", ""},
        {"file:///etc", "/passwd", ""},
        {"", "/ftproot/EXE/Vordape.EXE", ""},
    };
    for (const auto& c : urls) {
        shell::RegistryValues v;
        v.UpdateServer = c.server;
        v.UpdatePath = c.path;
        EXPECT_EQ(str(shell::ProgramUpdater::updaterUrl(v).toString()), c.url) << c.server;
    }
    EXPECT_EQ(str(shell::ProgramUpdater::checksumUrl(QUrl("https://g.example/a/U.EXE")).toString()),
              "https://g.example/a/U.EXE.sha256");

    const QByteArray digest = sha256Hex("abc");
    struct SumCase { QByteArray text; std::optional<QByteArray> digest; };
    // A digest is exactly 64 hex digits after optional white space, returned in lower case. So 63
    // digits, 65 digits, or 63 followed by "g" all give nothing.
    const SumCase sums[] = {
        {digest + "  Vordape.EXE\n", digest},
        {"\n  " + digest.toUpper() + "\r\n", digest},
        {digest.left(63), std::nullopt},
        {digest + "0", std::nullopt},
        {digest.left(63) + "g", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : sums) EXPECT_EQ(shell::ProgramUpdater::checksumOf(c.text), c.digest) << c.text.toStdString();

    EXPECT_EQ(str(shell::ProgramUpdater::programFolderArgument("/opt/zerpa/")), "/opt/zerpa");
    EXPECT_EQ(str(shell::ProgramUpdater::programFolderArgument("/opt/zerpa")), "/opt/zerpa");
    // The root folder keeps its slash, since removing it would leave an empty argument.
    EXPECT_EQ(str(shell::ProgramUpdater::programFolderArgument("/")), "/");
}

TEST(MakerServiceSettings, ReadWithDefaultsAndNeverWrittenBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ZERPA.ini");
    const QDate today(2024, 3, 5);
    shell::GlobalSettings fresh;
    {
        // The inner scope matters: QSettings writes to the file at the latest when it is
        // destroyed, so the next block sees what was really stored.
        QSettings store(file, QSettings::IniFormat);
        fresh.readRegistryAtStart(store, today, dir.path());
        fresh.writeRegistryAtClose(store);
    }
    const auto& d = fresh.registry;
    EXPECT_TRUE(d.VersionHost.isEmpty());
    EXPECT_EQ(d.VersionPort, 1965);
    EXPECT_TRUE(d.UpdateServer.isEmpty());
    EXPECT_EQ(str(d.UpdatePath), "/ftproot/EXE/Vordape.EXE");
    EXPECT_TRUE(d.MailServer.isEmpty());
    EXPECT_EQ(d.MailPort, 25);
    EXPECT_EQ(str(d.MailUser), "Müşteri");
    EXPECT_TRUE(d.MailPassword.isEmpty());
    const QStringList names{"VersionHost", "VersionPort", "UpdateServer", "UpdatePath", "MailServer",
                            "MailPort",    "MailUser",    "MailPassword", "SupportAddress"};
    {
        QSettings store(file, QSettings::IniFormat);
        // Defaults must not reach the file, where they would look like values that somebody had
        // set.
        for (const QString& n : names) EXPECT_FALSE(store.contains(n)) << str(n);
        store.setValue("VersionHost", " surum.example ");
        store.setValue("VersionPort", "70000");     // no port: the default
        store.setValue("UpdateServer", "https://g.example");
        store.setValue("MailServer", "posta.example");
        store.setValue("MailPort", "587");
        store.setValue("MailPassword", "gizli parola");
        store.setValue("SupportAddress", "destek@g.example");
    }
    shell::GlobalSettings gs;
    {
        QSettings store(file, QSettings::IniFormat);
        // Changes two values in memory before the write at close. If that write included them, the
        // stored texts checked below would differ.
        gs.readRegistryAtStart(store, today, dir.path());
        gs.registry.MailPassword = "değişti";
        gs.registry.VersionHost = "başka";
        gs.writeRegistryAtClose(store);
    }
    QSettings store(file, QSettings::IniFormat);
    EXPECT_EQ(str(store.value("MailPassword").toString()), "gizli parola");
    // The spaces and the port 70000 are still as they were entered. Trimming and range checks
    // apply to the values read, not to the file.
    EXPECT_EQ(str(store.value("VersionHost").toString()), " surum.example ");
    EXPECT_EQ(str(store.value("VersionPort").toString()), "70000");
    EXPECT_FALSE(store.contains("UpdatePath"));
    shell::GlobalSettings again;
    again.readRegistryAtStart(store, today, dir.path());
    EXPECT_EQ(str(again.registry.VersionHost), "surum.example");
    // 70000 exceeds 65535, the highest port, so the default 1965 is used, while the valid 587 is
    // taken over.
    EXPECT_EQ(again.registry.VersionPort, 1965);
    EXPECT_EQ(again.registry.MailPort, 587);
    EXPECT_EQ(str(again.registry.MailPassword), "gizli parola");
    EXPECT_EQ(str(again.registry.SupportAddress), "destek@g.example");
}

// A peer that never ends its reply is cut off: one that trickles a line now and then (each piece
// well within the read time-out) by the total time, one that sends too much by the size bound.
// Neither is reported complete; what came in whole lines before the cut stays.
TEST(VersionService, AReplyIsBoundInTimeAndSize)
{
    struct Case {
        const char* name;
        int totalTimeoutMs;
        qsizetype maxReplyBytes;
        QByteArray piece;   // sent every 20 ms until the exchange ends
    };
    // Only one bound can act in each row. In 400 ms about twenty pieces of 7 bytes arrive, far
    // below 1 MiB. In the second row the fourth piece of 301 bytes passes 1000, long before 60
    // seconds. Pieces keep coming, so the 2000 ms read time-out stays out of it.
    const Case cases[] = {
        {"trickles for ever", 400, 1 << 20, "satır\n"},
        {"floods", 60000, 1000, QByteArray(300, 'x') + "\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VersionStandIn standIn;
        shell::VersionService service;
        service.connectTimeoutMs = 2000;
        service.readTimeoutMs = 2000;
        service.totalTimeoutMs = k.totalTimeoutMs;
        service.maxReplyBytes = k.maxReplyBytes;
        qsizetype shown = 0;
        // Empty until finished is emitted, which keeps "not finished yet" apart from "finished
        // incomplete".
        std::optional<bool> complete;
        // Adds one for the line end. The code page has one character per byte, so the sum equals
        // the bytes received in whole lines, for example 301 for one line of the flood.
        QObject::connect(&service, &shell::VersionService::lineReceived, [&](const QString& line) { shown += line.size() + 1; });
        QObject::connect(&service, &shell::VersionService::finished, [&](bool c) { complete = c; });
        service.fetch("127.0.0.1", standIn.port(), "24.003");
        ASSERT_TRUE(waitUntil([&] { return standIn.requestComplete(); }));
        QElapsedTimer clock;
        clock.start();
        // The condition does the sending as well: each pass sends a piece, sleeps 20 ms and then
        // looks for the end. Sending stops once the exchange is over or the socket is gone.
        ASSERT_TRUE(waitUntil([&] {
            if (!complete && standIn.peer) standIn.send(k.piece);
            QThread::msleep(20);
            return complete.has_value();
        }, 10000));
        EXPECT_FALSE(*complete);
        EXPECT_FALSE(service.running());
        // Whole lines beyond the bound must not be shown. Three flood lines make 903, and a fourth
        // would make 1204.
        EXPECT_LE(shown, k.maxReplyBytes);
        EXPECT_GT(shown, 0);
        // Applies to the short total time alone. The 5000 ms leave room for a slow machine and
        // still lie below the 10 seconds of the wait.
        if (k.totalTimeoutMs < 1000) {
            EXPECT_LT(clock.elapsed(), 5000);
        }
    }
}
