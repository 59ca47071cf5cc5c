/*
 * Turns a layout of panels, rows and fields into a working edit window for one declaration row. A
 * table maps column names to record members, and a hash of field kinds then drives both
 * directions: record to controls on showing, controls to record on each recalculation and on
 * saving. Showing the window clears it, fills the lookups and loads the asked row, which is kept
 * unedited so that the save can compare against it. A shared flag silences the change handlers
 * while code fills the controls, so whoever sets it must do afterwards what those handlers would
 * have done.
 */
#include "declarations/declaration_row_editor.h"

#include "common/figure_limits.h"
#include "common/typed_amount.h"
#include "common/codes.h"

#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"
#include "platform/db/connection.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/zform.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace declarations {

namespace {

using Member = std::variant<QString DeclarationRow::*, int DeclarationRow::*, qint64 DeclarationRow::*,
                            double DeclarationRow::*, Money DeclarationRow::*, QDate DeclarationRow::*>;

// Ties a column's name to its record member, so that reading and writing a control need no branch
// per column. The names must match those used in the layouts: a name not listed here reads as
// empty text and is accepted without being stored. The table is built once, on the first call.
const QHash<QString, Member>& members()
{
    static const QHash<QString, Member> m = {
        {"MKOD", &DeclarationRow::MKOD},         {"CKOD", &DeclarationRow::CKOD},
        {"APT", &DeclarationRow::APT},           {"KAPI", &DeclarationRow::KAPI},
        {"DAIRE", &DeclarationRow::DAIRE},       {"KAT", &DeclarationRow::KAT},
        {"PAFTA", &DeclarationRow::PAFTA},       {"ADA", &DeclarationRow::ADA},
        {"PARSEL", &DeclarationRow::PARSEL},     {"CILT", &DeclarationRow::CILT},
        {"SAYFA", &DeclarationRow::SAYFA},       {"YUZOLC", &DeclarationRow::YUZOLC},
        {"BNARPAY1", &DeclarationRow::BNARPAY1}, {"BNARPAY2", &DeclarationRow::BNARPAY2},
        {"HISNIS1", &DeclarationRow::HISNIS1},   {"HISNIS2", &DeclarationRow::HISNIS2},
        {"ITUR", &DeclarationRow::ITUR},         {"ISINIF", &DeclarationRow::ISINIF},
        {"KULSEK", &DeclarationRow::KULSEK},     {"BYUZ", &DeclarationRow::BYUZ},
        {"KISIT", &DeclarationRow::KISIT},       {"KBASYIL", &DeclarationRow::KBASYIL},
        {"KSUR", &DeclarationRow::KSUR},         {"KISTOR", &DeclarationRow::KISTOR},
        {"MUAF", &DeclarationRow::MUAF},         {"MBASYIL", &DeclarationRow::MBASYIL},
        {"MSUR", &DeclarationRow::MSUR},         {"IBITTAR", &DeclarationRow::IBITTAR},
        {"IKTAR", &DeclarationRow::IKTAR},       {"KAL", &DeclarationRow::KAL},
        {"ASAN", &DeclarationRow::ASAN},         {"BYASI", &DeclarationRow::BYASI},
        {"ARBIRDEG", &DeclarationRow::ARBIRDEG}, {"INSBIRDEG", &DeclarationRow::INSBIRDEG},
        {"INSMAL", &DeclarationRow::INSMAL},     {"KALFARK", &DeclarationRow::KALFARK},
        {"ASFARK", &DeclarationRow::ASFARK},     {"ASPAY", &DeclarationRow::ASPAY},
        {"ARSADEG", &DeclarationRow::ARSADEG},   {"ASGARI", &DeclarationRow::ASGARI},
        {"BEYAN", &DeclarationRow::BEYAN},       {"MUAFTUT", &DeclarationRow::MUAFTUT},
        {"KISTUT", &DeclarationRow::KISTUT},     {"OVMAT", &DeclarationRow::OVMAT},
        {"YDOR", &DeclarationRow::YDOR},         {"VERMAT", &DeclarationRow::VERMAT},
        {"ORAN", &DeclarationRow::ORAN},         {"THKTUT", &DeclarationRow::THKTUT},
        {"ACKOD", &DeclarationRow::ACKOD},       {"YIL", &DeclarationRow::YIL},
        {"BEYTAR", &DeclarationRow::BEYTAR},
    };
    return m;
}

// An amount as it is edited: at least two decimals, and the four the column can hold when it
// has them, so that saving an untouched amount never rounds it.
QString amountText(Money v) { return typedAmountText(v, 2, 4); }

// An area or a percent as it is edited: every decimal it holds, with the decimal comma.
QString numberText(double v) { return QString::number(v, 'f', 10).remove(QRegularExpression("\\.?0+$")).replace('.', ','); }

// The editor's amounts, read as every typed amount is, at the four decimals the columns hold; its
// areas and percents at the ten decimals the valuation multiplies, up to the largest figure it
// can. Neither refuses a value below zero it may have stored.
const TypedAmountRule kEditorAmountRule{4, true, kLargestTypedAmount};
const TypedAmountRule kEditorFigureRule{10, true, kLargestFigure};

// Gives the text a control shows for a column, in the form setValue takes back. The member's type
// picks the format at compile time: an area of 12.5 is first written with ten decimals, loses its
// trailing zeros and comes out as 12,5. A column missing from the table gives an empty text.
QString valueText(const DeclarationRow& row, const QString& column)
{
    const auto it = members().constFind(column);
    if (it == members().constEnd()) return {};
    return std::visit(
        [&](auto member) -> QString {
            const auto& v = row.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) return v;
            else if constexpr (std::is_same_v<T, Money>) return amountText(v);
            else if constexpr (std::is_same_v<T, double>) return numberText(v);
            else if constexpr (std::is_same_v<T, QDate>) return shell::dateText(v);
            else return QString::number(v);
        },
        *it);
}

// Stores typed text into the row; false for a text that is no value of the column.
// For a number that is no number, *why says why.
bool setValue(DeclarationRow& row, const QString& column, const QString& typed, QString* why = nullptr)
{
    const auto it = members().constFind(column);
    // An unknown column counts as success, so a control without a record member cannot block the
    // save; the row simply stays as it was.
    if (it == members().constEnd()) return true;
    const QString text = typed.trimmed();
    return std::visit(
        [&](auto member) -> bool {
            auto& v = row.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                v = text;
                return true;
            } else if constexpr (std::is_same_v<T, Money>) {
                // An emptied amount box means zero, not a bad value. Areas and whole numbers below
                // follow the same rule.
                if (text.isEmpty()) {
                    v = Money();
                    return true;
                }
                const TypedAmount parsed = readTypedAmount(text, kEditorAmountRule);
                // The row keeps its former value when the text is refused, since the member is
                // assigned only after a successful reading.
                if (!parsed) {
                    if (why) *why = parsed.refusal;
                    return false;
                }
                v = *parsed.value;
                return true;
            } else if constexpr (std::is_same_v<T, double>) {
                if (text.isEmpty()) {
                    v = 0;
                    return true;
                }
                const TypedAmount parsed = readTypedAmount(text, kEditorFigureRule);
                if (!parsed) {
                    if (why) *why = parsed.refusal;
                    return false;
                }
                // The reader's plain form is converted with the C locale, so the result does not
                // depend on the decimal sign of the machine's own locale.
                v = QLocale::c().toDouble(parsed.plain);
                return true;
            } else if constexpr (std::is_same_v<T, QDate>) {
                const std::optional<QDate> d = shell::dateOfBox(text);
                // Dates and whole numbers are refused without a reason in *why; the message built
                // from the refusal then names only the column.
                if (!d) return false;
                v = *d;
                return true;
            } else {
                if (text.isEmpty()) {
                    v = 0;
                    return true;
                }
                bool ok = false;
                const qint64 n = text.toLongLong(&ok);
                // Whole numbers below zero are refused here, unlike amounts and areas. Text that
                // does not fit 64 bits fails the conversion and is refused too.
                if (!ok || n < 0) return false;
                v = static_cast<T>(n);
                return true;
            }
        },
        *it);
}

QString fourDecimalsText(std::optional<double> v, int decimals, bool trim)
{
    if (!v) return {};
    QString s = QString::number(*v, 'f', decimals);
    // Trimming needs a decimal point to be present; without this test a whole number such as 100
    // written with no decimals would shrink to 1.
    if (trim && s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s.replace('.', ',');
}

const QString kBadValueMessage = QStringLiteral("DİKKAT! Hatalı bilgi girdiniz: ");

} // namespace

QString rowEditorName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("TFRMBNBEYBIL");
    case PropertyKind::Plot: return QStringLiteral("TFRMA1BEYBIL");
    case PropertyKind::Land: return QStringLiteral("TFRMA2BEYBIL");
    }
    return {};
}

void presentRowScreen(shell::ZForm& screen, const QString& name, const QString& caption)
{
    screen.setObjectName(name);
    screen.setWindowTitle(caption);
    screen.setScreenRight(kDeclarationRowRight);
}

DeclarationRowEditor::DeclarationRowEditor(shell::TDM& dm, shell::GlobalSettings& settings, Layout layout,
                                           QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), layout_(std::move(layout))
{
    // The layout parameter has already been moved from, so everything from here on must read
    // layout_.
    presentRowScreen(*this, layout_.name, layout_.caption);
    clock = [] { return QDateTime::currentDateTime(); };
    build();
}

// Creates the controls once, from the layout, and files them by column name in edits_, choices_
// and shown_, with their kinds in kinds_. Values come later, in activate. A kind of field added
// here also needs its case in showRow and rowFromControls.
void DeclarationRowEditor::build()
{
    auto* outer = new QVBoxLayout(this);
    // The panels scroll within the window on a display too short for them; the buttons stay in
    // view.
    auto* body = new QWidget;
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    auto* band = new QLabel(QStringLiteral("BEYANNAME BİLGİLERİ"), this);
    auto* panes = new QHBoxLayout;
    int panelIndex = 0;
    for (const Panel& panel : layout_.panels) {
        auto* box = new QGroupBox(panel.caption, this);
        auto* grid = new QGridLayout(box);
        int line = 0;
        if (!panel.heading.isEmpty()) grid->addWidget(new QLabel(panel.heading, box), line++, 0, 1, 2);
        for (const Row& row : panel.rows) {
            auto* caption = new QLabel(row.label, box);
            // Labels are filed under their own text, which is how applyVisibility finds the ones
            // to hide. The restriction and exemption labels in the layout must therefore equal the
            // row label or inline label exactly, and a text used twice leads to the label added
            // last.
            labels_.insert(row.label, caption);
            grid->addWidget(caption, line, 0);
            auto* cells = new QHBoxLayout;
            for (const Field& f : row.fields) {
                kinds_.insert(f.column, f.kind);
                switch (f.kind) {
                case Field::Code:
                case Field::Letter:
                case Field::YesNo: {
                    auto* c = new QComboBox(box);
                    // The stored letter is the item's data and the word is only its text. These
                    // fixed lists are filled here once, while the Code boxes stay empty until
                    // loadLookups reads their tables.
                    if (f.kind == Field::Letter)
                        for (const char* l : {"Y", "D", "S"}) c->addItem(declarationCodeWord("KISIT", l), QString(l));
                    if (f.kind == Field::YesNo)
                        for (const char* l : {"V", "Y"}) c->addItem(declarationCodeWord("KAL", l), QString(l));
                    choices_.insert(f.column, c);
                    cells->addWidget(c);
                    break;
                }
                case Field::Shown:
                case Field::Calculated: {
                    auto* l = new QLabel(box);
                    l->setMinimumWidth(70);
                    shown_.insert(f.column, l);
                    cells->addWidget(l);
                    break;
                }
                case Field::InlineLabel: {
                    auto* l = new QLabel(f.column, box);
                    labels_.insert(f.column, l);
                    cells->addWidget(l);
                    break;
                }
                // A hidden field's box is not entered in edits_, so edit() gives nullptr for it
                // and its text is neither filled nor read. The loaded row's value passes through a
                // save unchanged. The caption is hidden with it, so it goes for the whole panel
                // row.
                case Field::Hidden: {
                    auto* e = new QLineEdit(box);
                    e->hide();
                    caption->hide();
                    cells->addWidget(e);
                    break;
                }
                default: {
                    auto* e = new QLineEdit(box);
                    if (f.kind == Field::Date) shell::makeDateField(e, caption->text().trimmed());
                    edits_.insert(f.column, e);
                    cells->addWidget(e);
                    connect(e, &QLineEdit::textChanged, this, [this, column = f.column] {
                        // Without this guard, filling in a stored rate or base would recompute the
                        // tax and could replace a stored tax that does not follow from them, and
                        // the calculated fields would be worked out from a half-filled screen.
                        if (filling_) return;
                        // The tax is set before the recalculation. Setting it fires this handler
                        // again for THKTUT, which only recalculates, so the two cannot loop.
                        if (column == QLatin1String("ORAN") || column == QLatin1String("VERMAT")) taxFromRateChanged();
                        recalculate();
                    });
                }
                }
            }
            grid->addLayout(cells, line++, 1);
        }
        if (panel.tickBox) {
            CheckBox1 = new QCheckBox(QStringLiteral("Tahakkuk Fişi Güncelle"), box);
            grid->addWidget(CheckBox1, line++, 0, 1, 2);
        }
        // The first panel takes the full width above the heading band; the others stand side by
        // side below it.
        if (panelIndex++ == 0) content->addWidget(box);
        else panes->addWidget(box);
    }
    content->addWidget(band);
    content->addLayout(panes);
    outer->addWidget(scrollingBody(body, this), 1);
    // activate and save use CheckBox1 without testing for null, so one is made even when no panel
    // of the layout asks for it.
    if (!CheckBox1) CheckBox1 = new QCheckBox(QStringLiteral("Tahakkuk Fişi Güncelle"), this);

    outer->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {kDeclarationRowRight, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });

    if (auto* c = choice("MKOD"))
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
            // While the screen is being filled, loadLookups and showRow load the streets
            // themselves. On a user's change this reload replaces the street list and selects its
            // last entry, so the street has to be chosen again.
            if (!filling_) loadStreets(c->currentData().toInt());
        });
    for (const char* column : {"KISIT", "MUAF"})
        if (auto* c = choice(column))
            connect(c, &QComboBox::currentIndexChanged, this, [this] {
                if (!filling_) applyVisibility();
            });
}

QString DeclarationRowEditor::shownText(const QString& name) const
{
    const QLabel* l = shown_.value(name);
    return l ? l->text() : QString();
}

void DeclarationRowEditor::choose(const QString& column, const QVariant& value)
{
    QComboBox* c = choice(column);
    if (!c) return;
    int index = c->findData(value);
    if (index < 0) {
        // A stored value the list does not hold stays as it is and shows as an empty text.
        c->addItem(QString(), value);
        index = c->count() - 1;
    }
    c->setCurrentIndex(index);
}

// Loading waits for the showing because the row is named through editRow after construction.
void DeclarationRowEditor::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

void DeclarationRowEditor::loadLookups()
{
    // Each query must return the code first and the text second: the code becomes the item's data,
    // which is what gets stored. A kind without the box skips the query altogether. The last entry
    // is left selected until showRow picks the stored one.
    auto fill = [this](const QString& column, const QString& sql) {
        QComboBox* c = choice(column);
        if (!c) return;
        c->clear();
        auto q = dm_.main().prepare(sql);
        q.exec();
        while (q.next()) c->addItem(q.value(1).toString(), q.value(0).toInt());
        if (c->count() > 0) c->setCurrentIndex(c->count() - 1);
    };
    fill("MKOD", "SELECT MKOD,MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MAHALLE");
    fill("ITUR", "SELECT ITURKOD,ITUR FROM ITUR ORDER BY ITUR");
    fill("ISINIF", "SELECT ISINKOD,ISINIF FROM ISINIF ORDER BY ISINIF");
    fill("KULSEK", "SELECT KSKOD,KULSEK FROM KULSEK ORDER BY KULSEK");
    fill("ACKOD", "SELECT ACKOD,ACINS FROM ACINS ORDER BY ACINS");
    // The neighbourhood's change handler is silent while activate fills the screen, so the streets
    // for the selected entry are loaded explicitly.
    if (QComboBox* m = choice("MKOD")) loadStreets(m->currentData().toInt());
}

void DeclarationRowEditor::loadStreets(int MKOD)
{
    QComboBox* c = choice("CKOD");
    if (!c) return;
    // The old streets go first, so a neighbourhood without streets leaves the list empty; its
    // current data then reads as 0 in rowFromControls.
    c->clear();
    auto q = dm_.main().prepare("SELECT CKOD,CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK ORDER BY CADDE");
    q.bind("MK", MKOD).exec();
    while (q.next()) c->addItem(q.value(1).toString(), q.value(0).toInt());
    if (c->count() > 0) c->setCurrentIndex(c->count() - 1);
}

// Brings the window to a fresh state and then loads the asked row. The order matters: clearing and
// lookups come first under the filling flag, then the row, whose codes can only be selected in
// filled lists, and last the visibility and the rights.
void DeclarationRowEditor::activate()
{
    filling_ = true;
    // Dropping the previous row first means that a load that fails below leaves loaded_ empty, and
    // save then refuses to write.
    loaded_.reset();
    previousTax_ = Money();
    CheckBox1->setChecked(true);
    // An earlier showing may have closed the box for a row without a voucher, so it is opened
    // again before the new row is judged.
    CheckBox1->setEnabled(true);
    for (QLineEdit* e : std::as_const(edits_)) e->clear();
    for (QLabel* l : std::as_const(shown_)) l->clear();
    loadLookups();
    filling_ = false;
    if (rowAsked_) {
        const qint64 MUKNO = rowAsked_->MUKNO;
        const qint64 BHARNO = rowAsked_->BHARNO;
        if (MUKNO == 0 || BHARNO == 0) {
            shell::showWarning(kRowEditorUnknownMessage);
        } else if (auto row = loadRowForEdit(dm_.main(), layout_.kind, MUKNO, BHARNO)) {
            loaded_ = *row;
            // The tax as stored is kept apart from the control. The save re-prices only when the
            // edited tax differs from it: loaded at 300.00 and saved at 300.00, the voucher is
            // left alone even with the box ticked.
            previousTax_ = row->THKTUT;
            // A row without an accrual voucher has nothing to re-price: the box stays unticked
            // and closed, saying why.
            const bool hasVoucher = rowHasVoucher(dm_.main(), *row);
            CheckBox1->setChecked(hasVoucher);
            if (!hasVoucher) shell::explainDisabled(CheckBox1, kNoVoucherToRepriceMessage);
            showRow(*row);
        } else {
            shell::showWarning(kRowGoneMessage);
        }
    }
    // The handlers of the two letter boxes were silent during filling, so the visibility is worked
    // out here, also when no row was loaded.
    applyVisibility();
    shell::applyRights(settings_, kDeclarationRowRight, {{BtnKayit, shell::Right::Change}});
}

// Copies the record into the controls under the filling flag, so the stored tax appears as it is
// instead of being derived from rate and base. The calculated fields follow in a single pass at
// the end.
void DeclarationRowEditor::showRow(const DeclarationRow& row)
{
    filling_ = true;
    for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it) {
        const QString& column = it.key();
        switch (it.value()) {
        case Field::Code: {
            // The hash yields its entries in no fixed order, so CKOD can come before MKOD. The
            // streets are therefore loaded by the row's own neighbourhood and not by what the box
            // shows at that moment.
            if (column == QLatin1String("CKOD")) loadStreets(row.MKOD);
            choose(column, valueText(row, column).toInt());
            break;
        }
        case Field::Letter:
        case Field::YesNo: choose(column, valueText(row, column)); break;
        case Field::Shown:
            if (QLabel* l = shown_.value(column)) l->setText(valueText(row, column));
            break;
        case Field::Calculated:
        case Field::InlineLabel:
        case Field::Hidden: break;
        default:
            if (QLineEdit* e = edits_.value(column)) e->setText(valueText(row, column));
        }
    }
    // The street list follows the neighbourhood chosen above.
    if (choice("CKOD")) {
        loadStreets(row.MKOD);
        choose("CKOD", row.CKOD);
    }
    // The flag is lowered only after the last control is set; the one recalculation that follows
    // stands in for those the handlers skipped.
    filling_ = false;
    recalculate();
}

std::optional<DeclarationRow> DeclarationRowEditor::rowFromControls(QString& problem) const
{
    // Starting from the loaded row keeps the columns that have no control here, including the key
    // that names the row. A blank record would lose them on saving.
    DeclarationRow row = loaded_.value_or(DeclarationRow());
    for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it) {
        const QString& column = it.key();
        switch (it.value()) {
        case Field::Code:
            if (QComboBox* c = choice(column)) setValue(row, column, QString::number(c->currentData().toInt()));
            break;
        case Field::Letter:
        case Field::YesNo:
            if (QComboBox* c = choice(column)) setValue(row, column, c->currentData().toString());
            break;
        case Field::Shown:
        case Field::Calculated:
        case Field::InlineLabel:
        case Field::Hidden: break;
        default:
            QString why;
            if (QLineEdit* e = edits_.value(column); e && !setValue(row, column, e->text(), &why)) {
                // Reading stops at the first bad box in hash order, which need not be the topmost
                // on the screen. The message holds the column name and, on a second line, the
                // reader's reason when it gave one.
                problem = kBadValueMessage + column + (why.isEmpty() ? QString() : "\n" + why);
                return std::nullopt;
            }
        }
    }
    return row;
}

void DeclarationRowEditor::recalculate()
{
    QString problem;
    const auto row = rowFromControls(problem);
    // While a value is half typed and does not read, the previous calculated figures stay on
    // screen and no message appears; save reports the problem.
    if (!row) return;
    auto set = [this](const char* name, const QString& text) {
        if (QLabel* l = shown_.value(name)) l->setText(text);
    };
    DeclarationRow r = *row;
    // The calculations receive only the row, so its kind is set from the layout. This matters when
    // no row is loaded and the record is a blank one.
    r.EMTUR = code(layout_.kind);
    set("CARM2", fourDecimalsText(calculatedCARM2(r), 2, true));
    set("CHESM2", fourDecimalsText(calculatedCHESM2(r), 4, false));
    set("CHBYUZ", fourDecimalsText(calculatedCHBYUZ(r), 2, true));
    set("MALIYET", editorMALIYET(r).toDisplay());
}

// Works out the tax whenever the user changes the rate or the base: a rate of 2 per mille on
// 150000 gives 300.00, and 1 per mille on 2125 is 2.125, which goes to the even cent, 2.12. A tax
// typed by hand stands until the rate or the base is changed again.
void DeclarationRowEditor::taxFromRateChanged()
{
    QLineEdit* rate = edit("ORAN");
    QLineEdit* base = edit("VERMAT");
    QLineEdit* tax = edit("THKTUT");
    if (!rate || !base || !tax) return;
    const TypedAmount ORAN = readTypedAmount(rate->text(), kEditorAmountRule);
    const TypedAmount VERMAT = readTypedAmount(base->text(), kEditorAmountRule);
    // If either text does not read as an amount, the tax box keeps what it has.
    if (!ORAN || !VERMAT) return;
    tax->setText(typedAmountText(taxFromRate(*ORAN.value, *VERMAT.value)));
}

// Only shows and hides. A hidden box keeps its text, and rowFromControls still reads it, so its
// value is saved and a bad one still stops the save.
void DeclarationRowEditor::applyVisibility()
{
    const QComboBox* k = choice("KISIT");
    const QComboBox* m = choice("MUAF");
    const RowEditVisibility v =
        rowEditVisibility(k ? k->currentData().toString() : QString(), m ? m->currentData().toString() : QString());
    auto show = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
    };
    show(labels_.value(layout_.restrictionLabel), v.restriction);
    show(edit("KBASYIL"), v.restriction);
    show(edit("KISTOR"), v.restriction);
    show(edit("KSUR"), v.restrictionDuration);
    // Rows may carry an empty label, which is filed under the empty text; looking up an empty
    // exemption label could hide or show that one instead.
    if (!layout_.exemptionLabel.isEmpty()) show(labels_.value(layout_.exemptionLabel), v.exemption);
    show(edit("MBASYIL"), v.exemption);
    show(edit("MSUR"), v.exemptionDuration);
}

void DeclarationRowEditor::save()
{
    QString problem;
    auto row = rowFromControls(problem);
    // A control that cannot be read ends the save before the database is touched, and the window
    // stays open with the typed values.
    if (!row) {
        shell::showWarning(problem);
        return;
    }
    if (!loaded_) {
        // No row was loaded (numbers 0, a row gone): nothing is saved and nothing created.
        shell::showWarning(rowAsked_ && (rowAsked_->MUKNO == 0 || rowAsked_->BHARNO == 0)
                               ? kRowEditorUnknownMessage
                               : kRowGoneMessage);
        return;
    }
    // The row as loaded goes along unedited, so the save can tell a change made by someone else
    // from the user's own edits.
    const RowSaveResult r =
        saveDeclarationRowEdit(dm_.main(), settings_, *row, previousTax_, CheckBox1->isChecked(), clock(), loaded_);
    // The period warning does not depend on the outcome, so it is shown before the outcome is
    // looked at and may be followed by a refusal message.
    if (r.periodWarning) shell::showWarning(kPeriodDefinitionMessage);
    // On anything but a save the window stays open and loaded_ is not refreshed. After a
    // ChangedMeanwhile another F5 compares with the same old row, so the row must be loaded again
    // before it can be saved.
    if (r.outcome != RowSaveOutcome::Saved) {
        shell::showWarning(r.message);
        return;
    }
    closeFromButton(true);
}

void DeclarationRowEditor::cancel() { closeFromButton(false); }

} // namespace declarations
