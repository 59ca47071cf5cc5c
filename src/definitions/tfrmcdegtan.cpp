/*
 * Shows the street values of one neighbourhood and one year, and keeps what the clerk changes in
 * edits_ until it is saved. A change of neighbourhood or year runs readValues(), which reads the
 * rows and lays the held edits over them; values_ and read_ run parallel to the grid's rows.
 * Typing goes through valueEdited() and deleting through deleteValue(), both touching edits_ only,
 * while save() and createYear() write it inside a transaction. filling_ is raised while code fills
 * the widgets, so that their signals are not taken for the clerk's work.
 */
#include "definitions/tfrmcdegtan.h"
#include "platform/progress/progress_window.h"

#include "common/turkish_text.h"
#include "definitions/pending_work.h"
#include "definitions/reference_table.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "office/tfrmylgir.h"
#include "shell/undm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace definitions {

namespace {

// The only column whose cells are made editable; the itemChanged handler ignores the others.
constexpr int kValueColumn = 2;

} // namespace

TFRMCDEGTAN::TFRMCDEGTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMCDEGTAN");
    setWindowTitle(QStringLiteral("CADDE/SOKAK M2 DEĞERLERİ"));
    setScreenRight(kStreetsRightCode);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("CADDE/SOKAK ARSA M2 BİRİM DEĞERLERİ"), this));
    auto* panes = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    EdMahalleAra = new QLineEdit(this);
    EdMahalleAra->setPlaceholderText(QStringLiteral("Mahalle Adı"));
    MahalleGrid = makeStreetGrid(this, {QStringLiteral("Kod"), QStringLiteral("MAHALLE ADI")});
    MahalleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(EdMahalleAra);
    left->addWidget(MahalleGrid);
    panes->addLayout(left, 3);

    YilListe = new QListWidget(this);
    YilListe->setContextMenuPolicy(Qt::ActionsContextMenu);
    YilOlustur = new QAction(QStringLiteral("Yıl Oluştur"), YilListe);
    YilListe->addAction(YilOlustur);
    YilListe->setMaximumWidth(90);
    panes->addWidget(YilListe);

    auto* right = new QVBoxLayout;
    LbMahalle = new QLabel(this);
    EdCaddeAra = new QLineEdit(this);
    EdCaddeAra->setPlaceholderText(QStringLiteral("Cadde / Sokak Adı"));
    DegerGrid = makeStreetGrid(this, {QStringLiteral("Kod"), QStringLiteral("CADDE / SOKAK ADI"),
                                      QStringLiteral("M2 Birim D.")});
    DegerGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    CaddeSil = new QAction(QStringLiteral("Cadde Sil"), DegerGrid);
    DegerGrid->addAction(CaddeSil);
    right->addWidget(LbMahalle);
    right->addWidget(EdCaddeAra);
    right->addWidget(DegerGrid);
    panes->addLayout(right, 5);
    layout->addLayout(panes, 1);

    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { guarded([this] { save(); }); },
                {kStreetsRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { guarded([this] { cancel(); }); });
    connect(YilOlustur, &QAction::triggered, this, [this] { guarded([this] { createYear(); }); });
    connect(CaddeSil, &QAction::triggered, this, [this] { guarded([this] { deleteValue(); }); });

    // currentCellChanged also fires when only the column moves; comparing the rows avoids reading
    // the same neighbourhood again.
    connect(MahalleGrid, &QTableWidget::currentCellChanged, this, [this](int current, int, int previous) {
        if (filling_ || current == previous) return;
        guarded([this] { readValues(); });
    });
    connect(YilListe, &QListWidget::currentRowChanged, this, [this] {
        if (filling_) return;
        guarded([this] { readValues(); });
    });
    connect(DegerGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != kValueColumn) return;
        valueEdited(item->row());
    });
    connect(EdMahalleAra, &QLineEdit::textChanged, this, [this](const QString& text) { searchNeighbourhood(text); });
    connect(EdCaddeAra, &QLineEdit::textChanged, this, [this](const QString& text) { searchStreet(text); });

    // When the registry has no such screen the answer is empty, which createYear() treats like a
    // clerk who gave up.
    askYear = [](const QString& preset) -> std::optional<QString> {
        auto* w = shell::ScreenRegistry::instance().screenAs<shell::TFRMYLGIR>("TFRMYLGIR");
        if (!w) return std::nullopt;
        return w->askYear(preset);
    };
}

void TFRMCDEGTAN::guarded(const std::function<void()>& step)
{
    shell::runGuarded(step, mainConnectionOrNull(dm_));
}

void TFRMCDEGTAN::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    guarded([this] { activate(); });
}

void TFRMCDEGTAN::hideEvent(QHideEvent* event)
{
    // Closed other than by its own buttons: what was typed is given up, as by its cancel.
    edits_.clear();
    ZForm::hideEvent(event);
}

TFRMCDEGTAN::~TFRMCDEGTAN() = default;

// Year "2024", neighbourhood 1 and street 23 give "2024|1|23". Without the bars, neighbourhood 12
// with street 3 would give the same key and one edit would overwrite the other.
QString TFRMCDEGTAN::editKey(const QString& year, int MKOD, int CKOD)
{
    return QStringLiteral("%1|%2|%3").arg(year).arg(MKOD).arg(CKOD);
}

// Starts the screen afresh, dropping whatever edits are held. They must go before readValues(),
// which would otherwise lay them over the new rows. filling_ spans both lists, so that selecting
// their first entries does not read the values too early; one read follows when both selections
// stand.
void TFRMCDEGTAN::activate()
{
    edits_.clear();
    db::Connection& connection = dm_.main();
    filling_ = true;
    neighbourhoods_ = neighbourhoods(connection);
    MahalleGrid->setRowCount(int(neighbourhoods_.size()));
    for (int r = 0; r < neighbourhoods_.size(); ++r) {
        setGridCell(MahalleGrid, r, 0, QString::number(neighbourhoods_[r].MKOD), false);
        setGridCell(MahalleGrid, r, 1, neighbourhoods_[r].MAHALLE, false);
    }
    if (!neighbourhoods_.isEmpty()) MahalleGrid->setCurrentCell(0, 1);
    YilListe->clear();
    YilListe->addItems(valueYears(connection));
    if (YilListe->count() > 0) YilListe->setCurrentRow(0);
    EdMahalleAra->clear();
    EdCaddeAra->clear();
    filling_ = false;
    readValues();
    HAKVER();
}

void TFRMCDEGTAN::HAKVER()
{
    shell::applyRights(settings_, kStreetsRightCode,
                       {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
    // Without logins the two pop-up actions keep the enabled state they already have.
    if (settings_.loginsOn()) {
        YilOlustur->setEnabled(shell::isAllowed(settings_, kStreetsRightCode, shell::Right::Add));
        CaddeSil->setEnabled(shell::isAllowed(settings_, kStreetsRightCode, shell::Right::Delete));
    }
}

QString TFRMCDEGTAN::currentYear() const
{
    const QListWidgetItem* item = YilListe->currentItem();
    return item ? item->text() : QString();
}

int TFRMCDEGTAN::currentNeighbourhoodCode() const
{
    const int row = MahalleGrid->currentRow();
    return row >= 0 && row < neighbourhoods_.size() ? neighbourhoods_[row].MKOD : 0;
}

void TFRMCDEGTAN::selectNeighbourhood(int row)
{
    if (row >= 0 && row < MahalleGrid->rowCount()) MahalleGrid->setCurrentCell(row, 1);
}

void TFRMCDEGTAN::selectYear(int row)
{
    if (row >= 0 && row < YilListe->count()) YilListe->setCurrentRow(row);
}

void TFRMCDEGTAN::selectValue(int row)
{
    if (row >= 0 && row < DegerGrid->rowCount()) DegerGrid->setCurrentCell(row, kValueColumn);
}

void TFRMCDEGTAN::readValues()
{
    const int row = MahalleGrid->currentRow();
    LbMahalle->setText(row >= 0 && row < neighbourhoods_.size() ? neighbourhoods_[row].MAHALLE : QString());
    const QString year = currentYear();
    // Without a year there is nothing to ask the database for, and the grid is simply emptied.
    const QList<YearValueRow> stored =
        year.isEmpty() ? QList<YearValueRow>() : yearValues(dm_.main(), year, currentNeighbourhoodCode());
    // The rows as the database holds them, with the corrections and deletes held here.
    values_.clear();
    read_.clear();
    for (YearValueRow v : stored) {
        const Money read = v.DEGER;
        const auto edit = edits_.constFind(editKey(v.YIL, v.MKOD, v.CKOD));
        if (edit != edits_.constEnd()) {
            // An edit without a value is a held delete: the row is skipped in values_ and read_
            // alike, which keeps their indexes in step with the grid.
            if (!edit->DEGER) continue;
            v.DEGER = *edit->DEGER;
        }
        values_ << v;
        // For an edited row the value read when the edit was made is kept, not the one just read.
        // If 100 was read and 120 typed, and the database now holds 110, the grid shows 120 and
        // read_ stays 100, so a further correction still carries the value the clerk started from.
        read_ << (edit != edits_.constEnd() ? edit->read : read);
    }
    filling_ = true;
    DegerGrid->setRowCount(int(values_.size()));
    for (int r = 0; r < values_.size(); ++r) {
        setGridCell(DegerGrid, r, 0, QString::number(values_[r].CKOD), false);
        setGridCell(DegerGrid, r, 1, values_[r].CADI, false);
        setGridCell(DegerGrid, r, kValueColumn, values_[r].DEGER.toDisplay(), true);
    }
    if (!values_.isEmpty()) DegerGrid->setCurrentCell(0, kValueColumn);
    filling_ = false;
}

// Takes the typed text into values_ and edits_. Text that cannot be read as a value changes
// neither, and the cell goes back to the last good value.
void TFRMCDEGTAN::valueEdited(int row)
{
    if (row < 0 || row >= values_.size()) return;
    QTableWidgetItem* item = DegerGrid->item(row, kValueColumn);
    const std::optional<Money> typed = typedSquareMetreValue(item->text());
    if (typed) {
        YearValueRow& v = values_[row];
        v.DEGER = *typed;
        const QString key = editKey(v.YIL, v.MKOD, v.CKOD);
        // Typing the original value again withdraws the edit: with 100 read, 150 is held as an
        // edit and a later 100 removes it, so nothing is written for that row.
        if (*typed == read_[row]) edits_.remove(key);
        else edits_.insert(key, YearValueEdit{v.YIL, v.MKOD, v.CKOD, read_[row], *typed});
    }
    // Writing the formatted text back fires itemChanged again; without the flag this method would
    // call itself.
    filling_ = true;
    item->setText(values_[row].DEGER.toDisplay());
    filling_ = false;
}

bool TFRMCDEGTAN::writeEdits()
{
    if (saveYearValueEdits(dm_.main(), edits_.values())) return true;
    return false;
}

// Call it after the rollback: the warning waits for the clerk, and no transaction should stay open
// meanwhile. activate() then drops all held edits, not just the one that clashed.
void TFRMCDEGTAN::changedMeanwhile()
{
    shell::showWarning(kChangedMeanwhileMessage);
    activate();
}

void TFRMCDEGTAN::save()
{
    // With nothing held no transaction is opened, and the window still closes as saved.
    if (!edits_.isEmpty()) {
        db::Transaction unit(dm_.main());
        if (!writeEdits()) {
            unit.rollback();
            changedMeanwhile();
            return;
        }
        unit.commit();
        // Cleared only once the commit is through; if writing or committing throws, the edits are
        // still held and the window stays open.
        edits_.clear();
    }
    closeFromButton(true);
}

void TFRMCDEGTAN::cancel()
{
    edits_.clear();
    closeFromButton(false);
}

void TFRMCDEGTAN::createYear()
{
    // This method is public and can be called without the menu, so the right expressed by the
    // action's state is checked here too.
    if (!YilOlustur->isEnabled()) return;
    const std::optional<QString> entered = askYear ? askYear(currentYear()) : std::nullopt;
    if (!entered) return;
    bool ok = false;
    // Only the first four characters count: "2024/1" gives 2024, while "abc" ends the command
    // without a message.
    const int year = entered->left(4).toInt(&ok);
    if (!ok) return;
    // The corrections held go into the same unit as the new year's rows.
    db::Transaction unit(dm_.main());
    if (!writeEdits()) {
        unit.rollback();
        changedMeanwhile();
        return;
    }
    YearCreationResult result;
    {
        // The progress window holds the window's input, its close among it, until it is gone.
        progress::ProgressWindow progress(QStringLiteral("Yıl oluşturuluyor..."), this);
        result = createYearValues(dm_.main(), year, settings_.DeclarationPeriodStartYear, progress.report());
    }
    // The rollback also takes back the corrections written above, but edits_ is untouched, so they
    // remain pending on the screen.
    if (result.status != YearCreation::Created) {
        unit.rollback();
        shell::showWarning(yearCreationMessage(result));
        return;
    }
    unit.commit();
    // The window stays open on the year it made, read anew: the clerk sees its values (it closed,
    // and the year had to be looked up by opening the window again).
    activate();
    // If the list has no such year, value(0) is null, row() gives -1 and selectYear() ignores it,
    // leaving the first year selected.
    selectYear(YilListe->row(YilListe->findItems(QString::number(year), Qt::MatchExactly).value(0)));
}

// Nothing is deleted in the database here: an edit with an empty value is held, replacing any
// correction of the same row, and readValues() then leaves the row out.
void TFRMCDEGTAN::deleteValue()
{
    if (!CaddeSil->isEnabled()) return;
    const int row = DegerGrid->currentRow();
    if (row < 0 || row >= values_.size()) return;
    if (!shell::askYesNo(kStreetDeleteQuestion)) return;
    const YearValueRow gone = values_[row];
    edits_.insert(editKey(gone.YIL, gone.MKOD, gone.CKOD), YearValueEdit{gone.YIL, gone.MKOD, gone.CKOD, read_[row], {}});
    readValues();
    // Keeps the selection near the deleted row. Deleting row 4 of five leaves four rows and
    // selects min(4, 3) = 3; deleting the only row gives -1, which selectValue() ignores.
    selectValue(std::min(row, int(values_.size()) - 1));
}

// Jumps to the first name that begins with the text, both sides raised by turkishUpper() so that
// case does not matter. Empty text is turned away first because every name starts with it.
// Selecting another row reads that neighbourhood's values.
void TFRMCDEGTAN::searchNeighbourhood(const QString& text)
{
    if (text.isEmpty()) return;
    for (int r = 0; r < neighbourhoods_.size(); ++r) {
        if (turkishUpper(neighbourhoods_[r].MAHALLE).startsWith(turkishUpper(text))) {
            selectNeighbourhood(r);
            return;
        }
    }
}

// Searches values_, so only the streets now shown are found, without those held as deleted.
void TFRMCDEGTAN::searchStreet(const QString& text)
{
    if (text.isEmpty()) return;
    for (int r = 0; r < values_.size(); ++r) {
        if (turkishUpper(values_[r].CADI).startsWith(turkishUpper(text))) {
            selectValue(r);
            return;
        }
    }
}

} // namespace definitions
