/*
 * Fills a paged list of debtors and handles the number fields that narrow it. A selection takes a
 * snapshot, has the caller's factory build a pager on its connection and loads the first page with
 * rows; later pages are appended as the view scrolls. The field helpers turn Enter or a lost focus
 * into calls of the take and select functions the window supplies, and runHolderWork turns
 * failures of such work into messages. The pager depends on the snapshot's connection, so it is
 * dropped before the snapshot is replaced or released.
 */
#include "debts/holder_list_panels.h"

#include "common/typed_amount.h"

#include "platform/db/db_error.h"
#include "platform/report/page_painter.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/scripted_messages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

// The whole change sits between beginResetModel and endResetModel. Every way out, the rethrow
// included, has to end the reset, or attached views would stay waiting in it.
void HolderListModel::select(db::Connection& desk, const PagerMaker& makePager)
{
    beginResetModel();
    rows_.clear();
    failed_ = false;
    // The old pager reads on the snapshot's connection, which a new snapshot may replace.
    pager_.reset();
    try {
        pager_ = makePager(snapshot_.take(desk));
        while (rows_.isEmpty() && !pager_->atEnd()) rows_ = pager_->next();
    } catch (...) {
        // Reached whether the snapshot, the pager or a page read failed. With the pager gone
        // complete() is true, so the view does not ask for more, and the bare throw hands the
        // original exception to the caller.
        rows_.clear();
        pager_.reset();
        snapshot_.release();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Leaves the model as it was before its first selection: without a pager complete() is true and
// nothing more is fetched.
void HolderListModel::clear()
{
    beginResetModel();
    rows_.clear();
    pager_.reset();
    snapshot_.release();
    failed_ = false;
    endResetModel();
}

void HolderListModel::fetchMore(const QModelIndex& parent)
{
    // Also protects the dereference below: canFetchMore is false without a pager, without a
    // snapshot connection and after a failed page.
    if (!canFetchMore(parent)) return;
    QList<NoticeListRow> more;
    // The view asks from its scrolling, outside any command: a failing page is shown like the
    // failure of a command, and the list keeps what it has, not read to its end.
    if (!shell::runGuarded([&] { more = pager_->next(); }, snapshot_.connection())) {
        // Without this flag the view would ask again at the next scroll and show the same failure
        // over and over.
        failed_ = true;
        return;
    }
    // An empty page would announce a range ending before it starts, such as rows 40 to 39.
    if (more.isEmpty()) return;
    // Both ends are inclusive and must be announced before the rows are added: 40 rows held and 20
    // more give 40 to 59.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_ += more;
    endInsertRows();
}

QVariant HolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const NoticeListRow& r = rows_.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 4) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0: return r.MUKNO;
    case 1: return r.BILGI;
    case 2: return r.BABA;
    case 3: return r.MESLEK;
    case 4: return r.TUT.toDisplay();
    }
    return {};
}

QVariant HolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList captions = {QStringLiteral("Mükellef.No"), QStringLiteral("Adı Ve Soyadı"),
                                         QStringLiteral("Baba Adı"), QStringLiteral("Mesleği"),
                                         QStringLiteral("Borç Tutarı")};
    // The captions must keep the column order of data(). value() yields an empty string for a
    // section beyond the list, where at() would fail.
    return captions.value(section);
}

// The null test comes first because fields not yet created are null themselves and would match a
// null object.
bool HolderRangeFields::holds(const QObject* object) const
{
    return object && (object == upperAmount || object == lowerAmount || object == first || object == last);
}

// The model is set before the column width, since the header has no columns to size until then.
// The window owns the box and the grid through their parents; the view does not take ownership of
// the model.
QTableView* addHolderList(QWidget* window, QVBoxLayout* layout, HolderListModel* model)
{
    auto* listBox = new QGroupBox(QStringLiteral("MÜKELLEF BORÇ LİSTESİ"), window);
    auto* lv = new QVBoxLayout(listBox);
    auto* grid = new QTableView(listBox);
    grid->setModel(model);
    shell::setUpListGrid(grid);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setColumnWidth(1, 260);
    lv->addWidget(grid);
    layout->addWidget(listBox, 1);
    return grid;
}

QLineEdit* holderNumberField(QWidget* parent, QObject* filter)
{
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setMaximumWidth(110);
    // The validator accepts at most twelve digits, and also an empty field, so readers of the text
    // must handle that case.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), e));
    e->installEventFilter(filter);
    return e;
}

QString holderFieldText(const QLineEdit* field) { return field->text(); }

QLineEdit* holderAmountField(QWidget* parent, QObject* filter)
{
    QLineEdit* e = holderNumberField(parent, filter);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,16}")), e));
    return e;
}

// With 500 in force, "1.250" returns 1250 lira, while an empty field returns 500 silently and an
// unreadable one returns 500 after a warning. The field's text stays as typed.
Money holderAmount(const QLineEdit* field, const Money& previous)
{
    const QString t = field->text().trimmed();
    if (t.isEmpty()) return previous;
    // Whole lira, up to twelve digits, typed the Turkish way ("1.250").
    static const TypedAmountRule rule{0, false, Money::fromUnits(999'999'999'999 * Money::kUnitsPerLira)};
    const TypedAmount typed = readTypedAmount(t, rule);
    if (!typed) {
        shell::showWarning(typed.message(QStringLiteral("DİKKAT! Borç tutarı hatalı.")));
        return previous;
    }
    return *typed.value;
}

// editingFinished also fires when holderFieldKey moves the focus on, so an Enter that goes to the
// next field selects through this connection. The connections end with `context`.
void selectOnLeavingFields(const HolderRangeFields& f, QObject* context, const std::function<void()>& takeAndSelect)
{
    for (QLineEdit* e : {f.lowerAmount, f.upperAmount, f.first, f.last})
        QObject::connect(e, &QLineEdit::editingFinished, context, takeAndSelect);
}

bool holderFieldKey(const HolderRangeFields& f, QObject* watched, QEvent* event, const std::function<void()>& take,
                    const std::function<void()>& select)
{
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Runs before any selection below, so select() works with the numbers just typed. It runs for
    // Enter on other watched objects too, though their key is not consumed.
    take();
    QLineEdit* next = nullptr;
    bool run = false;
    // A field still holding its initial "0" counts as unset. Enter on the upper amount selects
    // when the lower holds "100", and moves the focus there when it holds "0".
    const auto set = [](QLineEdit* e) { return !e->text().isEmpty() && e->text() != QLatin1String("0"); };
    if (watched == f.lowerAmount) {
        next = f.upperAmount;
    } else if (watched == f.first) {
        next = f.last;
    } else if (watched == f.upperAmount) {
        run = set(f.lowerAmount);
        if (!run) next = f.lowerAmount;
    } else if (watched == f.last) {
        run = set(f.first);
        if (!run) next = f.first;
    }
    if (run) select();
    if (next) next->setFocus();
    // True keeps Enter from reaching the line edit; for any other object the event continues on
    // its normal way.
    return f.holds(watched);
}

// The specific handlers stand before std::exception, which would otherwise catch those of them
// derived from it and lose their own wording. An exception outside these types passes through to
// the caller.
void runHolderWork(const std::function<void()>& work)
{
    try {
        work();
    } catch (const shell::ScriptedMessages::Unanswered&) {
        throw;
    } catch (const db::DbError& e) {
        shell::showDatabaseError(e);
    } catch (const report::ReportError& e) {
        shell::showUnexpectedError(e.message());
    } catch (const std::exception& e) {
        shell::showUnexpectedError(QString::fromUtf8(e.what()));
    }
}

} // namespace debts
