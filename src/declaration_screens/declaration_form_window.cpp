/*
 * Shows a taxpayer's properties of one kind, lets the clerk mark them, and prints the declaration
 * forms. The marks are kept in the database and not in the grid, so the handlers first write marks
 * and then call SORGULA to read the list again. The two place boxes decide which properties are
 * marked, while Ada and Parsel narrow the list itself. Each showing of the window applies the
 * rights, resets the place boxes, marks and lists, in that order, unless a print is running.
 * Handlers run inside shell::runGuarded with the main connection.
 */
#include "declaration_screens/declaration_form_window.h"

#include "declaration_screens/declaration_forms.h"
#include "declaration_screens/form_marks.h"
#include "declaration_screens/form_rows.h"
#include "declaration_screens/mark_list_panels.h"
#include "property/listed_rows_model.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace declaration_screens {

namespace {

// Has to stay the first entry of both boxes: the change handlers recognise it by index 0 and not
// by its text.
const QString kAll = QStringLiteral("TÜMÜ");

using Column = property::ListedRowsModel::Column;

// The mark column comes first for each kind, because a click on column 0 is what switches a mark.
QList<Column> columnsOf(PropertyKind kind)
{
    // The column name is captured by value, as the returned functions live on in the model after
    // this one has ended.
    auto text = [](const char* column) {
        const QString name = QString::fromLatin1(column);
        return [name](const property::ListedRow& r) { return r.text(name); };
    };
    auto number = [](const char* column) {
        const QString name = QString::fromLatin1(column);
        return [name](const property::ListedRow& r) { return plain(r.value(name)); };
    };
    const Column mark{QStringLiteral("Yaz"), [](const property::ListedRow& r) {
                          return r.text("YZDUR") == QLatin1String("1") ? QStringLiteral("X") : QString();
                      }};
    const Column number_{QStringLiteral("Kayıt No"), number("EMHARNO"), true};
    const Column mahalle{QStringLiteral("Mahalle"), text("MAHALLE")};
    const Column cadde{QStringLiteral("Cadde"), text("CADDE")};
    const Column pafta{QStringLiteral("Pafta"), text("PAFTA")};
    const Column ada{QStringLiteral("Ada"), text("ADA")};
    const Column parsel{QStringLiteral("Parsel"), text("PARSEL")};
    const Column area{QStringLiteral("Yüzölçümü"), number("YUZOLC"), true};
    switch (kind) {
    case PropertyKind::Building:
        return {mark,
                number_,
                mahalle,
                cadde,
                {QStringLiteral("İnşaat Türü"), text("ITUR")},
                {QStringLiteral("Sınıfı"), text("ISINIF")},
                {QStringLiteral("Kullanım Şekli"), text("KULSEK")},
                ada,
                parsel};
    case PropertyKind::Plot:
        return {mark, number_, mahalle, cadde, pafta, ada, parsel, area};
    case PropertyKind::Land:
        return {mark, number_, {QStringLiteral("Cinsi"), text("ACINS")}, mahalle, cadde, pafta, ada, parsel, area};
    }
    // Reached only by a value outside the three kinds, which gets a list without columns.
    return {};
}

} // namespace

// The data module and the settings are kept as references, so both have to outlive the window.
DeclarationFormWindow::DeclarationFormWindow(PropertyKind kind, const QString& windowName, const QString& caption,
                                             const QString& listTitle, shell::TDM& dm, shell::GlobalSettings& settings,
                                             QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), kind_(kind)
{
    setObjectName(windowName);
    setWindowTitle(caption);
    setScreenRight(kDeclarationFormRightCode);
    resize(820, 520);

    body_ = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral(" Mahalle"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setMinimumWidth(180);
    filters->addWidget(ComboBox1);
    filters->addWidget(new QLabel(QStringLiteral(" Cadde/Sokak"), this));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setMinimumWidth(180);
    filters->addWidget(ComboBox2);
    filters->addWidget(new QLabel(QStringLiteral("Ada"), this));
    EADA = new QLineEdit(this);
    EADA->setMaxLength(15);
    filters->addWidget(EADA);
    filters->addWidget(new QLabel(QStringLiteral("Parsel"), this));
    EPARSEL = new QLineEdit(this);
    EPARSEL->setMaxLength(15);
    filters->addWidget(EPARSEL);
    body_->addLayout(filters);

    body_->addWidget(new QLabel(listTitle, this));
    model_ = new property::ListedRowsModel(this);
    model_->setColumns(columnsOf(kind));
    // Has to come before the grid and the pop-up's actions are used in the layout and the
    // connections below.
    buildMarkList(this, model_, DBGrid1, YAZ, mnSe1, mnKaldr1);
    body_->addWidget(DBGrid1, 1);

    buttons_ = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("F7-Bildirim Yazdır"), this);
    BitBtn2 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons_->addWidget(BitBtn1);
    buttons_->addStretch(1);
    buttons_->addWidget(BitBtn2);
    body_->addLayout(buttons_);
    // Enter in the Ada and Parsel boxes belongs to EADAKeyPress. In a dialog an auto-default
    // button would answer the same key.
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);

    const shell::CommandRight view{kDeclarationFormRightCode, shell::Right::View};
    bindCommand(
        shell::Command::Print, BitBtn1, [this] { BitBtn1Click(); }, view);
    bindCommand(shell::Command::Exit, BitBtn2, [this] { closeFromButton(false); });

    // The pop-up's print item is the F7 command; marks need the screen's view right only.
    connect(YAZ, &QAction::triggered, this, [this] { runCommand(shell::Command::Print); });
    connect(mnSe1, &QAction::triggered, this, [this] { shell::runGuarded([this] { mnSe1Click(); }, &dm_.main()); });
    connect(mnKaldr1, &QAction::triggered, this,
            [this] { shell::runGuarded([this] { mnKaldr1Click(); }, &dm_.main()); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { shell::runGuarded([this] { ComboBox1Change(); }, &dm_.main()); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { shell::runGuarded([this] { ComboBox2Change(); }, &dm_.main()); });
    for (QLineEdit* edit : {EADA, EPARSEL})
        connect(edit, &QLineEdit::returnPressed, this,
                [this] { shell::runGuarded([this] { EADAKeyPress(); }, &dm_.main()); });
    // By the time clicked arrives the grid's current row has already moved to the clicked one, so
    // DBCMouseDown can work from the current index, as it does for the key.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) shell::runGuarded([this] { DBCMouseDown(); }, &dm_.main());
    });
}

// A year of 0 or less in the settings means none is set, and the calendar year is taken.
int DeclarationFormWindow::currentYear() const
{
    return settings_.CurrentYear > 0 ? settings_.CurrentYear : QDate::currentDate().year();
}

// Runs at each showing and not just the first, so a window shown again starts with fresh boxes and
// marks.
void DeclarationFormWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); }, &dm_.main());
}

bool DeclarationFormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the mark key from reaching the grid, which would otherwise handle it as
    // well.
    if (isMarkKey(watched, event, DBGrid1)) {
        shell::runGuarded([this] { DBCMouseDown(); }, &dm_.main());
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

// Only remembers the button so that HAKVER can apply the view right to it; what a click does has
// to be connected by the caller. A button added after the window is shown gets its right at the
// next showing.
void DeclarationFormWindow::addPrintButton(QPushButton* button)
{
    printButtons_.append(button);
}

bool DeclarationFormWindow::mayPrint() const
{
    return shell::isAllowed(settings_, kDeclarationFormRightCode, shell::Right::View);
}

void DeclarationFormWindow::HAKVER()
{
    shell::applyRights(settings_, kDeclarationFormRightCode, {{BitBtn1, shell::Right::View}});
    for (QPushButton* b : printButtons_)
        shell::applyRights(settings_, kDeclarationFormRightCode, {{b, shell::Right::View}});
}

void DeclarationFormWindow::FormActivate()
{
    // A show event during printing must not reset the boxes and rewrite the marks the print is
    // working with.
    if (printing()) return;
    HAKVER();
    COMBODOLDUR();
    // Opened without a taxpayer: nothing to mark or list (the marks of properties without an
    // owner are not this screen's).
    if (taxpayerNo() <= 0) {
        model_->clear();
        return;
    }
    // COMBODOLDUR has just set both filter codes to -1, so this marks without a limit of place.
    // The list is read afterwards so that it shows the new marks.
    ISARETLE();
    SORGULA();
    if (kind_ == PropertyKind::Building) DBGrid1->setFocus();
}

// Returns both boxes to the state of no choice: every neighbourhood, and an empty, disabled street
// box, since streets are offered only within a neighbourhood. A filter code of -1 means no limit,
// while 0 counts as a real code.
void DeclarationFormWindow::COMBODOLDUR()
{
    // Filling the boxes is not a choice of the clerk: their change handlers stay out of it.
    const QSignalBlocker neighbourhoods(ComboBox1);
    const QSignalBlocker streets(ComboBox2);
    ComboBox1->clear();
    ComboBox1->addItem(kAll);
    ComboBox1->addItems(neighbourhoodNames(dm_.main()));
    ComboBox1->setCurrentIndex(0);
    ComboBox2->clear();
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEnabled(false);
    NeighbourhoodFilterCode = -1;
    StreetFilterCode = -1;
}

// NeighbourhoodFilterCode has to be set beforehand. The blocker keeps ComboBox2Change from marking
// and listing once more, as the caller does both when the street box is ready.
void DeclarationFormWindow::fillStreets()
{
    const QSignalBlocker streets(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItem(kAll);
    ComboBox2->addItems(streetNames(dm_.main(), NeighbourhoodFilterCode));
    ComboBox2->setCurrentIndex(0);
    ComboBox2->setEnabled(true);
}

void DeclarationFormWindow::ComboBox1Change()
{
    // A street code holds only within its neighbourhood, so the old one is dropped before anything
    // else.
    StreetFilterCode = -1;
    const auto code =
        ComboBox1->currentIndex() > 0 ? neighbourhoodCode(dm_.main(), ComboBox1->currentText()) : std::nullopt;
    // "TÜMÜ" and a name for which no code is found are treated alike: no limit of place, and the
    // street box is emptied and disabled.
    if (!code) {
        NeighbourhoodFilterCode = -1;
        const QSignalBlocker streets(ComboBox2);
        ComboBox2->clear();
        ComboBox2->setEnabled(false);
    } else {
        NeighbourhoodFilterCode = *code;
        fillStreets();
    }
    ISARETLE();
    SORGULA();
}

// Without a neighbourhood, or with "TÜMÜ" chosen, the street code becomes -1 and the marks cover
// the whole neighbourhood again.
void DeclarationFormWindow::ComboBox2Change()
{
    const auto code = ComboBox2->currentIndex() > 0 && NeighbourhoodFilterCode >= 0
                          ? streetCode(dm_.main(), NeighbourhoodFilterCode, ComboBox2->currentText())
                          : std::nullopt;
    StreetFilterCode = code ? *code : -1;
    ISARETLE();
    SORGULA();
}

// Turns the codes into optional limits, and takes a street only together with a neighbourhood:
// codes 12 and -1 mean neighbourhood 12 with no limit of street.
void DeclarationFormWindow::ISARETLE()
{
    std::optional<int> neighbourhood, street;
    if (NeighbourhoodFilterCode >= 0) neighbourhood = NeighbourhoodFilterCode;
    if (neighbourhood && StreetFilterCode >= 0) street = StreetFilterCode;
    markByPlace(dm_.main(), kind_, taxpayerNo(), neighbourhood, street);
}

// Reads the list again and returns to the same property, found by EMHARNO because its row may have
// moved. If it is no longer listed the first row becomes current, and an empty list gets no
// current row.
void DeclarationFormWindow::SORGULA()
{
    const int column = std::max(0, DBGrid1->currentIndex().column());
    const property::ListedRow* before = model_->row(DBGrid1->currentIndex().row());
    // The number is taken out before setRows, because the row pointer belongs to the old rows.
    const qint64 was = before ? before->integer("EMHARNO") : 0;
    model_->setRows(formList(dm_.main(), kind_, taxpayerNo(), EADA->text(), EPARSEL->text()));
    int index = was ? model_->find(QStringLiteral("EMHARNO"), was) : -1;
    if (index < 0 && model_->rowCount() > 0) index = 0;
    if (index >= 0) DBGrid1->setCurrentIndex(model_->index(index, column));
}

// Neither Ada nor Parsel is passed on, so properties the two boxes keep out of the list are marked
// too.
void DeclarationFormWindow::mnSe1Click()
{
    markAll(dm_.main(), kind_, taxpayerNo(), true);
    SORGULA();
}

void DeclarationFormWindow::mnKaldr1Click()
{
    markAll(dm_.main(), kind_, taxpayerNo(), false);
    SORGULA();
}

// Enter in Ada or Parsel removes the taxpayer's marks of this kind and lists by the new text. A
// property marked earlier that drops out of the list therefore does not stay marked unseen.
void DeclarationFormWindow::EADAKeyPress()
{
    mnKaldr1Click();
}

void DeclarationFormWindow::DBCMouseDown()
{
    const property::ListedRow* row = model_->row(DBGrid1->currentIndex().row());
    if (!row) return;
    // Writes the opposite of the mark shown: a row with "1" is unmarked, and one with anything
    // else, an empty value included, is marked.
    markOne(dm_.main(), kind_, taxpayerNo(), row->integer("EMHARNO"), row->text("YZDUR") != QLatin1String("1"));
    SORGULA();
}

// Sets the flag that holds FormActivate back while print runs. The local object clears it on
// leaving, also when print throws; a flag left standing would keep the window from refreshing at
// later showings.
void DeclarationFormWindow::whilePrinting(const std::function<void()>& print)
{
    printing_ = true;
    struct Reset {
        DeclarationFormWindow* window;
        ~Reset() { window->printing_ = false; }
    } reset{this};
    print();
}

// Tests the view right itself, besides the one bound to the command. The grid's selection is not
// passed on: taxpayer, kind and year are what the print gets.
void DeclarationFormWindow::BitBtn1Click()
{
    if (!mayPrint()) return;
    whilePrinting([this] { printPropertyForms(dm_.main(), settings_, kind_, taxpayerNo(), currentYear()); });
}

} // namespace declaration_screens
