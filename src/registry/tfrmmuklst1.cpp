/*
 * Gives the shared taxpayer list screen its detailed form: a narrow grid on the left and panels on
 * the right that follow the current row. A row change, from the user or through the base class,
 * ends in one method that reads the person, the taxpayer and the declarations from the database
 * and rewrites all panels. The list has no filter, only an order. A number typed below the grid
 * moves the cursor through the base class, and the menu of each number column offers its own
 * change command.
 */
#include "registry/tfrmmuklst1.h"

#include "registry/taxpayer_list_model.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace registry {

namespace {

// The frame and the minimum width keep an empty panel visible and stop the form from shrinking
// when a row has no data.
QLabel* panelLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(220);
    return label;
}

// The item is created without an owner; the table takes it over in setItem().
QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Grid, Siralama, model_ and the shared buttons already exist from the base constructor and are
// only placed here. The row-change handler is connected after the panels are created, because
// showDetails() writes to all of them.
TFRMMUKLST1::TFRMMUKLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : TaxpayerListScreen(TaxpayerListLayout::Detailed, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMMUKLST1"));
    resize(1100, 660);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    for (QAbstractButton* b : Siralama->buttons()) orderLayout->addWidget(b);
    top->addWidget(orderBox);
    top->addStretch();
    top->addWidget(BtnDegis, 0, Qt::AlignTop | Qt::AlignRight);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Grid, 1);
    // A TEKSICNO of 0 means no person number and is shown as an empty cell, not as "0".
    model_->setColumns({
        {QStringLiteral("Mükellef No"), [](const TaxpayerListRow& r) { return QString::number(r.MUKNO); }, true},
        {QStringLiteral("Sicil No"),
         [](const TaxpayerListRow& r) { return r.TEKSICNO ? QString::number(r.TEKSICNO) : QString(); }, true},
        {QStringLiteral("Adı Ve Soyadı"), [](const TaxpayerListRow& r) { return r.BILGI(); }, false},
    });
    Grid->setColumnWidth(0, 90);
    Grid->setColumnWidth(1, 90);
    Grid->setColumnWidth(2, 240);
    auto* find = new QFormLayout;
    EdMukNo = new QLineEdit(this);
    // At most nine digits, so the largest entry is 999999999 and the conversion in quickFind()
    // cannot overflow. The empty text matches as well, so Enter in an empty field still reaches
    // quickFind().
    EdMukNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdMukNo));
    find->addRow(QStringLiteral("Mükellef No"), EdMukNo);
    EdSicilNo = new QLineEdit(this);
    EdSicilNo->hide();
    left->addLayout(find);
    middle->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* personBox = new QGroupBox(QStringLiteral("SİCİL  BİLGİLERİ"), this);
    auto* personForm = new QFormLayout(personBox);
    // Adds one captioned row and returns its value label, so that each panel is created and
    // assigned in one line.
    const auto addPanel = [](QFormLayout* form, QWidget* box, const QString& caption) {
        QLabel* label = panelLabel(box);
        form->addRow(caption, label);
        return label;
    };
    LTCKNO = addPanel(personForm, personBox, QStringLiteral(" T.C. Kimlik No"));
    LTUR = addPanel(personForm, personBox, QStringLiteral(" Sicil Türü"));
    LBABA = addPanel(personForm, personBox, QStringLiteral(" Baba Adı"));
    LCINS = addPanel(personForm, personBox, QStringLiteral(" Cinsiyeti"));
    LDYTAR = addPanel(personForm, personBox, QStringLiteral(" Doğum Yeri-Tarihi"));
    LMESLEK = addPanel(personForm, personBox, QStringLiteral(" Faaliyet Alanı"));
    LEVADR = addPanel(personForm, personBox, QStringLiteral(" İkamet Adresi"));
    LISADR = addPanel(personForm, personBox, QStringLiteral(" İş Adresi"));
    right->addWidget(personBox);

    auto* taxpayerBox = new QGroupBox(QStringLiteral("MÜKELLEF ZERPA BİLGİLERİ"), this);
    auto* taxpayerLayout = new QVBoxLayout(taxpayerBox);
    auto* taxpayerForm = new QFormLayout;
    LDURUM = addPanel(taxpayerForm, taxpayerBox, QStringLiteral(" Durumu"));
    LVERNO = addPanel(taxpayerForm, taxpayerBox, QStringLiteral(" Vergi / Dosya No"));
    MemoACIK = new QPlainTextEdit(taxpayerBox);
    MemoACIK->setReadOnly(true);
    MemoACIK->setMaximumHeight(60);
    taxpayerForm->addRow(QStringLiteral("Notlar"), MemoACIK);
    taxpayerLayout->addLayout(taxpayerForm);
    auto* beyanBox = new QGroupBox(QStringLiteral("Son Beyan   Bilgileri"), taxpayerBox);
    auto* beyanLayout = new QVBoxLayout(beyanBox);
    // The five columns are filled by position in showDetails(); captions and cells must keep the
    // same order.
    BeyanGrid = new QTableWidget(0, 5, beyanBox);
    BeyanGrid->setHorizontalHeaderLabels({QStringLiteral("Yılı"), QStringLiteral("Say"), QStringLiteral("Türü"),
                                          QStringLiteral("Matrah"), QStringLiteral("Vergi Tut.")});
    BeyanGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BeyanGrid->verticalHeader()->hide();
    beyanLayout->addWidget(BeyanGrid);
    taxpayerLayout->addWidget(beyanBox, 1);
    right->addWidget(taxpayerBox, 1);
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil, BtnAra, BtnBorc, BtnZerpa}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnCikis);
    layout->addLayout(buttons);

    MnSicilDegistir = new QAction(QStringLiteral("Sicil Değiştir"), this);
    connect(MnSicilDegistir, &QAction::triggered, this, [this] { shell::runGuarded([this] { changeRegistryNo(); }); });
    connect(Grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) { showColumnMenu(p); });
    // Each reading of the details goes to the database, so row changes are skipped while
    // positioning_ is set; currentChanged() is the other way to the panels.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!positioning_) shell::runGuarded([this] { showDetails(); });
    });
    connect(EdMukNo, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { quickFind(); }); });
    // Without this, eventFilter() would not be told when the field loses the focus.
    EdMukNo->installEventFilter(this);
}

// The event is only watched, never swallowed: the base class decides the result, so the field
// still handles its own loss of focus.
bool TFRMMUKLST1::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the quick find empties it.
    if (watched == EdMukNo && event->type() == QEvent::FocusOut) EdMukNo->clear();
    return TaxpayerListScreen::eventFilter(watched, event);
}

void TFRMMUKLST1::showColumnMenu(const QPoint& position)
{
    const QModelIndex index = Grid->indexAt(position);
    // Only columns 0 and 1 have a menu; a click on the name or below the last row opens none.
    if (!index.isValid() || index.column() > 1) return;
    // The clicked row becomes current first, so that the command chosen starts from it and not
    // from the row selected before.
    setCurrentRow(index.row());
    QMenu menu(this);
    // Column 0 offers the change of the taxpayer number, column 1 the change of the person.
    menu.addAction(index.column() == 0 ? MnMukNoDegis : MnSicilDegistir);
    menu.exec(Grid->viewport()->mapToGlobal(position));
}

// Only the order is set; the other filter fields keep their defaults. With no button checked the
// id is -1 and the first order is taken. The ids must match TaxpayerListOrder.
TaxpayerListQuery TFRMMUKLST1::listQuery() const
{
    TaxpayerListFilter f;
    f.order = static_cast<TaxpayerListOrder>(std::max(0, Siralama->checkedId()));
    return TaxpayerListQuery(TaxpayerListLayout::Detailed, f);
}

// The command is greyed while the screen it needs is not registered.
void TFRMMUKLST1::layoutRights()
{
    MnSicilDegistir->setEnabled(shell::ScreenRegistry::instance().has(kRegistryNoChangeScreen));
}

// The base class's hook for a new current row; it reads the panels without looking at
// positioning_.
void TFRMMUKLST1::currentChanged()
{
    showDetails();
}

// Leading zeros do not matter: "00123" looks for 123. Empty text is left out because it would
// convert to 0 and search for that number.
void TFRMMUKLST1::quickFind()
{
    const QString text = EdMukNo->text();
    if (text.isEmpty()) return;
    positionOn(text.toLongLong());
}

// Rewrites every panel on each call, also when there is no current row or a record is not found,
// so nothing of the previous taxpayer remains. The person is found by TEKSICNO, the taxpayer and
// the declarations by MUKNO.
void TFRMMUKLST1::showDetails()
{
    // Null when no row is current; each of the three reads below checks it before use.
    const TaxpayerListRow* row = currentTaxpayer();
    const std::optional<PersonPanel> person =
        row && row->TEKSICNO > 0 ? readPersonPanel(dm_.main(), row->TEKSICNO) : std::nullopt;
    // No row, no person number or no person found all end in a default PersonPanel, so the labels
    // below need no checks of their own.
    const PersonPanel p = person.value_or(PersonPanel{});
    LTCKNO->setText(p.TCKNO);
    LTUR->setText(p.TURText());
    LBABA->setText(p.BABA);
    LCINS->setText(p.CINSText());
    LDYTAR->setText(p.DYTAR());
    LMESLEK->setText(p.MESLEK);
    LEVADR->setText(p.EVADR());
    LISADR->setText(p.ISADR());

    // The row comes from an earlier reading of the list, so its taxpayer may no longer be found;
    // the panels are then blanked.
    const std::optional<TaxpayerRecord> taxpayer = row ? loadTaxpayer(dm_.main(), row->MUKNO) : std::nullopt;
    const TaxpayerRecord t = taxpayer.value_or(TaxpayerRecord{});
    LDURUM->setText(taxpayer ? taxpayerStatusText(t.DURKOD) : QString());
    // The test is needed because joining two empty numbers would still show " / ".
    LVERNO->setText(taxpayer ? t.VERNO + " / " + t.DOSYANO : QString());
    MemoACIK->setPlainText(taxpayer ? t.ACIK : QString());

    const QList<DeclarationSummary> declarations = row ? declarationSummary(dm_.main(), row->MUKNO) : QList<DeclarationSummary>{};
    // Sized before the cells are set, since setItem() ignores rows that do not exist. Going from 3
    // declarations to 1 deletes the last two rows with their items, and the first row's items are
    // replaced.
    BeyanGrid->setRowCount(int(declarations.size()));
    for (int i = 0; i < declarations.size(); ++i) {
        const DeclarationSummary& d = declarations[i];
        BeyanGrid->setItem(i, 0, cell(QString::number(d.YIL), true));
        BeyanGrid->setItem(i, 1, cell(QString::number(d.EMSAY), true));
        BeyanGrid->setItem(i, 2, cell(d.kindText(), false));
        // Both amounts are formatted by their own type and right-aligned like numbers.
        BeyanGrid->setItem(i, 3, cell(d.BEYTUT.toDisplay(), true));
        BeyanGrid->setItem(i, 4, cell(d.THKTUT.toDisplay(), true));
    }
}

} // namespace registry
