/*
 * Builds and runs a window with a grid of declarations above two detail panels, all shaped by the
 * Layout it is given. Labels in the panels are registered in values_ under their value names, and
 * showDetail fills each one by passing its name to declarationDetailText. Activation reads the
 * rows afresh, selects the first and refreshes the detail; later row changes in the grid refresh
 * only the detail. Changing a row ends in a new activation, and so does deleting one unless an
 * accrual voucher blocks it. Grid row numbers double as indexes into rows_, so the two must be
 * refilled together.
 */
#include "declarations/declaration_row_list_window.h"

#include "declarations/declaration_row_edit.h"
#include "declarations/declaration_row_editor.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace declarations {

namespace {

// Fifteen significant digits hide the binary tail of a double, so 0.1 + 0.2 shows as "0,3", and
// 'g' drops trailing zeros, so 12.50 shows as "12,5".
QString plain(double v) { return QString::number(v, 'g', 15).replace('.', ','); }
// An invalid date, such as one from a null column, shows as empty text.
QString date(const QDate& d) { return d.isValid() ? d.toString("dd.MM.yyyy") : QString(); }

} // namespace

// Looks the name up first among the values that need their own formatting, then among the plain
// money columns. A name found in neither table gives empty text, so a misspelt name in a layout
// shows as a blank label and raises no error.
QString declarationDetailText(const DeclarationListDetail& d, const QString& name)
{
    const DeclarationRow& r = d.row;
    // Built once, on the first call. The functions capture nothing and take the detail as an
    // argument, because the table outlives the detail of that call.
    static const QHash<QString, std::function<QString(const DeclarationListDetail&)>> texts = {
        {"BHARNO", [](const DeclarationListDetail& d) { return QString::number(d.row.BHARNO); }},
        {"YUZOLC", [](const DeclarationListDetail& d) { return plain(d.row.YUZOLC); }},
        {"BNARPAY1", [](const DeclarationListDetail& d) { return QString::number(d.row.BNARPAY1); }},
        {"BNARPAY2", [](const DeclarationListDetail& d) { return QString::number(d.row.BNARPAY2); }},
        {"ARM2", [](const DeclarationListDetail& d) { return plain(d.row.ARM2); }},
        {"HESM2", [](const DeclarationListDetail& d) { return plain(d.row.HESM2); }},
        {"HBYUZ", [](const DeclarationListDetail& d) { return plain(d.row.HBYUZ); }},
        {"BYUZ", [](const DeclarationListDetail& d) { return plain(d.row.BYUZ); }},
        {"ITUR", [](const DeclarationListDetail& d) { return d.ITUR; }},
        {"ISINIF", [](const DeclarationListDetail& d) { return d.ISINIF; }},
        {"KULSEK", [](const DeclarationListDetail& d) { return d.KULSEK; }},
        {"ACINS", [](const DeclarationListDetail& d) { return d.ACINS; }},
        {"KISIT", [](const DeclarationListDetail& d) { return declarationCodeWord("KISIT", d.row.KISIT); }},
        {"MUAF", [](const DeclarationListDetail& d) { return declarationCodeWord("MUAF", d.row.MUAF); }},
        {"KAL", [](const DeclarationListDetail& d) { return declarationCodeWord("KAL", d.row.KAL); }},
        {"ASAN", [](const DeclarationListDetail& d) { return declarationCodeWord("ASAN", d.row.ASAN); }},
        {"KBASYIL", [](const DeclarationListDetail& d) { return d.row.KBASYIL; }},
        {"KSUR", [](const DeclarationListDetail& d) { return QString::number(d.row.KSUR); }},
        {"KISTOR", [](const DeclarationListDetail& d) { return plain(d.row.KISTOR); }},
        {"MBASYIL", [](const DeclarationListDetail& d) { return d.row.MBASYIL; }},
        {"MSUR", [](const DeclarationListDetail& d) { return QString::number(d.row.MSUR); }},
        {"IBITTAR", [](const DeclarationListDetail& d) { return date(d.row.IBITTAR); }},
        {"IKTAR", [](const DeclarationListDetail& d) { return date(d.row.IKTAR); }},
        {"HISNIS1", [](const DeclarationListDetail& d) { return QString::number(d.row.HISNIS1); }},
        {"HISNIS2", [](const DeclarationListDetail& d) { return QString::number(d.row.HISNIS2); }},
        {"YIL", [](const DeclarationListDetail& d) { return QString::number(d.row.YIL); }},
        {"BYASI", [](const DeclarationListDetail& d) { return QString::number(d.row.BYASI); }},
        {"ORAN", [](const DeclarationListDetail& d) { return d.row.ORAN.toPlain(2).replace('.', ','); }},
        {"YDOR", [](const DeclarationListDetail& d) { return d.row.YDOR.toPlain(2).replace('.', ','); }},
        {"MALIYET", [](const DeclarationListDetail& d) { return listMALIYET(d.row).toDisplay(); }},
    };
    if (const auto it = texts.constFind(name); it != texts.constEnd()) return (*it)(d);
    // Money columns share one format, so a pointer to the member is enough; a new one needs only
    // an entry here.
    static const QHash<QString, Money DeclarationRow::*> amounts = {
        {"ARBIRDEG", &DeclarationRow::ARBIRDEG}, {"INSBIRDEG", &DeclarationRow::INSBIRDEG},
        {"ARSADEG", &DeclarationRow::ARSADEG},   {"INSMAL", &DeclarationRow::INSMAL},
        {"KALFARK", &DeclarationRow::KALFARK},   {"ASPAY", &DeclarationRow::ASPAY},
        {"ASFARK", &DeclarationRow::ASFARK},     {"MUAFTUT", &DeclarationRow::MUAFTUT},
        {"KISTUT", &DeclarationRow::KISTUT},     {"THKTUT", &DeclarationRow::THKTUT},
        {"OVMAT", &DeclarationRow::OVMAT},       {"VERMAT", &DeclarationRow::VERMAT},
        {"BEYAN", &DeclarationRow::BEYAN},       {"ASGARI", &DeclarationRow::ASGARI},
    };
    if (const auto it = amounts.constFind(name); it != amounts.constEnd()) return (r.*(*it)).toDisplay();
    return {};
}

QList<DeclarationRowListWindow::DetailLine> DeclarationRowListWindow::taxPanelOf(const QList<DetailLine>& kindLines,
                                                                                const QList<DetailLine>& reliefLines)
{
    // The order of the lines is the order on screen. The YDOR and VERMAT pair shares one line, as
    // two labels side by side.
    QList<DetailLine> panel{{QStringLiteral(" Vergi Yılı"), {"YIL"}}};
    panel << kindLines;
    panel << DetailLine{QStringLiteral(" Asgari Beyan"), {"ASGARI"}} << DetailLine{QStringLiteral(" Beyan Edilen"), {"BEYAN"}};
    panel << reliefLines;
    panel << DetailLine{QStringLiteral(" Önceki Yıl V.Mat."), {"OVMAT"}}
          << DetailLine{QStringLiteral(" Vergi Matrahı"), {"YDOR", "VERMAT"}}
          << DetailLine{QStringLiteral(" Vergi Oranı"), {"ORAN"}} << DetailLine{QStringLiteral(" Vergi Tutarı"), {"THKTUT"}};
    return panel;
}

// Builds the widgets and binds the commands but reads no rows; that waits for activate, so
// showRows can be called between construction and showing.
DeclarationRowListWindow::DeclarationRowListWindow(shell::TDM& dm, shell::GlobalSettings& settings, Layout layout,
                                                   QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), layout_(std::move(layout))
{
    presentRowScreen(*this, layout_.name, layout_.caption);
    // Replaceable after construction; remove takes the time of the audit record from it.
    clock = [] { return QDateTime::currentDateTime(); };
    resize(1000, 640);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(layout_.band, this));
    QStringList titles;
    // Only buildings get the B.No column, so the other columns sit one place further right for
    // them. activate builds its cells with the same condition and in the same order; change both
    // together.
    if (layout_.kind == PropertyKind::Building) titles << QStringLiteral("B.No");
    titles << QStringLiteral("Mahalle") << QStringLiteral("Cadde") << QStringLiteral("Kapı") << QStringLiteral("Pafta")
           << QStringLiteral("Ada") << QStringLiteral("Parsel") << QStringLiteral("Cilt/Sf.") << QStringLiteral("H.Tür");
    DBGrid1 = new QTableWidget(0, titles.size(), this);
    DBGrid1->setHorizontalHeaderLabels(titles);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    outer->addWidget(DBGrid1, 2);

    auto* panes = new QHBoxLayout;
    // Builds one group box, with captions in column 0 and values in column 1, and adds it to the
    // row of panes. A heading, when given, takes the first line.
    auto panel = [&](const QString& caption, const QString& heading, const QList<DetailLine>& lines) {
        auto* box = new QGroupBox(caption, this);
        auto* grid = new QGridLayout(box);
        int line = 0;
        if (!heading.isEmpty()) {
            grid->addWidget(new QLabel(heading, box), line, 0);
            if (layout_.kind == PropertyKind::Building) {
                auto* corner = new QLabel(box);
                // For buildings the row number stands beside the heading. It is registered like
                // the other values, so showDetail fills it without a special case.
                values_.insert(QStringLiteral("BHARNO"), corner);
                grid->addWidget(corner, line, 1);
            }
            ++line;
        }
        for (const DetailLine& l : lines) {
            grid->addWidget(new QLabel(l.label, box), line, 0);
            auto* cells = new QHBoxLayout;
            for (const QString& name : l.values) {
                auto* value = new QLabel(box);
                value->setMinimumWidth(60);
                // insert replaces an earlier entry, so a name used on two lines would leave the
                // first label blank for good.
                values_.insert(name, value);
                cells->addWidget(value);
            }
            grid->addLayout(cells, line++, 1);
        }
        // The panel is recognised by its caption, so this text must stay equal to the one passed
        // for the tax panel below. The two labels are not put in values_, and showDetail therefore
        // does not touch them.
        if (layout_.hiddenReliefLine && caption == QLatin1String("VERGİ BEYAN BİLGİLERİ")) {
            auto* l = new QLabel(QStringLiteral(" İstisnaTutarı"), box);
            auto* v = new QLabel(box);
            l->hide();
            v->hide();
            grid->addWidget(l, line, 0);
            grid->addWidget(v, line, 1);
        }
        panes->addWidget(box);
    };
    panel(QStringLiteral("VERGİLENDİRMEYE İLİŞKİN BİLGİLER"), layout_.heading, layout_.propertyPanel);
    panel(QStringLiteral("VERGİ BEYAN BİLGİLERİ"), {}, layout_.taxPanel);
    outer->addLayout(panes, 3);

    // buttonRow gets the addresses of the button members; the hide and bindCommand calls below use
    // those pointers, so they must come after it.
    outer->addLayout(shell::buttonRow(this, {{&BtnYeni, QStringLiteral("F2-Yeni Kayıt")},
                                             {&BitBtn3, QStringLiteral("F4-Değiş")},
                                             {&BitBtn4, QStringLiteral("F10-Sil")},
                                             {&BtnCikis, QStringLiteral("ESC-Çıkış")}}));
    BtnYeni->hide();

    bindCommand(shell::Command::Change, BitBtn3, [this] { change(); });
    bindCommand(shell::Command::Delete, BitBtn4, [this] { remove(); }, {kDeclarationRowRight, shell::Right::Delete});
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // The signal also comes when only the column changes; comparing the rows avoids reading the
    // same detail from the database again.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) showDetail();
    });

    // The kind is captured by value, so the default editor does not depend on the window's layout.
    openEditor = [kind = layout_.kind](qint64 MUKNO, qint64 BHARNO) { editDeclarationRow(kind, {MUKNO, BHARNO}); };
}

void DeclarationRowListWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Each showing reads the rows again, so a window that is hidden and shown once more picks up
    // what showRows set meanwhile.
    activate();
}

void DeclarationRowListWindow::activate()
{
    // The old rows are dropped here while the grid still shows them; nothing may use the grid's
    // current row as an index until the refill below is done.
    rows_ = declarationListRows(dm_.main(), layout_.kind, rowsAsked_.MUKNO, rowsAsked_.year);
    const bool building = layout_.kind == PropertyKind::Building;
    // Without the block, resizing the grid and moving the current cell could each start a detail
    // read in the middle of the refill. showDetail is called once afterwards instead, which also
    // clears the panels when there are no rows.
    DBGrid1->blockSignals(true);
    DBGrid1->clearContents();
    DBGrid1->setRowCount(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const DeclarationListRow& r = rows_[i];
        QStringList cells;
        if (building) cells << QString::number(r.BHARNO);
        cells << r.MAHALLE << r.CADDE << r.KAPI << r.PAFTA << r.ADA << r.PARSEL << r.CILTSAY << r.HESTUR;
        for (int c = 0; c < cells.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // The selection returns to the first row on every refill, whichever row was current before.
    if (!rows_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    DBGrid1->blockSignals(false);
    showDetail();
    shell::applyRights(settings_, kDeclarationRowRight, {{BitBtn4, shell::Right::Delete}});
}

void DeclarationRowListWindow::selectRow(int row)
{
    // An index outside the list is ignored and the current row stays.
    if (row >= 0 && row < rows_.size()) DBGrid1->setCurrentCell(row, 0);
}

int DeclarationRowListWindow::currentRow() const
{
    const int row = DBGrid1->currentRow();
    // Returns -1 for an empty grid or no current cell, so callers need to test only for a negative
    // value before indexing rows_.
    return row >= 0 && row < rows_.size() ? row : -1;
}

QString DeclarationRowListWindow::detailText(const QString& name) const
{
    // An unregistered name yields a null pointer from the hash, and so empty text.
    const QLabel* l = values_.value(name);
    return l ? l->text() : QString();
}

QStringList DeclarationRowListWindow::gridTitles() const
{
    QStringList titles;
    for (int c = 0; c < DBGrid1->columnCount(); ++c) titles << DBGrid1->horizontalHeaderItem(c)->text();
    return titles;
}

// Reads the current row's declaration from the database and rewrites every registered label. With
// no current row, or when the declaration has gone since it was listed, all labels are cleared, so
// no figures of an earlier row remain.
void DeclarationRowListWindow::showDetail()
{
    const int row = currentRow();
    const auto detail = row < 0 ? std::nullopt : declarationListDetail(dm_.main(), rows_[row].MUKNO, rows_[row].BHARNO);
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        QString text;
        if (detail) {
            DeclarationListDetail shown = *detail;
            // The year is taken from the listed row, while the other values come from the fresh
            // read.
            shown.row.YIL = rows_[row].YIL;
            text = declarationDetailText(shown, it.key());
        }
        it.value()->setText(text);
    }
}

void DeclarationRowListWindow::change()
{
    const int row = currentRow();
    // With no current row the editor is still opened, with 0 for both numbers.
    const qint64 MUKNO = row < 0 ? 0 : rows_[row].MUKNO;
    const qint64 BHARNO = row < 0 ? 0 : rows_[row].BHARNO;
    if (openEditor) openEditor(MUKNO, BHARNO);
    // The list is read again as soon as openEditor returns, so a replacement for it must return
    // only when the editing is finished; otherwise the changes would not show.
    activate();
}

// Asks first, then leaves the decision to deleteListedDeclaration, which checks the stored row and
// not the listed one.
void DeclarationRowListWindow::remove()
{
    const int row = currentRow();
    if (row < 0) return;
    if (!shell::askYesNo(kRowDeleteQuestion)) return;
    const DeclarationListRow listed = rows_[row];
    switch (deleteListedDeclaration(dm_.main(), settings_, listed.MUKNO, listed.BHARNO, clock())) {
    // Nothing was changed, so the list is not read again and the user stays on the same row. The
    // other two outcomes fall through to activate, which drops the vanished row from the grid.
    case ListDeleteOutcome::Accrued: shell::showWarning(kAccruedRowMessage); return;
    case ListDeleteOutcome::Missing: shell::showWarning(kRowGoneMessage); break;
    case ListDeleteOutcome::Deleted: rowsAsked_.MUKNO = listed.MUKNO; break;
    }
    activate();
}

} // namespace declarations
