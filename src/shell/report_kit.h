#pragma once

#include "common/money.h"
#include "platform/report/page_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <optional>

namespace shell {

// Report layouts by name, for a subsystem that prints a form owned by a later one: the earlier
// subsystem fills the typed value declared here and asks for the layout by its name; the later
// one registers the layout. Each print renders from the value it is given and nothing else.
class ReportKit {
public:
    using Render = std::function<report::PageModel(const std::any& value)>;

    static ReportKit& instance();
    void registerLayout(const QString& name, Render render);
    void unregisterLayout(const QString& name);
    bool has(const QString& name) const { return layouts_.contains(name); }
    // The names registered, in order.
    QStringList names() const;
    // The rendered pages; nothing when no such layout is registered. A value of the wrong type
    // throws std::bad_any_cast.
    std::optional<report::PageModel> render(const QString& name, const std::any& value) const;

private:
    QHash<QString, Render> layouts_;
};

// The property-tax accrual voucher of one taxpayer and one tax year (layout "TQRTHKFIS"),
// filled by the declaration work screen.
struct AccrualVoucherForm {
    QString YIL;              // "Vergi Yılı :"
    QDate BEYTAR;             // "Beyan Tarihi :" (the voucher's date)
    QString MUKNO;
    QString TCKNO;
    QString ADSOY;            // name, or the organisation's name
    QString BABA;
    QString DYER;             // place and date of birth
    QString EMAH, ECAD, EKNO, EDNO;
    QString EIL;              // left blank by the declaration screen
    QString QRDUZ;            // left blank by the declaration screen
    QDate printDate;          // "Düzenleme Tarihi :"

    // "Meskenler", "Diğer Binalar", "Arsa", "Arazi".
    struct TaxRow {
        int SAY = 0;
        Money MATRAH;
        QString ORAN;         // the rate as the form prints it
        Money VERTUT;
    };
    TaxRow tax[4];
    // The voucher's other accounts. The form has four rows: with more, the fourth carries the
    // rest together ("DİĞERLERİ"), so the printed rows always add up to DIGTOP.
    struct OtherRow {
        QString ACK;
        Money DTUT;
    };
    QList<OtherRow> other;

    int SAYTOP() const;
    Money MATTOP() const;
    Money VERTOP() const;
    Money DIGTOP() const;     // every other row
    QList<OtherRow> printedOther() const;
    Money GENTOP() const;     // VERTOP + DIGTOP
};

inline const char* const kAccrualVoucherFormLayout = "TQRTHKFIS";

// The property-tax accrual vouchers of one taxpayer (layout "TQRTHKBYAZ",
// "ZERPA TAHAKKUK LİSTESİ"), registered by the declaration screens, printed by the accrual lists.
struct TaxpayerAccrualListForm {
    QDate printDate;
    QString MUKNO;            // QRABNO
    QString ADSOY;            // QRADSOY
    QString ADRES;            // QRADRES
    struct Row {
        QDate TARIH;
        qint64 THKFISNO = 0;
        QString ACIK;
        Money TUTAR;
        QString DUR;          // "Ödendi" when a line of the voucher is paid
    };
    QList<Row> rows;          // by date
    Money accrued;            // QRTHK "Toplam Tahakkuk"
    Money paid;               // QRODEN "Ödenen Miktar"
    Money remaining;          // QRKAL "Kalan Borç"
};

inline const char* const kTaxpayerAccrualListLayout = "TQRTHKBYAZ";

} // namespace shell
