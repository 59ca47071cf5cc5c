// Every writer is drawn. A function of the program that opens a unit of work (a db::Transaction
// named `unit`, a db::ReservedUnit, a step of a screen's unit) is an operation that writes: the
// saves, deletes and repairs the windows call, the database check's repairs, the year's creation,
// the users and their rights. Each must be called by some plan of generated chains
// (tests/chains/plans), so that the chains run it among the others with the invariants checked
// after it; or run only inside another writer's unit that a plan draws (and the walk follows that
// writer); or be listed with why no chain can draw it. A writer nobody draws is where faults stay
// unseen.
//
// A free function counts as called when a plan names it with its namespace (`accruals::saveVoucher(`)
// or after a using-declaration of it; a method when a plan names its class and calls it
// (`.runRange(`, `->runRange(`). Comments and string texts do not count.

#include "support/source_text.h"
#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using testing_support::withoutComments;

// A writer: the file under src/ and the function as it is defined there (`Class::method` or a
// free function's name), with the namespace it is defined in.
struct Writer {
    QString file;
    QString function;
    QString ns;
    QString key() const { return file + " " + function; }
};

// Writers that run only inside the unit of another function (a nested unit joins the one it is
// opened in), or whose work is another function's that a plan draws in a unit of its own, keyed
// "file function", with that function. The carrier must be drawn (or be carried itself).
const QMap<QString, QString> kInside = {
    {"shell/audit.cpp writeAuditRecord",
     "collections/collection_save.cpp KAYITISLEMI"},   // the audit record is written in every writer's unit
    {"shell/screen_unit.cpp ScreenUnit::begin", "declarations/declaration_run_commands.cpp toggleRow"},
    {"shell/screen_unit.cpp runStep", "declarations/declaration_run_commands.cpp toggleRow"},
    {"collections/collection_save.cpp saveOnce", "collections/collection_save.cpp KAYITISLEMI"},
    // The transfer's first unit, run by the transfer itself.
    {"accounting/transfer_frame.cpp recordTransfer", "accounting/transfer_frame.cpp runTransfer"},
    // The receipt rewind is the deletion's own last step, its unit right after the deletion's in
    // the same call: every deletion a plan draws runs it.
    {"collections/collection_deletion.cpp rewindReceiptNumber", "collections/collection_deletion.cpp runDeletion"},
    {"declarations/declaration_record.cpp insertDeclaration", "declarations/declaration_save.cpp saveDeclarationRun"},
    {"declarations/declaration_record.cpp deleteDeclaration", "declarations/declaration_row_list.cpp deleteListedDeclaration"},
    // Written by the row editor's save when its re-pricing failed, once the save's unit is rolled
    // back (the declaration plan's "correct a row while the other desk deletes its year").
    {"declarations/declaration_repricing.cpp writeRepricingFailureAudit",
     "declarations/declaration_row_edit.cpp saveDeclarationRowEdit"},
    // The printing screen marks a taxpayer's rows only inside the unit of its activation, of the
    // year typed and of "Tümünü Seç" / "Tümünü Kaldır", in which the list is read too.
    {"declaration_screens/printing_screen_list.cpp markTaxpayerDeclarations",
     "declaration_screens/tfrmbeyyaz.cpp TFRMBEYYAZ::FormActivate"},
    // "Yıl Oluştur" writes the new year in the unit that writes the corrections held; the
    // recalculation opened on its own writes in the dialog's F5.
    {"definitions/street_values.cpp createYearValues", "definitions/tfrmcdegtan.cpp TFRMCDEGTAN::createYear"},
    {"definitions/street_values.cpp recalculateStreetValues", "definitions/tfrmdeghes.cpp TFRMDEGHES::HESAPLA"},
    // A window's F5 whose unit runs the engine's save, which the plan draws in a unit of its own.
    {"definitions/tfrmmahcad.cpp TFRMMAHCAD::saveHeld", "definitions/streets.cpp saveStreetEdits"},
    // Behind the unnamed namespace: a page of a search led by the person's index, read in one
    // snapshot (its unit writes nothing), by the search the accrual-day plan draws.
    {"registry/search.cpp personLedRows", "registry/search.cpp searchRows"},
    // Behind the unnamed namespace: the public stores of a person's and a parcel's answer call it.
    {"property/land_registry_scratch.cpp storeParsed", "property/land_registry_scratch.cpp storePersonImmovables"},
    // Each batch of the database check's set-based repairs (the formatting, the totals, the
    // property figures) is a unit of its own of the repair the plan calls.
    {"office/database_check.cpp DatabaseCheck::runRange", "office/database_check_ledger.cpp DatabaseCheck::formatLedgerAmounts"},
    // The orphan repair's steps that make missing voucher headers again.
    {"office/database_check_ledger.cpp DatabaseCheck::recreateHeaders",
     "office/database_check_ledger.cpp DatabaseCheck::repairOrphans"},
    // The own password change stores the new password through it.
    {"office/login.cpp setUserPassword", "office/users.cpp changeOwnPassword"},
    // The schema of a year the connection settings make (through createWorkingYearDatabase).
    {"office/schema.cpp createSchema", "office/working_year.cpp openYearDatabase"},
};

// Writers no chain can draw, with why.
const QMap<QString, QString> kNotDrawn = {
    // Schema steps: they run as the program opens a database, before any window is shown; every
    // chain's fresh database has run each of them.
    {"accounting/posted_accounts.cpp ensurePostedAccountTables", "a schema step of the accounting database"},
    {"accruals/upgrade_steps.cpp ensureVoucherOrderIndexes", "a schema step"},
    {"collections/collection_numbers.cpp ensureUnusedReceiptTable", "a schema step"},
    {"collections/upgrade_steps.cpp ensureCancelledPostingTable", "a schema step"},
    {"ledger/archive.cpp ensureArchiveColumns", "a schema step"},
    {"office/audit_log.cpp ensureAuditArchiveColumns", "a schema step"},
    {"office/login.cpp ensurePasswordHashColumn", "a schema step"},
    {"office/login.cpp replaceEarlierPasswordFiller", "a schema step"},
    {"office/schema_upgrade.cpp checkSchemaVersion", "the start-up's schema check, which runs the steps"},
    {"office/schema_upgrade.cpp runSchemaStep", "runs one schema step at start-up"},
    {"office/turkish_names.cpp run", "a schema step (the Turkish name collation)"},
    {"office/turkish_names.cpp stripLeadingByteOrderMarks", "a schema step"},
    {"property/sale_trace.cpp ensureNeighbourhoodOrderIndexes", "a schema step"},
    {"property/sale_trace.cpp ensureRecordOrder", "a schema step"},
    {"property/sale_trace.cpp ensureSaleRecordedMoment", "a schema step"},
    {"property/sale_trace.cpp ensureSaleTraceBuyerIndex", "a schema step"},
    {"property/sale_trace.cpp ensureSalesListIndexes", "a schema step"},
    {"registry/number_columns.cpp ensureHighestTaxpayerNumberIndex", "a schema step"},
    {"registry/number_columns.cpp ensureIndexes", "a schema step"},
    {"shell/code_numbers.cpp ensureGenerator", "a schema step's helper"},
    // No window calls it: the row editors' F5 re-prices inside the unit of its own save
    // (declarations::saveDeclarationRowEdit, drawn), and this unit of the re-pricing alone is kept
    // for the re-pricing's tests.
    {"declarations/declaration_repricing.cpp THKGUNCELLE", "no window calls it (the editors re-price in their save's unit)"},
    // No window calls them: the year values screen writes its corrections and deletes at F5
    // through saveYearValueEdits, in TFRMCDEGTAN::save's unit, which the definitions plan draws.
    {"definitions/street_values.cpp updateYearValue", "no window calls it (the year values screen saves through its F5)"},
    {"definitions/street_values.cpp deleteYearValue", "no window calls it (the year values screen saves through its F5)"},
    // No screen holds a unit of work open any more: the definitions screens read once and write
    // at F5 in a short unit; only its own tests use it.
    {"definitions/pending_work.cpp PendingWork::ensureOpen", "no screen uses it any more"},
};

// What opens a unit of work that writes.
const QRegularExpression& unitOpener()
{
    static const QRegularExpression re(QStringLiteral(
        "db::Transaction\\s+unit\\s*\\(|db::ReservedUnit\\s+unit\\s*\\(|\\brunStep\\s*\\(|"
        "make_unique<db::Transaction>|db::Transaction\\s+voucher\\s*\\("));
    return re;
}

// The functions defined in a source (at the start of a line, as the program's sources define
// them), each with the text of its body up to the next definition.
struct Definition {
    QString name;
    QString ns;
    QString body;
};

QList<Definition> definitionsIn(const QString& code)
{
    static const QRegularExpression head(QStringLiteral("^([A-Za-z_][^\\n;]*?)\\b([A-Za-z_][\\w:~]*)\\s*\\("),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression namespaceOpen(QStringLiteral("^namespace\\s+([\\w:]+)\\s*\\{"),
                                                  QRegularExpression::MultilineOption);
    static const QStringList notAFunction = {"namespace", "using", "static const", "const ", "Q_", "struct",
                                             "class",     "enum",  "template",     "typedef", "return", "extern"};
    QList<std::pair<qsizetype, QString>> namespaces;
    for (auto m = namespaceOpen.globalMatch(code); m.hasNext();) {
        const QRegularExpressionMatch n = m.next();
        namespaces.append({n.capturedStart(), n.captured(1)});
    }
    QList<Definition> out;
    QList<qsizetype> starts;
    for (auto m = head.globalMatch(code); m.hasNext();) {
        const QRegularExpressionMatch h = m.next();
        const QString line = code.mid(h.capturedStart(), code.indexOf('\n', h.capturedStart()) - h.capturedStart());
        bool skip = false;
        for (const QString& w : notAFunction)
            if (line.startsWith(w)) skip = true;
        if (skip || line.trimmed().endsWith(';')) continue;
        QString ns;
        for (const auto& [at, name] : namespaces)
            if (at < h.capturedStart()) ns = name;
        starts << h.capturedStart();
        out.append({h.captured(2), ns, {}});
    }
    for (int i = 0; i < out.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : code.size();
        out[i].body = code.mid(starts[i], end - starts[i]);
    }
    return out;
}

// Every function defined in the program's sources, by "file function"; `writers` those that open
// a unit of work.
struct Functions {
    QMap<QString, Writer> all;
    QList<Writer> writers;
};

Functions functions()
{
    Functions out;
    for (const auto& [path, text] : testing_support::programSources()) {
        if (!path.endsWith(QLatin1String(".cpp"))) continue;
        const QString code = withoutComments(text, true);
        for (const Definition& d : definitionsIn(code)) {
            const Writer f{path, d.name, d.ns};
            out.all.insert(f.key(), f);
            if (unitOpener().match(d.body).hasMatch()) out.writers.append(f);
        }
    }
    return out;
}

// The plans' sources, comments and string texts blanked.
QString plansText()
{
    const QString root = testing_support::testPath(QStringLiteral("tests")) + QStringLiteral("/chains/plans");
    QString all;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(f.fileName()));
        all += withoutComments(QString::fromUtf8(f.readAll()), true) + '\n';
    }
    return all;
}

bool drawnBy(const Writer& w, const QString& plans)
{
    const qsizetype colons = w.function.lastIndexOf(QLatin1String("::"));
    if (colons >= 0) {
        const QString cls = w.function.left(colons), method = w.function.mid(colons + 2);
        return QRegularExpression("\\b" + QRegularExpression::escape(cls) + "\\b").match(plans).hasMatch() &&
               QRegularExpression("(\\.|->)" + QRegularExpression::escape(method) + "\\s*\\(").match(plans).hasMatch();
    }
    const QString name = QRegularExpression::escape(w.function);
    const QString ns = QRegularExpression::escape(w.ns.section(QLatin1String("::"), -1));
    if (QRegularExpression("\\b" + ns + "::" + name + "\\s*\\(").match(plans).hasMatch()) return true;
    return QRegularExpression("using\\s+[\\w:]*\\b" + ns + "::" + name + "\\s*;").match(plans).hasMatch() &&
           QRegularExpression("\\b" + name + "\\s*\\(").match(plans).hasMatch();
}

TEST(WritersDrawn, EveryWriterIsCalledByAPlanOrRunsInsideOneOrSaysWhyNoChainCanDrawIt)
{
    const Functions program = functions();
    const QList<Writer>& found = program.writers;
    const QString plans = plansText();
    // A walk that finds nothing proves nothing: the collection save, the sales and the users are writers.
    QSet<QString> keys;
    for (const Writer& w : found) keys.insert(w.key());
    for (const char* k : {"collections/collection_save.cpp KAYITISLEMI", "property/sales.cpp saveWholeSale",
                          "office/users.cpp addUser", "office/database_check.cpp DatabaseCheck::runRange"})
        ASSERT_TRUE(keys.contains(QString::fromLatin1(k))) << k;

    QSet<QString> drawn;
    for (const Writer& w : found)
        if (drawnBy(w, plans)) drawn.insert(w.key());

    QStringList undrawn;
    for (const Writer& w : found) {
        if (drawn.contains(w.key()) || kNotDrawn.contains(w.key())) continue;
        if (kInside.contains(w.key())) {
            // The carrier is drawn, or carried itself by a drawn one.
            QString carrier = kInside.value(w.key());
            for (int hops = 0; hops < 5 && kInside.contains(carrier); ++hops) carrier = kInside.value(carrier);
            if (drawn.contains(carrier)) continue;
            if (program.all.contains(carrier) && drawnBy(program.all.value(carrier), plans)) continue;
            undrawn << w.key() + " (its carrier " + carrier + " is not drawn)";
            continue;
        }
        undrawn << w.key();
    }
    EXPECT_EQ(undrawn.join('\n').toStdString(), "")
        << "draw each in a plan of tests/chains/plans, or list it with why no chain can draw it";

    // The lists say nothing stale: each entry is still a writer, and one drawn is not listed.
    for (auto it = kInside.begin(); it != kInside.end(); ++it)
        EXPECT_TRUE(program.all.contains(it.value())) << it.value().toStdString() << " is defined nowhere";
    for (const QMap<QString, QString>* list : {&kInside, &kNotDrawn})
        for (auto it = list->begin(); it != list->end(); ++it) {
            EXPECT_TRUE(keys.contains(it.key())) << it.key().toStdString() << " opens no unit any more";
            EXPECT_FALSE(drawn.contains(it.key())) << it.key().toStdString() << " is drawn now: take it off the list";
        }
}

} // namespace
