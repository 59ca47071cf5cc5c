// A T.C. identity number is read against its own rules: eleven digits, the first not 0, the last
// two the check digits of the ones before them. A number that breaks them is warned about, never
// refused.

#include "registry/national_number.h"

#include <gtest/gtest.h>

using registry::NationalNoReading;

namespace {

const char* name(NationalNoReading r)
{
    switch (r) {
    case NationalNoReading::Empty: return "Empty";
    case NationalNoReading::Valid: return "Valid";
    case NationalNoReading::WrongLength: return "WrongLength";
    case NationalNoReading::WrongCheck: return "WrongCheck";
    }
    return "?";
}

} // namespace

TEST(NationalNumber, EachNumberReadsAsItsDigitsSay)
{
    const struct {
        const char* text;
        NationalNoReading reading;
    } cases[] = {
        {"", NationalNoReading::Empty},
        {"   ", NationalNoReading::Empty},
        {"10000000146", NationalNoReading::Valid},
        {"11111111110", NationalNoReading::Valid},
        {"12345678950", NationalNoReading::Valid},
        {"98765432150", NationalNoReading::Valid},
        {"40000000082", NationalNoReading::Valid},
        // The tenth digit's sum is below zero before its modulo.
        {"19090909018", NationalNoReading::Valid},
        {" 10000000146 ", NationalNoReading::Valid},
        // The tenth digit wrong, the eleventh wrong, both wrong.
        {"10000000156", NationalNoReading::WrongCheck},
        {"10000000147", NationalNoReading::WrongCheck},
        {"12345678901", NationalNoReading::WrongCheck},
        {"19090909028", NationalNoReading::WrongCheck},
        // Not eleven digits, or starting with 0.
        {"1000000014", NationalNoReading::WrongLength},
        {"100000001460", NationalNoReading::WrongLength},
        {"01234567890", NationalNoReading::WrongLength},
        {"1000000014a", NationalNoReading::WrongLength},
        {"1", NationalNoReading::WrongLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(name(registry::readNationalNo(QString::fromLatin1(c.text))), name(c.reading));
        const QString warning = registry::nationalNoWarning(QString::fromLatin1(c.text));
        switch (c.reading) {
        case NationalNoReading::Empty:
        case NationalNoReading::Valid: EXPECT_EQ(warning, QString()); break;
        case NationalNoReading::WrongLength: EXPECT_EQ(warning, registry::kNationalNoLengthWarning); break;
        case NationalNoReading::WrongCheck: EXPECT_EQ(warning, registry::kNationalNoCheckWarning); break;
        }
    }
}
