// The largest value per m² the definitions take: the valuation multiplies it by an area, and by the
// largest area the register takes the product must still be an amount. One limit
// (kLargestUnitValue, unitValueRefusal), asked by each definitions screen that takes such a value.

#include "common/figure_limits.h"
#include "definitions/reference_table.h"
#include "definitions/street_grids.h"
#include "definitions/type_tables.h"
#include "shell/scripted_messages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

definitions::ReferenceField degerOf(const definitions::ReferenceTable& table)
{
    for (const definitions::ReferenceField& f : table.fields)
        if (f.column == QLatin1String("DEGER")) return f;
    throw std::logic_error("no DEGER field");
}

} // namespace

TEST(UnitValueLimit, TheLargestValueIsTheOneTheValuationCanMultiplyByTheLargestArea)
{
    EXPECT_EQ(kLargestArea, m("922337203.68"));
    EXPECT_EQ(kLargestUnitValue, m("1000000"));
    EXPECT_NO_THROW(kLargestArea.multipliedByHalfEven(kLargestUnitValue));
    EXPECT_THROW(kLargestArea.multipliedByHalfEven(kLargestUnitValue + m("0.01")), std::overflow_error);
    EXPECT_TRUE(unitValueRefusal(kLargestUnitValue).isEmpty());
    EXPECT_TRUE(unitValueRefusal(Money()).isEmpty());
    EXPECT_EQ(unitValueRefusal(kLargestUnitValue + m("0.01")),
              "M2 değeri en çok 1.000.000,00 olabilir; daha büyüğü en büyük alanla (922.337.203,68 m²) çarpılıp "
              "değerlenemez.");
}

// The street values (this year's and each year's), the field-land kinds' values and their values
// of a year take up to the limit and refuse above it, saying why; the screens' other amounts keep
// their own limit. They took 1.000.000.000 a m², which no plot of 1.000.000 m² could be valued at.
TEST(UnitValueLimit, EachDefinitionsScreenThatTakesAValuePerSquareMetreRefusesOneAboveTheLimit)
{
    const definitions::ReferenceField fieldKind = degerOf(definitions::typeTable(definitions::TypeTable::FieldLandKind));
    const definitions::ReferenceField fieldKindYear = degerOf(definitions::fieldLandValuesTable({}));
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {
        {"1.000.000", true},         {"999.999,99", true},    {"10,05", true},       {"0", true},
        {"1.000.000,01", false},     {"1.000.001", false},    {"1.000.000.000", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const QString text = QString::fromUtf8(k.typed);
        {
            shell::ScriptedMessages messages;
            const std::optional<Money> street = definitions::typedSquareMetreValue(text);
            EXPECT_EQ(street.has_value(), k.taken);
            if (!k.taken)
                EXPECT_EQ(messages.texts(), QStringList{definitions::kNotAnAmountMessage.arg(text) + "\n" +
                                                        unitValueRefusal(*Money::parse(QString(text).remove('.')))});
        }
        for (const definitions::ReferenceField& field : {fieldKind, fieldKindYear}) {
            QString why;
            const auto parsed = definitions::parseFieldText(field, text, &why);
            EXPECT_EQ(parsed.has_value(), k.taken) << field.title.toStdString();
            if (!k.taken) EXPECT_TRUE(why.startsWith("M2 değeri en çok 1.000.000,00")) << why.toStdString();
        }
    }
    // An amount that is no value per m² (an accrual template's fixed amount) keeps the money limit.
    definitions::ReferenceField amount = fieldKind;
    amount.unitValue = false;
    EXPECT_TRUE(definitions::parseFieldText(amount, QStringLiteral("1.000.000.000")).has_value());
}
