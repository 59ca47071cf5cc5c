#pragma once

#include "property/sales.h"

#include <QString>

#include <QDate>
#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QDate;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace shell {
class ZForm;
}

namespace property {

// The body shared by the two sale windows (the whole sale TFRMSATDET and the share sale
// TFRMSATDET1): the party panels, the sale voucher's fields and the save routine. Each window
// says what differs: its rows, whether a demolition may be chosen, its check, question and write.

// A framed value label of the sale panels.
QLabel* saleValueLabel(QWidget* parent);

// One caption and the window member that receives the value label shown beside it.
using SaleRow = std::pair<QString, QLabel**>;

// A titled box of value labels, one per row; the first row carries the search button ("...").
QGroupBox* salePartyBox(QWidget* parent, const QString& title, QToolButton*& search, std::initializer_list<SaleRow> rows);

// "SATIŞ BİLGİLERİ": the sale kind (a demolition among them when `withDemolished`), the voucher
// number, its date (a date field), the journal number and the clerk.
QGroupBox* saleVoucherBox(QWidget* parent, bool withDemolished, QComboBox*& kind, QLineEdit*& number, QLineEdit*& date,
                          QLineEdit*& journal, QLineEdit*& clerk);

// Each opening starts a new voucher: the first kind, no numbers, today's date, the office's clerk.
void resetSaleVoucher(QComboBox* kind, QLineEdit* number, QLineEdit* date, QLineEdit* journal, QLineEdit* clerk,
                      const QDate& today, const QString& defaultClerk);

// Shows a party's number, national number, name and father's name; returns what was read.
SaleParty showSaleParty(db::Connection& connection, qint64 MUKNO, QLabel* number, QLabel* national, QLabel* name,
                        QLabel* father);

// What one sale window says of its save.
struct SaleSaveStep {
    QString question;
    std::function<SaleProblem()> check;          // the sale as typed, before the question
    std::function<SaleSaved()> save;             // one unit of work
    std::function<void(SaleProblem)> refused;    // after the warning of a refused check
    std::function<void()> stopped;               // after the warning of a sale stopped while writing
    QDate today;                                 // a sale date after it is asked about first
};

// The save of both sale windows: the date fields, the check (a bad date puts the focus on
// `dateField`), a sale date after `today` asked about (kFutureSaleDateQuestion, "Hayır" the
// default; "Hayır" puts the focus on the date), the question, the write (a failure is logged and said; nothing was written and
// the window stays open as typed), the sale number into `lastSaleNo`, and the
// window closed as accepted when the sale was made.
inline const QString kFutureSaleDateQuestion =
    QStringLiteral("DİKKAT! Fiş Tarihi Bugünden Sonra. Bu Tarihle Kaydedilsin mi?");

void saveSale(shell::ZForm& window, QLineEdit* dateField, const SaleSaveStep& step, qint64& lastSaleNo);

} // namespace property
