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
//
// The town with field land and the limits (DeclarationTown::FieldsAndLimits) adds the run's
// screen as a clerk works it: its year's pass on a worker's connection, rows ticked one by one
// or with "Tümünü Seç", "Arazi İstisna" switched, declared values typed, the extra lines added,
// changed and deleted, F5 or Esc; the row editor correcting a base (a minus typed too) with
// "Tahakkuk Fişi Güncelle" as it opens, or a rate with it unticked; the list's F10 and the work
// screen's row delete; a row corrected while another desk deletes its year (the correction fails
// on the rows that desk holds, saying why, and writes nothing); and a m² value typed on the
// definitions screens. Its taxpayer also holds
// field land (one at the largest area the register takes, one of area 0), a plot acquired after
// the general year, an exempt building, a plot on a street valued at the largest m² value the
// definitions take, half-kuruş values, and two properties the valuation cannot value (a m² value
// of 1.000.000.000 on a plot of 1.000.000 m², an area carried from an older file). After every
// step besides the above: no base, tax or tax line below zero, and the tax lines of each accrued
// row charge its tax (but where the clerk corrected it with the box unticked).

#include "support/chain_runner.h"

#include "common/money.h"
#include "declarations/declaration_run.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QHash>

#include <memory>

namespace chain_plans {

enum class DeclarationGenerators { AtOne, Apart };
enum class DeclarationTown { Plain, FieldsAndLimits };

struct DeclarationWorld {
    std::unique_ptr<db::Connection> c;
    // A second desk on the same database, opened when a step needs it.
    std::unique_ptr<db::Connection> otherDesk;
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
    // The run's screen while it is open (FieldsAndLimits).
    std::unique_ptr<declarations::DeclarationRun> run;
    // Declarations corrected with "Tahakkuk Fişi Güncelle" unticked, with the tax their voucher
    // still carries (by BHARNO): the clerk left the voucher as it was.
    QHash<qint64, Money> leftAsWas;
};

testing_support::chains::Plan<DeclarationWorld> declarationPlan(DeclarationGenerators generators,
                                                                DeclarationTown town = DeclarationTown::Plain);

} // namespace chain_plans
