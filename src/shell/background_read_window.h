#pragma once

#include "platform/db/background_read.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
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
template <typename Rows>
bool readAside(QWidget* window, const db::ConnectionParams& params, const AsideReading<Rows>& reading)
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
        rows = db::readInBackground<Rows>(params, reading.read, report);
    }
    settleCommandsNeedingTheRead(reading.needing, rows.has_value());
    if (!rows) return false;
    reading.show(*rows);
    return true;
}

// The one body of a long piece of work that writes aside (a valuation pass into the scratch rows
// of a run): as readAside, on a thread and a connection of its own opened with `params`, while
// the window shows `text` with how far the work has come (what the work hands its report) and
// "Vazgeç", and takes no input (db::workInBackground). The work writes in one unit of its
// connection that it commits after db::passLastStop() (platform/db/read_stop.h). "Vazgeç" before
// that stops the work at its next statement or row and cancels the one running on the server;
// its unit rolls back while the window answers at once, never waiting for the work's thread:
// nothing comes back, and nothing was written. "Vazgeç" after it waits for the commit under way
// and takes the result. The work gets what it needs by value and never touches the window or its
// connection. A failure is raised on the window's thread.
template <typename Result>
std::optional<Result> workAside(QWidget* window, const QString& text, const db::ConnectionParams& params,
                                std::function<Result(db::Connection&, const progress::Report&)> work)
{
    BackgroundReadWindow progress(window, text);
    return db::workInBackground<Result>(params, std::move(work), progress.report());
}

} // namespace shell
