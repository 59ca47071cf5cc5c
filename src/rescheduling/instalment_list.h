#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace rescheduling {

// The instalment list (TFRMTAKLST): one row per plan voucher.
struct PlanListRow {
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 TAKFISNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ADI, SOYADI, KURUM, STUR;
    int TAKSAY = 0;
    Money BORC;
    Money ODENEN;
    Money KALAN() const { return BORC - ODENEN; }
    QString BILGI() const;    // name of a person ("G"), else the organisation
    QString EHDUR;            // "Y": the plan has no archive rows
};

enum class PlanListOrder { PlanNumber, TaxpayerNumber };   // "Taksit Fiş No", "Mükellef No"

struct PlanListFilter {
    QString TUR = QStringLiteral("2");   // empty: "Tümü"
    int month = 0;                       // 0: "Tümü", else 1..12
    std::optional<int> year;             // none: no year condition
    PlanListOrder order = PlanListOrder::PlanNumber;
};

// "Prg.Türü": the revenue type as text.
QString revenueTypeText(const QString& TUR);

// One page of the list, going on after `after` (the last row of the previous page) in the
// filter's order; `pageSize` 0 reads every row.
QList<PlanListRow> planListPage(db::Connection& connection, const PlanListFilter& filter, int pageSize = 200,
                                const PlanListRow* after = nullptr);
QList<PlanListRow> planList(db::Connection& connection, const PlanListFilter& filter);

// The year typed in " Yıl": empty text no condition; anything but up to four digits refused.
std::optional<std::optional<int>> parseListYear(const QString& text);

// The guards of "F2-Taksit Ekle": the taxpayer's unpaid lines outside plans under enforcement,
// and those not under enforcement ("0 or empty" counted as such).
Money enforcementDebt(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO);
Money plannableDebt(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO);
// The message that stops a new plan, or empty.
QString newPlanGuardMessage(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO);

inline const QString kNoDebt = QStringLiteral("DİKKAT! Bu Mükellef için Borç Bulunmamaktadır.");
inline const QString kNotInFilter = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");
inline const QString kWrongYear = QStringLiteral("DİKKAT! Yıl Hatalı..");

// The payment state (TFRMTAKODE): one row per instalment, due date and payment date.
struct PaymentStateRow {
    int TAKNO = 0;
    QDate VTAR;
    QDate TARIH;          // the collection voucher's date; empty for the unpaid lines
    Money TOPLAM;         // TUTAR + KDV
    Money GEC;            // TEFE
    Money TECIL;          // KATS
    Money TUTAR() const { return TOPLAM - GEC - TECIL; }
};
QList<PaymentStateRow> paymentState(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                    qint64 TAKFISNO);

} // namespace rescheduling
