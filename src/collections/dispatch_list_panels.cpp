/*
 * Builds and drives the window that the paid-collection lists share, leaving the statements and
 * the rows to the variant. A variant calls the builders, then bindCommonControls, and
 * finishActivate once its boxes are filled. A change of order, mode or filter, or Enter in a range
 * field, can lead to requeryIfAutomatic, which runs SORGULA under runChecked where lists query at
 * once; elsewhere the SBISLEM button starts it. While filling_ is true that path does nothing, so
 * boxes can be filled without reading. requery gives a reading its order: clear, zero the total,
 * read, fill the grid.
 */
#include "collections/dispatch_list_panels.h"

#include "collections/collection_api.h"
#include "collections/collection_dispatch.h"
#include "platform/db/connection.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/standard_header.h"
#include "shell/date_field.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/right_codes.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {

const QString& kRight = shell::right_code::kReports;

// The range fields' captions by mode; a variant offers the first of the modes.
const char* const kModes[] = {"Günlük", "Tarih Arası", "Makbuz Arası", "Fiş Arası"};
// Indexed by the RG2 button id, as kModes and kEnd are, so the three arrays must keep the same
// order.
const char* const kStart[] = {"Tahsilat Tarihi", "Başlangıç Tarihi", "İlk Makbuz No", "İlk Fiş No"};
// Mode 0 has a single date, so its end caption is empty and modeChanged hides the second field.
const char* const kEnd[] = {"", "Bitiş Tarihi", "Son Makbuz No", "Son Fiş No"};

} // namespace

// The inner handler shows the input error's own message and throws Abort in its place, so
// runGuarded meets a stopped action and not the input error. Other exceptions reach runGuarded
// unchanged.
bool runChecked(const std::function<void()>& work, db::Connection* connection)
{
    return shell::runGuarded(
        [&work] {
            try {
                work();
            } catch (const DispatchInputError& e) {
                shell::showWarning(e.message());
                throw shell::Abort{};
            }
        },
        connection);
}

// The base is initialised before settings_, so its lambda has copied the source by the time
// std::move empties the parameter. That lambda cuts the result down to its ListSettings part. An
// empty today falls back to the system date.
DispatchListForm::DispatchListForm(const DispatchListLook& look, shell::TDM& dm, DispatchListSettingsSource settings,
                                   std::function<QDate()> today, QWidget* parent)
    : ReportListWindow(dm, [settings] { return shell::ListSettings(settings()); }, parent),
      today_(today ? std::move(today) : [] { return QDate::currentDate(); }), settings_(std::move(settings)),
      look_(look)
{
    setObjectName(look_.name);
    setWindowTitle(look_.title);
    setScreenRight(kRight);
    resize(1000, 640);
}

QVBoxLayout* DispatchListForm::makeBody(QGridLayout*& filters)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QGridLayout(orderBox);
    RadioGroup1 = new QButtonGroup(this);
    int id = 0;
    for (const char* caption : {"Mükellef No", "Sicil No", "Makbuz No", "Fiş Numarası"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), orderBox);
        RadioGroup1->addButton(b, id);
        // Two buttons to a row: id 2, "Makbuz No", lands in row 1, column 0.
        orderLayout->addWidget(b, id / 2, id % 2);
        ++id;
    }
    // With a preset of -1 no button is checked, and RadioGroup1->checkedId() gives -1 until one
    // is.
    if (look_.presetOrder >= 0) RadioGroup1->button(look_.presetOrder)->setChecked(true);
    top->addWidget(orderBox);

    auto* modeBox = new QGroupBox(QStringLiteral("Rapor Türü"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    RG2 = new QButtonGroup(this);
    // look_.modes must lie between 1 and 4: kModes has four captions, and button(0) has to exist
    // for the default below.
    for (id = 0; id < look_.modes; ++id) {
        auto* b = new QRadioButton(QString::fromUtf8(kModes[id]), modeBox);
        RG2->addButton(b, id);
        modeLayout->addWidget(b);
    }
    RG2->button(0)->setChecked(true);
    top->addWidget(modeBox);
    layout->addLayout(top);

    ST1 = new QLabel(QStringLiteral("Tahsilat Tarihi"), this);
    MaskEdit1 = new QLineEdit(this);
    ST2 = new QLabel(QStringLiteral("Bitiş Tarihi"), this);
    MaskEdit2 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Sonrakiler Dahil"), this);
    filters = new QGridLayout;
    filters->addWidget(ST1, 0, 0);
    filters->addWidget(MaskEdit1, 0, 1);
    filters->addWidget(ST2, 1, 0);
    filters->addWidget(MaskEdit2, 1, 1);
    filters->addWidget(CheckBox1, 0, 2);
    return layout;
}

QGroupBox* DispatchListForm::makeListBox(QVBoxLayout*& listLayout)
{
    auto* listBox = new QGroupBox(QStringLiteral("TAHSİLAT LİSTESİ"), this);
    listLayout = new QVBoxLayout(listBox);
    return listBox;
}

void DispatchListForm::addGrid(QGroupBox* listBox, QVBoxLayout* listLayout, QAbstractItemModel* model)
{
    DBGrid1 = new QTableView(listBox);
    shell::setUpListGrid(DBGrid1);
    // The view does not take ownership of the model, so its owner must keep it alive while the
    // grid uses it.
    DBGrid1->setModel(model);
    listLayout->addWidget(DBGrid1);
}

void DispatchListForm::addTotal(QGroupBox* listBox, QVBoxLayout* listLayout, const QString& caption, bool handCursor)
{
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    if (!caption.isEmpty()) totalRow->addWidget(new QLabel(caption, listBox));
    STTOPTHS = new QLabel(QStringLiteral("0"), listBox);
    if (handCursor) STTOPTHS->setCursor(Qt::PointingHandCursor);
    sumOnDoubleClick(STTOPTHS, [this] {
        // listsAtOnce is asked at the double click, not when the row is built.
        if (!listsAtOnce()) runChecked([this] { ALTTOPLAM(); }, &dm_.main());
    });
    totalRow->addWidget(STTOPTHS);
    listLayout->addLayout(totalRow);
}

// Call this after the variant has made its buttons and ComboBox1, because the connections use the
// pointers as they stand now. ComboBox2, ComboBox3 and ComboBox4 get no connection here.
void DispatchListForm::bindCommonControls()
{
    const shell::CommandRight view{kRight, shell::Right::View};
    bindCommand(shell::Command::Summary, BitBtn2, [this] { openSummary(); }, view);
    bindPrintAndExit(BitBtn3, [this] { print(); }, BitBtn1, [this] { closeFromButton(false); }, view);

    connect(SBISLEM, &QPushButton::clicked, this, [this] { runChecked([this] { SORGULA(); }, &dm_.main()); });
    // idClicked comes from the user's clicks and not from setChecked, so the choices preset in
    // makeBody start no query.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { requeryIfAutomatic(); });
    connect(RG2, &QButtonGroup::idClicked, this, [this] { modeChanged(true); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { requeryIfAutomatic(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { requeryIfAutomatic(); });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] {
        // In the range modes Enter in the first field does nothing, as the range still lacks its
        // end; the query waits for Enter in the second.
        if (RG2->checkedId() == 0) requeryIfAutomatic();
    });
    connect(MaskEdit2, &QLineEdit::returnPressed, this, [this] { requeryIfAutomatic(); });
}

void DispatchListForm::connectLookUp(QComboBox* box, const QString& sql, std::function<void(const QVariant&)> set)
{
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, sql, set = std::move(set)](int index) {
        // Leaving before set means that filling the box neither looks anything up nor replaces the
        // variant's value.
        if (filling_) return;
        // Index 0 is the entry without a filter; -1, a box with nothing selected, is treated the
        // same way.
        if (index <= 0) {
            set(QVariant());
        } else {
            shell::runGuarded([&] { set(dm_.main().scalar(sql, {{"M", box->currentText()}})); }, &dm_.main());
        }
        requeryIfAutomatic();
    });
}

void DispatchListForm::finishActivate()
{
    // This fires currentIndexChanged, so filling_ must still be true here; otherwise the list
    // could be read once now and again by modeChanged below.
    ComboBox1->setCurrentIndex(1);
    const bool desks = settings().VEZNE == QLatin1String("E");
    DeskCaption->setVisible(desks);
    ComboBox2->setVisible(desks);
    SBISLEM->setVisible(!listsAtOnce());
    filling_ = false;
    HAKVER();
    modeChanged(true);
}

void DispatchListForm::HAKVER()
{
    shell::applyRights(settings().rights, kRight, {{BitBtn2, shell::Right::View}, {BitBtn3, shell::Right::View}});
}

void DispatchListForm::modeChanged(bool query)
{
    // checkedId() is -1 when no button is checked; raising it to 0 keeps the caption arrays within
    // bounds.
    const int mode = std::max(0, RG2->checkedId());
    ST1->setText(QString::fromUtf8(kStart[mode]));
    ST2->setText(QString::fromUtf8(kEnd[mode]));
    ST2->setVisible(mode != 0);
    MaskEdit2->setVisible(mode != 0);
    CheckBox1->setVisible(mode == 0);
    modeShown(mode);
    for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
        if (mode <= 1) {
            e->setValidator(nullptr);
            // Passes on the caption set above, so ST1 and ST2 must get their texts before this
            // loop.
            shell::makeDateField(e, (e == MaskEdit1 ? ST1 : ST2)->text());
        } else {
            // Clears any mask left from a date mode, which would otherwise restrict the typing of
            // a receipt or voucher number. The pattern accepts digits and also an empty field.
            e->setInputMask(QString());
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        }
        e->clear();
    }
    if (look_.focusStartOnModeChange) MaskEdit1->setFocus();
    // Mode 0 has a usable value at once, today's date, and may query. The range modes start with
    // both fields empty, so nothing is read until the user has typed a range.
    if (mode == 0) {
        MaskEdit1->setText(shell::dateText(today_()));
        if (query) requeryIfAutomatic();
    }
}

void DispatchListForm::requeryIfAutomatic()
{
    if (filling_ || !listsAtOnce()) return;
    runChecked([this] { SORGULA(); }, &dm_.main());
}

// The grid is filled on the failing path too, so it stops showing the rows of the earlier
// selection. The exception then goes on to the caller, which still has to report it.
void DispatchListForm::requery(const std::function<void()>& clearRows, const std::function<void()>& readRows)
{
    clearRows();
    STTOPTHS->setText(QStringLiteral("0"));
    try {
        readRows();
    } catch (...) {
        fillGrid();
        throw;
    }
    fillGrid();
}

// Unlike runChecked this returns false instead of throwing Abort, so a print can simply stop.
// Errors other than DispatchInputError pass through.
bool DispatchListForm::rangeAccepted(const std::function<void()>& check)
{
    try {
        check();
    } catch (const DispatchInputError& e) {
        shell::showWarning(e.message());
        return false;
    }
    return true;
}

void DispatchListForm::runPrint(const report::ListPrintJob& job)
{
    // The flag object must live across printList, which may show a preview. It is told of a print
    // for outcomes other than Cancelled and Stopped; if printList throws, lastPrint_ keeps its
    // earlier value.
    auto flag = printing(shell::PrintingFlag::After::KeptIfPrinted);
    lastPrint_ = report::printList(job, previewLetter());
    flag.printed(lastPrint_ != report::ListPrintOutcome::Cancelled && lastPrint_ != report::ListPrintOutcome::Stopped);
}

} // namespace collections
