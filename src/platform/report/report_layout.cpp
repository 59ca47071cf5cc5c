/*
 * Turns values into their print text and builds the items that a layout's bands carry. Each item
 * factory stores its inputs under one kind, and the chained setters then adjust that same item in
 * place. No text is produced while items are built: templates, names and callbacks are only kept
 * for later. The two text functions hold no state and ignore the locale.
 */
#include "platform/report/report_layout.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace report {

// Swaps width and height for landscape, so A4 gives 297 x 210 mm and bodyWidthMm() with default
// margins gives 277.
QSizeF PageSetup::paperMm() const
{
    const QSizeF portrait = QPageSize(size).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        return portrait.transposed();
    return portrait;
}

QString amountText(qint64 units)
{
    // Half away from zero to whole kuruş, done on the magnitude so that a refund prints as the
    // negation of the same debt.
    const bool negative = units < 0;
    // Negating in unsigned arithmetic also covers the lowest qint64, whose magnitude does not fit
    // in a signed value.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    // For 12345650 units this gives 123457 cents, printed as "1.234,57".
    const quint64 cents = (magnitude + 50) / 100;
    const QString whole = QString::number(cents / 100);

    QString result;
    result.reserve(whole.size() + whole.size() / 3 + 4);
    // Testing the rounded cents keeps the sign off a zero: -49 units print "0,00".
    if (negative && cents != 0)
        result += u'-';
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // Counts the digits still to come: "1234567" gets dots before i = 1 and i = 4, and i > 0
        // keeps "123" from starting with one.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            result += u'.';
        result += whole[i];
    }
    result += u',';
    result += QString::number(cents % 100).rightJustified(2, u'0');
    return result;
}

QString displayText(const QVariant& value)
{
    // Comes before the switch because a typed null, such as a null integer, would otherwise print
    // as "0".
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy");
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss");
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"dd.MM.yyyy hh:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        // Shortest form that reads back as the same double, then the office's decimal comma.
        QString text = QString::number(d, 'g', 15);
        // Very large and very small values land here: 1e15 prints "1000000000000000,0000" and
        // 0.00001 prints "0,0000".
        if (text.contains(u'e')) // no exponents on paper
            text = QString::number(d, 'f', 4);
        return text.replace(u'.', u',');
    }
    default:
        return value.toString();
    }
}

QFont defaultFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9);
    return font;
}

Item Item::label(const QRectF& mm, const QString& text, const QFont& font, Qt::Alignment align)
{
    Item item(Kind::Label, mm);
    item.text_ = text;
    item.font_ = font;
    item.flags_ = int(align);
    return item;
}

Item Item::field(const QRectF& mm, const QString& fieldName, const QFont& font, Qt::Alignment align,
                 std::function<QString(const QVariant&)> format)
{
    Item item(Kind::Field, mm);
    item.field_ = fieldName;
    item.font_ = font;
    item.flags_ = int(align);
    item.format_ = std::move(format);
    return item;
}

Item Item::amount(const QRectF& mm, const QString& fieldName, const QFont& font, Qt::Alignment align)
{
    Item item(Kind::Amount, mm);
    item.field_ = fieldName;
    item.font_ = font;
    item.flags_ = int(align);
    return item;
}

Item Item::sum(const QRectF& mm, const QString& fieldName, const QFont& font, Qt::Alignment align, SumScope scope)
{
    Item item(Kind::Sum, mm);
    item.field_ = fieldName;
    item.font_ = font;
    item.flags_ = int(align);
    item.scope_ = scope;
    return item;
}

Item Item::count(const QRectF& mm, const QString& textTemplate, const QFont& font, Qt::Alignment align,
                 SumScope scope)
{
    Item item(Kind::Count, mm);
    item.text_ = textTemplate;
    item.font_ = font;
    item.flags_ = int(align);
    item.scope_ = scope;
    return item;
}

Item Item::pageNumber(const QRectF& mm, const QString& textTemplate, const QFont& font, Qt::Alignment align)
{
    Item item(Kind::PageNumber, mm);
    item.text_ = textTemplate;
    item.font_ = font;
    item.flags_ = int(align);
    return item;
}

Item Item::parameter(const QRectF& mm, const QString& name, const QFont& font, Qt::Alignment align)
{
    Item item(Kind::Parameter, mm);
    // The parameter's name shares field_ with row field names, so check kind() before looking up
    // fieldName() in a row.
    item.field_ = name;
    item.font_ = font;
    item.flags_ = int(align);
    return item;
}

Item Item::expression(const QRectF& mm, std::function<QString(const RenderContext&)> compute,
                      const QFont& font, Qt::Alignment align)
{
    Item item(Kind::Expression, mm);
    // Runs only at rendering, from whichever copy of the item is used, so anything captured by
    // reference must live until then.
    item.compute_ = std::move(compute);
    item.font_ = font;
    item.flags_ = int(align);
    return item;
}

Item Item::line(const QPointF& fromMm, const QPointF& toMm, double penMm)
{
    // The corners are the end points in drawing order, so width or height may be zero or negative;
    // normalizing the rectangle could flip a slanted line.
    Item item(Kind::Line, QRectF(fromMm, toMm));
    item.penMm_ = penMm;
    return item;
}

Item Item::frame(const QRectF& mm, double penMm)
{
    Item item(Kind::Frame, mm);
    item.penMm_ = penMm;
    return item;
}

Item Item::picture(const QRectF& mm, const QImage& image)
{
    Item item(Kind::Picture, mm);
    item.image_ = image;
    return item;
}

// Returns the item itself; chained on a factory's temporary, the reference is valid only within
// that expression, long enough for Band::add to copy it.
Item& Item::named(const QString& name)
{
    name_ = name;
    return *this;
}

Item& Item::wrapped(bool on)
{
    // Wrapping shares flags_ with the alignment, so only its own bit is changed.
    if (on)
        flags_ |= Qt::TextWordWrap;
    else
        flags_ &= ~int(Qt::TextWordWrap);
    return *this;
}

Item& Item::rotated(double degrees)
{
    // Replaces any earlier angle rather than adding to it.
    rotation_ = degrees;
    return *this;
}

} // namespace report
