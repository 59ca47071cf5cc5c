/*
 * Runs the window in which one building, plot or piece of field land is entered or changed. The
 * constructor builds the panels of the kind and registers each input under its column name in
 * fields_ and specs_, and showing, reading and hiding work from these maps. open() only stores the
 * request; FormActivate loads the row when the window is shown. From then on a chosen combo item
 * goes into row_ at once, while typed text stays in its box until readFields collects it for the
 * area calculation or the save. loading_ mutes the change handlers while code fills the fields.
 */
#include "property/property_editor.h"

#include "common/figure_limits.h"
#include "common/typed_amount.h"
#include "property/value_panels.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QComboBox>
#include <QScrollArea>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <stdexcept>

namespace property {

namespace {

// The date as typed (dd/mm/yyyy); nothing typed gives a null date, something that is no date
// gives nullopt.
std::optional<QDate> typedDate(const QString& text)
{
    return shell::dateOfBox(text);
}

// An area, a share or a percent as typed: four decimals, up to the largest figure the valuation
// can multiply.
const TypedAmountRule kDecimalRule = typedRateRule(kLargestFigure);

// A floating value as it is typed: shortest decimal form, decimal comma, no grouping.
QString decimalText(const QVariant& value)
{
    if (value.isNull()) return {};
    // Ten fixed decimals guarantee a point, where the trimming of zeros stops: 12.5 becomes
    // "12,5", and 100 goes from "100.0000000000" to "100." and then "100", keeping its own zeros.
    QString text = QString::number(value.toDouble(), 'f', 10);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text.replace(u'.', u',');
}

// "#,0.0000" (fixed decimals) or "#,0.##" (at most that many decimals) in the Turkish form:
// dots between thousands, decimal comma.
QString areaText(const std::optional<Money>& value, int decimals, bool fixed)
{
    if (!value) return {};
    // For 1234567.5 the result is "1.234.567,5000" with four fixed decimals and "1.234.567,5" with
    // at most two.
    QString plain = value->roundedTo(decimals).toPlain(decimals);
    const bool negative = plain.startsWith(u'-');
    // The sign is taken off so that the grouping counts digits only; otherwise -123 would become
    // "-.123".
    if (negative) plain.remove(0, 1);
    QString whole = plain.section(u'.', 0, 0);
    QString fraction = plain.section(u'.', 1);
    if (!fixed)
        while (fraction.endsWith(u'0')) fraction.chop(1);
    // Works from the right, so a dot already inserted does not move the places still to come:
    // 1234567 gets its dots at 4 and then at 1.
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u'.');
    return (negative ? "-" : "") + whole + (fraction.isEmpty() ? QString() : "," + fraction);
}

// The value labels of the editor stand at least this wide.
constexpr int kValueWidth = 120;

} // namespace

// Builds the widgets only. No property is read here, because the request is not known until open()
// and the row is loaded when the window is shown.
PropertyEditor::PropertyEditor(PropertyKind kind, shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), kind_(kind), dm_(dm), settings_(settings)
{
    // Keeps the change handlers quiet until the whole window stands; FormActivate does the same
    // around each load.
    loading_ = true;
    const bool building = kind == PropertyKind::Building;
    const bool land = kind == PropertyKind::Land;
    setScreenRight(kPropertyRightCode);
    resize(900, 720);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(buildHeader());

    // The panels scroll within the window on a display too short for them; the header, the
    // declaration values and the buttons stay in view.
    auto* body = new QWidget;
    auto* middle = new QHBoxLayout(body);
    middle->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    layout->addWidget(scrollingBody(body, this), 1);

    left->addWidget(buildDeedPanel());
    left->addWidget(buildAreasPanel());
    // A plot skips this panel, so buildKindPanel can take every kind but a building for field
    // land.
    if (building || land) right->addWidget(buildKindPanel());
    right->addWidget(buildTaxPanel());
    layout->addWidget(buildDeclarationPanel());

    layout->addLayout(shell::buttonRow(
        this, {{&BitBtn2, QStringLiteral("F5-Kayıt")}, {&BitBtn5, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));
    // Comes last because it binds the buttons and looks up the line edits created above.
    connectCommands();
    loading_ = false;
}

// "MÜKELLEF  BİLGİLERİ": the taxpayer the property belongs to.
QGroupBox* PropertyEditor::buildHeader()
{
    // The labels stay empty until SICOKUYAZ fills them for the taxpayer of the request.
    auto* header = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* headerGrid = new QGridLayout(header);
    LMUKNO = valueBeside(headerGrid, header, 0, 0, QStringLiteral(" Mükellef No"), kValueWidth);
    LADSOY = valueBeside(headerGrid, header, 0, 1, QStringLiteral(" Adı Soyadı"), kValueWidth);
    LBABA = valueBeside(headerGrid, header, 1, 0, QStringLiteral(" Baba Adı"), kValueWidth);
    LMESLEK = valueBeside(headerGrid, header, 1, 1, QStringLiteral(" Mesleği"), kValueWidth);
    LCINS = valueBeside(headerGrid, header, 2, 0, QStringLiteral(" Cinsiyeti"), kValueWidth);
    LDURUM = valueBeside(headerGrid, header, 2, 1, QStringLiteral(" Durumu"), kValueWidth);
    return header;
}

// One row of a panel's form: its caption (kept by the first column) and its fields.
void PropertyEditor::addRow(QFormLayout* form, const QString& text, const QList<QWidget*>& widgets,
                            const QString& column)
{
    // Puts all fields of a row into one widget, so that the row can be hidden as a whole.
    QWidget* box = form->parentWidget();
    auto* rowWidget = new QWidget(box);
    auto* h = new QHBoxLayout(rowWidget);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        // Adding the field to the layout makes rowWidget its parent; showTermFields relies on this
        // when it reaches the row through the field's parentWidget().
        h->addWidget(w);
        // A date field's messages call it by the row's caption.
        if (shell::DateField* date = shell::dateFieldOf(qobject_cast<QLineEdit*>(w))) date->setName(text.trimmed());
    }
    auto* label = new QLabel(text, box);
    // The key is the column given for the row, by which showTermFields finds the caption again; it
    // has to match the start-year column passed there.
    captions_.insert(column, label);
    form->addRow(label, rowWidget);
}

// The title-deed panel: the address and the land registry's numbers.
QGroupBox* PropertyEditor::buildDeedPanel()
{
    const bool land = kind_ == PropertyKind::Land;
    auto* deed = new QGroupBox(this);
    auto* form = new QFormLayout(deed);
    addRow(form, QStringLiteral(" Mahalle / Köy"), {addCombo("MKOD", Input::Lookup)}, "MKOD");
    addRow(form, QStringLiteral(" Cadde / Sokak"), {addCombo("CKOD", Input::Lookup)}, "CKOD");
    // Field land gets no boxes for APT and KAT. Since readFields visits only registered fields,
    // stored values in these columns pass through a save unchanged.
    if (!land) {
        addRow(form, QStringLiteral(" Apartman / Blok"), {addLine("APT", Input::Text, 35)}, "APT");
        addRow(form, QStringLiteral(" Kat / Bölüm"), {addLine("KAT", Input::Text, 25)}, "KAT");
    }
    addRow(form, QStringLiteral(" Kapı / Daire No "),
           {addLine("KAPI", Input::Text, 20), addLine("DAIRE", Input::Text, 20)}, "KAPI");
    addRow(form, QStringLiteral(" Edinme Nedeni"), {addCombo("EDNED", Input::Letter)}, "EDNED");
    addRow(form, QStringLiteral(" Em.Sıra No"), {addLine("EMSIRNO", Input::Digits, 9)}, "EMSIRNO");
    addRow(form, QStringLiteral(" Pafta /Ada No"),
           {addLine("PAFTA", Input::Text, 25), addLine("ADA", Input::Text, 15)}, "PAFTA");
    addRow(form, QStringLiteral(" Parsel No"), {addLine("PARSEL", Input::Text, 15)}, "PARSEL");
    addRow(form, QStringLiteral(" Cilt/Sayfa No"),
           {addLine("CILT", Input::Text, 15), addLine("SAYFA", Input::Text, 15)}, "CILT");
    return deed;
}

// The areas with their calculated shares.
QGroupBox* PropertyEditor::buildAreasPanel()
{
    const bool building = kind_ == PropertyKind::Building;
    const bool land = kind_ == PropertyKind::Land;
    auto* areas = new QGroupBox(this);
    auto* form = new QFormLayout(areas);
    // All three labels are made for every kind, because IBZERPACalcFields writes to them without
    // asking for the kind.
    LCARM2 = valueLabel(areas, kValueWidth);
    LCHESM2 = valueLabel(areas, kValueWidth);
    LCHBYUZ = valueLabel(areas, kValueWidth);
    const QString landCaption = building ? QStringLiteral(" Bina Arsa Alnı(m2)")
                                : land   ? QStringLiteral(" Arazinin Yüzölçümü (m2)")
                                         : QStringLiteral(" Arsanın Yüzölçümü (m2)");
    addRow(form, landCaption, {addLine("YUZOLC", Input::Decimal)}, "YUZOLC");
    if (building)
        addRow(form, QStringLiteral(" Bina Arsa Payı Or."),
               {addLine("BNARPAY1", Input::Digits, 9), addLine("BNARPAY2", Input::Digits, 9), LCARM2}, "BNARPAY1");
    addRow(form, building ? QStringLiteral(" Bina Hisse Nisbeti") : QStringLiteral(" Hisse Nisbeti"),
           {addLine("HISNIS1", Input::Digits, 9), addLine("HISNIS2", Input::Digits, 9)}, "HISNIS1");
    // The caption key CHESM2 has no input behind it: the label shows a calculated value, so
    // nothing is registered in fields_ and readFields never meets it.
    addRow(form, building ? QStringLiteral(" Arsa Metrekaresi") : QStringLiteral(" Hisseye İsabet Eden (m2)"),
           {LCHESM2}, "CHESM2");
    if (building) addRow(form, QStringLiteral(" Dıştan Dışa Y.Ölç."), {addLine("BYUZ", Input::Decimal), LCHBYUZ}, "BYUZ");
    else {
        // For a plot or field land these two labels belong to no row and would otherwise lie loose
        // on the panel.
        LCARM2->hide();
        LCHBYUZ->hide();
    }
    return areas;
}

// The fields of a building or of field land (a plot has none of its own).
QGroupBox* PropertyEditor::buildKindPanel()
{
    auto* own = new QGroupBox(this);
    auto* form = new QFormLayout(own);
    // The lookup combos made here start without items and are filled by FormActivate; the letter
    // combos get theirs in addCombo.
    if (kind_ == PropertyKind::Building) {
        addRow(form, QStringLiteral(" İnşaat Türü"), {addCombo("ITUR", Input::Lookup)}, "ITUR");
        addRow(form, QStringLiteral(" İnşaat Sınıf"), {addCombo("ISINIF", Input::Lookup)}, "ISINIF");
        addRow(form, QStringLiteral(" Kullanım Şekli"), {addCombo("KULSEK", Input::Lookup)}, "KULSEK");
        addRow(form, QStringLiteral(" İnşaat Bitim Tarihi"), {addLine("IBITTAR", Input::Date)}, "IBITTAR");
        addRow(form, QStringLiteral(" Kalorifer Varmı"), {addCombo("KAL", Input::Letter)}, "KAL");
        addRow(form, QStringLiteral(" Asansör Varmı"), {addCombo("ASAN", Input::Letter)}, "ASAN");
        addRow(form, QStringLiteral(" Ç.T.V. Bina Grubu"), {addLine("GRP", Input::Digits, 4)}, "GRP");
        addRow(form, QStringLiteral(" Ç.T.V. Bina Derece"), {addLine("DER", Input::Digits, 4)}, "DER");
    } else {
        addRow(form, QStringLiteral(" Arazinin Cinsi"), {addCombo("ACKOD", Input::Lookup)}, "ACKOD");
        addRow(form, QStringLiteral(" Vergi Hesap Şekli"), {addCombo("AHD", Input::Letter)}, "AHD");
    }
    return own;
}

// "VERGİLENDİRMEYE İLİŞKİN BİLGİLER": restriction, exemption, acquisition and closing.
QGroupBox* PropertyEditor::buildTaxPanel()
{
    auto* tax = new QGroupBox(QStringLiteral("VERGİLENDİRMEYE İLİŞKİN BİLGİLER"), this);
    auto* form = new QFormLayout(tax);
    addRow(form, QStringLiteral(" Kısıtlılık Durumu"), {addCombo("KISIT", Input::Letter)}, "KISIT");
    // The start year, the term and the rate share one row, which showTermFields shows or hides
    // according to the status combo above it.
    addRow(form, QStringLiteral(" Kısıtlılık Yılı/Sür/Or."),
           {addLine("KBASYIL", Input::Digits, 4), addLine("KSUR", Input::Digits, 4), addLine("KISTOR", Input::Decimal)},
           "KBASYIL");
    addRow(form, QStringLiteral(" Muafiyet Durumu"), {addCombo("MUAF", Input::Letter)}, "MUAF");
    addRow(form, QStringLiteral(" Muafiyet Yılı/Sür/Or."),
           {addLine("MBASYIL", Input::Digits, 4), addLine("MSUR", Input::Digits, 4), addLine("MUAFOR", Input::Decimal)},
           "MBASYIL");
    addRow(form, QStringLiteral(" İktisap Tarihi"), {addLine("IKTAR", Input::Date)}, "IKTAR");
    // KAPTAR sits beside the combo and is visible only for a closed property; FormActivate sets
    // this on loading and DBComboBox6Change on a new choice.
    addRow(form, QStringLiteral(" Kapalı"), {addCombo("KAPALI", Input::Letter), addLine("KAPTAR", Input::Date)}, "KAPALI");
    addRow(form, QStringLiteral(" Açıklama"), {addLine("ACIK", Input::Text, 100)}, "ACIK");
    LKAYTAR = valueLabel(tax, kValueWidth);
    addRow(form, QStringLiteral(" Kayıt Tarihi"), {LKAYTAR}, "KAYTAR");
    return tax;
}

// "BEYAN BİLGİLERİ": the read-only values of the property's declaration, three to a row.
QGroupBox* PropertyEditor::buildDeclarationPanel()
{
    const bool building = kind_ == PropertyKind::Building;
    const bool land = kind_ == PropertyKind::Land;
    DeclarationBox = new QGroupBox(QStringLiteral("BEYAN BİLGİLERİ"), this);
    auto* declGrid = new QGridLayout(DeclarationBox);
    // Pairs of caption and declaration column; the column is the key by which showDeclaration
    // finds the label again. An entry without a caption is placed beside the one before it, so it
    // cannot come first.
    QList<QPair<QString, QString>> panel;
    const QString unitCaption = building ? QStringLiteral(" Arsa m2 Birim Fiy.")
                                : land   ? QStringLiteral(" Arazi m2 Birim Fiy.")
                                         : QStringLiteral(" Arsa m2 Birim Fiy.");
    if (building) {
        panel = {{" Bina Yaşı", "BYASI"},           {unitCaption, "ARBIRDEG"},        {" İnşaat m2 Birim F.", "INSBIRDEG"},
                 {" Vergi Yılı", "YIL"},            {" İnşaat Maliyeti", "INSMAL"},   {" Kalorifer Farkı", "KALFARK"},
                 {" Asansör Farkı", "ASFARK"},      {" Bina Maliyeti", "MALIYET"},    {" Aşınma Payı İndirimi", "ASPAY"},
                 {" Arsa Değeri", "ARSADEG"},       {" Asgari Beyan", "ASGARI"},      {" Beyan Edilen", "BEYAN"},
                 {" Kısıtlılık Tutarı", "KISTUT"}, {" Muafiyet Tutarı", "MUAFTUT"}, {" Önceki Yıl V.Mat.", "OVMAT"},
                 {" Vergi Mat.", "VERMAT"},         {"", "YDOR"},                     {" Vergi Oranı", "ORAN"},
                 {" Vergi Tutarı", "THKTUT"}};
    } else {
        // Outside buildings the column ASGARI is what appears under the land value caption.
        panel = {{unitCaption, "ARBIRDEG"},         {" Vergi Yılı", "YIL"},           {" Arsa Değeri", "ASGARI"},
                 {" Beyan Edilen", "BEYAN"},        {" Kısıtlılık Tutarı", "KISTUT"}, {" Muafiyet Tutarı", "MUAFTUT"},
                 {" Önceki Yıl V.Mat.", "OVMAT"},   {" Vergi Mat.", "VERMAT"},        {"", "YDOR"},
                 {" Vergi Oranı (Binde)", "ORAN"},  {" Vergi Tutarı", "THKTUT"}};
    }
    // Counts the captioned entries only. Each takes three grid columns: caption, value and a spare
    // one for a value without a caption.
    int cell = 0;
    for (const auto& [text, column] : panel) {
        QLabel* value = valueLabel(DeclarationBox, kValueWidth);
        declarationLabels_.insert(column, value);
        if (text.isEmpty()) {
            // The revaluation rate sits beside the tax base.
            declGrid->addWidget(value, (cell - 1) / 3, ((cell - 1) % 3) * 3 + 2);
            // cell is not advanced, so the next entry follows without a gap. For a building VERMAT
            // is cell 15, in row 5 at columns 0 and 1; YDOR goes to column 2 of that row, and ORAN
            // as cell 16 starts at column 3.
            continue;
        }
        declGrid->addWidget(new QLabel(text, DeclarationBox), cell / 3, (cell % 3) * 3);
        declGrid->addWidget(value, cell / 3, (cell % 3) * 3 + 1);
        ++cell;
    }
    return DeclarationBox;
}

// The two buttons and the fields whose change recalculates the areas.
void PropertyEditor::connectCommands()
{
    // The command is bound to the change right, the same one HAKVER applies to the button.
    bindCommand(shell::Command::Save, BitBtn2, [this] { BitBtn2Click(); },
                shell::CommandRight{kPropertyRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BitBtn5, [this] { BitBtn5Click(); });

    // The list covers every kind; a plot has no BNARPAY1, BNARPAY2 or BYUZ box, hence the check on
    // the pointer.
    for (const char* column : {"YUZOLC", "BNARPAY1", "BNARPAY2", "HISNIS1", "HISNIS2", "BYUZ"})
        if (QLineEdit* e = lineEdit(column))
            connect(e, &QLineEdit::textChanged, this, [this] {
                // showRow sets these boxes one by one; without the test each would trigger a
                // calculation on a half-filled form. FormActivate calculates once when all are
                // filled.
                if (!loading_) IBZERPACalcFields();
            });
}

// Creates a text box that limits typing according to its input kind and registers it under its
// column. The meaning of width depends on the kind: the greatest length for Text, the number of
// digits for Digits; Decimal and Date ignore it.
QLineEdit* PropertyEditor::addLine(const QString& column, Input input, int width)
{
    auto* e = new QLineEdit(this);
    switch (input) {
    case Input::Text: e->setMaxLength(width); break;
    case Input::Digits:
        // Whole numbers: digits only, as many as the column holds.
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(width)), e));
        break;
    case Input::Decimal:
        // Up to twelve whole digits, grouped by dots or not, and four decimals after the comma,
        // read by kDecimalRule.
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9.]{0,16}(,[0-9]{0,4})?")), e));
        break;
    // The column serves as the field's name only until addRow replaces it with the caption.
    case Input::Date: shell::makeDateField(e, column); break;
    case Input::Letter:
    case Input::Lookup: break;
    }
    // From here on field(), showRow and readFields know the box; its spec tells them how to
    // convert its text.
    fields_.insert(column, e);
    specs_.insert(column, {input, width});
    return e;
}

// Creates a combo that holds codes or letters as item data. A letter combo gets its fixed words at
// once, a lookup combo is filled later by fillLookup.
QComboBox* PropertyEditor::addCombo(const QString& column, Input input)
{
    auto* c = new QComboBox(this);
    c->setMinimumWidth(200);
    if (input == Input::Letter)
        for (const CodeWord& w : codeWords(column)) c->addItem(w.word, w.letter);
    // A combo selects its first item by itself when items are added; -1 takes that back, so that
    // nothing appears chosen.
    c->setCurrentIndex(-1);
    fields_.insert(column, c);
    specs_.insert(column, {input, 0});
    // Connected after the fill. The signal also comes when code changes the index, so the handler
    // needs the loading_ test to react to the user's choices alone.
    connect(c, &QComboBox::currentIndexChanged, this, [this, column] {
        if (!loading_) shell::runGuarded([this, column] { onComboChanged(column); });
    });
    return c;
}

QLineEdit* PropertyEditor::lineEdit(const QString& column) const
{
    // Null when this kind has no such field, and also when the column is held by a combo.
    return qobject_cast<QLineEdit*>(field(column));
}

QComboBox* PropertyEditor::comboBox(const QString& column) const
{
    return qobject_cast<QComboBox*>(field(column));
}

void PropertyEditor::showEvent(QShowEvent* event)
{
    // The load is tied to the window's appearance, so open() has to be called before the window is
    // shown.
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

// Replaces the items of a lookup combo and leaves nothing chosen. Call it with loading_ set: the
// first added item becomes current by itself, and onComboChanged would store its code in row_.
void PropertyEditor::fillLookup(const QString& column, const QList<CodeName>& list)
{
    QComboBox* c = comboBox(column);
    // Lets a caller name a column that this kind has no combo for.
    if (!c) return;
    c->clear();
    for (const CodeName& item : list) c->addItem(item.name, item.code);
    c->setCurrentIndex(-1);
}

// Loads everything the request asks for and brings the window into its starting state. The order
// counts: the lookup lists and the row come before showRow, which selects items by code, and the
// status-dependent fields, areas and rights follow from the finished row.
void PropertyEditor::FormActivate()
{
    loading_ = true;
    new_ = request_.mode == EditorMode::New;
    found_ = true;
    const qint64 MUKNO = request_.MUKNO;
    db::Connection& c = dm_.main();
    SICOKUYAZ();
    fillLookup("MKOD", neighbourhoodList(c));
    // Emptied for now, since the streets depend on the row's neighbourhood, which is not loaded
    // yet.
    fillLookup("CKOD", {});
    if (kind_ == PropertyKind::Building) {
        fillLookup("ITUR", constructionTypeList(c));
        fillLookup("ISINIF", constructionClassList(c));
        fillLookup("KULSEK", usageList(c));
    } else if (kind_ == PropertyKind::Land) {
        fillLookup("ACKOD", fieldLandKindList(c));
    }
    if (new_) {
        // The number is drawn now: a cancelled editor leaves it unused (generators never go back).
        const qint64 number = dm_.GENURET(QStringLiteral("EMHARNO"));
        propertyNo_ = number;
        row_ = newPropertyRow(kind_, MUKNO, number, now().date());
        // A new property has no stored state, so the save gets nothing to compare with.
        read_.reset();
    } else {
        const qint64 number = request_.EMHARNO;
        propertyNo_ = number;
        read_ = loadProperty(c, MUKNO, kind_, number);
        if (read_) {
            // row_ collects the changes while read_ keeps the state as loaded, which the save
            // needs to notice a change made elsewhere.
            row_ = *read_;
        } else {
            // Deleted or moved by another desk since the caller's list was read.
            row_ = PropertyRow{};
            row_.set("MUKNO", MUKNO);
            row_.set("EMTUR", code(kind_));
            row_.set("EMHARNO", number);
            // Makes HAKVER switch off the save and showDeclaration stay empty; the window still
            // opens, with only the keys in its row.
            found_ = false;
        }
    }
    // Needs the loaded row and must precede showRow, because the street can be selected only once
    // its item exists. Without a neighbourhood the list stays empty.
    fillLookup("CKOD", row_.integer("MKOD") != 0 ? streetList(c, static_cast<int>(row_.integer("MKOD")))
                                                 : QList<CodeName>{});
    showRow();
    if (QWidget* closing = field("KAPTAR"))
        closing->setVisible(!new_ && row_.text("KAPALI") == QLatin1String("E"));
    // Called directly, since the combos that normally lead to these steps are muted while loading_
    // is set.
    KISTEKR();
    MUAFEKR();
    IBZERPACalcFields();
    showDeclaration();
    HAKVER();
    loading_ = false;
    // Shown only now, when the window is completely filled and its handlers work again.
    if (!found_) shell::showWarning(kPropertyMissingMessage);
    // A new property starts at its first field. An existing building starts on the cancel button,
    // other existing properties on the area.
    if (new_) focusColumn("MKOD");
    else if (kind_ == PropertyKind::Building) BitBtn5->setFocus();
    else focusColumn("YUZOLC");
}

void PropertyEditor::SICOKUYAZ()
{
    const auto header = readTaxpayerHeader(dm_.main(), request_.MUKNO);
    // A taxpayer who is not found gives an empty header, so all labels are cleared rather than
    // left with earlier values.
    const TaxpayerHeader h = header.value_or(TaxpayerHeader{});
    LMUKNO->setText(header ? QString::number(h.MUKNO) : QString());
    LADSOY->setText(h.ADSOY);
    LBABA->setText(h.BABA);
    LMESLEK->setText(h.MESLEK);
    LCINS->setText(h.CINS);
    LDURUM->setText(h.DURUM);
}

void PropertyEditor::HAKVER()
{
    // Starts from enabled, because an earlier showing may have switched the button off for a
    // missing property.
    BitBtn2->setEnabled(true);
    // The save needs the change letter of 103, for a new property as well.
    shell::applyRights(settings_, kPropertyRightCode, {{BitBtn2, shell::Right::Change}});
    // Stands after applyRights so that it has the last word: a missing row cannot be saved even
    // with the right.
    if (!found_) BitBtn2->setEnabled(false);
}

// Selects the item whose data equals the row's value. Both a NULL and a value without an item end
// at index -1, the second because findData returns -1. It runs while loading_ is set, so selecting
// does not write back into row_.
void PropertyEditor::showCombo(const QString& column)
{
    QComboBox* c = comboBox(column);
    if (!c) return;
    // A code or letter without an item shows empty and is kept unless another item is chosen.
    if (specs_.value(column).input == Input::Letter)
        c->setCurrentIndex(row_.isNull(column) ? -1 : c->findData(row_.text(column)));
    else
        c->setCurrentIndex(row_.isNull(column) ? -1 : c->findData(static_cast<int>(row_.integer(column))));
}

// Writes row_ into all fields and remembers in shown_ what each box displays, the basis on which
// readFields later recognises what was edited.
void PropertyEditor::showRow()
{
    shown_.clear();
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString& column = it.key();
        const FieldSpec listed = specs_.value(column);
        if (listed.input == Input::Letter || listed.input == Input::Lookup) {
            showCombo(column);
            continue;
        }
        // The cast holds because addLine is what registers the remaining input kinds, and it
        // registers line edits.
        auto* e = static_cast<QLineEdit*>(it.value());
        const QVariant v = row_.value(column);
        QString text;
        switch (listed.input) {
        case Input::Text: text = row_.text(column); break;
        case Input::Digits: text = v.isNull() ? QString() : v.toString(); break;
        case Input::Decimal: text = decimalText(v); break;
        case Input::Date: text = v.isNull() ? QString() : shell::dateText(v.toDate()); break;
        case Input::Letter:
        case Input::Lookup: break;
        }
        e->setText(text);
        // Takes the box's own text, not the one passed in: a box with a maximum length cuts longer
        // text, and comparing with the uncut text would make an untouched field look edited.
        shown_.insert(column, e->text());
    }
    LKAYTAR->setText(row_.date("KAYTAR").isValid() ? row_.date("KAYTAR").toString(QStringLiteral("dd.MM.yyyy"))
                                                   : QString());
}

// Copies the edited boxes into a row that starts as a copy of row_. The area calculation calls it
// quietly at every keystroke, the save calls it with messages. False means that a message was
// shown, the focus set and the read broken off, with the fields before it already written into the
// given row.
bool PropertyEditor::readFields(PropertyRow& into, bool quiet)
{
    // Quietly a field that holds no number or date is passed over; otherwise it stops the read.
    const auto refuse = [&](const QString& column, const QString& message) {
        // The result tells the caller whether to stop: false passes over the field, true ends the
        // read.
        if (quiet) return false;
        shell::showWarning(message);
        focusColumn(column);
        return true;
    };
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString& column = it.key();
        const FieldSpec listed = specs_.value(column);
        if (listed.input == Input::Letter || listed.input == Input::Lookup) continue;   // written when chosen
        const QString text = static_cast<QLineEdit*>(it.value())->text();
        // An untouched field keeps the stored value exactly (a NULL stays NULL, a floating value
        // keeps every digit).
        if (text == shown_.value(column)) continue;
        const QString trimmed = text.trimmed();
        switch (listed.input) {
        case Input::Text: into.set(column, trimmed.isEmpty() && text.isEmpty() ? nullText() : QVariant(text)); break;
        case Input::Digits:
            // An emptied number box gives NULL, which stays distinct from a typed 0.
            if (trimmed.isEmpty()) {
                into.set(column, QVariant());
            } else {
                bool ok = false;
                const qint64 n = trimmed.toLongLong(&ok);
                if (!ok) {
                    if (refuse(column, kBadNumberMessage)) return false;
                    // The column keeps the value that the given row came with.
                    continue;
                }
                // Years are text columns of four digits.
                if (propertyColumn(column)->type == ColumnType::Text) into.set(column, trimmed);
                else into.set(column, n);
            }
            break;
        case Input::Decimal:
            // Emptying the box stores NULL; otherwise the text goes through kDecimalRule, whose
            // refusal is added to the message as the reason.
            if (trimmed.isEmpty()) {
                into.set(column, QVariant());
            } else if (const TypedAmount amount = readTypedAmount(trimmed, kDecimalRule)) {
                into.set(column, amount.value->toDouble());
            } else if (refuse(column, kBadNumberMessage + "\n" + amount.refusal)) {
                return false;
            }
            break;
        case Input::Date:
            // Nothing typed is a valid answer here: it gives a null date, which is stored and so
            // clears the column. Text that is no date gives no value and is refused.
            if (const auto d = typedDate(text)) {
                into.set(column, *d);
            } else if (refuse(column, kBadDateMessage)) {
                return false;
            }
            break;
        case Input::Letter:
        case Input::Lookup: break;
        }
    }
    // Also reached in a quiet read that passed over unreadable fields, so true does not mean there
    // that every field was taken.
    return true;
}

// Stores the chosen code or letter in row_ and starts what depends on it: a neighbourhood brings
// new streets, a restriction or exemption status its term fields, the closing letter its date.
void PropertyEditor::onComboChanged(const QString& column)
{
    QComboBox* c = comboBox(column);
    // Index -1 comes from clearing, not from a choice, and must not overwrite the stored code.
    if (!c || c->currentIndex() < 0) return;
    row_.set(column, c->currentData());
    if (column == QLatin1String("MKOD")) IBZERPAMKODChange();
    else if (column == QLatin1String("KISIT")) KISTEKR();
    else if (column == QLatin1String("MUAF")) MUAFEKR();
    else if (column == QLatin1String("KAPALI")) DBComboBox6Change();
}

void PropertyEditor::IBZERPAMKODChange()
{
    // A street always belongs to its neighbourhood: a new neighbourhood starts without one.
    row_.set("CKOD", QVariant());
    // Filling the list would make its first street current and store it as if chosen. The former
    // value is put back instead of false, so the method also works inside a load.
    const bool wasLoading = loading_;
    loading_ = true;
    fillLookup("CKOD", streetList(dm_.main(), static_cast<int>(row_.integer("MKOD"))));
    loading_ = wasLoading;
}

void PropertyEditor::KISTEKR()
{
    showTermFields("KISIT", "KBASYIL", "KISTOR", "KSUR");
}

void PropertyEditor::MUAFEKR()
{
    showTermFields("MUAF", "MBASYIL", "MUAFOR", "MSUR");
}

// Shows the start year, rate and term that belong to a status letter. Hiding does not clear
// anything: the boxes stay registered, so their columns keep their values and are saved with the
// row.
void PropertyEditor::showTermFields(const char* status, const char* startYear, const char* rate, const char* years)
{
    const QString letter = row_.text(status);
    // An empty status or "Y" hides the whole row. "D" shows the start year and the rate without
    // the term, and other letters show all three.
    const bool details = !(letter.isEmpty() || letter == QLatin1String("Y"));
    // Found by the start year because addRow registered the row's caption under that column.
    caption(startYear)->setVisible(details);
    // The whole row goes, so the panel keeps no empty line.
    field(startYear)->parentWidget()->setVisible(details);
    field(startYear)->setVisible(details);
    field(rate)->setVisible(details);
    // A permanent one ("D") has no term.
    field(years)->setVisible(details && letter != QLatin1String("D"));
}

// Works on the box and not on row_. The date differs from the text remembered in shown_, so
// readFields picks it up at the save like a typed one.
void PropertyEditor::DBComboBox6Change()
{
    QLineEdit* closing = lineEdit("KAPTAR");
    if (row_.text("KAPALI") == QLatin1String("E")) {
        closing->setText(shell::dateText(now().date()));
        closing->setVisible(true);
    } else {
        // The emptied box reads as a null date, so reopening a closed property also removes its
        // closing date at the save.
        closing->clear();
        closing->setVisible(false);
    }
}

// Calculates the shares from what stands in the boxes at this moment. It works on a copy, so typed
// text does not get into row_ before a save succeeds.
void PropertyEditor::IBZERPACalcFields()
{
    PropertyRow current = row_;
    // While typing, a half-typed number counts as empty.
    readFields(current, true);
    const CalculatedAreas a = calculatedAreas(current);
    const bool building = kind_ == PropertyKind::Building;
    // A building shows this area with four fixed decimals, the other kinds with at most two.
    LCARM2->setText(areaText(a.CARM2, building ? 4 : 2, building));
    LCHESM2->setText(areaText(a.CHESM2, 4, true));
    LCHBYUZ->setText(areaText(a.CHBYUZ, 2, false));
}

void PropertyEditor::showDeclaration()
{
    // Cleared before the early returns below, so that no values of a previously shown property
    // remain.
    for (QLabel* l : std::as_const(declarationLabels_)) l->clear();
    // A new property has no declaration yet.
    if (new_ || !found_) return;
    const auto panel = readDeclarationPanel(dm_.main(), row_.integer("MUKNO"), declarationPanelYear(kind_, settings_),
                                            row_.integer("EMHARNO"));
    // Without a declaration for that year the panel simply stays blank.
    if (!panel) return;
    for (auto it = declarationLabels_.cbegin(); it != declarationLabels_.cend(); ++it) {
        const QVariant v = panel->value(it.key());
        if (v.isNull()) continue;
        // Money columns get the display form for amounts. The others are shown ungrouped, so a
        // year reads 2024 and not 2.024, and a rate of 0.5 reads "0,5".
        if (declarationMoneyColumns().contains(it.key())) it.value()->setText(Money::fromVariant(v).toDisplay());
        else it.value()->setText(decimalText(v));
    }
}

void PropertyEditor::focusColumn(const QString& column)
{
    // Does nothing for a column that this kind has no field for.
    if (QWidget* w = field(column)) w->setFocus();
}

// Checks, collects and saves the input; the window closes only after a successful save. Each
// failure returns earlier with row_ and read_ unchanged, so the user can correct the input and try
// again.
void PropertyEditor::BitBtn2Click()
{
    if (!shell::checkDateFields(this)) return;
    // Guards the save itself in addition to the disabled button, because row_ then holds only the
    // keys.
    if (!found_) return;
    // A copy, so that a refused field or a failed save leaves no half-taken input in row_.
    PropertyRow typed = row_;
    if (!readFields(typed, false)) return;
    PropertySaved saved;
    try {
        // The row as it was read: a save over a row that changed meanwhile is refused.
        saved = saveProperty(dm_.main(), typed, new_, settings_, now(), read_);
    } catch (const db::DbError& e) {
        // The save's own step is undone; the window stays open with everything as typed.
        shell::showDatabaseError(e);
        return;
    }
    // A refusal by the save's own checks comes back as a value, not as an exception; the message
    // depends on the kind, and the focus goes to the column concerned.
    if (saved.problem != PropertyProblem::None) {
        shell::showWarning(propertyProblemMessage(saved.problem, kind_));
        focusColumn(propertyProblemColumn(saved.problem));
        return;
    }
    // From here on the saved row is both the current and the last known stored state.
    row_ = typed;
    read_ = typed;
    // The number reported by the save is the one savedProperty() hands to the caller.
    propertyNo_ = saved.EMHARNO;
    closeFromButton(true);
}

void PropertyEditor::open(const PropertyEditorRequest& request)
{
    request_ = request;
    // For a new property the number stays 0 until FormActivate draws one.
    propertyNo_ = request.mode == EditorMode::Change ? request.EMHARNO : 0;
}

std::optional<qint64> PropertyEditor::savedProperty() const
{
    // The number alone proves nothing, since FormActivate sets it before anything is saved; only
    // an accepted window turns it into a result.
    if (!accepted() || propertyNo_ <= 0) return std::nullopt;
    return propertyNo_;
}

void PropertyEditor::BitBtn5Click()
{
    // Nothing was written: what was typed is simply dropped.
    closeFromButton(false);
}

} // namespace property
