/*
 * Checks the building blocks of the forms without a database: how properties are spread over
 * three-column pages, and how single values, header fields and typed prefixes are worked out. The
 * page tests render a model from hand-made slot values and read it back by item name, so they
 * start the Qt application first. The value tests call plain functions on tables of inputs and
 * expected results.
 */
#include "declaration_screens/form_lines.h"
#include "declaration_screens/form_rows.h"
#include "declaration_screens/three_column_form.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

using namespace declaration_screens;

namespace {

QString printed(const report::PageModel& model, int page, const QString& name)
{
    const QList<report::PageItem> items = model.named(page, name);
    return items.isEmpty() ? QStringLiteral("<none>") : items.first().text;
}

// Keys carry no slot prefix, since the same values may land in any column; slotLabel supplies the
// full item name when the result is read back.
QHash<QString, QString> slotOf(qint64 number)
{
    return {{"H", QString::number(number)}, {"2", "MAHALLE " + QString::number(number)}};
}

} // namespace

TEST(FormPages, ThreePropertiesAPageAndNoEmptyPage)
{
    ensureQApplication();
    // The page count is the number of properties divided by three, rounded up: 7 gives 3 pages
    // with 1 slot used on the last, and 0 gives no page.
    const struct {
        int properties;
        int pages;
        int slotsOnLast;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 1, 3}, {4, 2, 1}, {7, 3, 1}};
    const FormDesign design = formDesign(PropertyKind::Building, FormSource::PropertyRecords);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        EXPECT_EQ(formPages(c.properties).size(), c.pages);
        QList<QHash<QString, QString>> properties;
        for (int i = 1; i <= c.properties; ++i) properties << slotOf(100 + i);
        const report::PageModel model = renderThreeColumnForm(design, {{"ADI", "AHMET"}}, properties);
        ASSERT_EQ(model.pages.size(), c.pages);
        for (int page = 0; page < c.pages; ++page) {
            // The header on every page.
            EXPECT_EQ(printed(model, page, "ADI"), "AHMET");
            const int filled = page + 1 < c.pages ? 3 : c.slotsOnLast;
            for (int slot = 1; slot <= 3; ++slot) {
                const int index = page * 3 + slot;
                const QString number = slot <= filled ? QString::number(100 + index) : QString();
                EXPECT_EQ(printed(model, page, slotLabel(slot, "H")), number) << "slot " << slot;
                EXPECT_EQ(printed(model, page, slotLabel(slot, "2")), slot <= filled ? "MAHALLE " + number : QString());
            }
        }
    }
}

TEST(FormValues, LandShareOfABuilding)
{
    // The area is not rounded before the share is taken: 1250.5 / 4 = 312.625 gives 313, while
    // 1250 / 4 = 312.5 would go to the even 312. Only the result is rounded. A zero denominator,
    // an empty area or one that rounds to 0 gives no share.
    const struct {
        QVariant area;
        int of1, of2;
        std::optional<qint64> share;
    } cases[] = {
        {1250.5, 1, 4, 313}, // 312.625
        {1000.0, 1, 8, 125},
        {250.0, 1, 8, 31}, // 31.25
        {100.0, 1, 8, 12}, // 12.5: halves to the even neighbour
        {140.0, 1, 8, 18}, // 17.5
        {1000.0, 3, 0, std::nullopt},
        {0.4, 1, 2, std::nullopt}, // the area as a whole number is 0
        {QVariant(), 1, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.toString().toStdString() + " " + std::to_string(c.of1) + "/" + std::to_string(c.of2));
        EXPECT_EQ(landShareM2(c.area, c.of1, c.of2), c.share);
    }
}

TEST(FormValues, ShareAreaOfPlotAndFieldLand)
{
    // Field land is rounded to four decimals, so 2/3 of 1000 ends in 6667, while a plot keeps its
    // long fraction. A zero denominator or an area below half a square metre prints as blank.
    EXPECT_EQ(plain(shareArea(PropertyKind::Plot, 1000.0, 1, 3)), "333,333333333333");
    EXPECT_EQ(plain(shareArea(PropertyKind::Land, 1000.0, 1, 3)), "333,3333");
    EXPECT_EQ(plain(shareArea(PropertyKind::Land, 1000.0, 2, 3)), "666,6667");
    EXPECT_EQ(plain(shareArea(PropertyKind::Plot, 1000.0, 1, 0)), "");
    EXPECT_EQ(plain(shareArea(PropertyKind::Plot, 0.3, 1, 2)), "");
}

TEST(FormValues, TypedPrefixesAreParameters)
{
    // Firebird takes the typed text unchanged, leading space included. The LIKE form escapes %, _
    // and [ with a backslash and then appends its own %, so "[1]" becomes "\[1]%". The quote needs
    // no escaping because the value is bound. Blank input adds no condition.
    const struct {
        db::DbType type;
        QString typed;
        QString sql;
        QString value;
    } cases[] = {
        {db::DbType::Firebird, "12'A", " AND E.ADA STARTING WITH :P", "12'A"},
        {db::DbType::Firebird, " 12", " AND E.ADA STARTING WITH :P", " 12"},
        {db::DbType::Firebird, "   ", "", ""},
        {db::DbType::Firebird, "", "", ""},
        {db::DbType::Oracle, "1%_'", " AND E.ADA LIKE :P ESCAPE '\\'", "1\\%\\_'%"},
        {db::DbType::SqlServer, "[1]", " AND E.ADA LIKE :P ESCAPE '\\'", "\\[1]%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const PrefixCondition p = prefixCondition(c.type, "E.ADA", "P", c.typed);
        EXPECT_EQ(p.sql, c.sql);
        EXPECT_EQ(p.value.toString(), c.value);
        // Typed text never becomes part of the statement.
        if (!c.typed.trimmed().isEmpty()) {
            // Blank input is kept out because every string contains the empty one, which would
            // fail this check.
            EXPECT_FALSE(p.sql.contains(c.typed));
        }
    }
}

TEST(FormValues, BaseCaption)
{
    EXPECT_EQ(baseCaption(2024, 10.0), "2024 YILI VERGİ MATRAHI (YDO:10)");
    EXPECT_EQ(baseCaption(2023, 12.5), "2023 YILI VERGİ MATRAHI (YDO:12,5)");
    EXPECT_EQ(baseCaption(2024, QVariant()), "2024 YILI VERGİ MATRAHI (YDO:0)");
}

TEST(FormValues, HeaderNamesAndSexBoxes)
{
    FormTaxpayer person;
    person.MUKNO = 7;
    person.TUR = "G";
    person.ADI = "ZEYNEP";
    person.SOYADI = "KAYA";
    person.KURUM = "YOK SAYILIR";
    person.DYER = "RİZE";
    person.DTAR = QDate(1980, 1, 2);
    person.homeProvince = "ANKARA";
    person.homeDistrict = "ÇANKAYA";
    // Copied from the person, so it still has ADI and SOYADI; the expected row shows that KURUM
    // replaces the first and the second stays blank.
    FormTaxpayer organisation = person;
    organisation.TUR = "K";
    organisation.KURUM = "DENİZ A.Ş.";
    const struct {
        std::optional<FormTaxpayer> taxpayer;
        QString CINS;
        QString SOYAD, ADI, ERK, KAD, DYER;
    } cases[] = {
        {person, "E", "KAYA", "ZEYNEP", "X", "", "RİZE 02.01.1980"},
        {person, "K", "KAYA", "ZEYNEP", "", "X", "RİZE 02.01.1980"},
        {person, "", "KAYA", "ZEYNEP", "", "", "RİZE 02.01.1980"},
        {person, "e", "KAYA", "ZEYNEP", "", "", "RİZE 02.01.1980"},
        {organisation, "", "", "DENİZ A.Ş.", "", "", "RİZE 02.01.1980"},
        {std::nullopt, "E", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        std::optional<FormTaxpayer> t = c.taxpayer;
        if (t) t->CINS = c.CINS;
        // Without a taxpayer the personal fields are blank, but the institution, user and
        // nationality are still filled in. Only an exact "E" or "K" in CINS ticks a box; a
        // lower-case "e" ticks neither.
        const QHash<QString, QString> h = formHeaderValues(t, "KURUM ADI", "KULLANICI");
        SCOPED_TRACE((c.ADI + " " + c.CINS).toStdString());
        EXPECT_EQ(h.value("SOYAD"), c.SOYAD);
        EXPECT_EQ(h.value("ADI"), c.ADI);
        EXPECT_EQ(h.value("ERK"), c.ERK);
        EXPECT_EQ(h.value("KAD"), c.KAD);
        EXPECT_EQ(h.value("DYER"), c.DYER);
        EXPECT_EQ(h.value("bld"), "KURUM ADI");
        EXPECT_EQ(h.value("LBLUSER"), "KULLANICI");
        EXPECT_EQ(h.value("UY"), "TÜRKİYE CUMHURİYETİ");
        EXPECT_EQ(h.value("EIL"), t ? QStringLiteral("ANKARA ÇANKAYA") : QString());
    }
}

TEST(FormPages, SideCaptionsAreTurnedToReadUpwards)
{
    ensureQApplication();
    const report::PageModel model =
        renderThreeColumnForm(formDesign(PropertyKind::Plot, FormSource::PropertyRecords), {}, {slotOf(1)});
    QStringList sides;
    for (const report::PageItem& item : model.named(0, "SIDE")) {
        EXPECT_EQ(model.source(item).rotation, -90);
        // Made small enough to fit beside its rows.
        EXPECT_LE(model.source(item).font.pointSizeF(), 5.5);
        sides << item.text;
    }
    // Comparing the whole list also catches a model with no SIDE items, for which the loop above
    // would check nothing.
    EXPECT_EQ(sides,
              QStringList({"MÜKELLEFİN", "ADRES BİLGİLERİ", "TAPU BİLGİLERİ", "VERGİLENDİRMEYE İLİŞKİN BİLGİLER"}));
}
