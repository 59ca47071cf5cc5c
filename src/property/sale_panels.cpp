/*
 * Builds the party and voucher boxes of the sale windows and runs their common save. The builders
 * hand each new widget back through the caller's pointers, so the window keeps direct access while
 * Qt's parent owns it. saveSale() takes the window's own check, question and write from a
 * SaleSaveStep and fixes their order, and it closes the window only after a completed sale.
 */
#include "property/sale_panels.h"

#include "platform/db/db_error.h"
#include "platform/db/engine_words.h"
#include "shell/date_field.h"
#include "shell/messages.h"
#include "shell/zform.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace property {

QLabel* saleValueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(140);
    return label;
}

QGroupBox* salePartyBox(QWidget* parent, const QString& title, QToolButton*& search, std::initializer_list<SaleRow> rows)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    int r = 0;
    for (const SaleRow& row : rows) {
        grid->addWidget(new QLabel(row.first, box), r, 0);
        *row.second = saleValueLabel(box);
        grid->addWidget(*row.second, r, 1);
        // The search button is made with the first row, so an empty row list leaves `search` as
        // the caller passed it.
        if (r == 0) {
            search = new QToolButton(box);
            search->setText(QStringLiteral("..."));
            grid->addWidget(search, 0, 2);
        }
        ++r;
    }
    return box;
}

QGroupBox* saleVoucherBox(QWidget* parent, bool withDemolished, QComboBox*& kind, QLineEdit*& number, QLineEdit*& date,
                          QLineEdit*& journal, QLineEdit*& clerk)
{
    auto* box = new QGroupBox(QStringLiteral("SATIŞ BİLGİLERİ"), parent);
    auto* grid = new QGridLayout(box);
    kind = new QComboBox(box);
    // The letter travels as the item's data, so the chosen kind can be read without parsing the
    // text shown.
    for (SaleKind k : saleKinds(withDemolished)) kind->addItem(saleKindText(k), saleKindLetter(k));
    number = new QLineEdit(box);
    number->setMaxLength(20);
    date = new QLineEdit(box);
    shell::makeDateField(date, QStringLiteral("Fiş Tarihi"));
    journal = new QLineEdit(box);
    journal->setMaxLength(25);
    clerk = new QLineEdit(box);
    clerk->setMaxLength(30);
    // `c` counts pairs of caption and field, not grid columns: pair 2 puts its caption in column 4
    // and its field in column 5.
    const auto row = [&](int r, int c, const QString& caption, QWidget* field) {
        grid->addWidget(new QLabel(caption, box), r, c * 2);
        grid->addWidget(field, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral(" İşlem Türü Numarası"), kind);
    row(0, 1, QStringLiteral(" Fiş Numarası"), number);
    row(0, 2, QStringLiteral(" Fiş Tarihi"), date);
    row(1, 0, QStringLiteral(" Yevmiye No"), journal);
    row(1, 1, QStringLiteral(" Düzenleyen"), clerk);
    return box;
}

void resetSaleVoucher(QComboBox* kind, QLineEdit* number, QLineEdit* date, QLineEdit* journal, QLineEdit* clerk,
                      const QDate& today, const QString& defaultClerk)
{
    kind->setCurrentIndex(0);
    number->clear();
    journal->clear();
    date->setText(saleDateText(today));
    clerk->setText(defaultClerk);
}

SaleParty showSaleParty(db::Connection& connection, qint64 MUKNO, QLabel* number, QLabel* national, QLabel* name,
                        QLabel* father)
{
    const SaleParty p = readSaleParty(connection, MUKNO);
    // For a taxpayer not found the number is left blank instead of showing a 0; the caller can
    // test `found` in the result.
    number->setText(p.found ? QString::number(p.MUKNO) : QString());
    national->setText(p.TCKNO);
    name->setText(p.ADSOY);
    father->setText(p.BABA);
    return p;
}

void saveSale(shell::ZForm& window, QLineEdit* dateField, const SaleSaveStep& step, qint64& lastSaleNo)
{
    if (!shell::checkDateFields(&window)) return;
    // `check` is called untested and must be set, while `refused` and `stopped` may be empty.
    if (const SaleProblem problem = step.check(); problem != SaleProblem::None) {
        shell::showWarning(saleProblemMessage(problem));
        if (step.refused) step.refused(problem);
        // Done after the `refused` callback, so the focus ends on the date even if the callback
        // moved it.
        if (problem == SaleProblem::BadDate) dateField->setFocus();
        return;
    }
    // A deed dated after today is mostly a slip of the year; a sale is saved with it only when
    // the clerk says so.
    if (const std::optional<QDate> date = typedSaleDate(dateField->text());
        date && step.today.isValid() && *date > step.today && !shell::askYesNo(kFutureSaleDateQuestion)) {
        // Reached only by a "Hayır". With today 10.03 a date of 11.03 is asked about and 10.03 is
        // not; an unreadable date or an unset `today` skips the question.
        dateField->setFocus();
        return;
    }
    if (!shell::askYesNo(step.question)) return;
    SaleSaved saved;
    try {
        saved = step.save();
    } catch (const std::exception& e) {
        // This path returns before `lastSaleNo` is assigned, so the number of the previous save
        // stays.
        qWarning().noquote() << QStringLiteral("sale failed: ") + db::engineWords(e);
        // Nothing of the sale was written; the window stays open with everything as typed. The
        // database layer's sentence says why (a row another desk holds: wait and try again).
        shell::showWarning(db::withReason(kSaleFailedMessage, e));
        return;
    }
    // Assigned before the problem is looked at, so a stopped sale also replaces the previous
    // number with whatever `save` returned.
    lastSaleNo = saved.SATFISNO;
    // A sale can also stop without an exception, when `save` itself reports a problem; the window
    // then stays open and the callback lets it react.
    if (saved.problem != SaleProblem::None) {
        shell::showWarning(saleStoppedMessage(saved.problem));
        if (step.stopped) step.stopped();
        return;
    }
    window.closeFromButton(true);
}

} // namespace property
