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

} // namespace shell
