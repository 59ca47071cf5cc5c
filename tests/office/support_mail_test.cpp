/*
 * Sends support mails through the real window and the real mail client to a small SMTP server on
 * loopback, then parses the received bytes back and compares them with what was typed. MailRig
 * ties the pieces together: it points the settings at the server's port, replaces the file dialog
 * with a queue of paths and drives the window's buttons. Server and client share one thread, so
 * neither makes progress unless the event loop is pumped, which waitUntil does. On the way back,
 * parseEntity splits off the headers, partsOf cuts the multipart content and decodedContent undoes
 * the transfer encoding. The tests cover the successful send, the limit on files, refused input,
 * line breaks in headers, failed sends and the encoding helpers.
 */
#include "platform/net/smtp_client.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "office/support_mail.h"
#include "office/tfrmmail.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using shell::ScriptedMessages;

namespace {

// UTF-8 text lets EXPECT_EQ compare with plain literals and print Turkish letters readably when a
// check fails.
std::string str(const QString& s) { return s.toStdString(); }

bool waitUntil(const std::function<bool()>& condition, int deadlineMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadlineMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A mail server on loopback that speaks just enough SMTP, keeps every byte the client sent and
// every message it took (dot-stuffing undone).
class SmtpStandIn {
public:
    bool offerAuth = false;    // advertises AUTH (and refuses every attempt)
    bool refuseData = false;   // answers DATA with 554
    bool silent = false;       // takes the connection and never says a word

    SmtpStandIn()
    {
        // Socket notifications need an application object, so this makes sure of one before the
        // server starts to listen.
        ensureQApplication();
        // With no port given, the system picks a free one, so runs side by side do not collide;
        // port() tells which it was.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                // The connection is counted and taken off the queue but stays open with no
                // greeting and no reader, so the client can only run into its own time-out.
                if (silent) continue;
                s->write("220 standin ESMTP\r\n");
                // Each connection gets its own parser state. The lambda holds the shared pointer,
                // so the state lives as long as the readyRead connection does.
                auto state = std::make_shared<Session>();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, state] { take(s, *state); });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    int connections = 0;
    QByteArray transcript;
    QByteArray mailFrom;
    QList<QByteArray> recipients;
    QList<QByteArray> messages;

private:
    struct Session {
        QByteArray buffer;
        bool inData = false;
    };

    // TCP may deliver half a line or several commands at once, so bytes gather in the session's
    // buffer and the loop handles one complete line or message per round. An incomplete rest stays
    // there for the next readyRead.
    void take(QTcpSocket* s, Session& st)
    {
        const QByteArray bytes = s->readAll();
        transcript += bytes;
        st.buffer += bytes;
        for (;;) {
            if (st.inData) {
                // The message ends at a line holding a single dot. For "Hi\r\n.\r\nQUIT\r\n", end
                // is 2: the message keeps "Hi\r\n", its last line break included, five bytes are
                // dropped as terminator and "QUIT\r\n" is left for the next round.
                const qsizetype end = st.buffer.indexOf("\r\n.\r\n");
                if (end < 0) return;
                QByteArray data = st.buffer.left(end + 2);
                st.buffer.remove(0, end + 5);
                // The sender doubles a dot that starts a line. The first line has no line break
                // before it, so the replacement below would miss it and it is handled on its own.
                if (data.startsWith("..")) data.remove(0, 1);
                data.replace("\r\n..", "\r\n.");
                messages << data;
                st.inData = false;
                s->write("250 taken\r\n");
                continue;
            }
            const qsizetype end = st.buffer.indexOf("\r\n");
            if (end < 0) return;
            const QByteArray line = st.buffer.left(end);
            st.buffer.remove(0, end + 2);
            const QByteArray verb = line.split(' ').value(0).toUpper();
            if (verb == "EHLO") {
                // A hyphen after the code announces another line and a blank marks the last one,
                // so the optional AUTH line has to stand between the two. STARTTLS is not offered
                // in either form.
                s->write("250-standin\r\n" + QByteArray(offerAuth ? "250-AUTH PLAIN LOGIN\r\n" : "") + "250 8BITMIME\r\n");
            } else if (verb == "HELO" || verb == "RSET" || verb == "NOOP") {
                s->write("250 ok\r\n");
            } else if (line.toUpper().startsWith("MAIL FROM:")) {
                // Skips the ten characters of "MAIL FROM:" and keeps the rest as sent, angle
                // brackets included. A later sender replaces this one, while recipients add up.
                mailFrom = line.mid(10);
                s->write("250 ok\r\n");
            } else if (line.toUpper().startsWith("RCPT TO:")) {
                recipients << line.mid(8);
                s->write("250 ok\r\n");
            } else if (verb == "DATA") {
                if (refuseData) {
                    // The session stays in command mode, since after a refusal the client sends no
                    // message text.
                    s->write("554 refused\r\n");
                } else {
                    st.inData = true;
                    s->write("354 go on\r\n");
                }
            } else if (verb == "AUTH") {
                s->write("535 no\r\n");
            } else if (verb == "QUIT") {
                s->write("221 bye\r\n");
                s->disconnectFromHost();
                // Leaves the loop at once; whatever follows QUIT in the buffer is not interpreted.
                return;
            } else {
                s->write("502 unknown\r\n");
            }
        }
    }
};

// --- reading the message back ---

struct Entity {
    QList<QPair<QByteArray, QByteArray>> headers;   // lower-case name, unfolded raw value
    QByteArray content;

    // Names are stored in lower case, so the caller must ask in lower case. The first match wins
    // and a missing header gives an empty value; count() tells duplicates and absence apart.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers)
            if (h.first == name) return h.second;
        return {};
    }
    int count(const QByteArray& name) const
    {
        int n = 0;
        for (const auto& h : headers) n += h.first == name;
        return n;
    }
};

// Serves the whole message as well as each part of it. The first blank line separates headers from
// content; without one the content is empty.
Entity parseEntity(const QByteArray& raw)
{
    Entity e;
    const qsizetype split = raw.indexOf("\r\n\r\n");
    const QByteArray head = raw.left(split);
    e.content = split < 0 ? QByteArray() : raw.mid(split + 4);
    QByteArray unfolded = head;
    // Folded headers must be joined before the split into lines, or a continuation would be read
    // as a header of its own or be dropped for lack of a colon.
    unfolded.replace("\r\n ", " ");
    unfolded.replace("\r\n\t", " ");
    for (const QByteArray& line : unfolded.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = l.indexOf(':');
        // Lines without a name before the colon are skipped. A "Bcc:" at the start of a line does
        // become a header here, which the injection test relies on when it counts them.
        if (colon <= 0) continue;
        e.headers.append({l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed()});
    }
    return e;
}

// Encoded words decoded; blanks between two of them dropped, as RFC 2047 says.
QString decodeWords(const QByteArray& value)
{
    // Only UTF-8 words in base64 are recognised; one in another charset or encoding stays in the
    // output undecoded and so fails the comparison.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(value);
    QString out;
    qsizetype at = 0;
    bool lastWasWord = false;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString between = text.mid(at, m.capturedStart() - at);
        // Text before the first word, and text other than blanks between words, is kept.
        // "=?UTF-8?B?YQ==?= =?UTF-8?B?Yg==?= <x@y>" gives "ab <x@y>": the blank between the words
        // goes, the one before the address stays.
        if (!(lastWasWord && between.trimmed().isEmpty())) out += between;
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        at = m.capturedEnd();
        lastWasWord = true;
    }
    return out + text.mid(at);
}

// "=XX" becomes the byte with that hex value and "=" at a line end joins the two lines.
// "a=C5=9F=\r\nb" gives the bytes of "aşb"; each escape takes three characters, two skipped here
// and one by the loop.
QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Takes the text after "name=" up to a quote or semicolon, with or without an opening quote, so
// boundary="x1" gives x1. A missing parameter gives an empty value. Encoded words in a file name
// come back still encoded, for decodeWords to read.
QByteArray parameter(const QByteArray& headerValue, const QByteArray& name)
{
    const QRegularExpression re(QStringLiteral("%1=\"?([^\";]*)\"?").arg(QString::fromLatin1(name)));
    return re.match(QString::fromLatin1(headerValue)).captured(1).toLatin1();
}

// Only a line equal to the whole delimiter counts as a boundary. A part is stored when the next
// delimiter turns up, so text before the first one is ignored and a last part without the closing
// delimiter is lost, which then shows in the number of parts.
QList<Entity> partsOf(const Entity& whole)
{
    const QByteArray boundary = "--" + parameter(whole.header("content-type"), "boundary");
    QList<Entity> parts;
    const QList<QByteArray> pieces = QByteArray("\r\n" + whole.content).split('\n');
    QByteArray current;
    bool inPart = false;
    for (const QByteArray& line : pieces) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l == boundary || l == boundary + "--") {
            if (inPart) parts << parseEntity(current.chopped(2));   // the CR LF before the boundary
            current.clear();
            inPart = l == boundary;
            continue;
        }
        // Splitting removed the line ends, so they are put back as CR LF.
        if (inPart) current += l + "\r\n";
    }
    return parts;
}

// Base64 decoding skips the line breaks in the encoded text. Content with another encoding, or
// none named, is returned unchanged.
QByteArray decodedContent(const Entity& part)
{
    const QByteArray encoding = part.header("content-transfer-encoding").toLower();
    if (encoding == "base64") return QByteArray::fromBase64(part.content);
    if (encoding == "quoted-printable") return decodeQuotedPrintable(part.content);
    return part.content;
}

bool allAscii(const QByteArray& bytes)
{
    // The cast matters where char is signed: a byte such as 0xC5 would be negative there and pass
    // the comparison. Control characters are let through, as the headers contain CR and LF.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

// The order of the members matters. The application must exist before the window, and the window
// is built from globals; destruction runs backwards, so the window goes before the settings and
// the server. Tests change globals after construction but before show().
struct MailRig {
    QApplication& app = ensureQApplication();
    SmtpStandIn smtp;
    QTemporaryDir files;
    shell::GlobalSettings globals;
    shell::TFRMMAIL window{globals};
    QStringList toChoose;
    int chooserCalls = 0;

    MailRig()
    {
        globals.ETANIM.KURUM = "Çağlayan Belediyesi";
        globals.ETANIM.EMAIL = "vergi@belediye.example";
        globals.registry.MailServer = "127.0.0.1";
        // The server is already listening here, so the port is known. Closing it later leaves the
        // settings pointing at a port where nobody answers.
        globals.registry.MailPort = smtp.port();
        globals.registry.SupportAddress = "destek@zemo.example";
        // Long, so a slow start of the test machine cannot pass for a silent server; the
        // failure cases that wait for a time-out shorten them.
        window.connectTimeoutMs = 10000;
        window.timeoutMs = 10000;
        // Stands in for the file dialog: each call hands out the next queued path, and an empty
        // queue acts like a dialog closed without a choice. Calls are counted either way, which
        // shows whether a dialog would have opened at all.
        window.chooseFile = [this] {
            ++chooserCalls;
            return toChoose.isEmpty() ? QString() : toChoose.takeFirst();
        };
    }
    ~MailRig() { window.close(); }

    // The file is flushed and closed when f goes out of scope, so its content is complete once the
    // caller has the path. The temporary directory removes it together with the rig.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(files.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    void fill(const QString& subject, const QString& body)
    {
        window.subject->setText(subject);
        window.body->setPlainText(body);
    }
    // A failed ASSERT leaves only this function, so the calling test carries on and its own checks
    // fail too. The last round of events lets through whatever was still queued when sending()
    // turned false.
    void sendAndWait()
    {
        window.sendButton->click();
        ASSERT_TRUE(waitUntil([&] { return !window.sending(); }));
        QCoreApplication::processEvents();
    }
};

// 10240 bytes holding every value, among them NUL and CR and LF outside a CR LF pair, so an
// attachment treated as text anywhere on its way comes out different.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b.repeated(40);
}

} // namespace

// The first case is the smallest mail: prefilled address, empty subject, no files. The second has
// a typed address with blanks around it that must be trimmed, a long subject, and a binary file, a
// Turkish file name and an empty file.
TEST(SupportMail, TheMessageArrivesWithEncodedHeadersTheBodyAndTheFiles)
{
    struct Attachment { QString name; QByteArray bytes; };
    struct Case {
        shell::MailKind kind;
        const char* sender;
        QString typedAddress;
        QString subject;
        QList<Attachment> attachments;
    };
    // These 168 characters cannot fit one encoded word, which carries at most 45 bytes within its
    // 75 characters. The trailing blank must survive as well.
    const QString longSubject = QString("Şikâyet: makbuz yazdırma ekranında ığüşöç İĞÜŞÖÇ sorunu ").repeated(3);
    const Case cases[] = {
        // An empty subject is allowed.
        {shell::MailKind::Request, "KVB(İ):Çağlayan Belediyesi", "", "", {}},
        {shell::MailKind::Complaint, "KVB(Ş):Çağlayan Belediyesi", "  tahsilat@belediye.example ", longSubject,
         {{"rapor.bin", allBytes()}, {"Açıklama ğüş.txt", "satır 1\nsatır 2\n"}, {"boş.pdf", ""}}},
    };
    // Collects what transport can damage: non-ASCII letters, a line starting with a dot, a line of
    // 132 characters and an empty line.
    const QString body = "Merhaba,\nMakbuz yazdırılamıyor: ığüşöç İĞÜŞÖÇ\n.nokta ile başlayan satır\n" +
                         QString("uzun satır ").repeated(12) + "\n\nSon satır.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender);
        MailRig rig;
        ScriptedMessages messages;
        rig.window.show();
        EXPECT_EQ(str(rig.window.address->text()), "vergi@belediye.example");
        (c.kind == shell::MailKind::Request ? rig.window.requestKind : rig.window.complaintKind)->setChecked(true);
        if (!c.typedAddress.isEmpty()) rig.window.address->setText(c.typedAddress);
        QString field;
        for (const auto& a : c.attachments) {
            rig.toChoose << rig.file(a.name, a.bytes);
            // Every path gets a semicolon in front, the first included, so two files read ";a;b".
            // The path is noted before the click, which takes it from the queue.
            field += ";" + rig.toChoose.last();
            rig.window.attachButton->click();
        }
        EXPECT_EQ(str(rig.window.attachmentField->text()), str(field));
        rig.fill(c.subject, body);

        rig.sendAndWait();
        EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
        // Success shows no message; the closed window is the only sign of it.
        EXPECT_FALSE(rig.window.isVisible());
        ASSERT_EQ(rig.smtp.messages.size(), 1);

        const QString address = c.typedAddress.isEmpty() ? "vergi@belediye.example" : c.typedAddress.trimmed();
        EXPECT_EQ(rig.smtp.mailFrom, "<" + address.toLatin1() + ">");
        EXPECT_EQ(rig.smtp.recipients, QList<QByteArray>{"<destek@zemo.example>"});
        const QByteArray raw = rig.smtp.messages.first();
        const Entity mail = parseEntity(raw);
        // Every header is ASCII; Turkish text travels in encoded words of at most 75 characters.
        EXPECT_TRUE(allAscii(raw.left(raw.indexOf("\r\n\r\n"))));
        // Searches the whole raw message, so encoded file names in the part headers are held to
        // the limit too.
        static const QRegularExpression encodedWord(QStringLiteral("=\\?[^?]+\\?B\\?[^?]*\\?="));
        for (auto it = encodedWord.globalMatch(QString::fromLatin1(raw)); it.hasNext();)
            EXPECT_LE(it.next().capturedLength(), 75);
        EXPECT_EQ(str(decodeWords(mail.header("from"))), std::string(c.sender) + " <" + str(address) + ">");
        EXPECT_EQ(mail.header("to"), "<destek@zemo.example>");
        EXPECT_EQ(mail.header("reply-to"), "<destek@zemo.example>");
        EXPECT_EQ(mail.count("subject"), 1);
        EXPECT_EQ(str(decodeWords(mail.header("subject"))), str(c.subject));

        const QList<Entity> parts = partsOf(mail);
        // The text comes first and the files follow in the order they were chosen; the index i + 1
        // below depends on that.
        ASSERT_EQ(parts.size(), 1 + c.attachments.size());
        EXPECT_TRUE(parts[0].header("content-type").startsWith("text/plain; charset=UTF-8"));
        // The window's text uses bare line feeds, while lines in a mail end with CR LF.
        QString expectedBody = body;
        expectedBody.replace("\n", "\r\n");
        EXPECT_EQ(str(QString::fromUtf8(decodedContent(parts[0]))), str(expectedBody));
        for (int i = 0; i < c.attachments.size(); ++i) {
            SCOPED_TRACE(str(c.attachments[i].name));
            const Entity& part = parts[i + 1];
            EXPECT_EQ(str(decodeWords(parameter(part.header("content-disposition"), "filename"))),
                      str(c.attachments[i].name));
            EXPECT_EQ(decodedContent(part), c.attachments[i].bytes);
        }
    }
}

TEST(SupportMail, AFourthFileIsRefusedAndReopeningAllowsThreeAgain)
{
    MailRig rig;
    ScriptedMessages messages;
    rig.window.show();
    rig.fill("Konu", "Açıklama");
    const QStringList paths{rig.file("a.txt", "a"), rig.file("b.txt", "b"), rig.file("c.txt", "c"),
                            rig.file("d.txt", "d")};
    rig.toChoose = paths;
    // The fourth click must be refused before a file is asked for: the chooser is called three
    // times and the fourth path is still in the queue.
    for (int i = 0; i < 4; ++i) rig.window.attachButton->click();
    EXPECT_EQ(str(messages.texts().join('|')), str(shell::kMailNoMoreFiles));
    EXPECT_EQ(rig.chooserCalls, 3);
    EXPECT_EQ(str(rig.window.attachments().join('|')), str(paths.mid(0, 3).join('|')));
    EXPECT_EQ(str(rig.window.attachmentField->text()), str(";" + paths.mid(0, 3).join(";")));

    // A dialog closed without a choice adds nothing.
    rig.toChoose.clear();
    rig.window.closeFromButton(false);
    // Address and kind are changed while the window is closed, to show which of them the next
    // show() resets.
    rig.window.address->setText("baska@adres.example");
    rig.window.complaintKind->setChecked(true);
    rig.window.show();
    EXPECT_TRUE(rig.window.attachments().isEmpty());
    EXPECT_TRUE(rig.window.attachmentField->text().isEmpty());
    rig.window.attachButton->click();
    EXPECT_TRUE(rig.window.attachments().isEmpty());
    // The address starts anew from the settings; the kind, the subject and the body stay.
    EXPECT_EQ(str(rig.window.address->text()), "vergi@belediye.example");
    EXPECT_TRUE(rig.window.complaintKind->isChecked());
    EXPECT_EQ(str(rig.window.subject->text()), "Konu");
    EXPECT_EQ(str(rig.window.body->toPlainText()), "Açıklama");
    // Drops the refusal from the first round, so the final check speaks for the second round
    // alone.
    messages.clear();
    rig.toChoose = paths;
    for (int i = 0; i < 3; ++i) rig.window.attachButton->click();
    EXPECT_EQ(str(rig.window.attachments().join('|')), str(paths.mid(0, 3).join('|')));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(SupportMail, NothingIsSentWithoutAnAddressAndABody)
{
    // typeIt separates leaving the prefilled address alone from overwriting it, which an empty
    // typed text could not express.
    struct Case { const char* setting; QString typed; bool typeIt; QString body; QString message; };
    const Case cases[] = {
        {"", "", false, "Açıklama", shell::kMailNoAddress},   // an empty setting leaves the field empty
        {"vergi@belediye.example", "   ", true, "Açıklama", shell::kMailNoAddress},
        {"vergi@belediye.example", "a@b\r\nBcc: x", true, "Açıklama", shell::kMailNoAddress},
        {"vergi@belediye.example", "iki adres@a.example", true, "Açıklama", shell::kMailNoAddress},
        {"vergi@belediye.example", "<a@b.example>", true, "Açıklama", shell::kMailNoAddress},
        {"vergi@belediye.example", "", false, "", shell::kMailNoBody},
        {"vergi@belediye.example", "", false, " \n\t\n", shell::kMailNoBody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.typed) + "|" + str(c.body));
        MailRig rig;
        // Must come before show(), which copies the setting into the address field.
        rig.globals.ETANIM.EMAIL = c.setting;
        ScriptedMessages messages;
        rig.window.show();
        EXPECT_EQ(str(rig.window.address->text()), c.setting);
        if (c.typeIt) rig.window.address->setText(c.typed);
        rig.fill("", c.body);
        rig.window.sendButton->click();
        // Checked right after the click, without waiting: refused input must not start a send at
        // all.
        EXPECT_FALSE(rig.window.sending());
        // Gives a connection opened by mistake the chance to reach the server and be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(str(messages.texts().join('|')), str(c.message));
        EXPECT_EQ(rig.smtp.connections, 0);
        EXPECT_TRUE(rig.window.isVisible());
    }
}

TEST(SupportMail, AHeaderInjectionArrivesAsOneHarmlessHeaderValue)
{
    // The line break is expected to vanish without a blank in its place, so the value arrives as
    // "a@bBcc: x" on a single line.
    const QString injection = "a@b\r\nBcc: x";
    // Through the window (the institution name comes from the settings as it stands) and
    // straight through the mail client, as a caller that skips the window would.
    for (const bool throughWindow : {true, false}) {
        SCOPED_TRACE(throughWindow ? "window" : "mail client");
        MailRig rig;
        ScriptedMessages messages;
        if (throughWindow) {
            rig.globals.ETANIM.KURUM = injection;
            rig.window.show();
            rig.fill(injection, "Açıklama");
            rig.sendAndWait();
        } else {
            net::MailMessage m;
            m.fromName = injection;
            // The trailing line break must not reach the envelope either; MAIL FROM is compared
            // with the bare address below.
            m.fromAddress = "vergi@belediye.example\r\n";
            m.to = "destek@zemo.example";
            m.replyTo = "destek@zemo.example";
            m.subject = injection;
            m.body = "gövde";
            net::SmtpServer server = shell::supportMailServer(rig.globals.registry);
            net::MailSender sender;
            // A true result only means that the send has begun. The outcome is read after busy()
            // turns false, and sender has to live until then.
            ASSERT_TRUE(sender.send(server, m));
            ASSERT_TRUE(waitUntil([&] { return !sender.busy(); }));
            EXPECT_TRUE(sender.outcome().sent()) << str(sender.outcome().error);
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
        ASSERT_EQ(rig.smtp.messages.size(), 1);
        EXPECT_EQ(rig.smtp.recipients, QList<QByteArray>{"<destek@zemo.example>"});
        EXPECT_EQ(rig.smtp.mailFrom, "<vergi@belediye.example>");
        const Entity mail = parseEntity(rig.smtp.messages.first());
        EXPECT_EQ(mail.count("bcc"), 0);
        EXPECT_EQ(mail.count("subject"), 1);
        EXPECT_EQ(mail.count("from"), 1);
        EXPECT_EQ(str(decodeWords(mail.header("subject"))), "a@bBcc: x");
        const std::string sender = throughWindow ? "KVB(İ):a@bBcc: x" : "a@bBcc: x";
        EXPECT_EQ(str(decodeWords(mail.header("from"))), sender + " <vergi@belediye.example>");
        // The transcript holds all bytes the client sent, commands included, so this also covers a
        // "Bcc" line outside the parsed headers.
        EXPECT_FALSE(rig.smtp.transcript.contains("\nBcc"));
    }
}

TEST(SupportMail, AFailedSendSaysSoAndKeepsTheWindowAndItsInput)
{
    struct Case {
        const char* name;
        // Runs on a fresh rig before the window is shown, so the changed settings and server flags
        // are in place for the whole send.
        std::function<void(MailRig&)> arrange;
        ScriptedMessages::Shown::Kind kind;
        QString message;   // for an error: how its text starts
    };
    const Case cases[] = {
        {"server refuses the message", [](MailRig& r) { r.smtp.refuseData = true; },
         ScriptedMessages::Shown::Warning, shell::kMailSendFailed},
        {"server says nothing",
         [](MailRig& r) {
             r.smtp.silent = true;
             // The usual 10000 ms equals the deadline of waitUntil, which could then give up
             // before the client does.
             r.window.connectTimeoutMs = 300;
             r.window.timeoutMs = 300;
         },
         ScriptedMessages::Shown::Warning, shell::kMailSendFailed},
        {"nobody listens", [](MailRig& r) { r.smtp.server.close(); }, ScriptedMessages::Shown::Error,
         "BİR HATA OLUŞTU:"},
        {"no mail server set", [](MailRig& r) { r.globals.registry.MailServer.clear(); },
         ScriptedMessages::Shown::Error, "BİR HATA OLUŞTU:"},
        // A password is never sent to a server that does not offer TLS.
        {"password without TLS",
         [](MailRig& r) {
             // Offering AUTH without STARTTLS tempts the client to log in over plain text; if it
             // did, the transcript would show it.
             r.smtp.offerAuth = true;
             r.globals.registry.MailPassword = "gizli-parola-42";
         },
         ScriptedMessages::Shown::Error, "BİR HATA OLUŞTU:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailRig rig;
        c.arrange(rig);
        ScriptedMessages messages;
        rig.window.show();
        rig.fill("Konu", "Açıklama");
        rig.sendAndWait();
        // One message per failure, so no second one from another layer.
        ASSERT_EQ(messages.shown().size(), 1) << str(messages.texts().join('|'));
        EXPECT_EQ(messages.shown().first().kind, c.kind);
        EXPECT_TRUE(messages.last().startsWith(c.message)) << str(messages.last());
        EXPECT_FALSE(messages.last().contains("gizli"));
        EXPECT_TRUE(rig.smtp.messages.isEmpty());
        // The transcript holds only the client's bytes, so the server's own offer of AUTH does not
        // trip this check.
        EXPECT_FALSE(rig.smtp.transcript.contains("AUTH"));
        EXPECT_FALSE(rig.smtp.transcript.contains("gizli"));
        EXPECT_TRUE(rig.window.isVisible());
        EXPECT_TRUE(rig.window.sendButton->isEnabled());
        EXPECT_EQ(str(rig.window.subject->text()), "Konu");
        EXPECT_EQ(str(rig.window.body->toPlainText()), "Açıklama");
    }
}

TEST(SupportMail, EncodedWordsAndAddresses)
{
    // The last text aims at the edge of a word: 44 letters fill 44 bytes and the two bytes of "ş"
    // fall on 45 and 46, right across the 45 that fit. The four-byte characters after it test the
    // later breaks.
    for (const QString& text : {QString(), QString("abc"), QString("İĞÜŞÖÇığüşöç").repeated(9),
                                QString("x").repeated(44) + "ş" + QString("😀").repeated(20)}) {
        const QByteArray encoded = net::encodedWords(text);
        if (text.isEmpty()) {
            // An empty text must give nothing at all, not an encoded word without content.
            EXPECT_TRUE(encoded.isEmpty());
            continue;
        }
        EXPECT_EQ(decodeWords(encoded), text);
        // Long results are folded with one word per line; trimming removes the CR and the blank of
        // the fold.
        for (const QByteArray& word : encoded.split('\n')) {
            const QByteArray w = word.trimmed();
            EXPECT_LE(w.size(), 75);
            // No word splits a character: each decodes on its own.
            const QByteArray payload = w.mid(10, w.size() - 12);
            // The payload lies between the ten characters "=?UTF-8?B?" and the closing "?=". Half
            // a character would decode to a replacement character and turn back into other bytes,
            // so the round trip exposes a bad split.
            EXPECT_TRUE(QString::fromUtf8(QByteArray::fromBase64(payload)).toUtf8() == QByteArray::fromBase64(payload));
        }
    }
    struct AddressCase { const char* address; bool plain; };
    const AddressCase addresses[] = {
        {"vergi@belediye.example", true}, {"a.b+c@d-e.example", true}, {"", false}, {"@b", false},
        {"a@", false}, {"a@@b", false}, {"a@b@c", false}, {"a b@c", false}, {"a@b\r\nBcc: x", false},
        {"<a@b>", false}, {"a@b,c@d", false}, {"ömer@b.example", false}, {"\"a\"@b", false},
    };
    // The loop sets no trace, so the address is added to the failure text to tell which entry went
    // wrong.
    for (const auto& a : addresses) EXPECT_EQ(net::isPlainAddress(QString::fromUtf8(a.address)), a.plain) << a.address;
    EXPECT_EQ(str(shell::supportSenderName(shell::MailKind::Request, "Kurum")), "KVB(İ):Kurum");
    EXPECT_EQ(str(shell::supportSenderName(shell::MailKind::Complaint, "Kurum")), "KVB(Ş):Kurum");
}
