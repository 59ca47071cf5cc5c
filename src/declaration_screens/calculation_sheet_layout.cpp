/*
 * Builds the page parts the calculation sheets have in common: the taxpayer's data and texts, the
 * column grid, the title lines, the identity block and the signature. Values travel in two halves:
 * they are inserted into the layout's parameters under a name, and a parameter item in the band
 * prints whatever stands under that name, so the two names have to be changed together. Positions
 * are measured from the band's left edge and top, and headings and detail rows line up because
 * both add up the same widths.
 */
#include "declaration_screens/calculation_sheet_layout.h"

#include "platform/db/connection.h"

namespace declaration_screens {

using report::Band;
using report::Item;

// Reads in two steps, and either may find nothing: person then stays empty, and TEKSICNO stays 0
// when MUKELLEF has no such row. The texts below have to cope with both.
SheetTaxpayer readSheetTaxpayer(db::Connection& connection, qint64 MUKNO)
{
    SheetTaxpayer t;
    t.MUKNO = MUKNO;
    t.person = readFormTaxpayer(connection, MUKNO);
    auto q = connection.prepare(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:MN"));
    q.bind("MN", MUKNO).exec();
    if (q.next()) t.TEKSICNO = q.value(0).toLongLong();
    return t;
}

// A missing person leaves both names empty but the sentence still prints with the number, so a
// letter is never without its text.
QString coveringSentence(const SheetTaxpayer& taxpayer)
{
    const QString name = taxpayer.person ? taxpayer.person->ADI : QString();
    const QString surname = taxpayer.person ? taxpayer.person->SOYADI : QString();
    return QString::number(taxpayer.MUKNO) + QStringLiteral(" Mükellef/Sicil numaralı ") + name + QLatin1Char(' ') +
           surname +
           QStringLiteral(" adlı mükellefe ait gayrimenkul bildirimleri aşağıda çıkarılmıştır."
                          " Gereğini arz ederim.");
}

QString registryNumbersText(const SheetTaxpayer& taxpayer)
{
    return QString::number(taxpayer.TEKSICNO) + QStringLiteral(" / ") + QString::number(taxpayer.MUKNO) +
           QStringLiteral(" / TC:") + (taxpayer.person ? taxpayer.person->TCKNO : QString());
}

// Takes the report's default font and changes the size and style alone. The size is set as a
// fraction because the sheets use sizes such as 4.5 and 6.5 points.
QFont sheetFont(double points, bool bold, bool italic)
{
    QFont f = report::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

SheetColumns::SheetColumns(QList<SheetColumn> columns, double bodyWidthMm) : columns_(std::move(columns))
{
    // Each width is weight × body width / sum of the weights: weights 1 and 3 on 200 mm give 50
    // and 150 mm. A sum of 0 gives widths of 0 instead of a division by zero. The loops read
    // columns_, since the parameter has already been moved from.
    double total = 0;
    for (const SheetColumn& c : columns_) total += c.weight;
    for (const SheetColumn& c : columns_) widths_ << (total > 0 ? c.weight * bodyWidthMm / total : 0);
}

// Adds up the widths before the first column with this field: with widths 50 and 150 the second
// starts at 50. An unknown field gives the right edge of the last column, here 200, while width()
// gives 0 for it.
double SheetColumns::left(const QString& field) const
{
    double x = 0;
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_.at(i).field == field) return x;
        x += widths_.at(i);
    }
    return x;
}

double SheetColumns::width(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field == field) return widths_.at(i);
    return 0;
}

void SheetColumns::addHeadings(Band& band, double top, double height, const QHash<QString, QString>& replaced) const
{
    double x = 0;
    for (int i = 0; i < columns_.size(); ++i) {
        const SheetColumn& c = columns_.at(i);
        const double w = widths_.at(i);
        band.add(Item::frame(QRectF(x, top, w, height), 0.2));
        // A replacement is looked up by the column's field, not by its title. The prefix "H_"
        // keeps the heading's name apart from the detail item, which bears the plain field name.
        band.add(Item::label(QRectF(x + 0.2, top, w - 0.4, height), replaced.value(c.field, c.title),
                             sheetFont(4.5, true), Qt::AlignCenter)
                     .wrapped()
                     .named(QStringLiteral("H_") + c.field));
        x += w;
    }
}

// Walks the columns as addHeadings does, with the same 0.2 mm inset on both sides, so a value
// stands under its heading.
Band SheetColumns::detail(double heightMm) const
{
    Band band(heightMm);
    double x = 0;
    for (int i = 0; i < columns_.size(); ++i) {
        const SheetColumn& c = columns_.at(i);
        const double w = widths_.at(i);
        const Qt::Alignment align = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        band.add(
            Item::field(QRectF(x + 0.2, 0, w - 0.4, heightMm), c.field, sheetFont(4.5, c.bold), align).named(c.field));
        x += w;
    }
    // By now x is the sum of the widths, so the rule under the row ends with the last column.
    band.add(Item::line(QPointF(0, heightMm), QPointF(x, heightMm), 0.1));
    return band;
}

void addSheetTop(Band& band, const report::HeaderInfo& header, const QString& title, double width)
{
    // The texts keep 25 mm free at both sides whether or not there is a logo, so the title stays
    // centred on the sheet without one.
    if (!header.logo.isNull()) band.add(Item::picture(QRectF(0, 0, 20, 16), header.logo).named("QRLOGO"));
    band.add(Item::label(QRectF(25, 0, width - 50, 6), header.institution, sheetFont(11, true), Qt::AlignCenter)
                 .named("QRKURUM"));
    band.add(Item::label(QRectF(25, 7, width - 50, 6), title, sheetFont(11, true), Qt::AlignCenter).named("QRBASLIK"));
}

double addIdentityBlock(report::Layout& layout, Band& band, double top, const SheetTaxpayer& taxpayer,
                        const QString& birthCaption, const QString& yearText, const QDate& today)
{
    QHash<QString, QVariant>& p = layout.parameters;
    const std::optional<FormTaxpayer>& t = taxpayer.person;
    p.insert("SOYAD", t ? t->SOYADI : QString());
    p.insert("ADI", t ? t->ADI : QString());
    p.insert("BABA", t ? t->BABA : QString());
    p.insert("ANA", t ? t->ANA : QString());
    // An invalid birth date goes on as a null value, so the place and the slash still print.
    // Without a person the whole text is empty.
    p.insert("DYER", t ? t->DYER + " / " + report::displayText(t->DTAR.isValid() ? QVariant(t->DTAR) : QVariant())
                       : QString());
    p.insert("SICNO", registryNumbersText(taxpayer));
    p.insert("EMAH", t ? t->EMAH : QString());
    p.insert("ECAD", t ? t->ECAD : QString());
    p.insert("EKNO", t ? t->EKAPI : QString());
    p.insert("EDNO", t ? t->EDAIRE : QString());
    p.insert("EIL", t ? t->homeProvince + " / " + t->homeDistrict : QString());
    p.insert("VERYIL", yearText);
    p.insert("TARIH", report::displayText(today));

    const double width = layout.page.bodyWidthMm();
    // The name is both the parameter the item prints and the item's own name, so it has to match
    // an insert above.
    const struct {
        QString caption;
        const char* name;
    } person[] = {{QStringLiteral("Soyadı"), "SOYAD"},
                  {QStringLiteral("Adı (Kurum ise Ünvanı)"), "ADI"},
                  {QStringLiteral("Baba Adı"), "BABA"},
                  {QStringLiteral("Ana Adı"), "ANA"},
                  {birthCaption, "DYER"},
                  {QStringLiteral("Sicil / Mükellef No"), "SICNO"}};
    double y = top;
    for (const auto& line : person) {
        band.add(Item::label(QRectF(0, y, 32, 3.8), line.caption, sheetFont(6.5)));
        band.add(Item::parameter(QRectF(32, y, 70, 3.8), line.name, sheetFont(6.5, true)).named(line.name));
        y += 4;
    }
    band.add(Item::label(QRectF(110, top, 60, 3.8), QStringLiteral("İkametgah Adresi"), sheetFont(6.5, true)));
    const struct {
        const char* caption;
        const char* name;
    } address[] = {{"Mahalle/Semt", "EMAH"}, {"Cadde/Sokak", "ECAD"}, {"Kapı No ", "EKNO"}, {"Daire  No :", "EDNO"},
                   {"İl-İlçe", "EIL"}};
    // The address lines start one line lower, under their heading: five lines of 4 mm from top + 4
    // end at top + 24, level with the six lines at the left.
    double ay = top + 4;
    for (const auto& line : address) {
        band.add(Item::label(QRectF(110, ay, 20, 3.8), QString::fromUtf8(line.caption), sheetFont(6.5)));
        band.add(Item::parameter(QRectF(130, ay, 60, 3.8), line.name, sheetFont(6.5, true)).named(line.name));
        ay += 4;
    }
    // The year and date hang on the right edge. The address values reach to 190 mm, so the body
    // has to be at least 250 mm wide for the two not to overlap.
    band.add(Item::label(QRectF(width - 60, top, 25, 4), QStringLiteral("Vergi Yılı :"), sheetFont(7.5, true)));
    band.add(Item::parameter(QRectF(width - 35, top, 35, 4), "VERYIL", sheetFont(7.5, true)).named("VERYIL"));
    band.add(Item::label(QRectF(width - 60, top + 5, 25, 4), QStringLiteral("Tarihi :"), sheetFont(7.5, true)));
    band.add(Item::parameter(QRectF(width - 35, top + 5, 35, 4), "TARIH", sheetFont(7.5)).named("TARIH"));
    // The longer of the two lists decides the height, 24 mm with the present lines.
    return std::max(y, ay) - top;
}

void addSignature(report::Layout& layout, Band& band, double top, const QString& user, const SheetSignature& signature)
{
    layout.parameters.insert("lbluser", user);
    layout.parameters.insert("EDUNV", signature.EDUNV);
    layout.parameters.insert("EDADI", signature.EDADI);
    const double width = layout.page.bodyWidthMm();
    band.add(Item::label(QRectF(0, top, 10, 4.5), QStringLiteral("User:"), sheetFont(7)));
    band.add(Item::parameter(QRectF(10, top, 80, 4.5), "lbluser", sheetFont(7)).named("lbluser"));
    // Here the item's name (UNVAN, ADSOYAD) differs from the parameter it prints (EDUNV, EDADI).
    // The lower line ends 15.5 mm below top, which the band has to have room for.
    band.add(Item::parameter(QRectF(width - 80, top + 6, 80, 4.5), "EDUNV", sheetFont(8, true), Qt::AlignCenter)
                 .named("UNVAN"));
    band.add(Item::parameter(QRectF(width - 80, top + 11, 80, 4.5), "EDADI", sheetFont(8, true), Qt::AlignCenter)
                 .named("ADSOYAD"));
}

} // namespace declaration_screens
