#pragma once

// Generated chains of the year's tax: declaration runs saved with every shape of voucher (the
// contribution on each row's own lines or consolidated a pair a year, one year or "Tüm Yıllar",
// one or two instalments, the contribution box on or off, some properties left out) and rows
// corrected in the row editor with "Tahakkuk Fişi Güncelle", plots at the 0.50 minimum among
// them. After every step each year's contribution on every voucher is what a fresh save of its
// rows as they now stand writes, the project's own check agrees, every voucher equals its lines,
// and the year simulator's standing checks hold.
//
// A run's voucher may be deleted from the accrual list and its year accrued again ("Yeniden
// Tahakkuk"): the new voucher lays the contribution out by its own boxes, and a row of it
// corrected afterwards never charges a contribution twice. A line of a voucher may be written off
// ("Terkin"): a row of it corrected afterwards never charges again what was written off.
//
// The world is a new database: every generator stands at 1, so the first save's batch number
// (BFISNO) meets its first declaration's number (BHARNO); or the generators are set apart.

#include "support/chain_runner.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QHash>

#include <memory>

namespace chain_plans {

enum class DeclarationGenerators { AtOne, Apart };

struct DeclarationWorld {
    std::unique_ptr<db::Connection> c;
    shell::GlobalSettings settings;
    qint64 receiptBase = 0;
    // Each voucher a save wrote, as the save was asked for it.
    struct Voucher {
        qint64 BFISNO = 0;
        bool contribution = true;    // "Kültür Varlıklarını Koruma Payı"
        bool consolidated = false;   // "Toplu Kültür V.K.P"
        int instalments = 2;
    };
    QHash<qint64, Voucher> vouchers;   // by THKFISNO
    // Each voucher a re-accrual wrote after its run's voucher was deleted, as it was asked for
    // ("Toplu Tahakkuk Fişi", "Kültür Varlıklarını Koruma Payı", "Toplu Kültür V.K.P").
    struct Reaccrued {
        bool consolidated = false;
        bool contribution = false;
        bool bulk = false;
        int instalments = 2;
    };
    QHash<qint64, Reaccrued> reaccrued;   // by THKFISNO
    // Each voucher a reduction ("Terkin") took a line off, with its lines as the reduction left
    // them ("HARNO YHKOD ILGNO TUTAR KDV", by THKFISNO): no re-pricing changes them after.
    QHash<qint64, QStringList> reduced;
    // What a fresh save of each declaration as it now stands charges as its contribution, and
    // the contribution's base it stores (by BHARNO).
    QHash<qint64, Money> owedContribution;
    QHash<qint64, Money> owedBase;
};

testing_support::chains::Plan<DeclarationWorld> declarationPlan(DeclarationGenerators generators);

} // namespace chain_plans
