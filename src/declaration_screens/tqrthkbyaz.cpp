/*
 * Reads a taxpayer's accrual vouchers and lays them out as an A4 portrait list. The query function
 * produces rows of the type that the form given to render carries, next to the person's details
 * and three totals, which are printed as handed over and not summed here. One column table
 * supplies the field names, titles and detail cells, so these stay in step. The registration
 * function gives the report kit a callback that builds the page header and renders a form each
 * time it is called.
 */
#include "declaration_screens/tqrthkbyaz.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/report/renderer.h"
#include "platform/report/report_layout.h"
#include "shell/report_header.h"

namespace declaration_screens {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    Qt::Alignment align;
};

// The order here is also the order in which render passes the values of a row. Positions are in
// millimetres and set by hand, so widening a column means moving those after it: ACIK runs from 52
// to 122 and TUTAR starts at 123.
const Column kColumns[] = {
    {"TARIH", "Tahakkuk Tarihi", 0, 28, Qt::AlignLeft},
    {"THKFISNO", "Fiş No", 29, 20, Qt::AlignRight},
    {"ACIK", "Açıklama", 52, 70, Qt::AlignLeft},
    {"TUTAR", "Tahakkuk Tutarı", 123, 35, Qt::AlignRight},
    {"DUR", "", 162, 28, Qt::AlignLeft},
};

constexpr double kRowMm = 5;

} // namespace

QList<shell::TaxpayerAccrualListForm::Row> taxpayerAccrualRows(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO)
{
    // The paid mark is read with the vouchers in one statement instead of one count per voucher.
    auto q = c.prepare(
        "SELECT A.TEKSICNO, A.THKFISNO, A.TARIH, A.ACIK, A.TUTAR,"
        " (SELECT COUNT(*) FROM THKTHS T WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO=A.TEKSICNO AND T.THKFISNO=A.THKFISNO"
        " AND T.THSFISNO>0) SAY"
        " FROM TAHAK A WHERE A.TUR=" ZERPA_OWN_TUR " AND A.TEKSICNO=:TSNO AND A.MUKNO=:MKN ORDER BY A.TARIH, A.THKFISNO");
    q.bind("TSNO", TEKSICNO).bind("MKN", MUKNO).exec();
    QList<shell::TaxpayerAccrualListForm::Row> rows;
    while (q.next()) {
        shell::TaxpayerAccrualListForm::Row r;
        r.THKFISNO = q.value(1).toLongLong();
        r.TARIH = q.value(2).toDate();
        r.ACIK = q.value(3).toString();
        r.TUTAR = Money::fromVariant(q.value(4));
        // One line of the voucher with THSFISNO above 0 is enough: a SAY of 1 for a voucher of
        // three lines already gives the mark. A null THSFISNO does not pass the comparison and is
        // not counted.
        r.DUR = q.value(5).toLongLong() > 0 ? QStringLiteral("Ödendi") : QString();
        rows.append(r);
    }
    return rows;
}

TQRTHKBYAZ::TQRTHKBYAZ(const report::HeaderInfo& header) : header_(header) {}

report::PageModel TQRTHKBYAZ::render(const shell::TaxpayerAccrualListForm& form) const
{
    using report::Band;
    using report::Item;
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    for (const Column& c : kColumns) layout.fields << c.field;
    const double width = layout.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const QFont plain = report::defaultFont();

    Band header = report::standardPageHeader(header_, title(), layout.page);
    double y = header.heightMm + 1;
    // Each call moves y down by 5.5, so the order of the calls is the order on paper.
    const auto captionAndValue = [&](const QString& caption, const char* name, const QString& value) {
        header.add(Item::label(QRectF(0, y, 45, 5), caption, bold));
        header.add(Item::label(QRectF(46, y, width - 46, 5), value, plain).named(QString::fromLatin1(name)));
        y += 5.5;
    };
    captionAndValue(QStringLiteral("Mükellef No..............:"), "QRABNO", form.MUKNO);
    captionAndValue(QStringLiteral("Adı ve Soyadı............:"), "QRADSOY", form.ADSOY);
    captionAndValue(QStringLiteral("Adresi.......................:"), "QRADRES", form.ADRES);
    // The lines were placed below the standard header's own height, so the band must grow before
    // it is stored. Three lines take it from h to h + 1 + 16.5 + 1 = h + 18.5.
    header.heightMm = y + 1;
    layout.pageHeader = header;

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 0.5, width, 7), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6), QString::fromUtf8(c.title), bold, c.align | Qt::AlignVCenter));
    layout.columnHeader = heads;

    Band detail(kRowMm);
    for (const Column& c : kColumns)
        detail.add(Item::field(QRectF(c.x, 0, c.width, kRowMm), c.field, plain, c.align | Qt::AlignVCenter)
                       .named(c.field));
    layout.detail = detail;

    // The lowest items start at 18 and are 5 high, which ends at 23 and fits the 24 of the band.
    Band footer(24);
    footer.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5)));
    const auto total = [&](double top, const QString& caption, const char* name, const Money& value) {
        footer.add(Item::label(QRectF(90, top, 40, 5), caption, bold));
        footer.add(Item::label(QRectF(130, top, 28, 5), value.toDisplay(), bold, Qt::AlignRight).named(
            QString::fromLatin1(name)));
    };
    total(1.5, QStringLiteral("Toplam Tahakkuk"), "QRTHK", form.accrued);
    total(7, QStringLiteral("Ödenen Miktar"), "QRODEN", form.paid);
    total(12.5, QStringLiteral("Kalan Borç"), "QRKAL", form.remaining);
    footer.add(Item::label(QRectF(0, 18, 110, 5), note(), plain));
    footer.add(Item::label(QRectF(120, 18, 12, 5), QStringLiteral("User:"), bold));
    footer.add(Item::label(QRectF(132, 18, width - 132, 5), header_.user, plain).named(QStringLiteral("lbluser")));
    layout.pageFooter = footer;

    report::Renderer renderer(layout);
    // An invalid TARIH prints as an empty cell.
    for (const auto& r : form.rows)
        renderer.addRow({r.TARIH.isValid() ? r.TARIH.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                         QString::number(r.THKFISNO), r.ACIK, r.TUTAR.toDisplay(), r.DUR});
    return renderer.finish();
}

void TQRTHKBYAZ::registerLayout(const shell::GlobalSettings& settings)
{
    // The callback keeps a reference to settings, so that object must outlive the registration.
    // The header is built at print time and reflects the settings of that moment.
    shell::ReportKit::instance().registerLayout(
        QString::fromLatin1(shell::kTaxpayerAccrualListLayout), [&settings](const std::any& value) {
            // The value must hold a TaxpayerAccrualListForm exactly; with another type
            // std::any_cast throws std::bad_any_cast.
            const auto& form = std::any_cast<const shell::TaxpayerAccrualListForm&>(value);
            return TQRTHKBYAZ(shell::reportHeader(settings, form.printDate)).render(form);
        });
}

} // namespace declaration_screens
