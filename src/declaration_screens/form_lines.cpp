/*
 * Builds the printed layout of Table II and the values that fill it, as two halves joined by row
 * keys. formDesign picks the titles for a kind and collects itemSections, adding
 * calculationSection for declarations; slotValues returns the texts of one property under the same
 * keys. Both halves branch on the same kind and source, so a row added, moved or renumbered in one
 * has to change in the other, or its value lands under a wrong caption or finds no row. Nothing
 * here touches the database; the rows come in already read.
 */
#include "declaration_screens/form_lines.h"

#include "common/money.h"
#include "declaration_screens/form_rows.h"
#include "declarations/valuation_figures.h"

namespace declaration_screens {

namespace {

// The key doubles as the printed number, so line("4", ...) prints 4 and is filled by the value
// stored under "4". calculationSection renumbers its lines afterwards.
FormLine line(const QString& key, const QString& caption)
{
    return {key, key, caption, {}, {}};
}

// Splits one numbered item into three rows, keyed for example "5_1", "5_2" and "5_3". The number
// and main caption sit on the first row alone; the other two carry just a sub-caption, so the
// group reads as a single item.
QList<FormLine> titleDeedLines(const QString& number)
{
    return {{number + "_1", number, QStringLiteral("Tapuda Kayıtlı Olduğu"), QStringLiteral("Pafta No"), {}},
            {number + "_2", {}, {}, QStringLiteral("Ada / Parsel No"), {}},
            {number + "_3", {}, {}, QStringLiteral("Cilt / Sahife No"), {}}};
}

// Fills the three keys that titleDeedLines makes, so both must be given the same number: "5" for
// buildings, "4" for plots and land. ADA 12 and PARSEL 7 give "12 / 7"; with both empty the slash
// still prints.
void addTitleDeed(QHash<QString, QString>& v, const QString& number, const property::ListedRow& r)
{
    v.insert(number + "_1", r.text("PAFTA"));
    v.insert(number + "_2", r.text("ADA") + " / " + r.text("PARSEL"));
    v.insert(number + "_3", r.text("CILT") + " / " + r.text("SAYFA"));
}

QString amountOf(const property::ListedRow& r, const char* column)
{
    return money(r.value(QString::fromLatin1(column)));
}

// For sums, where amountOf would give finished text. It has no null test of its own, unlike
// amountOf, which leaves a null blank.
Money m(const property::ListedRow& r, const char* column)
{
    return Money::fromVariant(r.value(QString::fromLatin1(column)));
}

} // namespace

// Row numbers are positions on a form, not fixed meanings: buildings have a door row 4, which
// pushes the title deed to 5, while plots and land start it at 4. Read a number together with its
// kind.
QList<FormSection> itemSections(PropertyKind kind, FormSource source)
{
    const FormLine municipality =
        line("1", QStringLiteral("Belediye sınırları veya mücavir alanlar içinde ise Belediye Adı"));
    const FormLine village = line("2", QStringLiteral("Bulunduğu Köy veya Mahallenin Adı"));
    const QString address = QStringLiteral("ADRES BİLGİLERİ");
    const QString deed = QStringLiteral("TAPU BİLGİLERİ");
    const QString taxing = QStringLiteral("VERGİLENDİRMEYE İLİŞKİN BİLGİLER");
    if (kind == PropertyKind::Building) {
        // The wording goes with row 4 in slotValues, which appends KAT for declarations.
        const QString door = source == FormSource::PropertyRecords
                                 ? QStringLiteral("Kapı ve Daire No")
                                 : QStringLiteral("Kapı No/Daire No/Blok /Kat /Bağımsız Bölüm");
        return {
            {address,
             {municipality, village,
              line("3", QStringLiteral("Cadde veya sokağı(Değer bakımından farklı bölgede ise Bölge A.")),
              line("4", door)}},
            {deed, titleDeedLines("5")},
            {taxing,
             {line("6", QStringLiteral("Binanın Arsasının Alanı (m2)")),
              line("7", QStringLiteral("Binaya ait arsa payının oranı ve metrekaresi")),
              line("8", QStringLiteral("İNŞAATIN TÜRÜ")), line("9", QStringLiteral("İnşaatın Sınıfı")),
              line("10", QStringLiteral("Kullanış Şekli")), line("11", QStringLiteral("İnşaatın Bitim tarihi")),
              line("12", QStringLiteral("İktisap Tarihi")),
              line("13", QStringLiteral("Kısıtlılık hali varsa başlangıç tarihi")),
              line("14", QStringLiteral("Varsa muafiyet başlangıç yılı ve uygulama süresi")),
              line("15", QStringLiteral("Bina hisseli ise hisse nispeti")),
              line("16", QStringLiteral("Binanın dıştan dışa yüzölçümü (m2) (Hisseye is.eden)")),
              line("17", QStringLiteral("Kaloriferli olup olmadığı")),
              line("18", QStringLiteral("Asansörlü olup olmadığı"))}},
        };
    }
    // From here the kind is taken as plot or else land. Land has one extra row, 8 for ACINS, so
    // its acquisition date, restriction and exemption rows are 9 to 11 where a plot has 8 to 10.
    const bool plot = kind == PropertyKind::Plot;
    QList<FormLine> taxingLines = {line("5", plot ? QStringLiteral("Arsanın (parsel) yüzölçümü (m2)")
                                                  : QStringLiteral("Arazinin (parsel) yüzölçümü (m2)")),
                                   line("6", QStringLiteral("Hisseli ise Hisse Nispeti")),
                                   line("7", plot ? QStringLiteral("Hisseye isabet eden arsanın yüzölçümü (m2)")
                                                  : QStringLiteral("Hisseye isabet eden arazinin yüzölçümü (m2)"))};
    if (plot) {
        taxingLines << line("8", QStringLiteral("Arsanın İktisap Tarihi"))
                    << line("9", QStringLiteral("Kısıtlılık hali varsa başlangıç tarihi"))
                    << line("10", QStringLiteral("Varsa muafiyetin başlangıç yılı ve süresi"));
    } else {
        taxingLines << line("8", QStringLiteral("Arazinin Cinsi"))
                    << line("9", QStringLiteral("Arazinin İktisap Tarihi"))
                    << line("10", QStringLiteral("Kısıtlılık hali varsa başlangıç tarihi"))
                    << line("11", QStringLiteral("Varsa muafiyetin başlangıç yılı ve süresi"));
    }
    return {
        {address, {municipality, village, line("3", QStringLiteral("Bulunduğu semtin veya mevkini adı"))}},
        {deed, titleDeedLines("4")},
        {taxing, taxingLines},
    };
}

// The keys start with C because slotValues puts these values in the same hash as the item rows,
// where a plain "10" is already taken by an item.
FormSection calculationSection(PropertyKind kind)
{
    QList<FormLine> lines;
    if (kind == PropertyKind::Building) {
        lines = {line("C1", QStringLiteral("İnşaat türü,sınıfı,kul.şekline göre m2 maliyet bedeli")),
                 line("C2", QStringLiteral("Arsa m2 değeri")),
                 line("C3", QStringLiteral("Binanın Normal inşaat maliyet bedeline göre değeri")),
                 line("C4", QStringLiteral("Kalorifer farkı (3*%8)")),
                 line("C5", QStringLiteral("Asansör Farkı (3*%6)")),
                 line("C6", QStringLiteral("Binanın kalorifer asansör dahil bedeli (3+4+5)")),
                 line("C7", QStringLiteral("Aşınma payı indirimi (6*%x)")),
                 line("C8", QStringLiteral("Bina İnşaat Maliyet Bedeli (6-7)")),
                 line("C9", QStringLiteral("Asagari ölçülere göre arsa değeri")),
                 line("C10", QStringLiteral("Hesaplanan bina vergi değeri  (8+9)")),
                 line("C11", QStringLiteral("Vergiden Muaf olan tutar")),
                 line("C12", QStringLiteral("Vergiye tabi değer (10-11)"))};
    } else {
        const bool plot = kind == PropertyKind::Plot;
        lines = {line("C1", plot ? QStringLiteral("Arsa m2 Birim Değeri") : QStringLiteral("Arazi m2 Birim Değeri")),
                 line("C2", plot ? QStringLiteral("Arsa  değeri (7*5)") : QStringLiteral("Arazi  değeri (7*5)")),
                 line("C3", plot ? QStringLiteral("Kısıtlılık Tutarı") : QStringLiteral("Kısıtlılık Tutarı ")),
                 line("C4",
                      plot ? QStringLiteral("Vergiye Tabi Değeri (2-3)") : QStringLiteral("Vergiye Tabi Değer (2-3)"))};
    }
    // Drops the C from the printed number and leaves the key alone: "C10" prints as 10.
    for (FormLine& l : lines) l.number = l.key.mid(1);
    // Added after the loop because these keys have no C to drop; "ORAN" would otherwise be
    // numbered "RAN".
    lines << FormLine{"MATRAH", {}, {}, {}, QStringLiteral("MATRAH")}
          << FormLine{"ORAN", {}, QStringLiteral("VERGİ ORANI"), {}, {}}
          << FormLine{"TUTAR", {}, QStringLiteral("VERGİ TUTARI"), {}, {}};
    return {{}, lines};
}

QHash<QString, QString> slotValues(PropertyKind kind, FormSource source, const property::ListedRow& r)
{
    QHash<QString, QString> v;
    v.insert("H", plain(r.value("EMHARNO")));
    v.insert("1", QString());
    v.insert("2", r.text("MAHALLE"));
    v.insert("3", r.text("CADDE"));
    const bool declared = source == FormSource::Declarations;
    if (kind == PropertyKind::Building) {
        // KAPI 12, DAIRE 3 and KAT 2 give "12 / 3" from the property record and "12 / 3 - 2" from
        // a declaration.
        QString door = r.text("KAPI") + " / " + r.text("DAIRE");
        if (declared) door += " - " + r.text("KAT");
        v.insert("4", door);
        addTitleDeed(v, "5", r);
        v.insert("6", plain(r.value("YUZOLC")));
        // Shares 1 and 4 with ARM2 50 read "1/4-50". For property records markedPropertyRows has
        // replaced ARM2 with a freshly worked out area; for declarations it is the stored column.
        v.insert("7", plain(r.value("BNARPAY1")) + "/" + plain(r.value("BNARPAY2")) + "-" + plain(r.value("ARM2")));
        v.insert("8", r.text("ITUR"));
        v.insert("9", r.text("ISINIF"));
        v.insert("10", r.text("KULSEK"));
        v.insert("11", plain(r.value("IBITTAR")));
        v.insert("12", plain(r.value("IKTAR")));
        v.insert("13", r.text("KBASYIL"));
        v.insert("14", r.text("MBASYIL") + " - " + plain(r.value("MSUR")));
        v.insert("15", plain(r.value("HISNIS1")) + "/" + plain(r.value("HISNIS2")));
        v.insert("16", plain(r.value("BYUZ")));
        v.insert("17", presentWord(r.text("KAL")));
        v.insert("18", presentWord(r.text("ASAN")));
    } else {
        addTitleDeed(v, "4", r);
        v.insert("5", plain(r.value("YUZOLC")));
        v.insert("6", plain(r.value("HISNIS1")) + "/" + plain(r.value("HISNIS2")));
        // From a declaration the stored share area; from the record the share worked out.
        v.insert("7", plain(r.value(declared ? "HESM2" : "HISSE")));
        if (kind == PropertyKind::Plot) {
            v.insert("8", plain(r.value("IKTAR")));
            v.insert("9", r.text("KBASYIL"));
            v.insert("10", r.text("MBASYIL") + " - " + plain(r.value("MSUR")));
        } else {
            v.insert("8", r.text("ACINS"));
            v.insert("9", plain(r.value("IKTAR")));
            v.insert("10", r.text("KBASYIL"));
            v.insert("11", r.text("MBASYIL") + " " + plain(r.value("MSUR")));
        }
    }
    // formDesign gives the property record forms no calculation rows, so the amounts are left out
    // even where a building's row carries some of them.
    if (!declared) return v;

    if (kind == PropertyKind::Building) {
        // Rows 6 and 8 are worked out here rather than read from a column. INSMAL 1000, KALFARK 80
        // and ASFARK 60 give 1140 for C6; less an ASPAY of 114, C8 is 1026.
        const Money total = m(r, "INSMAL") + m(r, "KALFARK") + m(r, "ASFARK");
        v.insert("C1", amountOf(r, "INSBIRDEG"));
        v.insert("C2", amountOf(r, "ARBIRDEG"));
        v.insert("C3", amountOf(r, "INSMAL"));
        v.insert("C4", amountOf(r, "KALFARK"));
        v.insert("C5", amountOf(r, "ASFARK"));
        v.insert("C6", total.toDisplay());
        v.insert("C7", amountOf(r, "ASPAY"));
        v.insert("C8", (total - m(r, "ASPAY")).toDisplay());
        v.insert("C9", amountOf(r, "ARSADEG"));
        v.insert("C10", amountOf(r, "BEYAN"));
        v.insert("C11", amountOf(r, "MUAFTUT"));
        v.insert("C12", amountOf(r, "VERMAT"));
    } else {
        // With four rows instead of twelve, the same key holds something else than for a building:
        // C1 is ARBIRDEG here and INSBIRDEG there.
        v.insert("C1", amountOf(r, "ARBIRDEG"));
        v.insert("C2", amountOf(r, "ARSADEG"));
        v.insert("C3", amountOf(r, "KISTUT"));
        v.insert("C4", amountOf(r, "VERMAT"));
    }
    // VERMAT appears twice on the form: on this line and in the last numbered row, C12 for
    // buildings and C4 otherwise.
    v.insert("MATRAH", amountOf(r, "VERMAT"));
    // The null test comes before the conversion so that a missing rate prints blank.
    v.insert("ORAN", r.isNull("ORAN") ? QString() : declarations::shownPlainNumber(m(r, "ORAN")));
    v.insert("TUTAR", amountOf(r, "THKTUT"));
    return v;
}

QString baseCaption(int year, const QVariant& YDOR)
{
    return QString::number(year) +
           " YILI VERGİ MATRAHI (YDO:" + declarations::shownPlainNumber(Money::fromVariant(YDOR)) + ")";
}

FormDesign formDesign(PropertyKind kind, FormSource source)
{
    FormDesign d;
    switch (kind) {
    case PropertyKind::Building:
        d.kindTitle = QStringLiteral("(BİNA)");
        d.tableTitle = QStringLiteral("TABLO II - BİNA BİLDİRİMİ");
        d.heading = QStringLiteral("BİNAYA AİT BİLGİLER");
        break;
    case PropertyKind::Plot:
        d.kindTitle = QStringLiteral("(ARSA)");
        d.tableTitle = QStringLiteral("TABLO II - ARSA BİLDİRİMİ");
        d.heading = QStringLiteral("ARSA AİT BİLGİLER");
        break;
    case PropertyKind::Land:
        d.kindTitle = QStringLiteral("(ARAZİ)");
        d.tableTitle = QStringLiteral("TABLO II - ARAZİ BİLDİRİMİ");
        d.heading = QStringLiteral("ARAZİYE AİT BİLGİLER");
        break;
    }
    d.sections = itemSections(kind, source);
    // The same condition as the early return in slotValues. If the two differed, the form would
    // show empty calculation rows or lose amounts that were worked out.
    if (source == FormSource::Declarations) d.sections << calculationSection(kind);
    d.userCaption = kind == PropertyKind::Building && source == FormSource::PropertyRecords ? QStringLiteral("USER: ")
                                                                                            : QStringLiteral("User:");
    return d;
}

} // namespace declaration_screens
