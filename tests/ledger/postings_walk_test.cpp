// Every statement that writes the ledger (its lines, the accrual and collection vouchers and the
// archive of replaced lines) stands in src/ledger/. The walk reads the program's sources as
// text: comments are dropped, adjacent string literals are joined as the compiler joins them,
// and each piece of SQL text is searched for a write on a ledger table. A statement whose table
// is pasted in at run time ("UPDATE " + table) cannot be read this way, so each such place is
// named below with the reason it can never reach a ledger table.

#include "support/source_text.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QStringList kLedgerTables = {"THKTHS", "TAHAK", "TAHSIL", "ESTHK"};

// Places that build a write with the table's name pasted in, and why no ledger table gets there.
const QMap<QString, QString> kPastedTableWrites = {
    {"accounting/collection_journal.cpp",
     "the accounting database's journal tables (YEVMIYE/MUHHAR, HYEVMIYE/HMUHHAR) from the voucher key"},
    {"definitions/reference_table.cpp",
     "the reference definitions' own tables (FAIZ, VEZNE, VEZUSR, THKSAB, TSABHAR, ASPAYI, CTVVERGI, ITUR, ...)"},
    {"registry/person.cpp", "the person's rows SICIL, KIMLIK and ADRES"},
    {"registry/registry_lists.cpp", "a person's delete from the fixed list SICIL, KIMLIK, ADRES"},
    {"registry/renumbering.cpp",
     "the registry's steps hold no ledger table: the ledger's rows move through ledger/renumbering.h, and a "
     "ledger table in a registry step is refused"},
    {"office/database_check.cpp",
     "the check's batched update of the property figures; the ledger's batches run through ledger/repairs.h "
     "and a ledger table is refused"},
    {"office/schema_upgrade.cpp", "the version column of the settings tables TANIM, ETANIM, GTANIM"},
    {"office/turkish_names.cpp",
     "the upgrade's cleaning of the name columns' fixed list (shell::turkishNameColumns: persons, institutions, "
     "neighbourhoods, streets, addresses), no ledger table among them"},
};

struct Piece {
    QString text;     // the joined literals
    int line = 0;     // where it starts
    bool pastedAfter = false; // followed by something that is not a literal (a + or an .arg)
};

// Splits C++ source into pieces of SQL text: runs of string literals with only blanks, comments
// or macro names between them (ZERPA_OWN_TUR joins the text it stands in).
QList<Piece> sqlPieces(const QString& src)
{
    QList<Piece> pieces;
    Piece current;
    bool open = false;
    int line = 1;
    const auto close = [&](bool pasted) {
        if (open) {
            current.pastedAfter = pasted;
            pieces.append(current);
        }
        current = Piece{};
        open = false;
    };
    qsizetype i = 0;
    const qsizetype n = src.size();
    while (i < n) {
        const QChar c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (src.mid(i, 2) == "//") {
            while (i < n && src[i] != '\n') ++i;
            continue;
        }
        if (src.mid(i, 2) == "/*") {
            const qsizetype end = src.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += src.mid(i, stop - i).count('\n');
            i = stop;
            continue;
        }
        // Raw string literal: R"delim( ... )delim"
        static const QRegularExpression raw(QStringLiteral("\\G(?:u8|u|U|L)?R\"([^(\\s]*)\\("));
        const auto rm = raw.match(src, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (rm.hasMatch() && (i == 0 || !(src[i - 1].isLetterOrNumber() || src[i - 1] == '_'))) {
            const QString endTok = ")" + rm.captured(1) + "\"";
            const qsizetype bodyStart = rm.capturedEnd();
            const qsizetype end = src.indexOf(endTok, bodyStart);
            const QString body = src.mid(bodyStart, end - bodyStart);
            if (!open) {
                open = true;
                current.line = line;
            }
            current.text += body;
            line += body.count('\n');
            i = end + endTok.size();
            continue;
        }
        if (c == '"') {
            qsizetype j = i + 1;
            QString body;
            while (j < n && src[j] != '"') {
                if (src[j] == '\\' && j + 1 < n) {
                    body += src[j + 1];
                    j += 2;
                    continue;
                }
                body += src[j++];
            }
            if (!open) {
                open = true;
                current.line = line;
            }
            current.text += body;
            i = j + 1;
            continue;
        }
        if (c == '\'') {
            // A character literal; a digit separator is passed over the same way.
            qsizetype j = i + 1;
            while (j < n && src[j] != '\'' && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            i = j + 1;
            close(false);
            continue;
        }
        if (c.isLetter() || c == '_') {
            qsizetype j = i;
            while (j < n && (src[j].isLetterOrNumber() || src[j] == '_')) ++j;
            const QString word = src.mid(i, j - i);
            i = j;
            // A literal prefix (u8"", u"", L"") or a macro that stands for a literal keeps the run.
            if (word == "ZERPA_OWN_TUR" || word == "ZERPA_OWN_TUR_CODE" || word == "ZERPA_MONEY_TOLERANCE") {
                if (open) current.text += word == "ZERPA_MONEY_TOLERANCE" ? "0.00005" : "'2'";
                continue;
            }
            if ((word == "u8" || word == "u" || word == "U" || word == "L") && i < n && src[i] == '"') continue;
            close(true);
            continue;
        }
        if (c == ')') {
            // QStringLiteral("UPDATE ") + table: what follows the closing parenthesis decides.
            qsizetype j = i;
            while (j < n && (src[j] == ')' || src[j].isSpace())) ++j;
            close(j < n && (src[j] == '+' || src[j] == '.'));
            ++i;
            continue;
        }
        if (c == ',' || c == ';' || c == '}') {
            close(false);
            ++i;
            continue;
        }
        close(true);
        ++i;
    }
    close(false);
    return pieces;
}

struct Finding {
    QString file;
    int line;
    QString what;
};

QList<Finding> walk(const QList<std::pair<QString, QString>>& sources)
{
    static const QRegularExpression write(
        QStringLiteral("\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+(\\w+|%\\d)?"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Finding> found;
    for (const auto& [rel, src] : sources) {
        if (rel.startsWith("ledger/")) continue;
        for (const Piece& p : sqlPieces(src)) {
            auto m = write.globalMatch(p.text);
            while (m.hasNext()) {
                const auto hit = m.next();
                const QString table = hit.captured(2).toUpper();
                const bool pasted = table.isEmpty() ? (hit.capturedEnd() == p.text.size() && p.pastedAfter)
                                                    : table.startsWith('%');
                if (pasted) {
                    if (!kPastedTableWrites.contains(rel))
                        found.append({rel, p.line, "a write on a table pasted in: " + p.text.left(80)});
                } else if (kLedgerTables.contains(table)) {
                    found.append({rel, p.line, hit.captured(0) + ": " + p.text.left(80)});
                }
            }
        }
    }
    return found;
}

TEST(LedgerPostings, TheWalkReadsStatementsAsTheCompilerJoinsThem)
{
    const QString sample = QStringLiteral(
        "// UPDATE THKTHS in a comment is no statement\n"
        "c.exec(\"UPDATE THK\" \"THS SET GEC=0 WHERE TUR=\" ZERPA_OWN_TUR \" AND HARNO=:H\", p);\n"
        "c.exec(QStringLiteral(\"DELETE FROM \") + table, p);\n"
        "c.exec(R\"(INSERT INTO TAHSIL (TUR) VALUES ('2'))\");\n"
        "c.exec(\"SELECT * FROM TAHAK\");\n");
    const QList<Piece> pieces = sqlPieces(sample);
    ASSERT_EQ(pieces.size(), 4);
    EXPECT_EQ(pieces[0].text, "UPDATE THKTHS SET GEC=0 WHERE TUR='2' AND HARNO=:H");
    EXPECT_EQ(pieces[0].line, 2);
    EXPECT_EQ(pieces[1].text, "DELETE FROM ");
    EXPECT_TRUE(pieces[1].pastedAfter);
    EXPECT_EQ(pieces[2].text, "INSERT INTO TAHSIL (TUR) VALUES ('2')");
    EXPECT_EQ(pieces[3].text, "SELECT * FROM TAHAK");
}

TEST(LedgerPostings, NoStatementOutsideTheLedgerLibraryWritesTheLedger)
{
    const QList<std::pair<QString, QString>> sources = testing_support::programSources();
    ASSERT_GT(sources.size(), 500) << testing_support::srcRoot().toStdString();
    const QList<Finding> found = walk(sources);
    QStringList lines;
    for (const Finding& f : found) lines << f.file + ":" + QString::number(f.line) + ": " + f.what;
    EXPECT_TRUE(found.isEmpty()) << lines.join('\n').toStdString();
}

} // namespace
