/*
 * Converts between enumerators and their one-digit database codes, with both enums sharing one
 * reader and one writer, and handles the display names and E/H flags.
 */
#include "common/codes.h"

namespace {

// The enumerator whose value is the single digit in text, if it lies in 1..last.
template <typename Enum>
std::optional<Enum> fromDigitCode(const QString& text, Enum last)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 1)
        return std::nullopt;
    // "7" gives 7, while "A" gives 65 - 48 = 17 and falls outside the range, as "0" does.
    const int value = trimmed.front().unicode() - u'0';
    if (value < 1 || value > int(last))
        return std::nullopt;
    return static_cast<Enum>(value);
}

QString digitCode(int value)
{
    // Holds for values 0 to 9 only; 10 would give ":".
    return QString(QChar(u'0' + value));
}

} // namespace

QString code(RevenueType type)
{
    return digitCode(int(type));
}

std::optional<RevenueType> revenueTypeFromCode(const QString& code)
{
    // The last argument must stay the highest enumerator, or codes above it read back as nullopt.
    return fromDigitCode(code, RevenueType::IrrigationWater);
}

QString code(PropertyKind kind)
{
    return digitCode(int(kind));
}

std::optional<PropertyKind> propertyKindFromCode(const QString& code)
{
    return fromDigitCode(code, PropertyKind::Land);
}

QString displayName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building:
        return QStringLiteral("Bina");
    case PropertyKind::Plot:
        return QStringLiteral("Arsa");
    case PropertyKind::Land:
        return QStringLiteral("Arazi");
    }
    return {};
}

bool isYes(const QString& flag)
{
    return flag.trimmed() == u"E";
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("E") : QStringLiteral("H");
}
