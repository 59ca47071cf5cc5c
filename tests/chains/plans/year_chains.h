#pragma once

// The office's working years on the loopback server: a cashier's desk (the start-up controller
// with its login, on a settings file of its own) pays taxpayers' debts, the office makes the next
// year from the current one with the server's own backup and restore (the README's way), the desk
// switches to the next year and back with "Genel Tanımlar" (Ctrl+G), also to a year not made yet,
// and pays last year's debt in the new year with its late charge; the connection settings make a
// year that is missing (the creation of an empty year, all or nothing).
//
// After every step: the year in use is the stored year and its database; a switch made no
// database (only the backup and the connection settings do); the users log in as they did and
// hold the rights they held in the first year; in the year in use every receipt number drawn is
// on a voucher or recorded as unused, and none is on two vouchers; a line is paid at most once.

#include "support/chain_runner.h"

#include "common/money.h"
#include "office/startup.h"
#include "office/users.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QSettings>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace collections { struct SaveResult; }

namespace chain_plans {

// --- the office's year, shared with the window tests of the switch ---

// A year as its definitions, users and a day's work leave it: logins on, the declaration period
// 2022-2025, the late-charge rate, ZEMO's password "Zemo.2024", the cashier AYSE ("gizli") who
// may take payments, taxpayers 1 and 2 with 2024's lines (due in May and in November), and the
// receipt generator at 4500. Returns AYSE's number.
int setUpOfficeYear(db::Connection& connection);
// The cashier's payment of the taxpayer's open line `HARNO` at `now`, with the charge the desk
// offers for it: the save's result and the charge.
std::pair<collections::SaveResult, Money> payOpenLine(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO,
                                                      qint64 HARNO, const QDateTime& now);
// The README's way to the next year: the server's own backup of `folder`'s ZUV<from>.GDB, restored
// as ZUV<to>.GDB, both through the server's service manager (gbak). Empty when done, else what
// went wrong.
QString makeYearFromAnother(const testing_support::TestServer& server, const QString& folder, const QString& from,
                            const QString& to);

// --- the plan ---

struct YearWorld {
    testing_support::TestServer server;
    QString folder;                      // the years' folder on the server
    QTemporaryDir dir;                   // the desk's settings file
    std::unique_ptr<QSettings> store;
    shell::GlobalSettings globals;
    shell::TDM dm;
    std::unique_ptr<shell::ScriptedMessages> messages;
    std::unique_ptr<shell::StartupController> controller;
    QString editorYear;                  // what "Genel Tanımlar" has typed in its "Çalışma Yılı"
    int ayse = 0;
    QList<shell::RightsRow> ayseRights;  // as the first year gave them
    QSet<QString> made;                  // the years' files the office made
    ~YearWorld();
};

testing_support::chains::Plan<YearWorld> yearChainsPlan();

} // namespace chain_plans
