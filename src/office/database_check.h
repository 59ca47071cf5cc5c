#pragma once

#include "platform/db/dialect.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }
namespace ledger {
enum class Orphans;
struct RepairOutcome;
} // namespace ledger

namespace shell {

// What one repair did: the rows it changed, the rows it found wrong but could not change (a row
// locked by another desk, a value no column can hold, a key taken already) and why the first
// of those failed.
struct RepairCount {
    qint64 changed = 0;
    qint64 failed = 0;
    QString firstError;

    RepairCount& operator+=(const RepairCount& other);
};

// Where an operation reports to. The window writes the log into its memo and moves its
// progress bar; tests collect the lines and script the answers.
struct CheckHooks {
    std::function<void(const QString& line)> log;
    // Work done out of a total (same unit, the total may be an estimate); called between batches.
    std::function<void(qint64 done, qint64 total)> progress;
    // A yes/no question with No as the default; unset: askCheckQuestion.
    std::function<bool(const QString& question)> ask;
};

// The program's way to put a question of the check: the yes/no question of the message
// functions, No by default (window-side, database_check_commands.cpp).
bool askCheckQuestion(const QString& question);

// A generator set forward by the resynchronisation.
struct GeneratorChange {
    QString generator;   // "GEN_HARNO"
    qint64 before = 0;
    qint64 after = 0;
};

// One index of the database check's list.
struct IndexSpec {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
};

struct IndexCheckResult {
    QStringList refreshed;   // existing indexes whose statistics were recomputed
    QStringList created;     // missing indexes that were created
};

// Voucher and line numbers of the archive (ESTHK) given new numbers because live ledger lines of
// another voucher use them.
struct ArchiveRenumbering {
    QList<QPair<qint64, qint64>> vouchers;   // THKFISNO old -> new
    QList<QPair<qint64, qint64>> lines;      // HARNO old -> new
};

// The checks and repairs of the main database behind the database check window. Every
// operation works on the connection it is given, touches only property-tax rows (TUR "2")
// unless it says otherwise, writes its progress lines through the hooks, and reports how many
// rows it changed and how many it could not.
//
// The long repairs (two-decimal formatting, voucher totals, property figures) are set-based:
// each batch is one UPDATE of only the rows that need the change within a range of an indexed
// key (line, voucher, property or taxpayer number), committed on its own, so a city's ledger moves in a few dozen statements and the window
// can show progress between them. Every repair is idempotent, so the batches already committed
// before a failure are as right as the rest will be after a second run. A batch that fails is
// split until the rows that cannot be changed are found and counted; the others are changed.
class DatabaseCheck {
public:
    explicit DatabaseCheck(db::Connection& connection, CheckHooks hooks = {});

    // How many key values one batched update covers (a number of ledger lines, vouchers or
    // properties); at least 1.
    void setBatchSpan(qint64 keys);
    qint64 batchSpan() const { return batchSpan_; }

    // --- ledger ---

    // "Kuruş alanlarının Formatlanması (#.##)": the property-tax ledger lines cut to kuruş by
    // voucher, as ledger::BatchedRepair::LineCents does it: a voucher's open lines still add up
    // as they did (the last takes what is left), and a line that is paid, transferred,
    // restructured, in a plan or under enforcement stays as it is; those not in kuruş are
    // counted in the log (the window lists them, unroundedLineRows). An empty amount becomes 0;
    // a line already in whole kuruş is left as it is.
    RepairCount formatLedgerAmounts();
    // The lines the formatting leaves as they are though they are not in kuruş, one display row
    // each (taxpayer, voucher, line, period, amounts and why).
    QStringList unroundedLineRows();
    // "Thk Fişi Tutarlarını düzenle": each accrual voucher's total set to the sum of its lines'
    // amounts and VAT (0 without lines) where it differs as money of four decimals.
    RepairCount repairAccrualTotals();
    // "Ths Fişi Tutarlarını Düzenle": each collection voucher of THSTUR "N" set to the sum of
    // its lines' amounts, VAT and late-payment charges. Vouchers of other kinds have no lines
    // and keep their totals.
    RepairCount repairCollectionTotals();
    // "Geçici Tabloların Boşaltılması": empties GECTHS, GECTHK and GECBEY and sets GEN_GECNO to
    // 0, but only when no other desk is attached to the database (their open screens own those
    // rows); otherwise says so and changes nothing. Returns whether it ran.
    bool resetScratchTables();
    // "Yapılandırma/Taksit Kontrolü": archived voucher and line numbers that live ledger lines of
    // another voucher header (another revenue type, person, taxpayer or voucher date) use get
    // new numbers from their generators, whatever the revenue type (the numbers are shared). Archived lines of a voucher whose other lines are still
    // live under the same header are no collision and keep their numbers.
    ArchiveRenumbering renumberArchiveCollisions();
    // "Hesap Fişleri Kontrolü": the read-only report of the ledger's inconsistencies, one log
    // line per finding under each section's heading.
    void consistencyReport();
    // "Eşleşmeyen Kayıtların Düzeltilmesi": deletes or completes the rows the report finds,
    // asking before each destructive step that has something to do.
    void repairOrphans();

    // --- generators and indexes ---

    // "Generatör Kontrolü": every generator of the list set to the highest number in use in
    // every table that holds its numbers, never back. The receipt numbers the receipt generator
    // passes over (a number typed ahead of it) are recorded as unused, with the check's own
    // reason (ledger/unused_receipts.h), so every receipt number drawn stays explained. GEN_GECNO goes back to 0 only when no
    // scratch rows exist and no other desk is attached. Nothing under Oracle.
    QList<GeneratorChange> resyncGenerators();
    // "İndeks Kontrolü": statistics of every index of the list recomputed, missing ones created,
    // all in one unit: a creation that fails leaves every index as it was.
    IndexCheckResult checkIndexes();

    // --- property figures and rights ---

    // "Zerpa Hisse Oranları Kontrolü": empty or zero land shares of buildings and ownership
    // shares of every property become 1.
    RepairCount completeShareRatios();
    // "Hesaplanan Alan Kontrolü": ARM2, HESM2 and HBYUZ recomputed from the areas and shares.
    RepairCount recomputeAreas();
    // "Zerpa Sıra No Düzenle": EMSIRNO 1, 2, 3 ... per taxpayer across all kinds (ordered by kind
    // and property number), copied onto every year's declarations of the property.
    RepairCount renumberPropertySequence();
    // "Kullanıcı Haklarını Düzenle": the administrator's missing rights rows of the program's
    // codes added with "E" everywhere, and every other user's missing rows among the
    // administrator's codes 1..160 added with the letters a new user gets.
    RepairCount completeRights();

    // Other attachments to the database than this connection (other desks, tools).
    int otherAttachments();

    // The list the index check walks, in its order.
    static const QList<IndexSpec>& indexList();
    // The statements of the index check under a database type: whether the index exists
    // (one bound parameter :N, the name; a row or a count above 0 means yes), how its
    // statistics are refreshed (empty: the engine keeps them itself), how it is created.
    static QString indexExistsQuery(db::DbType type);
    static QString indexStatisticsStatement(db::DbType type, const IndexSpec& index);
    static QString indexCreateStatement(const IndexSpec& index);
    // The statement that makes a generator's next number value + 1; empty where the engine
    // cannot set it (Oracle).
    static QString setGeneratorStatement(db::DbType type, const QString& name, qint64 value);

private:
    struct BatchedUpdate;
    void log(const QString& line) const;
    void progress(qint64 done, qint64 total) const;
    bool ask(const QString& question) const;
    void logCount(const RepairCount& count, const QString& noun = QString()) const;
    // One step of repairOrphans that makes missing voucher headers again (TAHAK or TAHSIL).
    void recreateHeaders(const QString& heading, ledger::Orphans orphans, const QString& question,
                         ledger::RepairOutcome (*recreate)(db::Connection&), const QString& table);
    RepairCount runBatched(const BatchedUpdate& update);
    void runRange(const BatchedUpdate& update, qint64 low, qint64 high, RepairCount& count);
    qint64 currentGenerator(const QString& name);
    qint64 highestInUse(const QString& name);
    void setGeneratorForward(const QString& name, qint64 inUse, QList<GeneratorChange>* changes);
    qint64 freshNumber(const QString& name, const QStringList& sources);

    db::Connection& connection_;
    CheckHooks hooks_;
    qint64 batchSpan_ = 50000;
};

// The log lines the operations share.
inline const QString kCheckLongWork = QStringLiteral("İşlem uzun sürebilir, Lütfen Bekleyiniz... ");
inline const QString kCheckReportEnd = QStringLiteral("Kontrol İşlemi Sona Erdi..");
// Said when the scratch tables stay as they are because other desks are connected.
// The list window of the lines the formatting left as they were.
inline const QString kUnroundedLinesTitle = QStringLiteral("Yuvarlanmayan Hareketler");
QString unroundedLinesText(qint64 count);
inline const QString kScratchInUseMessage =
    QStringLiteral("DİKKAT! Veritabanına bağlı başka kullanıcılar var. Geçici tablolar boşaltılmadı.");

} // namespace shell
