/*
 * Draws a declaration form with three property columns on A4 and fills as many pages as the
 * properties need. renderThreeColumnForm builds one band as the template of a page: addHeader
 * places the identity table, then the design's sections become numbered lines with three value
 * slots. Every value field also enters its label in layout.fields, and that order is the order of
 * the values in each row given to the renderer. formPages groups the properties by three, and each
 * group becomes one row and thus one page.
 */
#include "declaration_screens/three_column_form.h"

#include "declaration_screens/calculation_sheet_layout.h"
#include "platform/report/renderer.h"

#include <QFontMetricsF>

#include <algorithm>

namespace declaration_screens {

namespace {

using report::Band;
using report::Item;

// Millimetres on the A4 body (190 x 277).
constexpr double kWidth = 190;
constexpr double kSideWidth = 7; // the vertical side captions
constexpr double kNumberX = 7;
constexpr double kCaptionX = 13;
constexpr double kSubCaptionX = 58;
constexpr double kValuesX = 97;
// Three equal slots share what is right of the captions: (190 - 97) / 3 = 31 mm, so they start at
// 97, 128 and 159.
constexpr double kSlotWidth = (kWidth - kValuesX) / 3;
constexpr double kRowMm = 4.3;
// Fixed, not taken from addHeader's result: its frame ends at 83.2 mm, and further identity lines
// of 4.2 mm each have to fit above 92.
constexpr double kTableTop = 92;

// A header caption and its value label.
void captioned(Band& band, QStringList& fields, double x, double y, double captionWidth, double valueWidth,
               const QString& caption, const QString& label)
{
    band.add(Item::label(QRectF(x, y, captionWidth, 4), caption, sheetFont(7)));
    // The label serves as the data key, the item's name and the entry in the field list, so the
    // caller's header values must use the same text.
    band.add(Item::field(QRectF(x + captionWidth, y, valueWidth, 4), label, sheetFont(7, true)).named(label));
    fields << label;
}

void sideCaption(Band& band, double top, double bottom, const QString& text)
{
    // A section without a caption or without lines gets no side box.
    if (text.isEmpty() || bottom <= top) return;
    band.add(Item::frame(QRectF(0, top, kSideWidth, bottom - top), 0.2));
    band.add(sideCaptionItem(QRectF(0, top, kSideWidth, bottom - top), text));
}

// Table I: the taxpayer's identity and his home and work addresses.
double addHeader(Band& band, QStringList& fields, const FormDesign& design)
{
    band.add(Item::field(QRectF(0, 0, 90, 5), "bld", sheetFont(9, true)).named("bld"));
    fields << "bld";
    band.add(Item::label(QRectF(60, 4, 70, 6), kFormTitle, sheetFont(11, true), Qt::AlignCenter).named("QRBASLIK"));
    band.add(Item::label(QRectF(60, 10, 70, 5), design.kindTitle, sheetFont(10, true), Qt::AlignCenter).named("QRTUR"));
    captioned(band, fields, 120, 16, 36, 34, QStringLiteral("Zerpa Vergisi Sicil No   :"), "EVSCN");
    captioned(band, fields, 120, 20.5, 36, 34, QStringLiteral("Vergi Kimlik Numarası :"), "VKN");
    captioned(band, fields, 120, 25, 36, 34, QStringLiteral("T.C. Kimlik Numarası   :"), "TCKNO");
    band.add(Item::label(QRectF(0, 30, kWidth, 5), QStringLiteral("TABLO I - KİMLİK BİLDİRİMİ"), sheetFont(8, true),
                         Qt::AlignCenter));

    const double top = 36;
    const struct {
        const char* caption;
        const char* label;
    } identity[] = {{"Soyadı", "SOYAD"},
                    {"Adı (Kurum ise Ünvanı)", "ADI"},
                    {"Baba Adı", "BABA"},
                    {"Ana Adı", "ANA"},
                    {"Doğum yeri /tarihi", "DYER"},
                    {"Nüfusa K. Olduğu yer", "NKYER"},
                    {"Uyruğu", "UY"},
                    {"Cilt No", "CILT"},
                    {"Aile Sıra No", "ASN"},
                    {"Sıra No", "SIRA"}};
    double y = top;
    for (const auto& line : identity) {
        // The captions are plain char literals with Turkish letters, so they have to be decoded as
        // UTF-8.
        captioned(band, fields, kSideWidth + 2, y, 31, 52, QString::fromUtf8(line.caption), line.label);
        y += 4.2;
    }
    band.add(Item::label(QRectF(kSideWidth + 2, y, 31, 4), QStringLiteral("Cinsiyeti"), sheetFont(7)));
    band.add(Item::label(QRectF(kSideWidth + 33, y, 12, 4), QStringLiteral("Erkek"), sheetFont(7)));
    // The two sexes are small framed boxes, each with its own centred field, so the header data
    // decides which of them is filled in.
    band.add(Item::frame(QRectF(kSideWidth + 45, y, 5, 4)));
    band.add(Item::field(QRectF(kSideWidth + 45, y, 5, 4), "ERK", sheetFont(7, true), Qt::AlignCenter).named("ERK"));
    band.add(Item::label(QRectF(kSideWidth + 53, y, 12, 4), QStringLiteral("Kadın"), sheetFont(7)));
    band.add(Item::frame(QRectF(kSideWidth + 65, y, 5, 4)));
    band.add(Item::field(QRectF(kSideWidth + 65, y, 5, 4), "KAD", sheetFont(7, true), Qt::AlignCenter).named("KAD"));
    fields << "ERK"
           << "KAD";
    y += 4.2;
    sideCaption(band, top, y, QStringLiteral("MÜKELLEFİN"));

    const struct {
        const char* caption;
        const char* home;
        const char* work;
    } address[] = {{"Mahalle/Semt", "EMAH", "IMAH"}, {"Cadde/Sokak", "ECAD", "ICAD"}, {"Kapı No :", "EKNO", "IKNO"},
                   {"Daire  No :", "EDNO", "IDNO"},  {"İl-İlçe", "EIL", "IIL"},       {"Telefon", "ETEL", "ITEL"}};
    // The address block starts level with the identity lines but has six lines against eleven. It
    // ends higher, so the frame below takes its height from y and not from ay.
    double ay = top;
    for (const auto& line : address) {
        captioned(band, fields, 101, ay, 17, 28, QString::fromUtf8(line.caption), line.home);
        captioned(band, fields, 147, ay, 17, 26, QString::fromUtf8(line.caption), line.work);
        ay += 4.2;
    }
    band.add(Item::frame(QRectF(0, top - 1, kWidth, y - top + 2)));
    return y + 2;
}

} // namespace

report::Item sideCaptionItem(const QRectF& place, const QString& text)
{
    QFont f = sheetFont(5.5, true);
    // Measured at the font's own point size: 1 pt is 25.4 / 72 mm on paper.
    const QFontMetricsF metrics(f);
    // Pixels times 72 / dpi give points, and 25.4 / 72 turns these into millimetres: 96 pixels at
    // 96 dpi are 72 pt, or 25.4 mm.
    const double textMm = metrics.horizontalAdvance(text) * 72.0 / metrics.fontDpi() * 25.4 / 72.0;
    // The text is turned by 90 degrees and runs along the height of the place, with 1 mm kept
    // free.
    const double room = place.height() - 1;
    // Shrinks the font in proportion, but not below 3 pt: 40 mm of text in 30 mm of room goes from
    // 5.5 to 4.125 pt, while 20 mm of room would give 2.75 and stops at 3. The second test keeps
    // the division from meeting zero.
    if (textMm > room && textMm > 0) f.setPointSizeF(std::max(3.0, f.pointSizeF() * room / textMm));
    return Item::label(place, text, f, Qt::AlignCenter).rotated(-90).named("SIDE");
}

// Slot 2 with key "H" gives "E2_H". The fill loop in renderThreeColumnForm takes this apart by
// position, so the slot must stay a single digit and the key must begin at the fourth character.
QString slotLabel(int slot, const QString& key)
{
    return QStringLiteral("E%1_%2").arg(slot).arg(key);
}

// Seven properties give {0,1,2}, {3,4,5} and {6}; a count of 0 gives no page at all.
QList<QList<int>> formPages(int count)
{
    QList<QList<int>> pages;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0) pages.append(QList<int>());
        pages.last().append(i);
    }
    return pages;
}

report::PageModel renderThreeColumnForm(const FormDesign& design, const QHash<QString, QString>& header,
                                        const QList<QHash<QString, QString>>& properties)
{
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = kFormTitle;

    Band page(layout.page.paperMm().height() - layout.page.topMm - layout.page.bottomMm - 1);
    // Each row handed to the renderer fills one band, so the break after it puts every group of
    // three on its own page.
    page.newPageAfter = true;
    // A reference, so labels added here and in the helpers go straight into the layout.
    QStringList& fields = layout.fields;
    addHeader(page, fields, design);

    double y = kTableTop;
    page.add(Item::label(QRectF(0, y, kWidth, 5), design.tableTitle, sheetFont(8, true), Qt::AlignCenter));
    y += 5;
    page.add(Item::frame(QRectF(kSideWidth, y, kWidth - kSideWidth, kRowMm + 0.5)));
    page.add(Item::label(QRectF(kCaptionX, y, kValuesX - kCaptionX, kRowMm + 0.5), design.heading, sheetFont(7.5, true)));
    for (int slot = 1; slot <= 3; ++slot) {
        const QString label = slotLabel(slot, "H");
        page.add(Item::field(QRectF(kValuesX + (slot - 1) * kSlotWidth, y, kSlotWidth, kRowMm + 0.5), label,
                             sheetFont(8, true, true), Qt::AlignCenter)
                     .named(label));
        fields << label;
    }
    y += kRowMm + 0.5;

    for (const FormSection& section : design.sections) {
        const double sectionTop = y;
        for (const FormLine& line : section.lines) {
            page.add(Item::line(QPointF(kSideWidth, y + kRowMm), QPointF(kWidth, y + kRowMm), 0.1));
            page.add(Item::label(QRectF(kNumberX, y, kCaptionX - kNumberX, kRowMm), line.number, sheetFont(6.5),
                                 Qt::AlignCenter));
            // A line with a sub-caption gives up the right part of its caption cell, from 58 mm
            // on; otherwise the caption runs up to the values at 97 mm.
            const double captionEnd = line.subCaption.isEmpty() ? kValuesX : kSubCaptionX;
            if (!line.captionLabel.isEmpty()) {
                page.add(Item::field(QRectF(kCaptionX + 1, y, captionEnd - kCaptionX - 1, kRowMm), line.captionLabel,
                                     sheetFont(6.5, true))
                             .named(line.captionLabel));
                // Several lines may show the same caption label, and one entry in the field list
                // is enough for all of them.
                if (!fields.contains(line.captionLabel)) fields << line.captionLabel;
            } else if (!line.caption.isEmpty()) {
                page.add(
                    Item::label(QRectF(kCaptionX + 1, y, captionEnd - kCaptionX - 1, kRowMm), line.caption, sheetFont(6.5)));
            }
            if (!line.subCaption.isEmpty())
                page.add(
                    Item::label(QRectF(kSubCaptionX, y, kValuesX - kSubCaptionX, kRowMm), line.subCaption, sheetFont(6.5)));
            for (int slot = 1; slot <= 3; ++slot) {
                const QString label = slotLabel(slot, line.key);
                page.add(Item::field(QRectF(kValuesX + (slot - 1) * kSlotWidth + 1, y, kSlotWidth - 2, kRowMm), label,
                                     sheetFont(6.5))
                             .named(label));
                fields << label;
            }
            y += kRowMm;
        }
        // Drawn after the section's lines because only then is the lower edge of the section
        // known.
        sideCaption(page, sectionTop, y, section.sideCaption);
    }
    const double tableTop = kTableTop + 5;
    page.add(Item::frame(QRectF(kSideWidth, tableTop, kWidth - kSideWidth, y - tableTop)));
    page.add(Item::line(QPointF(kCaptionX, tableTop), QPointF(kCaptionX, y), 0.1));
    // The left edges of the three slots; the frame already closes the right side of the last one.
    for (int slot = 0; slot < 3; ++slot)
        page.add(
            Item::line(QPointF(kValuesX + slot * kSlotWidth, tableTop), QPointF(kValuesX + slot * kSlotWidth, y), 0.1));

    y += 4;
    page.add(Item::label(QRectF(120, y, 30, 4.5), QStringLiteral("Tarih ve İmza"), sheetFont(7.5, true)));
    page.add(Item::field(QRectF(150, y, 40, 4.5), "TARIH", sheetFont(7.5)).named("TARIH"));
    page.add(Item::label(QRectF(0, y, 12, 4.5), design.userCaption, sheetFont(7)));
    page.add(Item::field(QRectF(12, y, 80, 4.5), "LBLUSER", sheetFont(7)).named("LBLUSER"));
    fields << "TARIH"
           << "LBLUSER";
    // The band is copied here, so every item has to be on the page before this line, and the
    // layout must be complete before the renderer is built from it.
    layout.detail = page;

    report::Renderer renderer(layout);
    for (const QList<int>& indexes : formPages(int(properties.size()))) {
        QVariantList row;
        row.reserve(fields.size());
        for (const QString& field : fields) {
            // A label without an entry in the header data gives an empty text, so missing values
            // print as blanks.
            QString value = header.value(field);
            // Slot labels: E<k>_<key>; the slot's property when the page has one.
            if (field.size() > 3 && field.at(0) == u'E' && field.at(2) == u'_' && field.at(1).isDigit()) {
                const int slot = field.at(1).digitValue();
                const qsizetype index = slot - 1;
                // With four properties the second page holds only index 3: slot 1 shows it, and
                // slots 2 and 3 are set to empty texts. field.mid(3) cuts "E1_" off to leave the
                // property's own key.
                value = index < indexes.size() ? properties.at(indexes.at(index)).value(field.mid(3)) : QString();
            }
            // Appended for each field, blank ones too, since the renderer matches values to fields
            // by position.
            row.append(value);
        }
        renderer.addRow(row);
    }
    report::PageModel model = renderer.finish();
    // Without properties no row was added, and the model is returned without pages, whatever the
    // renderer made of an empty run.
    if (properties.isEmpty()) model.pages.clear();
    return model;
}

} // namespace declaration_screens
