/*
 * Prints one building per A4 portrait page. The whole form, from titles to footer, is a single
 * detail band that the constructor draws from top to bottom, with a running y as the only record
 * of where the next part begins. While drawing the table it also notes each row's key, and render
 * later uses those keys to pick the values of a property out of the map made by pageValues.
 * Taxpayer and institution are parameters, set once per object and equal on all its pages, whereas
 * the E1 fields change with each property.
 */
#include "declaration_screens/tqrrayic.h"

#include "declaration_screens/form_lines.h"
#include "declaration_screens/calculation_sheet_layout.h"
#include "platform/report/renderer.h"

namespace declaration_screens {

namespace {

using report::Band;
using report::Item;

// Millimetres within the printed width. The table is divided into the side caption from 0 to 8,
// the row number from 8 to 15, the caption from 15, the sub-caption from 62 and the value from 110
// to 190.
constexpr double kWidth = 190;
constexpr double kRowMm = 5;
constexpr double kCaptionX = 15;
constexpr double kSubCaptionX = 62;
constexpr double kValueX = 110;

// Rows 1 to 15 of the building form, then the sheet's own.
QList<QList<FormLine>> rowGroups()
{
    QList<FormLine> first;
    // Takes over the shared building rows by the number before the underscore: "5_3" counts as 5
    // and stays, "16" is dropped and replaced by this sheet's own row. A key that does not start
    // with a number, such as "C3", converts to 0 and would stay too.
    for (const FormSection& s : itemSections(PropertyKind::Building, FormSource::PropertyRecords))
        for (const FormLine& l : s.lines)
            if (l.key.section('_', 0, 0).toInt() <= 15) first << l;
    // The key doubles as the printed number, so these rows must have plain numeric keys that
    // pageValues also fills.
    auto line = [](const char* key, const QString& caption) { return FormLine{key, key, caption, {}, {}}; };
    const QList<FormLine> declared = {line("16", QStringLiteral("Beyan tarihi rayiç bedeli")),
                                      line("17", QStringLiteral("Vergiden muaf olan miktar")),
                                      line("18", QStringLiteral("Vergiye tabii rayiç bedel"))};
    const QList<FormLine> minimum = {line("19", QStringLiteral("İnşaatın m2 birim maliyeti")),
                                     line("20", QStringLiteral("Binanın dıştan dışa yüzölçümü (m2) (Hisseye is.eden)")),
                                     line("21", QStringLiteral("Bina inşaat maliyet bedeli")),
                                     line("22", QStringLiteral("Varsa klima kalorifer farkı")),
                                     line("23", QStringLiteral("Varsa asansör farkı")),
                                     line("24", QStringLiteral("İnşaat maliyeti")),
                                     line("25", QStringLiteral("Aşınma payı tutarı")),
                                     line("26", QStringLiteral("Asgari inşaat maliyet bedeli(22+23)")),
                                     line("27", QStringLiteral("Asgari arsa değeri")),
                                     line("28", QStringLiteral("Asgari beyan değeri"))};
    // The constructor reads the groups by position: the shared rows, the declared values, then the
    // minimum value calculation, which gets its own heading row.
    return {first, declared, minimum};
}

void side(Band& band, double top, double bottom, const QString& text)
{
    // Frame and text share one rectangle in the 8 mm margin. Since its height is that of the rows
    // beside it, the call has to come after those rows have been placed.
    band.add(Item::frame(QRectF(0, top, 8, bottom - top), 0.2));
    band.add(sideCaptionItem(QRectF(0, top, 8, bottom - top), text));
}

// The taxpayer's labels: identity, names, birth and home address.
void putTaxpayer(QHash<QString, QVariant>& p, const FormTaxpayer& t)
{
    p.insert("TCKNO", t.TCKNO);
    p.insert("SICNO", QString::number(t.MUKNO));
    p.insert("SOYAD", t.surnameOnForm());
    p.insert("ADI", t.nameOnForm());
    p.insert("BABA", t.BABA);
    p.insert("ANA", t.ANA);
    // An invalid birth date is passed on as a null variant, so that plain receives "no value" and
    // not an invalid date. The place and the separating space are written either way.
    p.insert("DYER", t.DYER + " " + plain(t.DTAR.isValid() ? QVariant(t.DTAR) : QVariant()));
    p.insert("EMAH", t.EMAH);
    p.insert("ECAD", t.ECAD);
    p.insert("EKNO", t.EKAPI);
    p.insert("EIL", t.homeProvince + " " + t.homeDistrict);
}

// The titles and the taxpayer's identity and address block; gives where the table may start.
double addHeading(Band& page)
{
    page.add(Item::label(QRectF(0, 0, kWidth, 5), QStringLiteral("T.C."), sheetFont(9, true), Qt::AlignCenter));
    page.add(Item::parameter(QRectF(0, 5, kWidth, 5), "QRKUR", sheetFont(9, true), Qt::AlignCenter).named("QRKUR"));
    page.add(Item::label(QRectF(0, 11, kWidth, 6), TQRRAYIC::title(), sheetFont(11, true), Qt::AlignCenter).named("QRBASLIK"));
    page.add(Item::label(QRectF(0, 17, kWidth, 5), QStringLiteral("(BİNA)"), sheetFont(10, true), Qt::AlignCenter));
    page.add(Item::label(QRectF(0, 24, kWidth, 5), QStringLiteral("MÜKELLEF ARKA BEYAN BİLDİRİMİ"), sheetFont(8, true),
                         Qt::AlignCenter));
    // Each name serves both as the parameter to read and as the item's name, and it has to equal a
    // key set by putTaxpayer; a renamed key would cut the line off from its value.
    const struct {
        const char* caption;
        const char* name;
    } person[] = {{"T.C. Kimlik Numarası   :", "TCKNO"}, {"Sicil No   :", "SICNO"}, {"Soyadı", "SOYAD"},
                  {"Adı (Kurum ise Ünvanı)", "ADI"},     {"Baba Adı", "BABA"},      {"Ana Adı", "ANA"},
                  {"Doğum yeri /tarihi", "DYER"}};
    double y = 30;
    for (const auto& line : person) {
        page.add(Item::label(QRectF(0, y, 35, 4.2), QString::fromUtf8(line.caption), sheetFont(7)));
        page.add(Item::parameter(QRectF(35, y, 60, 4.2), line.name, sheetFont(7, true)).named(line.name));
        y += 4.4;
    }
    page.add(Item::label(QRectF(110, 30, 40, 4.2), QStringLiteral("Adres"), sheetFont(7, true)));
    const struct {
        const char* caption;
        const char* name;
    } address[] = {{"Mahalle/Semt", "EMAH"}, {"Cadde/Sokak", "ECAD"}, {"Kapı No :", "EKNO"}, {"İl-İlçe", "EIL"}};
    double ay = 34.4;
    for (const auto& line : address) {
        page.add(Item::label(QRectF(110, ay, 22, 4.2), QString::fromUtf8(line.caption), sheetFont(7)));
        page.add(Item::parameter(QRectF(132, ay, 58, 4.2), line.name, sheetFont(7, true)).named(line.name));
        ay += 4.4;
    }
    // The seven personal lines end at 30 + 7 * 4.4 = 60.8 mm, while the four address lines beside
    // them end at 52 mm, so the personal column decides where the table may begin. A longer
    // address block would have to be taken into account here.
    return y;
}

// The note on the joint liability of the parties of a transfer, the user, and the copy stamp.
void addFooter(Band& page, double y)
{
    // Everything below is placed relative to the foot of the table, so the footer moves with the
    // number of rows.
    y += 3;
    page.add(Item::label(QRectF(0, y, kWidth, 4),
                         QStringLiteral("NOT: 3239 Sayılı yasanın 110. maddesine göre devir ve ferağı yapılan "
                                        "bina-arsa ve arazinin devir edildiği yıl ile geçmiş yıllara ait ödenmemiş"),
                         sheetFont(5.5)));
    page.add(Item::label(QRectF(0, y + 3.5, kWidth, 4),
                         QStringLiteral("zerpa vergisinin ödenmesinde devreden ve devralan müteselsilen sorumludur."),
                         sheetFont(5.5)));
    y += 9;
    page.add(Item::label(QRectF(0, y, 12, 4.5), QStringLiteral("USER: "), sheetFont(7)));
    page.add(Item::parameter(QRectF(12, y, 70, 4.5), "LBLUSER", sheetFont(7)).named("LBLUSER"));
    page.add(Item::label(QRectF(120, y, 30, 4.5), QStringLiteral(".. / .. / ...."), sheetFont(7)));
    page.add(Item::label(QRectF(150, y, 25, 4.5), QStringLiteral("Aslı Gibidir"), sheetFont(7, true)));
    page.add(Item::label(QRectF(178, y, 12, 4.5), QStringLiteral("1/1"), sheetFont(7), Qt::AlignRight | Qt::AlignVCenter));
}

} // namespace

QHash<QString, QString> TQRRAYIC::pageValues(const property::ListedRow& r)
{
    // Starts from the shared slot values, which supply the rows up to 15 and the heading "H".
    // Inserting into a QHash replaces an existing entry, so whatever the shared form holds under
    // 16 to 28 gives way to this sheet's meaning of those numbers.
    QHash<QString, QString> v = slotValues(PropertyKind::Building, FormSource::PropertyRecords, r);
    v.insert("16", plainMoney(r.value("BEYAN")));
    v.insert("17", plainMoney(r.value("MUAFTUT")));
    // Row 18 is set to an empty text on purpose of the map: without the entry, a shared value
    // under the same key would be printed here. Row 28 is handled in the same way.
    v.insert("18", QString());
    v.insert("19", plainMoney(r.value("INSBIRDEG")));
    v.insert("20", plain(r.value("BYUZ")));
    v.insert("21", plainMoney(r.value("INSMAL")));
    v.insert("22", plainMoney(r.value("KALFARK")));
    v.insert("23", plainMoney(r.value("ASFARK")));
    v.insert("24", plainMoney(r.value("INSMAL")));
    v.insert("25", plainMoney(r.value("ASPAY")));
    v.insert("26", plainMoney(r.value("ASGARI")));
    v.insert("27", plainMoney(r.value("ARSADEG")));
    v.insert("28", QString());
    return v;
}

TQRRAYIC::TQRRAYIC(const report::HeaderInfo& header, const std::optional<FormTaxpayer>& taxpayer)
{
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    QHash<QString, QVariant>& p = layout_.parameters;
    p.insert("QRKUR", header.institution);
    p.insert("LBLUSER", header.user);
    // Without a taxpayer these parameters are left unset, while the captions and the table are
    // still drawn.
    if (taxpayer) putTaxpayer(p, *taxpayer);

    // The band takes the paper height less both margins and 1 mm, so it just fits the page body;
    // the page break after it gives each property a page of its own.
    Band page(layout_.page.paperMm().height() - layout_.page.topMm - layout_.page.bottomMm - 1);
    page.newPageAfter = true;
    double y = addHeading(page);
    y += 2;
    page.add(Item::label(QRectF(0, y, kWidth, 5), QStringLiteral("TABLO - BİNA ARKA BİLDİRİMİ"), sheetFont(8, true),
                         Qt::AlignCenter));
    y += 5;
    page.add(Item::frame(QRectF(8, y, kWidth - 8, kRowMm)));
    page.add(Item::label(QRectF(kCaptionX, y, 80, kRowMm), QStringLiteral("BİNAYA AİT BİLGİLER"), sheetFont(7.5, true)));
    page.add(Item::field(QRectF(kValueX, y, 80, kRowMm), "E1_H", sheetFont(8, true, true)).named("E1_H"));
    // The heading value is the first field, and render accordingly puts "H" in front of the row
    // values.
    layout_.fields << "E1_H";
    y += kRowMm;

    // Draws one table row at y and moves y down by 5 mm. It adds to the fields and to rowKeys_ in
    // the same step, which keeps them aligned: rowKeys_[0] belongs to the second field, right
    // after E1_H. Rows must therefore be added in printed order and through this function alone.
    auto addLine = [&](const FormLine& l) {
        page.add(Item::line(QPointF(8, y + kRowMm), QPointF(kWidth, y + kRowMm), 0.1));
        page.add(Item::label(QRectF(8, y, kCaptionX - 8, kRowMm), l.number, sheetFont(6.5), Qt::AlignCenter));
        // A caption may run up to the value column at 110 mm, unless a sub-caption claims the
        // space from 62 mm on.
        const double end = l.subCaption.isEmpty() ? kValueX : kSubCaptionX;
        if (!l.caption.isEmpty())
            page.add(Item::label(QRectF(kCaptionX + 1, y, end - kCaptionX - 1, kRowMm), l.caption, sheetFont(6.5)));
        if (!l.subCaption.isEmpty())
            page.add(Item::label(QRectF(kSubCaptionX, y, kValueX - kSubCaptionX, kRowMm), l.subCaption, sheetFont(6.5)));
        const QString label = "E1_" + l.key;
        page.add(Item::field(QRectF(kValueX + 1, y, kWidth - kValueX - 2, kRowMm), label, sheetFont(7)).named(label));
        layout_.fields << label;
        rowKeys_ << l.key;
        y += kRowMm;
    };
    const QList<QList<FormLine>> groups = rowGroups();
    const double tableTop = y;
    double rowsTop = y;
    // Side captions are drawn when the last row of their block has been placed: row 4 closes the
    // address block and row 5_3 the title deed block. The rows after 5_3 up to 7 get no side
    // caption, and row 7 moves the start for the next one. If one of these keys disappeared from
    // the shared rows, its caption would be lost or the next block would start too high.
    for (const FormLine& l : groups.at(0)) {
        addLine(l);
        if (l.key == "4") {
            side(page, rowsTop, y, QStringLiteral("ADRES BİLGİLERİ"));
            rowsTop = y;
        } else if (l.key == "5_3") {
            side(page, rowsTop, y, QStringLiteral("TAPU BİLGİLERİ"));
        } else if (l.key == "7") {
            rowsTop = y;
        }
    }
    for (const FormLine& l : groups.at(1)) addLine(l);
    // At this point y is at the foot of row 18. Going back two rows, 10 mm, ends the caption at
    // the foot of row 16, so rows 17 and 18 stand outside it.
    side(page, rowsTop, y - kRowMm * 2, QStringLiteral("VERGİLENDİRMEYE İLİŞKİN BİLGİLER"));
    page.add(Item::frame(QRectF(8, y, kWidth - 8, kRowMm)));
    // The text box ends at 15 + 90 = 105 mm and so stays left of the divider at 110 mm, which also
    // runs through this heading row.
    page.add(Item::label(QRectF(kCaptionX, y, 90, kRowMm), QStringLiteral("ASGARİ BEYANIN HESABI"), sheetFont(7.5, true)));
    y += kRowMm;
    rowsTop = y;
    for (const FormLine& l : groups.at(2)) addLine(l);
    side(page, rowsTop, y, QStringLiteral("ASGARİ BEYANIN HESABI"));
    // The outer frame and the divider before the value column need the final y, so they come after
    // the last row.
    page.add(Item::frame(QRectF(8, tableTop, kWidth - 8, y - tableTop)));
    page.add(Item::line(QPointF(kValueX, tableTop), QPointF(kValueX, y), 0.1));

    addFooter(page, y);
    layout_.detail = page;
}

// Cells are looked up by key in the order the constructor recorded, with "H" first. A key absent
// from the map yields an empty string, so the later cells keep their places.
report::PageModel TQRRAYIC::render(const QList<property::ListedRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const property::ListedRow& r : rows) {
        const QHash<QString, QString> values = pageValues(r);
        QVariantList row;
        row << values.value("H");
        for (const QString& key : rowKeys_) row << values.value(key);
        renderer.addRow(row);
    }
    report::PageModel model = renderer.finish();
    // An empty list has to give a model without pages, whatever the renderer produces when it
    // finishes without rows.
    if (rows.isEmpty()) model.pages.clear();
    return model;
}

} // namespace declaration_screens
