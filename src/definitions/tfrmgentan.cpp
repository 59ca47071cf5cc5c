/*
 * Shows the program's general settings on five tabs, together with values that belong to the
 * workstation, and stores them on F5. Each showing runs activate(), which empties the lists, reads
 * the settings and fills the fields with filling_ set, so that the handlers do not mistake filling
 * for editing. F5 checks the desk number, gathers the fields in collect() and hands the result to
 * saveGeneralSettings() with the data first read, which lets a save made meanwhile be reported. A
 * refused value throws Abort before anything is written. Workstation values live in
 * globals_.registry and are kept apart from the settings row.
 */
#include "definitions/tfrmgentan.h"

#include "common/typed_amount.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <tuple>

namespace definitions {

namespace {

using shell::Abort;
using shell::showWarning;

// One entry of a fixed list: the caption is shown, and the code travels as the item's data and is
// what the settings hold. Captions are read as UTF-8 and codes as Latin-1.
struct Choice {
    const char* caption;
    const char* code;
};

const Choice kYesNo[] = {{"Evet", "E"}, {"Hayır", "H"}};
const Choice kDuty[] = {{"Kullanıcı", "K"}, {"Sabit", "S"}};
const Choice kVatSource[] = {{"Genel", "G"}, {"Hesap Türü", "H"}};
const Choice kReportMode[] = {{"Aktif", "A"}, {"Pasif", "P"}};
const Choice kSearchKind[] = {{"Kısa Bilgi Formu", "K"}, {"Uzun Bilgi Formu", "U"}, {"Sorgusuz Arama", "S"}};
const Choice kSearchManner[] = {{"Her Karekterde Sorgu", "H"}, {"Metin Sonu Sorgu", "M"}};
// The rounding steps, as ten-thousandths.
const std::pair<const char*, qint64> kSteps[] = {{"0", 0}, {"0,5", 5000}, {"1", 10000}};

// Clearing also removes codes that chooseCode() added for an earlier row. Afterwards the first
// item is selected, because a combo box selects the first item added to an empty list, so a caller
// has to choose the real code next.
template <std::size_t N>
void resetList(QComboBox* box, const Choice (&choices)[N])
{
    box->clear();
    for (const Choice& c : choices) box->addItem(QString::fromUtf8(c.caption), QString::fromLatin1(c.code));
}

template <std::size_t N>
QComboBox* codeList(QWidget* parent, const Choice (&choices)[N])
{
    auto* box = new QComboBox(parent);
    resetList(box, choices);
    return box;
}

// The units are stored as qint64, the type chooseStep() searches for and stepOf() reads back;
// "0,5" is 5000 ten-thousandths.
void resetSteps(QComboBox* box)
{
    box->clear();
    for (const auto& [caption, units] : kSteps) box->addItem(QString::fromLatin1(caption), QVariant::fromValue(units));
}

// A step the row holds that the list does not offer (a sibling program's) is kept as it is.
void chooseStep(QComboBox* box, const std::optional<Money>& step)
{
    // An unset step clears the selection, and stepOf() turns no selection back into nullopt, so a
    // column without a step is still without one after a save.
    if (!step) {
        box->setCurrentIndex(-1);
        return;
    }
    int i = box->findData(QVariant::fromValue(step->units()));
    if (i < 0) {
        // With 2500 units in the row, none of the three offered steps matches; the step is added
        // at index 3 and selected, and stepOf() returns the same 2500 units.
        box->addItem(step->toPlain(4).replace('.', ','), QVariant::fromValue(step->units()));
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// Counterpart of chooseStep(). It reads the item's data and not its caption, so no decimal comma
// has to be parsed.
std::optional<Money> stepOf(const QComboBox* box)
{
    if (box->currentIndex() < 0) return std::nullopt;
    return Money::fromUnits(box->currentData().toLongLong());
}

QLabel* pageTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The width limits what can be typed, in characters. A width of 0 or less leaves Qt's own default
// limit.
QLineEdit* textEdit(QWidget* parent, int width)
{
    auto* e = new QLineEdit(parent);
    if (width > 0) e->setMaxLength(width);
    return e;
}

// The validator tests the whole text, so the expression needs no anchors. The parent owns it, and
// callers pass the field itself so that both go together.
QValidator* pattern(const char* re, QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(re)), parent);
}

// Rates: a sign, digits grouped by dots or not, and a decimal comma, read by parseDecimal. A sign
// can be typed, so that a value below zero is answered with its message instead of being swallowed
// key by key.
QLineEdit* rateEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // The pattern limits the characters, not the meaning: "-", "," and "1.2.3" all pass it, so
    // rateOf() still has to parse the text and may refuse it.
    e->setValidator(pattern("-?[\\d.]*(,\\d*)?", e));
    return e;
}

// An amount: shown "#,0.00" and edited "0.00". The amount read keeps every decimal it had until
// the text is changed, so opening and saving never cuts a stored amount to kuruş.
class MoneyEdit : public QLineEdit {
public:
    explicit MoneyEdit(QWidget* parent) : QLineEdit(parent)
    {
        setValidator(pattern("-?[\\d.]*(,\\d*)?", this));
        // textChanged also fires for setText(), so showing_ tells the field's own redisplay from a
        // change of the text.
        connect(this, &QLineEdit::textChanged, this, [this] {
            if (!showing_) edited_ = true;
        });
    }
    // Replaces the amount and drops whatever was typed. A field that has the focus at that moment
    // gets the editing form at once, as no focus event will follow.
    void setMoney(const std::optional<Money>& value)
    {
        value_ = value;
        edited_ = false;
        show(hasFocus());
    }
    // nullopt for an empty field; false in *ok for text that is no amount, *why saying why.
    std::optional<Money> money(bool* ok, QString* why = nullptr) const
    {
        *ok = true;
        // This test must come first: parsing the displayed text would lose the decimals that the
        // display form leaves out.
        if (!edited_) return value_;
        // A field the user emptied is a valid answer and clears the amount. nullopt therefore does
        // not mean failure, and callers must look at *ok to tell an empty field from a refused
        // one.
        if (text().trimmed().isEmpty()) return std::nullopt;
        // Read as every typed amount is, at the four decimals the settings hold.
        const TypedAmount typed = readTypedAmount(text(), TypedAmountRule{4, true, kLargestTypedAmount});
        if (!typed) {
            *ok = false;
            if (why) *why = typed.refusal;
        }
        return typed.value;
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // Text refused when the focus last left is still marked as edited and stays as typed, so
        // the user can correct it instead of finding the old amount back.
        if (!edited_) show(true);
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        bool ok = false;
        const std::optional<Money> typed = money(&ok);
        // Accepted text becomes the amount and is redisplayed in the grouped form. Refused text is
        // left alone with edited_ still set, so the next money() call refuses it again and a save
        // cannot pass over it.
        if (ok) {
            value_ = typed;
            edited_ = false;
            show(false);
        }
        QLineEdit::focusOutEvent(event);
    }

private:
    void show(bool editing)
    {
        // setText() runs the textChanged handler before it returns; without the flag, showing an
        // amount would mark it as edited.
        showing_ = true;
        if (!value_) {
            setText(QString());
        } else if (editing) {
            // Four decimals only where the amount has them.
            setText(typedAmountText(*value_, 2, 4));
        } else {
            setText(value_->toDisplay());
        }
        showing_ = false;
    }

    std::optional<Money> value_;
    bool edited_ = false;
    bool showing_ = false;
};

// Grid cells edited no wider than their columns.
class ColumnWidthDelegate : public QStyledItemDelegate {
public:
    // The list is indexed by column number, so its order must follow the grid's column titles.
    ColumnWidthDelegate(QList<int> widths, QObject* parent) : QStyledItemDelegate(parent), widths_(std::move(widths)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Cells whose editor is not a line edit, and columns beyond the end of the list, get no
        // limit. The limit applies to the editor and not to text put in by setCell().
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() < widths_.size())
            line->setMaxLength(widths_[index.column()]);
        return editor;
    }

private:
    QList<int> widths_;
};

// `stretched`: the column that takes the room left over.
QTableWidget* makeGrid(QWidget* parent, const QStringList& titles, const QList<int>& widths, int stretched)
{
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(stretched, QHeaderView::Stretch);
    // A view does not take ownership of its delegate, so the grid is passed as the parent as well.
    g->setItemDelegate(new ColumnWidthDelegate(widths, g));
    return g;
}

void setCell(QTableWidget* g, int row, int column, const QString& text)
{
    // The grid owns the new item and deletes the one it replaces. Setting an item raises
    // itemChanged, so filling a grid has to happen with filling_ set.
    g->setItem(row, column, new QTableWidgetItem(text));
}

QString cell(const QTableWidget* g, int row, int column)
{
    // A row just inserted by addRow() has no items at all, so a missing item is read as an empty
    // cell.
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text().trimmed() : QString();
}

QString optionalText(const std::optional<double>& d)
{
    return d ? decimalText(*d) : QString();
}

QString optionalText(const std::optional<int>& i)
{
    // Unset and zero stay distinct: nullopt gives an empty text and 0 gives "0".
    return i ? QString::number(*i) : QString();
}

// A refusal's message with the reason of a number that is no number under it.
QString withWhy(const QString& message, const QString& why)
{
    return why.isEmpty() ? message : message + "\n" + why;
}

// Shows the message and then leaves by exception, so no statement after a call runs. Callers rely
// on this and use the checked value without another test. Slots that can reach it have to run
// inside a guard.
[[noreturn]] void refuse(const QString& message)
{
    showWarning(message);
    throw Abort{};
}

// A rate field: empty is no value; text that is no number is refused by its caption.
std::optional<double> rateOf(const QLineEdit* edit, const QString& caption)
{
    if (edit->text().trimmed().isEmpty()) return std::nullopt;
    QString why;
    const std::optional<double> value = parseDecimal(edit->text(), &why);
    if (!value) refuse(withWhy(kBadValueMessage.arg(caption), why));
    return value;
}

std::optional<Money> moneyOf(const QLineEdit* edit, const QString& caption)
{
    bool ok = false;
    QString why;
    // The cast is unchecked: the field must have been created as a MoneyEdit, as the build methods
    // do for each amount field passed here.
    const std::optional<Money> value = static_cast<const MoneyEdit*>(edit)->money(&ok, &why);
    if (!ok) refuse(withWhy(kBadValueMessage.arg(caption), why));
    return value;
}

// A whole number with an optional sign (the range is the logic's to check).
std::optional<int> integerOf(const QString& text, const QString& message)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Nine digits at most keep toInt() in range, as 999999999 lies below 2147483647. The anchors
    // are needed because match() would otherwise accept digits found anywhere in the text. A
    // leading "+" is refused.
    static const QRegularExpression form("\\A-?\\d{1,9}\\z");
    if (!form.match(t).hasMatch()) refuse(message);
    return t.toInt();
}

QString secretPlaceholder(bool stored)
{
    // The mark has a fixed length, so it shows that a secret exists but nothing about how long it
    // is.
    return stored ? QStringLiteral("********") : QString();
}

// The tick that removes a stored secret at F5 (an empty field keeps it): while ticked the field
// is emptied and closed, so a removal and a new secret are never both asked for.
QCheckBox* secretRemoval(QWidget* page, QLineEdit* field, const QString& caption)
{
    auto* box = new QCheckBox(caption, page);
    // Unticking opens the field again but does not bring back what was typed before the tick.
    QObject::connect(box, &QCheckBox::toggled, field, [field](bool remove) {
        if (remove) field->clear();
        field->setEnabled(!remove);
    });
    return box;
}

// Shows whether a secret is stored; only a stored one can be removed.
void showSecret(QLineEdit* field, QCheckBox* removal, bool stored)
{
    // Unticking comes first, since its toggled signal re-enables a field that a ticked box had
    // closed. Clearing the field then drops a secret that was typed but not saved before this
    // reload.
    removal->setChecked(false);
    removal->setEnabled(stored);
    field->clear();
    field->setPlaceholderText(secretPlaceholder(stored));
}

} // namespace

// The pages are built first, because the connections below use widgets that are null, and a map of
// account lists that is empty, until then. The tabs appear in the order of the build calls.
TFRMGENTAN::TFRMGENTAN(shell::TDM& dm, shell::GlobalSettings& globals, QWidget* parent)
    : ZForm(parent), dm_(dm), globals_(globals)
{
    setObjectName("TFRMGENTAN");
    setWindowTitle(QStringLiteral("GENEL TANIMLAR"));
    setScreenRight(kGeneralSettingsRightCode);
    resize(820, 600);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    const auto page = [this](const QString& caption) {
        auto* w = new QWidget(PageControl1);
        PageControl1->addTab(w, caption);
        return w;
    };
    buildGeneralPage(page(QStringLiteral("Genel")));
    buildNotesPage(page(QStringLiteral("Açıklamlar")));
    buildRatesPage(page(QStringLiteral("Vergi Oranları")));
    buildOtherPage(page(QStringLiteral(" Diğer Tanımlar")));
    buildRevaluationPage(page(QStringLiteral("Yeniden Değ.Or.")));
    layout->addWidget(PageControl1, 1);

    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { KAYITISLEMI(); },
                {kGeneralSettingsRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnIptal, [this] { IPTAL(); });

    // The file dialog sits behind a callable member, and addLogo() uses whatever is set there; an
    // empty callable counts as a cancelled choice.
    chooseLogoFile = [this] {
        return QFileDialog::getOpenFileName(this, kLogoFileTitle, QString(), kLogoFileFilter);
    };
    // addLogo() can refuse a picture by exception, which must not leave a Qt slot, so it runs
    // guarded. removeLogo() refuses nothing and is called directly.
    connect(BtnLogoEkle, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { addLogo(); }); });
    connect(BtnLogoSil, &QPushButton::clicked, this, [this] { removeLogo(); });

    // The workstation's choices take effect at once, whichever button closes the screen.
    connect(CbRSOR, &QComboBox::currentIndexChanged, this, [this] {
        // Refilling the list briefly selects its first entry. With "P" in the registry,
        // resetLists() would write "A" over it before activate() reads it back, which filling_
        // prevents.
        if (!filling_ && CbRSOR->currentIndex() >= 0) globals_.registry.RSOR = codeOf(CbRSOR);
    });
    connect(CbARATUR, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_ && CbARATUR->currentIndex() >= 0) globals_.registry.ARATUR = codeOf(CbARATUR);
    });
    connect(CbARASEK, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_ && CbARASEK->currentIndex() >= 0) globals_.registry.ARASEK = codeOf(CbARASEK);
    });
    // Needs no filling_ check, because it only shows or hides the rate field and changes no value.
    connect(CbKDVSEK, &QComboBox::currentIndexChanged, this, [this] { showVatRateFor(codeOf(CbKDVSEK)); });
    connect(CbILKD, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        // The district is read before the list is refilled, since fillDistricts() clears it. While
        // the screen is being filled the handler does nothing: showRow() loads the districts
        // itself, with the stored one kept.
        const QString district = codeOf(CbILCEKD);
        shell::runGuarded([this, district] {
            // A district of the earlier province does not stay.
            fillDistricts(district.isEmpty() ? std::nullopt : std::optional<int>(district.toInt()), false);
        });
    });
    for (auto it = accountCodes_.constBegin(); it != accountCodes_.constEnd(); ++it) {
        QComboBox* list = it.key();
        QLineEdit* code = it.value();
        // Keeps the disabled code field next to each account list in step with the selection. Both
        // pointers are copied, as the loop's variables do not outlive the constructor.
        connect(list, &QComboBox::currentIndexChanged, this, [list, code] { code->setText(codeOf(list)); });
    }
    EdTOKEN->installEventFilter(this);
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] { CbILKD->setFocus(); });
    connect(EdMAKNO, &QLineEdit::returnPressed, this, [this] { EdKDVOR->setFocus(); });
    // One flag per grid, so that collect() sends only the grids that were edited. Filling a grid
    // raises itemChanged too, hence the filling_ check.
    const auto gridChanged = [this](QTableWidget* grid) {
        if (filling_) return;
        if (grid == GridDONEM) periodsChanged_ = true;
        if (grid == GridYDOR) ratesChanged_ = true;
        if (grid == GridVERDON) declarationPeriodsChanged_ = true;
    };
    for (QTableWidget* grid : {GridDONEM, GridYDOR, GridVERDON}) {
        connect(grid, &QTableWidget::itemChanged, this, [grid, gridChanged] { gridChanged(grid); });
        // The grid's own keys (Ins a new row, Ctrl+Del the current row, see eventFilter) and the
        // same commands on its pop-up menu.
        grid->installEventFilter(this);
        // With this policy the grid offers its own actions as the pop-up menu, so adding the two
        // actions below is all the menu needs.
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* add = new QAction(QStringLiteral("Yeni Satır"), grid);
        auto* remove = new QAction(QStringLiteral("Satır Sil"), grid);
        grid->addAction(add);
        grid->addAction(remove);
        connect(add, &QAction::triggered, this, [this, grid] { addRow(grid); });
        connect(remove, &QAction::triggered, this, [this, grid] {
            shell::runGuarded([this, grid] { deleteRow(grid, grid->currentRow()); });
        });
    }
}

void TFRMGENTAN::buildGeneralPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->addWidget(pageTitle(QStringLiteral("GENEL TANIMLARI"), page));
    auto* form = new QFormLayout;
    EdKURUM = textEdit(page, 30);
    form->addRow(QStringLiteral("Kurum Adı"), EdKURUM);
    CbILKD = new QComboBox(page);
    form->addRow(QStringLiteral("İli"), CbILKD);
    CbILCEKD = new QComboBox(page);
    form->addRow(QStringLiteral("İlçesi"), CbILCEKD);
    EdBELDE = textEdit(page, 20);
    form->addRow(QStringLiteral("Beldesi"), EdBELDE);
    CbGDUR = codeList(page, kDuty);
    form->addRow(QStringLiteral("Görev Durumu"), CbGDUR);
    CbONIZ = codeList(page, kYesNo);
    form->addRow(QStringLiteral("Yazıcı Önizleme"), CbONIZ);
    CbGBHES = codeList(page, kYesNo);
    form->addRow(QStringLiteral("Gecikme Bed. Otomatik H"), CbGBHES);
    EdEMAIL = textEdit(page, 60);
    form->addRow(QStringLiteral("e-mail Adresi"), EdEMAIL);
    auto* yearRow = new QHBoxLayout;
    MaskEdit1 = new QLineEdit(page);
    MaskEdit1->setObjectName("MaskEdit1");
    // The pattern accepts fewer than four digits and an empty field too. collect() does not put
    // the year into the change it builds.
    MaskEdit1->setValidator(pattern("\\d{0,4}", MaskEdit1));
    MaskEdit1->setMaxLength(4);
    LblCVER = new QLabel(page);
    LblCVER->setMinimumWidth(80);
    yearRow->addWidget(MaskEdit1);
    yearRow->addWidget(LblCVER);
    yearRow->addStretch();
    form->addRow(QStringLiteral("Çalışma Yılı"), yearRow);
    CbRSOR = codeList(page, kReportMode);
    form->addRow(QStringLiteral("Rapor Durumu"), CbRSOR);
    EdSAYI = new QLineEdit(page);
    form->addRow(QStringLiteral("Sayı"), EdSAYI);
    v->addLayout(form);
    v->addStretch();
}

void TFRMGENTAN::buildNotesPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->addWidget(pageTitle(QStringLiteral("AÇIKLAMALAR"), page));
    auto* officers = new QGridLayout;
    officers->addWidget(new QLabel(QStringLiteral("Adı Soyadı"), page), 0, 1);
    officers->addWidget(new QLabel(QStringLiteral("Ünvanı"), page), 0, 2);
    EdTHK = textEdit(page, 15);
    EdTKGOR = textEdit(page, 15);
    EdTHS = textEdit(page, 15);
    EdTSGOR = textEdit(page, 15);
    officers->addWidget(new QLabel(QStringLiteral("Tahakkuk Yetkilisi"), page), 1, 0);
    officers->addWidget(EdTHK, 1, 1);
    officers->addWidget(EdTKGOR, 1, 2);
    officers->addWidget(new QLabel(QStringLiteral("Tahsilat Yetkilisi"), page), 2, 0);
    officers->addWidget(EdTHS, 2, 1);
    officers->addWidget(EdTSGOR, 2, 2);
    v->addLayout(officers);

    auto* form = new QFormLayout;
    EdTHSACK = textEdit(page, 30);
    form->addRow(QStringLiteral("Tahsilat Fiş Açıklaması"), EdTHSACK);
    EdTHKACK = textEdit(page, 30);
    form->addRow(QStringLiteral("Tahakkuk Fiş Açıklaması"), EdTHKACK);
    auto* vatRow = new QHBoxLayout;
    CbKDVSEK = codeList(page, kVatSource);
    // The field is hidden unless the source is "G", but collectRow() reads it either way, so a
    // stored rate survives a switch to "H".
    EdKDVOR = rateEdit(page);
    vatRow->addWidget(CbKDVSEK);
    vatRow->addWidget(EdKDVOR);
    form->addRow(QStringLiteral(" K.D.V Hesap Şekli/Oranı "), vatRow);
    auto* roundingRow = new QHBoxLayout;
    CbYUV = new QComboBox(page);
    CbGYUV = new QComboBox(page);
    resetSteps(CbYUV);
    resetSteps(CbGYUV);
    roundingRow->addWidget(CbYUV);
    roundingRow->addWidget(CbGYUV);
    form->addRow(QStringLiteral("Yuvarlama / Gecikme"), roundingRow);
    auto* receiptRow = new QHBoxLayout;
    EdSERI = textEdit(page, 4);
    EdVEZNO = new QLineEdit(page);
    // Five digits can still exceed the highest desk number; deskNumber() checks the upper limit.
    EdVEZNO->setValidator(pattern("\\d{0,5}", EdVEZNO));
    receiptRow->addWidget(EdSERI);
    receiptRow->addWidget(EdVEZNO);
    form->addRow(QStringLiteral("Mak.Seri No /Vezne No"), receiptRow);
    EdMAKNO = new QLineEdit(page);
    // Ten digits can exceed a 32-bit integer (9999999999 does), which is why the number is read as
    // qint64.
    EdMAKNO->setValidator(pattern("\\d{0,10}", EdMAKNO));
    form->addRow(QStringLiteral("Son Makbuz Numarası"), EdMAKNO);
    CbTTHK = codeList(page, kYesNo);
    form->addRow(QStringLiteral(" Beyan Toplu Tahakkuk"), CbTTHK);
    CbTKV = codeList(page, kYesNo);
    form->addRow(QStringLiteral(" Beyan K.V. Toplu Thk"), CbTKV);
    // The access key is typed behind "*" and never shown: a stored one is only said to exist.
    EdTOKEN = textEdit(page, 40);
    EdTOKEN->setEchoMode(QLineEdit::Password);
    CbTOKENSil = secretRemoval(page, EdTOKEN, QStringLiteral("Kayıtlı Anahtarı Sil"));
    auto* tokenRow = new QHBoxLayout;
    tokenRow->addWidget(EdTOKEN);
    tokenRow->addWidget(CbTOKENSil);
    form->addRow(QStringLiteral("Takbis Erişim Anahtarı"), tokenRow);
    auto* logoRow = new QHBoxLayout;
    ImgLOGO = new QLabel(page);
    // showLogo() scales the picture to this size, so the label must have its fixed size whatever
    // it holds.
    ImgLOGO->setFixedSize(96, 96);
    ImgLOGO->setFrameShape(QFrame::Box);
    ImgLOGO->setAlignment(Qt::AlignCenter);
    BtnLogoEkle = new QPushButton(QStringLiteral("Ekle"), page);
    BtnLogoSil = new QPushButton(QStringLiteral("Sil"), page);
    // In a dialog, an auto-default button can be pressed by Enter typed in another field; these
    // two must react only to being used themselves.
    for (QPushButton* b : {BtnLogoEkle, BtnLogoSil}) b->setAutoDefault(false);
    logoRow->addWidget(ImgLOGO);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(BtnLogoEkle);
    logoButtons->addWidget(BtnLogoSil);
    logoButtons->addStretch();
    logoRow->addLayout(logoButtons);
    logoRow->addStretch();
    form->addRow(QStringLiteral("Kurum Amblemi"), logoRow);
    v->addLayout(form);
    v->addStretch();
}

void TFRMGENTAN::buildRatesPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->addWidget(pageTitle(QStringLiteral("VERGİ ORANLARI"), page));
    auto* columns = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    EdBMES = rateEdit(page);
    left->addRow(QStringLiteral("Bina (Mesken) (Binde)"), EdBMES);
    EdBMIS = rateEdit(page);
    left->addRow(QStringLiteral("Bina(İşyeri) (Binde)"), EdBMIS);
    EdARSA = rateEdit(page);
    left->addRow(QStringLiteral("Arsa Oranı (Binde)"), EdARSA);
    EdARAZI = rateEdit(page);
    left->addRow(QStringLiteral("Arazi Oranı (Binde)"), EdARAZI);
    EdKALOR = rateEdit(page);
    left->addRow(QStringLiteral("Kalorifer Oranı (%)"), EdKALOR);
    EdASAN = rateEdit(page);
    left->addRow(QStringLiteral("Asansör Farkı Oranı (%)"), EdASAN);
    EdGBIND = new QLineEdit(page);
    // Sign and length are limited here and the range is not, so an out-of-range value can be typed
    // and is then answered with a message.
    EdGBIND->setValidator(pattern("-?\\d{0,5}", EdGBIND));
    left->addRow(QStringLiteral("Faiz İndirim Oranı"), EdGBIND);
    EdKVOR = rateEdit(page);
    left->addRow(QStringLiteral("Kültür Varlıkları Oranı (%)"), EdKVOR);
    CbCTDUR = codeList(page, kYesNo);
    right->addRow(QStringLiteral("Ç.T.V. Hesapla"), CbCTDUR);
    // The amount fields hold MoneyEdit objects behind plain line-edit pointers; setMoney() and
    // money() are reached by an unchecked cast, so a replacement must be a MoneyEdit too.
    EdISTISNA = new MoneyEdit(page);
    right->addRow(QStringLiteral("Arazi İstisna Tutarı"), EdISTISNA);
    EdVERYUV = new MoneyEdit(page);
    right->addRow(QStringLiteral("Vergi Matrahı Yuvarlama"), EdVERYUV);
    CbARATUR = codeList(page, kSearchKind);
    right->addRow(QStringLiteral("Bilgi Arama Türü"), CbARATUR);
    CbARASEK = codeList(page, kSearchManner);
    right->addRow(QStringLiteral("Bilgi Arama Şekli"), CbARASEK);
    EdTECFAIZ = new QLineEdit(page);
    // Unlike the rates, this field takes neither a sign nor grouping dots.
    EdTECFAIZ->setValidator(pattern("\\d*(,\\d*)?", EdTECFAIZ));
    right->addRow(QStringLiteral("Tecil faizi (Binde)"), EdTECFAIZ);
    columns->addLayout(left);
    columns->addLayout(right);
    v->addLayout(columns);
    v->addWidget(pageTitle(QStringLiteral("VERGİ TAKSİT ÖDEME DÖNEMİ"), page));
    GridDONEM = makeGrid(page,
                         {QStringLiteral("Dön.No"), QStringLiteral("Açıklama"), QStringLiteral("Son Öd.Tar."),
                          QStringLiteral("Baş.Ay")},
                         {5, 25, 10, 2}, 1);
    v->addWidget(GridDONEM, 1);
}

void TFRMGENTAN::buildOtherPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->addWidget(pageTitle(QStringLiteral("DİĞER TANIMLAR"), page));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Hesap Adı"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hesap Kodu"), page), 0, 2);
    int row = 1;
    // Adds one row: caption, account list, disabled code field and, where given, an amount. It
    // also files the pair in accountCodes_, from which the lists are filled, connected and
    // mirrored, so an account list made without this helper would stay empty.
    const auto account = [&](const QString& caption, QLineEdit* amount = nullptr) {
        auto* list = new QComboBox(page);
        list->setMinimumWidth(280);
        auto* code = new QLineEdit(page);
        code->setEnabled(false);
        code->setMaximumWidth(60);
        accountCodes_.insert(list, code);
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(list, row, 1);
        grid->addWidget(code, row, 2);
        if (amount) {
            amount->setMaximumWidth(140);
            grid->addWidget(amount, row, 3);
        }
        ++row;
        return list;
    };
    CbBN = account(QStringLiteral("Bina  Hesap Tanımı"));
    CbA1 = account(QStringLiteral("Arsa Hesap Tanımı"));
    CbA2 = account(QStringLiteral("Arazi Hesap Tanımı"));
    CbKV = account(QStringLiteral("Kültür Varlıkları Hesabı"));
    CbCT = account(QStringLiteral("Çevre Temizlik Vergisi"));
    // The amount field has to exist before the call that places it in the row.
    EdUS1TUT = new MoneyEdit(page);
    CbUS1 = account(QStringLiteral("Usulsüzlük Cez.1 Hesabı"), EdUS1TUT);
    EdUS2TUT = new MoneyEdit(page);
    CbUS2 = account(QStringLiteral("Usulsüzlük Cez.2 Hesabı"), EdUS2TUT);
    CbZY = account(QStringLiteral("Vergi Ziyai Hesabı"));
    EdINUSTUT = new MoneyEdit(page);
    CbINUS = account(QStringLiteral("İndirimli Usulsüzlük"), EdINUSTUT);
    EdDVTUT = new MoneyEdit(page);
    CbDVER = account(QStringLiteral("Damga Vergisi"), EdDVTUT);
    // The empty fifth column takes the spare width, so the fields stay together on the left.
    grid->setColumnStretch(4, 1);
    v->addLayout(grid);

    auto* form = new QFormLayout;
    EdNUSR = textEdit(page, 30);
    form->addRow(QStringLiteral("NVI Kullanıcı Adı"), EdNUSR);
    // The identity-service password is typed behind "*" and never shown.
    EdNPAS = textEdit(page, 15);
    EdNPAS->setEchoMode(QLineEdit::Password);
    CbNPASSil = secretRemoval(page, EdNPAS, QStringLiteral("Kayıtlı Şifreyi Sil"));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(EdNPAS);
    passwordRow->addWidget(CbNPASSil);
    form->addRow(QStringLiteral("NVI Şifresi"), passwordRow);
    EdNVIYOL = new QLineEdit(page);
    form->addRow(QStringLiteral("NVI Yolu"), EdNVIYOL);
    v->addLayout(form);
    v->addStretch();
}

void TFRMGENTAN::buildRevaluationPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->addWidget(pageTitle(QStringLiteral(" ZERPA ARTIŞ ORANLARI (Y.D.O Yarısı)"), page));
    GridYDOR = makeGrid(page, {QStringLiteral("Yılı"), QStringLiteral("Zrp.Or."), QStringLiteral("Y.D.Or.")},
                        {4, 20, 20}, 2);
    v->addWidget(GridYDOR, 1);
    v->addWidget(pageTitle(QStringLiteral(" VERGİ DÖNEMLERİ"), page));
    GridVERDON = makeGrid(page,
                          {QStringLiteral("Açıklama"), QStringLiteral("Baş.Yılı"), QStringLiteral("Bitiş Yılı")},
                          {30, 5, 5}, 0);
    v->addWidget(GridVERDON, 1);
}

QString TFRMGENTAN::codeOf(const QComboBox* box)
{
    // No selection and the empty entry at the top of the account lists both give an empty code.
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

void TFRMGENTAN::chooseCode(QComboBox* box, const QString& code)
{
    // In the account lists an empty code finds the blank first entry. The fixed lists have no such
    // entry, so there it clears the selection, and codeOf() still returns an empty code.
    int i = box->findData(code);
    if (i < 0 && code.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // A code the list does not offer (a sibling program's, or a lookup row since removed) is
    // shown as it is and kept.
    if (i < 0) {
        // The code serves as its own caption, and codeOf() returns it unchanged at a save. The
        // entry lasts until the list is next cleared.
        box->addItem(code, code);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

void TFRMGENTAN::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// Reads everything anew and drops unsaved edits; it also runs after a save that met another one.
// The order matters: lists are emptied, then workstation values shown, then lookups filled, then
// the row chosen in them. HAKVER() comes last because it enables F5 again, so a failed read leaves
// F5 disabled.
void TFRMGENTAN::activate()
{
    // Until everything is read, F5 could only store what was not read.
    BtnKayit->setEnabled(false);
    filling_ = true;
    // Clears the flag on every way out, an exception from the database included. A flag left set
    // would make the handlers ignore the user's edits from then on.
    struct FillingDone {
        bool& flag;
        ~FillingDone() { flag = false; }
    } done{filling_};

    MaskEdit1->setText(globals_.registry.YIL);
    // Each opening locks the key field again; eventFilter() unlocks it on a double click.
    EdTOKEN->setReadOnly(true);
    resetLists();
    // The workstation's own values first: they are there even when the database fails, so the
    // screen can always be left.
    chooseCode(CbRSOR, globals_.registry.RSOR);
    chooseCode(CbARATUR, globals_.registry.ARATUR);
    chooseCode(CbARASEK, globals_.registry.ARASEK);
    EdSERI->setText(globals_.registry.SERI);
    EdVEZNO->setText(QString::number(globals_.registry.VEZNO));
    EdNVIYOL->setText(globals_.registry.NVIYOL);
    EdSAYI->setText(globals_.registry.SAYI);

    db::Connection& c = dm_.main();
    // Must precede showRow(), which looks up the stored codes in these lists. A code not found
    // would be added as a bare code in place of its name.
    fillLookups();
    const GeneralSettingsData data = loadGeneralSettings(c);
    // The data as read is kept and goes back with the change in collect(), so the save can report
    // that the settings changed in the meantime.
    read_ = data;
    // Remembered so that collect() can tell a number the user changed from one that was merely
    // shown.
    shownReceiptNumber_ = data.receiptNumber;
    EdMAKNO->setText(QString::number(data.receiptNumber));
    // Oracle's sequence is shown but not set by the program: the number cannot be changed there.
    EdMAKNO->setReadOnly(!receiptNumberSettable(c.type()));
    LblCVER->setText(data.schemaVersion);
    showRow(data);
    showGrids(data);
    EdTECFAIZ->setText(decimalText(data.TECFAIZ));
    HAKVER();
}

// Brings the fixed lists back to their own entries; otherwise codes added for an earlier row would
// pile up from one opening to the next.
void TFRMGENTAN::resetLists()
{
    for (QComboBox* box : {CbONIZ, CbGBHES, CbTTHK, CbTKV, CbCTDUR}) resetList(box, kYesNo);
    resetList(CbGDUR, kDuty);
    resetList(CbKDVSEK, kVatSource);
    resetList(CbRSOR, kReportMode);
    resetList(CbARATUR, kSearchKind);
    resetList(CbARASEK, kSearchManner);
    resetSteps(CbYUV);
    resetSteps(CbGYUV);
}

void TFRMGENTAN::fillLookups()
{
    db::Connection& c = dm_.main();
    // Read once and shared by all account lists.
    const QList<AccountChoice> accounts = propertyTaxAccounts(c);
    for (auto it = accountCodes_.constBegin(); it != accountCodes_.constEnd(); ++it) {
        QComboBox* list = it.key();
        list->clear();
        // The blank first entry lets an account be left unset or cleared again.
        list->addItem(QString(), QString());
        for (const AccountChoice& a : accounts) list->addItem(a.YHADI, a.YHKOD);
    }
    CbILKD->clear();
    // The first province added becomes selected and raises the change signal. Without filling_
    // that would load the districts of a province nobody chose.
    for (const ProvinceChoice& p : provinces(c)) CbILKD->addItem(p.ILADI, p.ILKOD);
}

// Lists the districts of the province now selected, so the province must be chosen first.
// keepUnlisted is true for a stored row, whose unknown district is shown by its code, and false
// after the user changes the province, where a district the new list lacks is dropped.
void TFRMGENTAN::fillDistricts(const std::optional<int>& district, bool keepUnlisted)
{
    CbILCEKD->clear();
    for (const DistrictChoice& d : districtsOf(dm_.main(), codeOf(CbILKD)))
        CbILCEKD->addItem(d.ILCE, QString::number(d.ILCEKOD));
    const QString code = district ? QString::number(*district) : QString();
    if (CbILCEKD->findData(code) < 0 && !keepUnlisted) {
        CbILCEKD->setCurrentIndex(-1);
        return;
    }
    chooseCode(CbILCEKD, code);
}

void TFRMGENTAN::showRow(const GeneralSettingsData& data)
{
    const SettingsRowValues& r = data.row;
    EdKURUM->setText(r.KURUM);
    // The province goes first, because fillDistricts() reads the selection to decide which
    // districts to load.
    chooseCode(CbILKD, r.ILKD);
    fillDistricts(r.ILCEKD, true);
    EdBELDE->setText(r.BELDE);
    chooseCode(CbGDUR, r.GDUR);
    chooseCode(CbONIZ, r.ONIZ);
    chooseCode(CbGBHES, r.GBHES);
    EdEMAIL->setText(r.EMAIL);

    EdTHK->setText(r.THK);
    EdTKGOR->setText(r.TKGOR);
    EdTHS->setText(r.THS);
    EdTSGOR->setText(r.TSGOR);
    EdTHSACK->setText(r.THSACK);
    EdTHKACK->setText(r.THKACK);
    chooseCode(CbKDVSEK, r.KDVSEK);
    EdKDVOR->setText(optionalText(r.KDVOR));
    // Called directly, since choosing a code that is already selected raises no signal and the
    // visibility would then be left as it was.
    showVatRateFor(r.KDVSEK);
    chooseStep(CbYUV, r.YUV);
    chooseStep(CbGYUV, r.GYUV);
    chooseCode(CbTTHK, r.TTHK);
    chooseCode(CbTKV, r.TKV);
    showSecret(EdTOKEN, CbTOKENSil, data.hasTOKEN);
    // logo_ holds the bytes and the label only a scaled picture of them; a save sends the bytes,
    // so an untouched logo is stored exactly as it was read.
    logo_ = r.LOGO;
    showLogo();

    EdBMES->setText(optionalText(r.BMES));
    EdBMIS->setText(optionalText(r.BMIS));
    EdARSA->setText(optionalText(r.ARSA));
    EdARAZI->setText(optionalText(r.ARAZI));
    EdKALOR->setText(optionalText(r.KALOR));
    EdASAN->setText(optionalText(r.ASAN));
    EdGBIND->setText(optionalText(r.GBIND));
    EdKVOR->setText(optionalText(r.KVOR));
    chooseCode(CbCTDUR, r.CTDUR);
    static_cast<MoneyEdit*>(EdISTISNA)->setMoney(r.ISTISNA);
    static_cast<MoneyEdit*>(EdVERYUV)->setMoney(r.VERYUV);

    chooseCode(CbBN, r.BN);
    chooseCode(CbA1, r.A1);
    chooseCode(CbA2, r.A2);
    chooseCode(CbKV, r.KV);
    chooseCode(CbCT, r.CT);
    chooseCode(CbUS1, r.US1);
    static_cast<MoneyEdit*>(EdUS1TUT)->setMoney(r.US1TUT);
    chooseCode(CbUS2, r.US2);
    static_cast<MoneyEdit*>(EdUS2TUT)->setMoney(r.US2TUT);
    chooseCode(CbZY, r.ZY);
    chooseCode(CbINUS, r.INUS);
    static_cast<MoneyEdit*>(EdINUSTUT)->setMoney(r.INUSTUT);
    chooseCode(CbDVER, r.DVER);
    static_cast<MoneyEdit*>(EdDVTUT)->setMoney(r.DVTUT);
    // Runs after all the account lists are set. It covers lists whose selection did not move and
    // which therefore raised no signal.
    for (auto it = accountCodes_.constBegin(); it != accountCodes_.constEnd(); ++it)
        it.value()->setText(codeOf(it.key()));
    EdNUSR->setText(r.NUSR);
    showSecret(EdNPAS, CbNPASSil, data.hasNPAS);
}

void TFRMGENTAN::showGrids(const GeneralSettingsData& data)
{
    // Setting the row count cuts surplus rows left from an earlier showing; the remaining cells
    // are replaced one by one.
    GridDONEM->setRowCount(int(data.periods.size()));
    for (int i = 0; i < data.periods.size(); ++i) {
        const PeriodRow& p = data.periods[i];
        setCell(GridDONEM, i, 0, optionalText(p.DON));
        setCell(GridDONEM, i, 1, p.DONEM);
        // An invalid date stands for no date and shows as an empty cell, which collect() reads
        // back as an invalid date.
        setCell(GridDONEM, i, 2, p.VTAR.isValid() ? p.VTAR.toString("dd.MM.yyyy") : QString());
        setCell(GridDONEM, i, 3, p.BASAY);
    }
    GridYDOR->setRowCount(int(data.rates.size()));
    for (int i = 0; i < data.rates.size(); ++i) {
        const RevaluationRate& r = data.rates[i];
        setCell(GridYDOR, i, 0, r.DONEM);
        setCell(GridYDOR, i, 1, optionalText(r.ORAN));
        setCell(GridYDOR, i, 2, optionalText(r.ORAN1));
    }
    GridVERDON->setRowCount(int(data.declarationPeriods.size()));
    for (int i = 0; i < data.declarationPeriods.size(); ++i) {
        const DeclarationPeriodRow& d = data.declarationPeriods[i];
        setCell(GridVERDON, i, 0, d.DONAD);
        setCell(GridVERDON, i, 1, optionalText(d.BASYIL));
        setCell(GridVERDON, i, 2, optionalText(d.BITYIL));
    }
    // The grids now match the stored data. With these flags clear, collect() leaves the three
    // lists out of the change.
    periodsChanged_ = false;
    ratesChanged_ = false;
    declarationPeriodsChanged_ = false;
}

void TFRMGENTAN::showLogo()
{
    const QImage image = QImage::fromData(logo_);
    // An empty logo, or bytes that are no readable image, clears the label. logo_ is not touched,
    // so what was stored is kept.
    if (image.isNull()) {
        ImgLOGO->clear();
        return;
    }
    // The proportions are kept: a picture of 200 by 100 becomes 96 by 48.
    ImgLOGO->setPixmap(
        QPixmap::fromImage(image).scaled(ImgLOGO->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFRMGENTAN::showVatRateFor(const QString& KDVSEK)
{
    EdKDVOR->setVisible(KDVSEK == QLatin1String("G"));
}

void TFRMGENTAN::HAKVER()
{
    // With logins off every button stays as designed; with logins on the change letter decides.
    BtnKayit->setEnabled(true);
    shell::applyRights(globals_, kGeneralSettingsRightCode,
                       {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
}

// Reads the settings row from the fields in page order. The first value refused ends the whole
// collection with its message, so at most one refusal is shown for each attempt.
SettingsRowValues TFRMGENTAN::collectRow() const
{
    SettingsRowValues r;
    r.KURUM = EdKURUM->text();
    r.ILKD = codeOf(CbILKD);
    const QString district = codeOf(CbILCEKD);
    // With no district selected the member stays unset instead of becoming 0.
    if (!district.isEmpty()) r.ILCEKD = integerOf(district, kBadValueMessage.arg(QStringLiteral("İlçesi")));
    r.BELDE = EdBELDE->text();
    r.GDUR = codeOf(CbGDUR);
    r.ONIZ = codeOf(CbONIZ);
    r.GBHES = codeOf(CbGBHES);
    r.EMAIL = EdEMAIL->text();

    r.THK = EdTHK->text();
    r.TKGOR = EdTKGOR->text();
    r.THS = EdTHS->text();
    r.TSGOR = EdTSGOR->text();
    r.THSACK = EdTHSACK->text();
    r.THKACK = EdTHKACK->text();
    r.KDVSEK = codeOf(CbKDVSEK);
    r.KDVOR = rateOf(EdKDVOR, QStringLiteral("K.D.V Oranı"));
    // The steps and codes come from list selections and need no parsing; only the typed numbers
    // and amounts can be refused.
    r.YUV = stepOf(CbYUV);
    r.GYUV = stepOf(CbGYUV);
    r.TTHK = codeOf(CbTTHK);
    r.TKV = codeOf(CbTKV);
    r.LOGO = logo_;

    r.BMES = rateOf(EdBMES, QStringLiteral("Bina (Mesken) (Binde)"));
    r.BMIS = rateOf(EdBMIS, QStringLiteral("Bina(İşyeri) (Binde)"));
    r.ARSA = rateOf(EdARSA, QStringLiteral("Arsa Oranı (Binde)"));
    r.ARAZI = rateOf(EdARAZI, QStringLiteral("Arazi Oranı (Binde)"));
    r.KALOR = rateOf(EdKALOR, QStringLiteral("Kalorifer Oranı (%)"));
    r.ASAN = rateOf(EdASAN, QStringLiteral("Asansör Farkı Oranı (%)"));
    r.GBIND = integerOf(EdGBIND->text(), kDiscountRangeMessage);
    r.KVOR = rateOf(EdKVOR, QStringLiteral("Kültür Varlıkları Oranı (%)"));
    r.CTDUR = codeOf(CbCTDUR);
    r.ISTISNA = moneyOf(EdISTISNA, QStringLiteral("Arazi İstisna Tutarı"));
    r.VERYUV = moneyOf(EdVERYUV, QStringLiteral("Vergi Matrahı Yuvarlama"));

    r.BN = codeOf(CbBN);
    r.A1 = codeOf(CbA1);
    r.A2 = codeOf(CbA2);
    r.KV = codeOf(CbKV);
    r.CT = codeOf(CbCT);
    r.US1 = codeOf(CbUS1);
    r.US1TUT = moneyOf(EdUS1TUT, QStringLiteral("Usulsüzlük Cez.1 Tutarı"));
    r.US2 = codeOf(CbUS2);
    r.US2TUT = moneyOf(EdUS2TUT, QStringLiteral("Usulsüzlük Cez.2 Tutarı"));
    r.ZY = codeOf(CbZY);
    r.INUS = codeOf(CbINUS);
    r.INUSTUT = moneyOf(EdINUSTUT, QStringLiteral("İndirimli Usulsüzlük Tutarı"));
    r.DVER = codeOf(CbDVER);
    r.DVTUT = moneyOf(EdDVTUT, QStringLiteral("Damga Vergisi Tutarı"));
    r.NUSR = EdNUSR->text();
    return r;
}

// Builds the complete change without altering the screen or the database. Parts that were not
// touched are left unset, so that the save can tell "keep" from "replace".
GeneralSettingsChange TFRMGENTAN::collect() const
{
    GeneralSettingsChange change;
    change.read = read_;
    change.row = collectRow();
    // A secret is replaced by what was typed, removed when its tick says so; an untouched field
    // keeps the stored one.
    if (CbNPASSil->isChecked()) change.NPAS = QString();
    else if (!EdNPAS->text().isEmpty()) change.NPAS = EdNPAS->text();
    // Assigning an empty string asks for removal; leaving the member unassigned keeps the stored
    // secret. An empty field without the tick must therefore assign nothing.
    if (CbTOKENSil->isChecked()) change.TOKEN = QString();
    else if (!EdTOKEN->text().isEmpty()) change.TOKEN = EdTOKEN->text();

    // An edited grid is sent whole, its unedited rows included, in the order shown.
    if (periodsChanged_) {
        QList<PeriodRow> rows;
        for (int i = 0; i < GridDONEM->rowCount(); ++i) {
            PeriodRow p;
            const QString number = cell(GridDONEM, i, 0);
            if (!number.isEmpty()) {
                const std::optional<qint64> n = parseWholeNumber(number);
                // The column takes five characters, so 99999 can be typed; 32767 is the highest
                // number accepted. The comparison is made on the wide value, before it is narrowed
                // to int.
                if (!n || *n > SHRT_MAX) refuse(kPeriodNumberMessage);
                p.DON = int(*n);
            }
            p.DONEM = cell(GridDONEM, i, 1);
            const QString date = cell(GridDONEM, i, 2);
            if (!date.isEmpty()) {
                p.VTAR = QDate::fromString(date, "dd.MM.yyyy");
                // The second form accepts days and months without a leading zero, so 5.3.2024 is
                // read as 05.03.2024.
                if (!p.VTAR.isValid()) p.VTAR = QDate::fromString(date, "d.M.yyyy");
                if (!p.VTAR.isValid()) refuse(kBadValueMessage.arg(QStringLiteral("Son Öd.Tar.")));
            }
            p.BASAY = cell(GridDONEM, i, 3);
            rows << p;
        }
        change.periods = rows;
    }
    if (ratesChanged_) {
        QList<RevaluationRate> rows;
        for (int i = 0; i < GridYDOR->rowCount(); ++i) {
            RevaluationRate r;
            r.DONEM = cell(GridYDOR, i, 0);
            // Both rate columns go through the same steps. The tuple carries the address of the
            // member to fill, so writing through target changes r although the tuple itself is a
            // copy.
            for (auto [column, target, caption] :
                 {std::tuple{1, &r.ORAN, "Zrp.Or."}, std::tuple{2, &r.ORAN1, "Y.D.Or."}}) {
                const QString t = cell(GridYDOR, i, column);
                // An empty cell leaves the rate unset, which differs from a typed 0.
                if (t.isEmpty()) continue;
                QString why;
                *target = parseDecimal(t, &why);
                if (!*target) refuse(withWhy(kBadValueMessage.arg(QString::fromUtf8(caption)), why));
            }
            rows << r;
        }
        change.rates = rows;
    }
    if (declarationPeriodsChanged_) {
        QList<DeclarationPeriodRow> rows;
        for (int i = 0; i < GridVERDON->rowCount(); ++i) {
            DeclarationPeriodRow d;
            d.DONAD = cell(GridVERDON, i, 0);
            // An empty year stays unset; text that is no whole number is refused with the message
            // about the periods.
            d.BASYIL = integerOf(cell(GridVERDON, i, 1), kDeclarationPeriodMessage);
            d.BITYIL = integerOf(cell(GridVERDON, i, 2), kDeclarationPeriodMessage);
            rows << d;
        }
        change.declarationPeriods = rows;
    }

    QString interestWhy;
    // There is no separate case for an empty field as there is in rateOf(): the text goes to the
    // parser as it stands, and whatever it rejects is refused.
    const std::optional<double> interest = parseDecimal(EdTECFAIZ->text(), &interestWhy);
    if (!interest) refuse(withWhy(kBadDeferralInterestMessage, interestWhy));
    change.TECFAIZ = *interest;

    // Where the number cannot be set, the field is read-only and the change carries no receipt
    // number.
    if (!EdMAKNO->isReadOnly()) {
        const std::optional<qint64> receipt = parseWholeNumber(EdMAKNO->text());
        if (!receipt) refuse(kBadReceiptNumberMessage);
        // Set only when the number was changed: an unchanged one may meanwhile have moved on
        // at another desk.
        if (*receipt != shownReceiptNumber_) change.receiptNumber = *receipt;
    }
    return change;
}

int TFRMGENTAN::deskNumber() const
{
    // The limit is tested on the wide value before the cast. Save and cancel call this only for
    // its refusal and ignore the number returned.
    const std::optional<qint64> desk = parseWholeNumber(EdVEZNO->text());
    if (!desk || *desk > kHighestDesk) refuse(kBadDeskMessage);
    return int(*desk);
}

void TFRMGENTAN::KAYITISLEMI()
{
    // Every value is read before anything is stored, the close's own ones included, so a
    // refusal leaves the screen open with nothing half done.
    deskNumber();
    // Reading can throw, so it is finished before the first write.
    const GeneralSettingsChange change = collect();
    const SaveOutcome outcome = saveGeneralSettings(dm_.main(), change);
    if (outcome.changedMeanwhile) {
        // Another administrator saved meanwhile: nothing was written, and the screen shows
        // everything as it is now, to be typed again where it still should change.
        shell::showWarning(outcome.message);
        activate();
        return;
    }
    // For any other failure the screen is not read again, so the typed values remain and can be
    // corrected.
    if (!outcome.saved) refuse(outcome.message);
    // What was saved is in use at once, whoever opened the screen (the start-up's period check
    // goes on with the period typed here).
    globals_.TANIMOKU(dm_.main());
    // This path is taken over only after a successful save, unlike the series, desk and number
    // text, which keepWorkstationValues() also takes over on a plain close.
    globals_.registry.NVIYOL = EdNVIYOL->text();
    // Its openers read the settings and the year field, not how it was closed.
    closeFromButton(false);
    keepWorkstationValues();
    // The callback is optional, and it runs last so that it finds the registry already updated.
    if (workstationValuesSaved) workstationValuesSaved();
}

// An invalid desk number refuses the cancel as well and leaves the screen open until it is
// corrected.
void TFRMGENTAN::IPTAL()
{
    // Nothing typed here was stored before F5; the next opening reads everything anew.
    deskNumber();
    closeFromButton(false);
}

void TFRMGENTAN::keepWorkstationValues()
{
    globals_.registry.SERI = EdSERI->text().left(4);
    // The title-bar close does not pass through deskNumber(), so the number is checked again here;
    // an unusable one leaves the earlier desk in place.
    if (const std::optional<qint64> desk = parseWholeNumber(EdVEZNO->text()); desk && *desk <= kHighestDesk)
        globals_.registry.VEZNO = int(*desk);
    globals_.registry.SAYI = EdSAYI->text();
}

void TFRMGENTAN::closeEvent(QCloseEvent* event)
{
    // The title-bar close lets the window go only inside the kit (through its way out).
    ZForm::closeEvent(event);
    // An accepted event alone is not enough: closeAllowed() must agree too, otherwise the registry
    // would take values from a screen that stays open.
    if (event->isAccepted() && closeAllowed()) keepWorkstationValues();
}

bool TFRMGENTAN::eventFilter(QObject* watched, QEvent* event)
{
    // The access key can be typed only after a double click on it.
    if (watched == EdTOKEN && event->type() == QEvent::MouseButtonDblClick) EdTOKEN->setReadOnly(false);
    auto* grid = qobject_cast<QTableWidget*>(watched);
    // The key field is watched by this filter as well; for it the cast gives null and the event
    // goes on to the base class.
    if (grid && event->type() == QEvent::KeyPress && (grid == GridDONEM || grid == GridYDOR || grid == GridVERDON)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers are compared exactly, so Shift+Insert and a plain Delete keep their usual
        // meaning. Returning true stops the grid from handling the key a second time.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            addRow(grid);
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            shell::runGuarded([this, grid] { deleteRow(grid, grid->currentRow()); });
            return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMGENTAN::addLogo()
{
    const QString path = chooseLogoFile ? chooseLogoFile() : QString();
    // A cancelled dialog leaves the present logo in place.
    if (path.isEmpty()) return;
    const QImage image(path);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    // Kept as a bitmap, the form the sibling programs read from the same column.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP"))
        refuse(kBadLogoMessage);
    // Reached only once the conversion has succeeded, since a refusal throws before it; a bad file
    // thus never replaces the logo. The picture is stored at the next F5, not here.
    logo_ = bitmap;
    showLogo();
}

void TFRMGENTAN::removeLogo()
{
    // Empty bytes mean no logo. The removal takes effect in the database only with a save.
    logo_.clear();
    showLogo();
}

void TFRMGENTAN::addRow(QTableWidget* grid)
{
    const int row = grid->rowCount();
    // Inserting a row raises no itemChanged, so a new row in which nothing is typed does not mark
    // the grid as edited.
    grid->insertRow(row);
    grid->setCurrentCell(row, 0);
}

void TFRMGENTAN::deleteRow(QTableWidget* grid, int row)
{
    // A grid without a current cell reports row -1, which ends here before the question is asked.
    if (row < 0 || row >= grid->rowCount()) return;
    if (!shell::askYesNo(kDeleteRowQuestion)) return;
    grid->removeRow(row);
    // Removing a row raises no itemChanged either, so the flag is set by hand; without it
    // collect() would leave the deletion out.
    if (grid == GridDONEM) periodsChanged_ = true;
    if (grid == GridYDOR) ratesChanged_ = true;
    if (grid == GridVERDON) declarationPeriodsChanged_ = true;
}

} // namespace definitions
