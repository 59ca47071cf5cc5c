/*
 * Lays rows out as pages of positioned items, breaking groups and pages and adding up amounts on
 * the way. The constructor registers the items of all bands and checks their fields; addRow() then
 * closes and opens groups, makes room, adds the amounts and prints the detail band, and finish()
 * prints the closing bands and returns the model. Expressions and sums read the renderer's present
 * row, page and totals through RenderContext, so the order of these steps decides what a band
 * shows. streamPagesTo() must come before the first row, and finish() is called once.
 */
#include "platform/report/renderer.h"

#include <QSqlField>

#include <stdexcept>

namespace report {

namespace {

// Bands are placed at millimetre positions that are sums of decimal heights; a band that ends
// a hair's breadth below the limit through rounding still fits.
constexpr double kFitTolerance = 1e-6;

} // namespace

QSizeF PageModel::paperMm() const
{
    // The page size is kept upright and turned only here: A4 in landscape gives 297 × 210.
    const QSizeF portrait = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

// An item's name is stored once in its source, which its printed copies on all pages share, so the
// match goes through source(). The page counts from 0 and must exist.
QList<PageItem> PageModel::named(int page, const QString& name) const
{
    QList<PageItem> result;
    for (const PageItem& item : pages.at(page).items)
        if (source(item).name == name)
            result.append(item);
    return result;
}

QList<PageItem> PageModel::fromBand(int page, BandKind band) const
{
    QList<PageItem> result;
    for (const PageItem& item : pages.at(page).items)
        if (source(item).band == band)
            result.append(item);
    return result;
}

// Text items that printed nothing are included as empty strings, so positions in the list follow
// the items of the page.
QStringList PageModel::texts(int page) const
{
    QStringList result;
    for (const PageItem& item : pages.at(page).items)
        if (source(item).isText())
            result.append(item.text);
    return result;
}

// ---------------------------------------------------------------------------------------------

QVariant RenderContext::value(const QString& field) const
{
    const int index = renderer->fieldIndex(field);
    // current_ is empty until a row has been stored, so bands of a report finished without rows
    // read an invalid value here instead of going out of range.
    if (index < 0 || index >= renderer->current_.size())
        return {};
    return renderer->current_.at(index);
}

qint64 RenderContext::sumUnits(const QString& field, SumScope scope) const
{
    const int index = renderer->fieldIndex(field);
    // An unknown field never reaches sumSlot_; it takes the same path as a known field without a
    // slot and throws.
    const int slot = index < 0 ? -1 : renderer->sumSlot_[index];
    if (slot < 0)
        throw std::invalid_argument("report: field " + field.toStdString()
                                    + " is not summed; print it as an amount or list it in summedFields");
    return renderer->sumsFor(band, groupLevel, scope).units[slot];
}

qint64 RenderContext::count(SumScope scope) const
{
    return renderer->sumsFor(band, groupLevel, scope).rows;
}

int RenderContext::pageNumber() const
{
    return renderer->pageIndex_ + 1;
}

QVariant RenderContext::parameter(const QString& name) const
{
    return renderer->layout_.parameters.value(name);
}

QString RenderContext::amountText(qint64 units) const
{
    const auto& rules = renderer->layout_.amounts;
    // The qualified name is needed, since the plain one would find this member function.
    return rules.text ? rules.text(units) : report::amountText(units);
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer(const Layout& layout) : layout_(layout)
{
    model_.pageSize = QPageSize(layout_.page.size);
    model_.orientation = layout_.page.orientation;
    model_.title = layout_.documentTitle;

    // If a name is listed twice, the later position wins.
    for (int i = 0; i < layout_.fields.size(); ++i)
        fieldIndex_.insert(layout_.fields.at(i), i);

    // The BandRef points into layout_, so the bands there must not be moved or replaced while the
    // renderer is in use.
    auto reg = [this](const std::optional<Band>& band, BandKind kind, int level) -> std::optional<BandRef> {
        if (!band)
            return std::nullopt;
        return BandRef{&*band, kind, level, registerBand(*band, kind, level)};
    };
    title_ = reg(layout_.title, BandKind::Title, -1);
    pageHeader_ = reg(layout_.pageHeader, BandKind::PageHeader, -1);
    columnHeader_ = reg(layout_.columnHeader, BandKind::ColumnHeader, -1);
    for (int level = 0; level < layout_.groups.size(); ++level) {
        const Group& group = layout_.groups.at(level);
        // A missing header or footer is stored as an empty entry, so that the index in these lists
        // is always the group level.
        groupHeaders_.push_back(reg(group.header, BandKind::GroupHeader, level));
        groupFooters_.push_back(reg(group.footer, BandKind::GroupFooter, level));
        std::vector<int> keys;
        for (const QString& name : group.keyFields) {
            const int index = fieldIndex(name);
            if (index < 0)
                throw std::invalid_argument("report: group key " + name.toStdString() + " is not a field");
            keys.push_back(index);
        }
        groupKeyIndexes_.push_back(std::move(keys));
    }
    detail_ = reg(layout_.detail, BandKind::Detail, -1);
    summary_ = reg(layout_.summary, BandKind::Summary, -1);
    pageFooter_ = reg(layout_.pageFooter, BandKind::PageFooter, -1);

    // Which fields are added up: those of amounts and sums, and any the layout names for its
    // expressions.
    sumSlot_.assign(layout_.fields.size(), -1);
    // Gives each summed field one place in the totals, however many items use it. With the fields
    // code, debit, credit and amounts on credit and then debit, summedFields_ becomes 2, 1 and
    // sumSlot_ becomes -1, 1, 0.
    auto addSummed = [this](const QString& name) {
        const int index = fieldIndex(name);
        if (index < 0)
            throw std::invalid_argument("report: amount field " + name.toStdString() + " is not a field");
        if (sumSlot_[index] < 0) {
            sumSlot_[index] = int(summedFields_.size());
            summedFields_.push_back(index);
        }
    };
    // Relies on all bands having been registered above, which is what fills model_.sources.
    for (const ItemSource& source : model_.sources)
        if (source.isAmount())
            addSummed(source.field);
    for (const QString& name : layout_.summedFields)
        addSummed(name);

    // Called only once summedFields_ is complete, because its size fixes the number of totals in
    // every Sums.
    auto sized = [this] {
        Sums sums;
        sums.units.assign(summedFields_.size(), 0);
        return sums;
    };
    reportSums_ = sized();
    pageSums_ = sized();
    groupSums_.assign(layout_.groups.size(), sized());
}

Renderer::~Renderer() = default;

int Renderer::registerBand(const Band& band, BandKind kind, int groupLevel)
{
    // A band's sources lie one after another from this index, so emitBand() finds the source of
    // item i at first + i.
    const int first = int(model_.sources.size());
    for (const Item& item : band.items) {
        ItemSource source;
        source.kind = item.kind();
        source.band = kind;
        source.groupLevel = groupLevel;
        source.name = item.name();
        source.field = item.fieldName();
        source.font = item.font();
        source.flags = item.flags();
        source.penMm = item.penMm();
        source.rotation = item.rotation();
        source.image = item.image();
        // Band-scoped sums follow the page in the page footer and carry the earlier pages over
        // in the page and column headers.
        const bool pageSums = item.scope() == SumScope::Page
                              || (item.scope() == SumScope::Band
                                  && (kind == BandKind::PageHeader || kind == BandKind::ColumnHeader
                                      || kind == BandKind::PageFooter));
        if (item.kind() == Item::Kind::PageNumber && item.text().contains(QLatin1String("%2")))
            printsPageCount_ = true;
        source.pageBound = item.kind() == Item::Kind::PageNumber
                           || ((item.kind() == Item::Kind::Sum || item.kind() == Item::Kind::Count) && pageSums);
        // Checked when the renderer is built, so a misspelt field fails before any row is read. A
        // parameter also keeps its name in fieldName(), but it is not a field and is not checked.
        if ((item.kind() == Item::Kind::Field || item.kind() == Item::Kind::Amount
             || item.kind() == Item::Kind::Sum)
            && fieldIndex(item.fieldName()) < 0)
            throw std::invalid_argument("report: item field " + item.fieldName().toStdString() + " is not a field");
        model_.sources.append(source);
    }
    return first;
}

int Renderer::fieldIndex(const QString& name) const
{
    return fieldIndex_.value(name, -1);
}

// Page and Report scopes name their totals directly; Band scope depends on where the item stands.
// After rows of 100 and 200 on page one, a band-scoped sum in the header of page two gives 300
// from the report totals, while the footer of page two counts only its own rows.
const Renderer::Sums& Renderer::sumsFor(BandKind band, int groupLevel, SumScope scope) const
{
    switch (scope) {
    case SumScope::Page:
        return pageSums_;
    case SumScope::Report:
        return reportSums_;
    case SumScope::Band:
        break;
    }
    switch (band) {
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return groupSums_.at(groupLevel);
    case BandKind::PageFooter:
        return pageSums_;
    default:
        return reportSums_;
    }
}

// units is written only for Amount and Sum items; for the other kinds it keeps the value the
// caller gave it.
QString Renderer::textOf(const Item& item, const RenderContext& ctx, qint64& units) const
{
    auto amountUnits = [this](const QVariant& v) -> qint64 {
        const auto& rules = layout_.amounts;
        return rules.units ? rules.units(v) : v.toLongLong();
    };
    switch (item.kind()) {
    case Item::Kind::Label:
        return item.text();
    case Item::Kind::Field: {
        const QVariant v = ctx.value(item.fieldName());
        return item.format_ ? item.format_(v) : displayText(v);
    }
    case Item::Kind::Amount:
        units = amountUnits(ctx.value(item.fieldName()));
        return ctx.amountText(units);
    case Item::Kind::Sum:
        units = ctx.sumUnits(item.fieldName(), item.scope());
        return ctx.amountText(units);
    case Item::Kind::Count: {
        QString text = item.text();
        return text.replace(QLatin1String("%1"), QString::number(ctx.count(item.scope())));
    }
    case Item::Kind::PageNumber: {
        QString text = item.text();
        // Only "%1" is known now: "%1 / %2" on page 3 becomes "3 / %2", and finish() fills in the
        // rest.
        return text.replace(QLatin1String("%1"), QString::number(ctx.pageNumber()));
    }
    case Item::Kind::Parameter:
        return displayText(ctx.parameter(item.fieldName()));
    case Item::Kind::Expression:
        return item.compute_ ? item.compute_(ctx) : QString();
    case Item::Kind::Line:
    case Item::Kind::Frame:
    case Item::Kind::Picture:
        break;
    }
    return {};
}

// Prints at y_ without asking whether the band fits. Page headers and footers come here directly,
// while group and summary bands go through place().
void Renderer::emitBand(const BandRef& ref, bool repeated)
{
    RenderContext ctx{this, ref.kind, ref.groupLevel};
    // pageIndex_ counts all pages, but the model has lost those already handed over: on the fifth
    // page of a streamed report both numbers are 4 and the index is 0.
    Page& page = model_.pages[pageIndex_ - handedOver_];
    page.bands.append({ref.kind, ref.groupLevel, int(page.items.size()), int(ref.band->items.size()), repeated});
    const QPointF origin(layout_.page.leftMm, y_);
    for (int i = 0; i < ref.band->items.size(); ++i) {
        const Item& item = ref.band->items.at(i);
        PageItem printed;
        printed.source = ref.firstSource + i;
        printed.rect = item.rect().translated(origin);
        if (ref.kind == BandKind::Detail)
            printed.row = qint32(rowNumber_);
        printed.text = textOf(item, ctx, printed.units);
        // The page count is not known yet, so the item's position is noted for finish().
        if (item.kind() == Item::Kind::PageNumber && item.text().contains(QLatin1String("%2")))
            deferred_.push_back({pageIndex_, int(page.items.size()), printed.source});
        page.items.append(std::move(printed));
    }
    y_ += ref.band->heightMm;
}

void Renderer::startPage()
{
    model_.pages.append(Page{});
    ++pageIndex_;
    // Reset before the headers are printed and after the old page's footer has used the totals;
    // newPage() keeps that order.
    pageSums_.reset();
    y_ = layout_.page.topMm;
    // The footer's height is reserved from the start: on paper 297 mm high with a 10 mm margin and
    // a 15 mm footer, the body ends at 272 mm.
    bottomLimit_ = layout_.page.paperMm().height() - layout_.page.bottomMm
                   - (pageFooter_ ? pageFooter_->band->heightMm : 0);
    const bool later = pageIndex_ > 0;
    if (pageHeader_)
        emitBand(*pageHeader_, later);
    if (pageIndex_ == 0 && title_)
        emitBand(*title_);
    if (columnHeader_)
        emitBand(*columnHeader_, later);
    // openLevels_ is the number of outer groups in force, so a group whose header is still to be
    // placed does not get it twice.
    for (int level = 0; level < openLevels_; ++level)
        if (groupHeaders_[level] && layout_.groups.at(level).repeatHeaderOnNewPage)
            emitBand(*groupHeaders_[level], true);
    // Lets makeRoom() tell a page with only headers on it from one that already has body bands.
    bodyTop_ = y_;
}

void Renderer::closePage(bool last)
{
    if (pageFooter_) {
        // The footer is fixed to the foot of the page, however far the body reached.
        y_ = layout_.page.paperMm().height() - layout_.page.bottomMm - pageFooter_->band->heightMm;
        emitBand(*pageFooter_, !last);
    }
}

void Renderer::newPage()
{
    // The footer must be printed before the page is handed over, and the page handed over before
    // the next is started, because handOver() empties the page list.
    closePage(false);
    handOver();
    startPage();
}

bool Renderer::streamPagesTo(PageSink sink)
{
    if (started_)
        throw std::logic_error("report: pages streamed after the first row");
    // A printed page count is known only at the end, when streamed pages are already gone. On
    // false no sink is set, and finish() returns the whole document.
    if (printsPageCount_)
        return false;
    sink_ = std::move(sink);
    return true;
}

void Renderer::handOver()
{
    if (!sink_)
        return;
    // Nothing on a closed page changes afterwards (deferred page counts never occur here).
    sink_(model_, pageIndex_ + 1);
    // Only the pages go; the sources stay, since the items of later pages refer to them by index.
    model_.pages.clear();
    handedOver_ = pageIndex_ + 1;
}

void Renderer::makeRoom(double heightMm)
{
    if (!started_) {
        started_ = true;
        startPage();
        return;
    }
    // A break left by newPageAfter is taken here, by the next band that needs room, whether or not
    // that band would have fitted.
    if (breakPending_) {
        breakPending_ = false;
        newPage();
        return;
    }
    const bool fits = y_ + heightMm <= bottomLimit_ + kFitTolerance;
    // A new page is started only if this one has body bands. A 250 mm band in a body from 40 to
    // 272 mm fits on no page; at 40 mm it is printed there and runs over, instead of leaving an
    // empty page behind.
    if (!fits && y_ > bodyTop_ + kFitTolerance)
        newPage();
}

void Renderer::place(const BandRef& ref, double keepWithMm)
{
    // keepWithMm reserves room for what must follow. With 10 mm left, a group header of 8 mm
    // before a detail of 5 mm moves to the next page rather than standing alone at the foot.
    makeRoom(ref.band->heightMm + keepWithMm);
    emitBand(ref);
}

QVariantList Renderer::keyOf(int level, const QVariantList& row) const
{
    QVariantList key;
    for (int index : groupKeyIndexes_[level])
        key.append(index < row.size() ? row.at(index) : QVariant());
    return key;
}

void Renderer::openGroupsFrom(int level)
{
    const double keep = detail_ ? detail_->band->heightMm : 0;
    for (int l = level; l < int(groupHeaders_.size()); ++l) {
        groupSums_[l].reset();
        // Set before placing: should this header cause a page break, only the groups outside it
        // are repeated at the top, and the header itself follows once.
        openLevels_ = l;
        if (groupHeaders_[l])
            place(*groupHeaders_[l], keep);
    }
    openLevels_ = int(groupHeaders_.size());
}

void Renderer::closeGroupsFrom(int level)
{
    // Innermost first. Level l still counts as open while its footer is placed, so a page break at
    // that point repeats the header the footer belongs to.
    for (int l = int(groupFooters_.size()) - 1; l >= level; --l) {
        openLevels_ = l + 1;
        if (groupFooters_[l])
            place(*groupFooters_[l]);
    }
    openLevels_ = level;
}

void Renderer::addRow(const QVariantList& values)
{
    if (finished_)
        throw std::logic_error("report: row added after finish");
    QVariantList row = values;
    // A short row is filled with invalid values, so that summing can index every field of
    // current_.
    while (row.size() < layout_.fields.size())
        row.append(QVariant());

    if (!started_) {
        started_ = true;
        startPage();
    }

    // The outermost changed key decides. From (North, 7) to (North, 9) only level 1 breaks; from
    // (North, 7) to (South, 7) level 0 breaks, and level 1 closes with it although its own key is
    // the same.
    int breakLevel = -1;
    if (haveRow_) {
        for (int l = 0; l < int(groupKeyIndexes_.size()); ++l)
            if (keyOf(l, row) != keyOf(l, current_)) {
                breakLevel = l;
                break;
            }
        // Runs while current_ and the group totals still belong to the previous row, which is what
        // the footers have to show.
        if (breakLevel >= 0)
            closeGroupsFrom(breakLevel);
    } else {
        // The first row has nothing to close and opens every level.
        breakLevel = 0;
    }

    current_ = std::move(row);
    haveRow_ = true;
    ++rowNumber_;
    if (breakLevel >= 0)
        openGroupsFrom(breakLevel);

    // Room first: the row's amounts belong to the page it lands on.
    if (detail_)
        makeRoom(detail_->band->heightMm);

    const auto& rules = layout_.amounts;
    for (std::size_t slot = 0; slot < summedFields_.size(); ++slot) {
        const QVariant& v = current_.at(summedFields_[slot]);
        const qint64 units = rules.units ? rules.units(v) : v.toLongLong();
        reportSums_.units[slot] += units;
        pageSums_.units[slot] += units;
        // The row counts in each group level at once, as it lies inside all of them.
        for (Sums& sums : groupSums_)
            sums.units[slot] += units;
    }
    ++reportSums_.rows;
    ++pageSums_.rows;
    for (Sums& sums : groupSums_)
        ++sums.rows;

    if (detail_) {
        // Printed after the totals are updated, so a running total in the detail band includes its
        // own row.
        emitBand(*detail_);
        // The break is only noted, so a last row does not by itself leave an empty page at the
        // end.
        if (detail_->band->newPageAfter)
            breakPending_ = true;
    }
}

void Renderer::addRecord(const QSqlRecord& record)
{
    QVariantList row;
    row.reserve(layout_.fields.size());
    // Values are taken by name in the layout's order, so the query may order its columns freely;
    // columns the layout does not list are ignored.
    for (const QString& name : layout_.fields)
        row.append(record.value(name));
    addRow(row);
}

PageModel Renderer::finish()
{
    if (finished_)
        throw std::logic_error("report: finished twice");
    // A report without rows still gets one page with its headers, summary and footer.
    if (!started_) {
        started_ = true;
        startPage();
    }
    if (haveRow_)
        closeGroupsFrom(0);
    // A pending break of a page-per-row form is not taken here: the last form's page is the
    // last page unless a summary follows.
    if (summary_)
        place(*summary_);
    closePage(true);
    // The last page goes to the sink like the others, so a streamed report returns a model without
    // pages.
    handOver();
    finished_ = true;

    const QString count = QString::number(model_.pages.size());
    for (const DeferredText& d : deferred_) {
        if (d.page >= model_.pages.size())
            continue;
        model_.pages[d.page].items[d.item].text.replace(QLatin1String("%2"), count);
    }
    // Moves the model out, leaving the renderer spent; finished_ makes further addRow() and
    // finish() calls throw.
    return std::move(model_);
}

PageModel Renderer::render(const Layout& layout, const QList<QVariantList>& rows)
{
    // The plain way for rows already in memory: no sink is set, so every page stays in the
    // returned model.
    Renderer renderer(layout);
    for (const QVariantList& row : rows)
        renderer.addRow(row);
    return renderer.finish();
}

} // namespace report
