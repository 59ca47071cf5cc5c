#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The banded report layouts every printed list, statement and form of the program is built on.
//
// A layout is a page set-up and bands of items placed in millimetres. A layout class of a
// subsystem (one per printed report) builds a Layout once and feeds its rows to a Renderer,
// which lays the bands onto pages and yields a PageModel; previews, printers, PDF files and
// spreadsheets are all produced from that one model, so what the tests check is what is printed.
namespace report {

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double leftMm = 10;
    double topMm = 10;
    double rightMm = 10;
    double bottomMm = 10;

    static PageSetup a4Portrait() { return {}; }
    static PageSetup a4Landscape()
    {
        PageSetup p;
        p.orientation = QPageLayout::Landscape;
        return p;
    }
    // The paper in millimetres, turned by the orientation.
    QSizeF paperMm() const;
    // The width between the margins: what a band spans.
    double bodyWidthMm() const { return paperMm().width() - leftMm - rightMm; }
};

// Amounts travel through the renderer as whole ten-thousandths of a lira, the unit the program's
// money type keeps, so that group and report sums are exact however many rows are added.
struct AmountRules {
    // Reads an amount from a row's value. The default takes the value as ten-thousandths
    // already (a layout class feeds Money::units()); a layout whose rows come straight from
    // DOUBLE columns installs Money's own conversion here.
    std::function<qint64(const QVariant&)> units;
    // Prints an amount; the default is the office's "#,0.00" form ("1.234,56").
    std::function<QString(qint64)> text;
};

// The office's print form of an amount of ten-thousandths: rounded half away from zero to
// kuruş, dots between thousands, decimal comma ("-1.234.567,89", "0,00"), whatever the locale.
QString amountText(qint64 units);

// The print form of a plain value: text as it is, dates "dd.MM.yyyy", times "hh:mm:ss", whole
// numbers as digits and fractions with a decimal comma and no grouping ("1234,5"), as the
// office's machines show them. Null is the empty text.
QString displayText(const QVariant& value);

// Liberation Sans 9 pt: the print font when a layout names none; a metric twin of the office's
// usual sans font, so lines break where they did.
QFont defaultFont();

class Renderer;
struct RenderContext;

// Which rows a sum or a count covers.
enum class SumScope {
    Band,   // follows the band: its group in group bands; the page in the page footer; the
            // amount carried over from earlier pages in the page and column headers; the
            // running total so far in the detail band; every row in the title and summary
    Page,   // the rows printed on the current page
    Report, // every row so far
};

// One thing printed on a band. Positions are in millimetres from the band's top left corner.
class Item {
public:
    enum class Kind { Label, Field, Amount, Sum, Count, PageNumber, Parameter, Expression, Line, Frame, Picture };

    static Item label(const QRectF& mm, const QString& text, const QFont& font = defaultFont(),
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // A row's value through displayText, or through the given formatter.
    static Item field(const QRectF& mm, const QString& fieldName, const QFont& font = defaultFont(),
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                      std::function<QString(const QVariant&)> format = {});
    // A row's amount, printed with the layout's amount rules.
    static Item amount(const QRectF& mm, const QString& fieldName, const QFont& font = defaultFont(),
                       Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    // The exact sum of an amount field over the scope.
    static Item sum(const QRectF& mm, const QString& fieldName, const QFont& font = defaultFont(),
                    Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter, SumScope scope = SumScope::Band);
    // The number of detail rows over the scope; "%1" in the template stands for it.
    static Item count(const QRectF& mm, const QString& textTemplate = "%1", const QFont& font = defaultFont(),
                      Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter, SumScope scope = SumScope::Band);
    // "%1" in the template is the page number, "%2" the number of pages ("Sayfa No: %1").
    static Item pageNumber(const QRectF& mm, const QString& textTemplate = "%1", const QFont& font = defaultFont(),
                           Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    // A value the layout class sets on the layout before rendering (a label filled by code).
    static Item parameter(const QRectF& mm, const QString& name, const QFont& font = defaultFont(),
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // Anything else computed from the row, the sums and the parameters.
    static Item expression(const QRectF& mm, std::function<QString(const RenderContext&)> compute,
                           const QFont& font = defaultFont(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static Item line(const QPointF& fromMm, const QPointF& toMm, double penMm = 0.2);
    static Item frame(const QRectF& mm, double penMm = 0.2);
    static Item picture(const QRectF& mm, const QImage& image);

    // A name for finding the printed item again (the page model keeps it), e.g. "QRTOP".
    Item& named(const QString& name);
    // Long texts break into lines inside the rectangle instead of running past it.
    Item& wrapped(bool on = true);
    // The text turned about the rectangle's centre by the angle in degrees, clockwise (-90: read
    // from bottom to top, as side captions in a margin are); the rectangle is the turned text's
    // place on the page.
    Item& rotated(double degrees);

    Kind kind() const { return kind_; }
    const QRectF& rect() const { return rect_; }
    const QString& text() const { return text_; }
    const QString& fieldName() const { return field_; }
    const QString& name() const { return name_; }
    const QFont& font() const { return font_; }
    int flags() const { return flags_; }
    double penMm() const { return penMm_; }
    double rotation() const { return rotation_; }
    const QImage& image() const { return image_; }
    SumScope scope() const { return scope_; }

private:
    friend class Renderer;
    Item(Kind kind, const QRectF& rect) : kind_(kind), rect_(rect) {}

    Kind kind_;
    QRectF rect_;
    QString text_;
    QString field_;
    QString name_;
    QFont font_;
    int flags_ = 0;
    double penMm_ = 0.2;
    double rotation_ = 0;
    QImage image_;
    SumScope scope_ = SumScope::Band;
    std::function<QString(const QVariant&)> format_;
    std::function<QString(const RenderContext&)> compute_;
};

struct Band {
    Band() = default;
    explicit Band(double heightMm) : heightMm(heightMm) {}
    Band& add(const Item& item)
    {
        items.append(item);
        return *this;
    }

    double heightMm = 0;
    QList<Item> items;
    // Detail bands of forms: every row gets a page of its own.
    bool newPageAfter = false;
};

// A group of consecutive rows with the same values in the key fields; the rows must come
// sorted by them. Groups nest: the first in Layout::groups is the outermost.
struct Group {
    QStringList keyFields;
    std::optional<Band> header;
    std::optional<Band> footer;
    // The header is printed again at the top of a page that continues the group.
    bool repeatHeaderOnNewPage = false;
};

struct Layout {
    PageSetup page;
    // Names of the row values in the order rows are fed.
    QStringList fields;
    // Title once at the top of the first page; page header and column header on every page;
    // summary once after the last row; page footer at the bottom of every page.
    std::optional<Band> title;
    std::optional<Band> pageHeader;
    std::optional<Band> columnHeader;
    QList<Group> groups;
    std::optional<Band> detail;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;
    // Values set by the layout class before rendering: header labels filled by code.
    QHash<QString, QVariant> parameters;
    // Amount fields that expressions sum although no amount or sum item prints them (fields of
    // amount and sum items are summed anyway).
    QStringList summedFields;
    AmountRules amounts;
    // The document's name in PDF files and print queues.
    QString documentTitle;
};

} // namespace report
