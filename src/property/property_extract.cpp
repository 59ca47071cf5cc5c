/*
 * Builds the one-page extract of one property in two steps: extractData copies what is needed from
 * the settings, the taxpayer panel and the row into a plain struct, and renderExtract turns that
 * struct into a page model. The texts that depend on the kind come from extractHeading and
 * extractLines, which renderExtract calls itself. The layout runs from top to bottom on one cursor
 * y in millimetres, so the order of the statements in renderExtract is the order on paper.
 */
#include "property/property_extract.h"

#include "platform/report/renderer.h"
#include "property/taxpayer_properties.h"
#include "shell/global_settings.h"

namespace property {

namespace {

// Only an exact capital "V" gives "Var". An empty text and every other letter give "Yok", so an
// unfilled column prints the same as a stored no.
QString yesWord(const QString& letter)
{
    return letter == QLatin1String("V") ? QStringLiteral("Var") : QStringLiteral("Yok");
}

// An invalid date gives an empty text, so its caption still prints with nothing beside it. 5 March
// 2024 prints as 05.03.2024.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

QString extractHeading(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("ZERPA (BİNA) BİLGİLERİ KAYIT SURETİ");
    case PropertyKind::Plot: return QStringLiteral("ZERPA (ARSA) BİLGİLERİ KAYIT SURETİ");
    case PropertyKind::Land: return QStringLiteral("ZERPA (ARAZİ) BİLGİLERİ KAYIT SURETİ");
    }
    // Reached only by a kind without a case above. As the switch has no default label, the
    // compiler can warn when a new enumerator is not handled here.
    return {};
}

// The date comes in as a parameter and not from the clock, so the caller decides which day is
// printed.
ExtractData extractData(PropertyKind kind, const shell::GlobalSettings& settings, const TaxpayerPanel& panel,
                        const ListedRow& property, const QDate& today)
{
    ExtractData d;
    d.kind = kind;
    d.KURUM = settings.ETANIM.KURUM;
    d.SAYI = settings.registry.SAYI;
    d.date = today;
    d.ADSOY = panel.ADSOY;
    d.BABA = panel.BABA;
    d.MUKNO = panel.MUKNO;
    d.ADRES = panel.ADRES;
    d.property = property;
    // toInt gives 0 for an empty or non-numeric text and raises no error, so the value sentence
    // then receives the year 0.
    d.YIL = settings.registry.YIL.toInt();
    d.THK = settings.ETANIM.THK;
    d.TKGOR = settings.ETANIM.TKGOR;
    // Without a login the name stays empty; the "lbluser" item is still added to the page.
    d.user = settings.loggedIn() ? settings.LoggedInUserName : QString();
    return d;
}

QList<QPair<QString, QString>> extractLines(const ExtractData& d)
{
    const ListedRow& p = d.property;
    const bool building = d.kind == PropertyKind::Building;
    QList<QPair<QString, QString>> lines = {
        {QStringLiteral("Adı ve Soyadı.......:"), d.ADSOY},
        {QStringLiteral("Baba Adı...............:"), d.BABA},
        {QStringLiteral("Sicil No.................:"), QString::number(d.MUKNO)},
        {QStringLiteral("İkametgah Adresi:"), d.ADRES},
        {QStringLiteral("Mahalle / Köy"), p.text("MAHALLE")},
        {QStringLiteral("Cadde / Sokak"), p.text("CADDE")},
    };
    // The door line stands between the street and the parcel lines, so it has its own test here
    // and is not part of the building block below. KAPI 12 and DAIRE 3 print as "12 / 3".
    if (building) lines.append({QStringLiteral("Kapı / Daire No"), p.text("KAPI") + " / " + p.text("DAIRE")});
    lines.append({QStringLiteral("Pafta No"), p.text("PAFTA")});
    lines.append({QStringLiteral("Ada No"), p.text("ADA")});
    lines.append({QStringLiteral("Parsel No"), p.text("PARSEL")});
    lines.append({QStringLiteral("Cilt / Sayfa No"), p.text("CILT") + " / " + p.text("SAYFA")});
    if (building) {
        lines.append({QStringLiteral("Bina Arsa Alanı (m2)"), plainText(p.value("YUZOLC"))});
        lines.append({QStringLiteral("Bina Arsa Payı"), pairText(p.value("BNARPAY1"), " / ", p.value("BNARPAY2"))});
        lines.append({QStringLiteral("Arsa Metrekaresi"), plainText(p.value("ARM2"))});
        lines.append({QStringLiteral("Hisse Nisbeti"), pairText(p.value("HISNIS1"), " / ", p.value("HISNIS2"))});
        lines.append({QStringLiteral("Dıştan Dışa Yüzölçümü"), plainText(p.value("BYUZ"))});
        lines.append({QStringLiteral("Kat / Bölüm"), p.text("KAT")});
        lines.append({QStringLiteral("İnşaat Türü"), p.text("ITUR")});
        lines.append({QStringLiteral("İnşaat Sınıfı"), p.text("ISINIF")});
        lines.append({QStringLiteral("Kullanım Şekli"), p.text("KULSEK")});
        lines.append({QStringLiteral("İnşaat Bitim Tarihi"), dateText(p.date("IBITTAR"))});
        lines.append({QStringLiteral("İktisap Tarihi"), dateText(p.date("IKTAR"))});
        lines.append({QStringLiteral("Kalorifer"), yesWord(p.text("KAL"))});
        lines.append({QStringLiteral("Asansör"), yesWord(p.text("ASAN"))});
    } else {
        // The same YUZOLC field as in the building branch, where its caption names the plot under
        // the building.
        lines.append({QStringLiteral("Yüzölçümü (m2)"), plainText(p.value("YUZOLC"))});
        lines.append({QStringLiteral("Hisse Nisbeti"), pairText(p.value("HISNIS1"), " / ", p.value("HISNIS2"))});
        lines.append({QStringLiteral("Hisseye İsabet Eden (m2)"), plainText(p.value("HESM2"))});
        lines.append({QStringLiteral("İktisap Tarihi"), dateText(p.date("IKTAR"))});
        // Only field land has this last line, which makes 15 lines against 14 for a plot and 24
        // for a building.
        if (d.kind == PropertyKind::Land) lines.append({QStringLiteral("Arazinin Cinsi"), p.text("ACINS")});
    }
    return lines;
}

report::PageModel renderExtract(const ExtractData& d)
{
    using report::Item;
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = extractHeading(d.kind);
    const double width = layout.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);
    // Copied after setBold, so the 12 point heading font is bold too.
    QFont big = bold;
    big.setPointSizeF(12);
    const QFont plain = report::defaultFont();

    // A building has the longest extract: its 24 lines start at y = 44 and end at 188, and the
    // last label ends at 248. That leaves room below 270 for three more lines of 6.
    report::Band page(270);
    double y = 0;
    // Moves the shared cursor itself, by 6.5 for a label 6 high, so calls must come in print
    // order. An empty name leaves the item unnamed.
    const auto centred = [&](const QString& text, const QFont& font, const QString& name) {
        Item item = Item::label(QRectF(0, y, width, 6), text, font, Qt::AlignCenter);
        if (!name.isEmpty()) item.named(name);
        page.add(item);
        y += 6.5;
    };
    centred(QStringLiteral("ZERPA VERGİ SERVİSİ"), bold, "QRSERVIS");
    centred(QStringLiteral("T.C."), bold, {});
    centred(d.KURUM, bold, "QRKURUM");
    y += 4;
    // Number and date share one line, each on half the width, so y moves on only after both are
    // added.
    page.add(Item::label(QRectF(0, y, width / 2, 6), QStringLiteral("Sayı :") + " " + d.SAYI, plain).named("QRSAYI"));
    page.add(Item::label(QRectF(width / 2, y, width / 2, 6), QStringLiteral("Tarih :") + " " + dateText(d.date), plain,
                         Qt::AlignRight | Qt::AlignVCenter)
                 .named("QRTARIH"));
    y += 10;
    centred(extractHeading(d.kind), big, "QRBASLIK");
    y += 4;
    for (const auto& [caption, value] : extractLines(d)) {
        // The caption takes 10 to 65 mm and the value starts at 66, so a wider caption column
        // means moving the value and its width as well.
        page.add(Item::label(QRectF(10, y, 55, 5.5), caption, plain));
        page.add(Item::label(QRectF(66, y, width - 66, 5.5), value, bold));
        y += 6;
    }
    y += 6;
    page.add(Item::label(QRectF(0, y, width, 6), extractValueSentence(d.YIL, d.property.value("ASGARI")), bold)
                 .named("QRDEGER"));
    y += 10;
    page.add(Item::label(QRectF(0, y, width, 6),
                         QStringLiteral("İş bu belge ilgilinin ....................................... isteği üzerine "
                                        "verilmiştir."),
                         plain));
    y += 7;
    page.add(Item::label(QRectF(0, y, width, 6), QStringLiteral("Bilgilerinize arz / rica olunur."), plain));
    y += 14;
    // Both signature labels use the same 70 mm at the right edge, which centres them one under the
    // other.
    page.add(Item::label(QRectF(width - 70, y, 70, 6), d.THK, bold, Qt::AlignCenter).named("QRTHK"));
    y += 6;
    page.add(Item::label(QRectF(width - 70, y, 70, 6), d.TKGOR, plain, Qt::AlignCenter).named("QRTKGOR"));
    y += 12;
    page.add(Item::label(QRectF(0, y, width, 5), d.user, plain).named("lbluser"));
    // Set only now, when the band holds all its items.
    layout.title = page;
    return report::Renderer::render(layout, {});
}

} // namespace property
