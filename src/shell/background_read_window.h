#pragma once

#include "platform/db/background_read.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QAbstractButton;
class QWidget;

namespace shell {

// While it lives, the window's progress window for a read running aside ("<title>
// okunuyor..." with "Vazgeç"), and no mouse or key reaches the window, so nothing there starts a
// second read or closes the window under the first.
class BackgroundReadWindow {
public:
    explicit BackgroundReadWindow(QWidget* window);
    // The same with a text of the work's own ("Zerpalar hesaplanıyor...").
    BackgroundReadWindow(QWidget* window, const QString& text);
    ~BackgroundReadWindow();
    BackgroundReadWindow(const BackgroundReadWindow&) = delete;
    BackgroundReadWindow& operator=(const BackgroundReadWindow&) = delete;
    progress::Report report();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// What a list or summary window reads aside and how it shows it.
template <typename Rows>
struct AsideReading {
    // The statements, run on a connection of the reading's own: owns what it touches (the
    // filter by value, never the window or its connection).
    std::function<Rows(db::Connection&)> read;
    // The rows into the window's grid and totals, on the window's thread.
    std::function<void(const Rows&)> show;
    // Called on the window's thread at every look while the read runs, so rows the read hands
    // over as it goes can be shown before it ends (what it shows a cancel must take back).
    std::function<void()> meanwhile = {};
    // The window's commands that work on what the read shows (print, change, search in the
    // list): a cancel closes those open, each saying why (kReadStoppedReason); the next reading
    // that ends opens them again. A command closed for another reason (a right) is left alone.
    QList<QAbstractButton*> needing = {};
};

// Why a command that needs the list is closed after "Vazgeç".
inline const QString kReadStoppedReason =
    QStringLiteral("Okuma Vazgeç ile durduruldu: liste okunmadı. Önce listeyi yeniden okutunuz.");

// After a reading: a stopped one closes the commands that need it, saying why; one read to its
// end opens again those a stop closed.
void settleCommandsNeedingTheRead(const QList<QAbstractButton*>& needing, bool read);

// The one body of every long read of a window (a year's rows, a summary of them, a registry's
// numbers): the statements run aside on their own connection, opened with `params` (the
// window's connection's), while the window shows progress and keeps answering; "Vazgeç" stops the
// reading at its next row or statement and cancels the one running on the server, and the window
// answers at once, never waiting for the reading's thread (which closes its connection as it
// ends); nothing is shown (false) and the commands that need the read say why they are closed.
// A failure is raised on the window's thread.
// Where a reading aside runs: on a connection of its own opened with `params`, or in a list's
// snapshot held aside (db::AsideSnapshot) of the desk's database.
struct AsideFrom {
    AsideFrom(const db::ConnectionParams& params) : params(&params) {}   // NOLINT: one word for either
    AsideFrom(db::AsideSnapshot& snapshot, db::Connection& desk) : snapshot(&snapshot), desk(&desk) {}
    const db::ConnectionParams* params = nullptr;
    db::AsideSnapshot* snapshot = nullptr;
    db::Connection* desk = nullptr;
};

template <typename Rows>
bool readAside(QWidget* window, const AsideFrom& from, const AsideReading<Rows>& reading)
{
    std::optional<Rows> rows;
    {
        BackgroundReadWindow progress(window);
        progress::Report report = progress.report();
        if (reading.meanwhile)
            report = [report, &reading](qint64 done, qint64 total) {
                reading.meanwhile();
                return report(done, total);
            };
        rows = from.snapshot ? db::readInSnapshotAside<Rows>(*from.snapshot, *from.desk, reading.read, report)
                             : db::readInBackground<Rows>(*from.params, reading.read, report);
    }
    settleCommandsNeedingTheRead(reading.needing, rows.has_value());
    if (!rows) return false;
    reading.show(*rows);
    return true;
}

// A list read aside row by row: its rows as the statements give them, then what is read after
// them (the list's total) in the same unit on the reading's connection, so both come from one
// snapshot of the database: a save or renumbering at another desk during the read can neither
// make the total disagree with the rows nor duplicate or drop a row.
template <typename Row, typename After>
struct AsideList {
    // The rows, each handed to `take` as it is read (owns what it touches, as AsideReading::read).
    std::function<void(db::Connection&, const std::function<bool(const Row&)>& take)> rows;
    // Read after the rows in the same unit; none: After{}.
    std::function<After(db::Connection&)> after = {};
    // On the window's thread at each look while the read runs, with every row come so far (the
    // grid shows its first page so): what it shows a stop takes back.
    std::function<void(const QList<Row>& soFar)> arrived = {};
    // On the window's thread once the read has ended, with what was read after the rows.
    std::function<void(const After&)> show = {};
    // As AsideReading::needing.
    QList<QAbstractButton*> needing = {};
};

// Reads `list` aside through readAside into `into` (emptied first): true once read to the end,
// every row in `into`; false after "Vazgeç", `into` empty again and the commands that need the
// read closed saying why. A failure leaves `into` empty and is raised on the window's thread.
template <typename Row, typename After>
bool readListAside(QWidget* window, const AsideFrom& from, const AsideList<Row, After>& list, QList<Row>& into)
{
    // Filled on the reading's thread, taken on the window's at each look.
    struct Arrived {
        std::mutex guard;
        QList<Row> rows;
    };
    auto arrived = std::make_shared<Arrived>();
    into.clear();
    const auto take = [arrived, &into, &list] {
        QList<Row> more;
        {
            const std::lock_guard<std::mutex> lock(arrived->guard);
            more.swap(arrived->rows);
        }
        if (more.isEmpty()) return;
        into += more;
        if (list.arrived) list.arrived(into);
    };
    bool read = false;
    try {
        read = readAside<After>(
            window, from,
            {[arrived, rows = list.rows, after = list.after](db::Connection& c) {
                 db::Transaction snapshot(c);
                 rows(c, [&arrived](const Row& r) {
                     const std::lock_guard<std::mutex> lock(arrived->guard);
                     arrived->rows << r;
                     return true;
                 });
                 After tail = after ? after(c) : After{};
                 snapshot.commit();
                 return tail;
             },
             [&take, &list](const After& tail) {
                 take();
                 if (list.show) list.show(tail);
             },
             take, list.needing});
    } catch (...) {
        into.clear();
        throw;
    }
    if (!read) into.clear();
    return read;
}

// The one body of a long piece of work that writes aside (a valuation pass into the scratch rows
// of a run): as readAside, on a thread and a connection of its own opened with `params`, while
// the window shows `text` with how far the work has come (what the work hands its report) and
// "Vazgeç", and takes no input (db::workInBackground). The work writes in one unit of its
// connection that it commits after db::passLastStop() (platform/db/read_stop.h). "Vazgeç" before
// that stops the work at its next statement or row and cancels the one running on the server;
// its unit rolls back while the window answers at once, never waiting for the work's thread:
// nothing comes back, and nothing was written. "Vazgeç" after it waits for the commit under way
// and takes the result; `stoppedPastLastStop`, when given, then says that "Vazgeç" was pressed
// all the same, so the window can say that the work was done. The work gets what it needs by value
// and never touches the window or its connection. A failure is raised on the window's thread.
// When "Vazgeç" stopped it and `stopped` is given, `*stopped` is what is left of the work until its
// unit has rolled back (waitForWorkEnd).
template <typename Result>
std::optional<Result> workAside(QWidget* window, const QString& text, const db::ConnectionParams& params,
                                std::function<Result(db::Connection&, const progress::Report&)> work,
                                bool* stoppedPastLastStop = nullptr,
                                std::shared_ptr<const db::WorkEnd>* stopped = nullptr)
{
    BackgroundReadWindow progress(window, text);
    bool stopAsked = false;
    const progress::Report report = [&stopAsked, look = progress.report()](qint64 done, qint64 total) {
        if (look(done, total)) return true;
        stopAsked = true;
        return false;
    };
    std::optional<Result> result = db::workInBackground<Result>(params, std::move(work), report, stopped);
    // A result after a stop comes only from work past its last stop (db::runInBackground).
    if (stoppedPastLastStop) *stoppedPastLastStop = result.has_value() && stopAsked;
    return result;
}

// Waits for what is left of work stopped earlier (its unit rolling back on its own connection)
// before the window starts the same work again, with the progress window (`text`, "Vazgeç")
// while it is not over, keeping the window's events going. True once the work has ended; false
// when "Vazgeç" ended the wait first (the window then starts nothing and says why).
bool waitForWorkEnd(QWidget* window, const QString& text, const db::WorkEnd& work);

} // namespace shell
