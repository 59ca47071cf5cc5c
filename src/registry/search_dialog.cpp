/*
 * Runs the dialogs that search for a person or a taxpayer and hold the numbers of the row picked.
 * Each show resets the state in activate(); after that the criterion, the text and the check boxes
 * are gathered by request(), turned into a statement and handed to the model, which the grid
 * displays. Typing reaches the same search through a pause timer, while filling_ keeps text set by
 * code from starting it. Choosing goes through chooseRow(), which stores the selected numbers and
 * closes the dialog, or warns and leaves it open. Layouts without a list search at the moment of
 * choosing instead.
 */
#include "registry/search_dialog.h"

#include "platform/db/connection.h"
#include "registry/registry_api.h"
#include "registry/search_result_model.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/list_grids.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHideEvent>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace registry {

namespace {

// How long the typing must pause before a live search runs.
constexpr int kTypingPauseMs = 250;
// The fewest rows a page reads, whatever the grid's height.
constexpr int kFewestPageRows = 20;

// Zero stands for a missing number, so it gives an empty cell: a person listed without a taxpayer
// row has MUKNO 0 and shows a blank "Mükellef No".
QString number(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// The titles are more than display text: buildResultGrid() finds the columns to stretch by
// comparing them, so a title changed here must be changed there too.
QList<SearchResultModel::Column> columnsFor(SearchFamily family, SearchLayout layout)
{
    using C = SearchResultModel::Column;
    const C registryNo{QStringLiteral("Sicil No"), [](const SearchRow& r) { return number(r.TEKSICNO); }};
    const C info{QStringLiteral("Sicil Açıklama Bilgisi"), [](const SearchRow& r) { return r.BILGI(); }};
    const C father{QStringLiteral("Baba Adı"), [](const SearchRow& r) { return r.BABA; }};
    const auto national = [](const char* title) {
        return C{QString::fromUtf8(title), [](const SearchRow& r) { return r.TCKNO; }};
    };
    const C taxpayerNo{QStringLiteral("Mükellef No"), [](const SearchRow& r) { return number(r.MUKNO); }};
    if (family == SearchFamily::Person) {
        if (layout == SearchLayout::Full)
            return {registryNo, info, father,
                    C{QStringLiteral("Cinsiyeti"), [](const SearchRow& r) { return r.CINSText(); }},
                    C{QStringLiteral("Faaliyet"), [](const SearchRow& r) { return r.MESLEK; }},
                    national("T.C.Kimlik No")};
        return {registryNo, info, father, national("T.C.Kimlik No")};
    }
    if (layout == SearchLayout::Full)
        return {taxpayerNo, registryNo, info, father,
                C{QStringLiteral("Abone Adresi"), [](const SearchRow& r) { return r.ADR; }}, national("TCK.No")};
    return {taxpayerNo, registryNo, info, father, national("T.C.Kimlik No")};
}

// Persons have one title for all layouts. The final return is reached only by a layout value
// outside the three cases.
QString captionOf(SearchFamily family, SearchLayout layout)
{
    if (family == SearchFamily::Person) return QStringLiteral("SİCİL ARAMA");
    switch (layout) {
    case SearchLayout::Full: return QStringLiteral("MÜKELLEF ARAMA");
    case SearchLayout::Short: return QStringLiteral("MÜKELLEF ARAMA(KISA)");
    case SearchLayout::NoList: return QStringLiteral("MÜKELLEF ARAMA(SORGUSUZ)");
    }
    return {};
}

} // namespace

SearchDialog::SearchDialog(SearchFamily family, SearchLayout layout, shell::TDM& dm, shell::GlobalSettings& settings,
                           QWidget* parent)
    : ZForm(parent), family_(family), layout_(layout), dm_(dm), settings_(settings)
{
    const bool person = family == SearchFamily::Person;
    setWindowTitle(captionOf(family, layout));
    // A search dialog is how every screen asks for a person or a taxpayer: the screen that opens
    // it holds the right of what it does with the pick, so the dialog itself is open to every
    // user (its "F2-Kart Ekle" keeps the add letter of the person records).
    resize(hasList() ? 820 : 520, hasList() ? 520 : 200);
    auto* layoutBox = new QVBoxLayout(this);

    layoutBox->addWidget(buildCriteria());

    auto* textRow = new QHBoxLayout;
    EdAra = new QLineEdit(this);
    textRow->addWidget(EdAra, 1);
    // CbAnlik stays null for persons and in the layout without list, CbEski for persons, so later
    // code tests the pointers before use.
    if (!person) {
        if (hasList()) {
            CbAnlik = new QCheckBox(QStringLiteral("Anlık Sorgu"), this);
            textRow->addWidget(CbAnlik);
        }
        CbEski = new QCheckBox(QStringLiteral("Eski Siciller"), this);
        CbEski->setToolTip(QStringLiteral("Sicil No araması için geçerlidir."));
        textRow->addWidget(CbEski);
    }
    layoutBox->addLayout(textRow);

    // The model exists even when no grid does, because rows() and activate() use it in every
    // layout. Its columns are set before buildResultGrid(), which walks them to set the resize
    // modes.
    model_ = new SearchResultModel(this);
    model_->setColumns(columnsFor(family, layout));
    if (hasList()) {
        Grid = buildResultGrid();
        layoutBox->addWidget(Grid, 1);
    } else if (person) {
        LBilgi = new QLabel(QStringLiteral("Bulmak İçin ENTER Tuşuna Basınız.."), this);
        layoutBox->addWidget(LBilgi);
    }

    auto* buttons = new QHBoxLayout;
    if (person) {
        BtnKartEkle = new QPushButton(QStringLiteral("F2-Kart Ekle"), this);
        buttons->addWidget(BtnKartEkle);
    }
    buttons->addStretch();
    const bool find = !person && layout == SearchLayout::NoList;
    BtnSec = new QPushButton(find ? QStringLiteral("F5-Bul") : QStringLiteral("F5-Seç"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addWidget(BtnSec);
    buttons->addWidget(BtnCikis);
    // In a QDialog, Enter presses an auto-default button; switching that off leaves Enter in the
    // search field to the returnPressed handler. BtnKartEkle is null for taxpayers.
    for (QPushButton* b : {BtnKartEkle, BtnSec, BtnCikis})
        if (b) b->setAutoDefault(false);
    layoutBox->addLayout(buttons);

    // Restarting a running single-shot timer begins its interval again, so keys typed at 0, 100
    // and 200 ms lead to one search at about 450 ms.
    TypingPause = new QTimer(this);
    TypingPause->setSingleShot(true);
    TypingPause->setInterval(kTypingPauseMs);

    bindCommand(shell::Command::Save, BtnSec, [this] { choose(); });
    if (person)
        bindCommand(shell::Command::New, BtnKartEkle, [this] { newPerson(); },
                    {kPersonRightCode, shell::Right::Add});
    // Both numbers are cleared on leaving because a refused taxpayer choice may already have
    // stored a registry number.
    bindCommand(shell::Command::Exit, BtnCikis, [this] {
        selectedRegistryNo_ = 0;
        selectedTaxpayerNo_ = 0;
        closeFromButton(false);
    });

    // idClicked comes from a user's click and not from setChecked(), so activate() and
    // changeCriterion() can check a button without landing here again.
    connect(RG1, &QButtonGroup::idClicked, this, [this](int index) {
        shell::runGuarded([this, index] { changeCriterion(index); });
    });
    connect(EdAra, &QLineEdit::textChanged, this, [this] {
        if (!filling_ && liveSearch()) TypingPause->start();
    });
    connect(EdAra, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { enterInText(); }); });
    connect(TypingPause, &QTimer::timeout, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    // The clicked signal leaves out setChecked(), so filling the box in activate() does not write
    // the setting back. Person dialogs read the same ARASEK in liveSearch().
    if (CbAnlik)
        connect(CbAnlik, &QCheckBox::clicked, this, [this](bool checked) {
            settings_.registry.ARASEK = checked ? QStringLiteral("H") : QStringLiteral("M");
        });
    if (CbEski && hasList())
        connect(CbEski, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    if (Grid)
        connect(Grid, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Save); });

    // The member hides the free function of the same name inside the class, hence the registry::
    // qualification.
    openPersonEditor = [] { return registry::openPersonEditor({OpenMode::New, 0, QString()}); };
}

// The radio buttons that choose what the typed text is searched in; the first is chosen.
QGroupBox* SearchDialog::buildCriteria()
{
    auto* criteria = new QGroupBox(QStringLiteral("Arama Kriteri"), this);
    auto* criteriaLayout = new QHBoxLayout(criteria);
    RG1 = new QButtonGroup(this);
    int id = 0;
    // The button ids count from 0 in caption order and serve directly as criterion indexes, so the
    // captions must keep the order of the criterion enums.
    for (const QString& caption : criterionCaptions(family_, layout_)) {
        auto* b = new QRadioButton(caption, criteria);
        RG1->addButton(b, id++);
        criteriaLayout->addWidget(b);
    }
    RG1->button(0)->setChecked(true);
    return criteria;
}

// The list of found rows; Enter in it chooses the current row.
QTableView* SearchDialog::buildResultGrid()
{
    auto* grid = new QTableView(this);
    grid->setModel(model_);
    shell::setUpListGrid(grid);
    // Columns fit their content: the numbers take what they show (an empty national number
    // only its title), the name and the address share the rest of the width.
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const bool wide = title == QStringLiteral("Sicil Açıklama Bilgisi") || title == QStringLiteral("Abone Adresi");
        header->setSectionResizeMode(c, wide ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    shell::runCommandOnEnter(grid, *this, shell::Command::Save);
    return grid;
}

void SearchDialog::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// A spontaneous hide comes from the window system, for example when the window is minimised; the
// model is then left as it is, since the user returns to the same list.
void SearchDialog::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    if (!event->spontaneous()) model_->letGo();
}

// checkedId() is -1 when no button is checked; that reads as the first criterion.
int SearchDialog::criterion() const
{
    return std::max(0, RG1->checkedId());
}

// Persons have no box for this, so the setting decides directly. For taxpayers the box decides,
// and activate() fills it from the same setting.
bool SearchDialog::liveSearch() const
{
    if (!hasList()) return false;
    if (family_ == SearchFamily::Person) return settings_.registry.ARASEK == QLatin1String("H");
    return CbAnlik && CbAnlik->isChecked();
}

SearchRequest SearchDialog::request() const
{
    SearchRequest r;
    r.family = family_;
    r.layout = layout_;
    r.criterion = criterion();
    r.text = EdAra->text();
    r.oldRegistries = CbEski && CbEski->isChecked();
    return r;
}

const QList<SearchRow>& SearchDialog::rows() const
{
    return model_->rows();
}

// Fetches page after page until the model has no more, so on a long list this reads every row.
int SearchDialog::listedRows()
{
    while (model_->canFetchMore({})) model_->fetchMore({});
    return int(model_->rows().size());
}

// Gives -1 without a grid or rows. When rows exist but none is current it gives 0, so choosing
// then takes the first row.
int SearchDialog::currentRow() const
{
    if (!Grid || model_->rows().isEmpty()) return -1;
    const QModelIndex current = Grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void SearchDialog::setCurrentRow(int row)
{
    if (Grid && row >= 0 && row < model_->rowCount()) Grid->selectRow(row);
}

// The earlier value of filling_ is put back rather than false, so a call made while it is already
// set does not end that state early.
void SearchDialog::setTextQuietly(const QString& text)
{
    const bool was = filling_;
    filling_ = true;
    EdAra->setText(text);
    filling_ = was;
}

// Depends on the checked radio button, so the criterion must be set before this is called.
void SearchDialog::prepareTextField()
{
    const int c = criterion();
    EdAra->setMaxLength(criterionTextWidth(family_, c));
    // Moving between two number criteria keeps the validator already in place.
    if (isNumberCriterion(family_, c)) {
        // Only digits: a number criterion's text is a whole number or nothing.
        if (!EdAra->validator())
            EdAra->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdAra));
    } else if (const QValidator* v = EdAra->validator()) {
        // QLineEdit does not delete a validator it is given. It is detached first so that the
        // field holds no dangling pointer, then deleted; otherwise each switch back to a number
        // criterion would add another child object.
        EdAra->setValidator(nullptr);
        delete v;
    }
}

// The order matters: filling_ is set before the text is cleared, so that this starts no timer, and
// the stored criterion is checked before prepareTextField() and SORGULA() read it.
void SearchDialog::activate()
{
    filling_ = true;
    TypingPause->stop();
    selectedRegistryNo_ = 0;
    selectedTaxpayerNo_ = 0;
    const QString& stored = family_ == SearchFamily::Person ? settings_.registry.ARASIC : settings_.registry.ARAABN;
    RG1->button(criterionFromSetting(family_, stored))->setChecked(true);
    prepareTextField();
    EdAra->clear();
    if (CbAnlik) CbAnlik->setChecked(settings_.registry.ARASEK == QLatin1String("H"));
    filling_ = false;
    model_->clear();
    // The layouts without list show nothing: their search runs when Enter asks for it.
    if (hasList()) SORGULA();
    EdAra->setFocus();
    HAKVER();
}

void SearchDialog::HAKVER()
{
    if (BtnKartEkle) shell::applyRights(settings_, kPersonRightCode, {{BtnKartEkle, shell::Right::Add}});
}

// The page fills the visible grid: with a viewport of 600 and rows of 24 it is 25 + 2 = 27 rows,
// while a viewport of 240 gives 12 and is raised to 20. The extra rows cover the partly visible
// one that the integer division drops. A row height of at least 1 avoids dividing by zero.
void SearchDialog::showStatement(const SearchStatement& statement)
{
    int page = kFewestPageRows;
    if (Grid) {
        const int rowHeight = std::max(1, Grid->verticalHeader()->defaultSectionSize());
        page = std::max(kFewestPageRows, Grid->viewport()->height() / rowHeight + 2);
    }
    model_->setPageRows(page);
    model_->run(dm_.main(), statement);
    if (Grid && model_->rowCount() > 0) Grid->selectRow(0);
}

// Stopping the timer first keeps a pending search from repeating this one. newPerson() calls this
// in any layout, so without a list it simply returns.
void SearchDialog::SORGULA()
{
    TypingPause->stop();
    if (!hasList()) return;
    showStatement(searchStatement(dm_.main().type(), request()));
}

// The button is checked first because prepareTextField() and request() both read the criterion
// from it. The choice is kept in the settings, where the next activate() finds it. The timer is
// stopped so that a search pending from earlier typing does not replace the new listing.
void SearchDialog::changeCriterion(int index)
{
    if (index < 0 || index >= criterionCount(family_)) return;
    RG1->button(index)->setChecked(true);
    const QString stored = QString::number(index);
    if (family_ == SearchFamily::Person) settings_.registry.ARASIC = stored;
    else settings_.registry.ARAABN = stored;
    TypingPause->stop();
    prepareTextField();
    setTextQuietly(QString());
    if (hasList()) showStatement(listStatement(dm_.main().type(), request()));
    EdAra->setFocus();
}

// An active timer means the list is older than the text; SORGULA() stops it, so the search runs
// once.
void SearchDialog::runPendingSearch()
{
    if (TypingPause->isActive()) SORGULA();
}

void SearchDialog::enterInText()
{
    if (!hasList()) {
        runCommand(shell::Command::Save);
        return;
    }
    if (liveSearch()) {
        // The list must show what was typed before its row is taken.
        runPendingSearch();
        runCommand(shell::Command::Save);
        return;
    }
    // Without live search the first Enter only searches and moves to the grid, where
    // showStatement() has selected the first row; a second Enter there chooses.
    SORGULA();
    Grid->setFocus();
}

void SearchDialog::choose()
{
    if (!hasList()) {
        findAndChoose();
        return;
    }
    const int row = currentRow();
    chooseRow(row >= 0 ? &model_->rows()[row] : nullptr);
}

void SearchDialog::findAndChoose()
{
    // Without a list there is nothing to look at: the typed text is searched now and its first
    // hit taken.
    const QList<SearchRow> first = searchRows(dm_.main(), searchStatement(dm_.main().type(), request()), std::nullopt, 1);
    chooseRow(first.isEmpty() ? nullptr : &first.first());
}

// A null row means nothing was found or listed and is treated like the number 0. The numbers are
// copied before closing, since the row may lie in the model, which hideEvent() tells to let go.
void SearchDialog::chooseRow(const SearchRow* row)
{
    const qint64 registryNo = row ? row->TEKSICNO : 0;
    selectedRegistryNo_ = registryNo;
    if (family_ == SearchFamily::Person) {
        if (registryNo == 0) {
            shell::showWarning(kNoPersonChosenMessage);
            return;
        }
        closeFromButton(true);
        return;
    }
    qint64 taxpayerNo = row ? row->MUKNO : 0;
    // With "Eski Siciller" checked the looked-up number replaces the row's own MUKNO, even one
    // that is not 0. For a row with TEKSICNO 120 and MUKNO 0, a lookup giving 45 selects 120 and
    // 45; a lookup giving 0 warns and keeps the dialog open.
    if (row && CbEski && CbEski->isChecked()) taxpayerNo = taxpayerOfOldRegistry(dm_.main(), registryNo);
    selectedTaxpayerNo_ = taxpayerNo;
    if (taxpayerNo == 0) {
        shell::showWarning(kNoTaxpayerChosenMessage);
        return;
    }
    closeFromButton(true);
}

// A person just saved is chosen at once, without looking for the row in the list. An empty result
// or a number not above 0 leaves the dialog open on the refreshed list.
void SearchDialog::newPerson()
{
    const std::optional<qint64> saved = openPersonEditor ? openPersonEditor() : std::nullopt;
    // The list is read again whatever the editor did.
    SORGULA();
    if (saved && *saved > 0) {
        selectedRegistryNo_ = *saved;
        closeFromButton(true);
    }
}

} // namespace registry
