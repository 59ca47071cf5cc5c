/*
 * Edits one person, new or existing, on two tab pages. Each box is filed in fields_ under its
 * column name and writes into record_ as the user types or chooses; dates are only marked in
 * changedDates_ and read by readDates before a save or an identity query. activate loads the lists
 * and the record, and showRecord puts the record into the boxes while loading_ keeps them from
 * writing back. openedNo_ is 0 for a new person and decides which right is asked for. Added
 * professions wait in added_ until savePerson gets them with the record.
 */
#include "registry/tfrmsicbil.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "registry/identity_screens.h"
#include "registry/national_number.h"
#include "registry/profession.h"
#include "registry/search_dialog.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registry {

namespace {

// A district list follows its province.
const QHash<QString, QString> kProvinceOfDistrict = {
    {QStringLiteral("ILCE"), QStringLiteral("ILKOD")},
    {QStringLiteral("EILCE"), QStringLiteral("EIL")},
    {QStringLiteral("IILCE"), QStringLiteral("IIL")},
};

// Reverse lookup in the map: EIL gives EILCE. A column that is no province gives an empty name.
QString districtOfProvince(const QString& province)
{
    for (auto it = kProvinceOfDistrict.cbegin(); it != kProvinceOfDistrict.cend(); ++it)
        if (it.value() == province) return it.key();
    return {};
}

// Must name the same columns as the values of kProvinceOfDistrict: a name without a district would
// hand fillDistricts an empty column, for which comboBox returns null.
bool isProvince(const QString& column)
{
    return column == QLatin1String("ILKOD") || column == QLatin1String("EIL") || column == QLatin1String("IIL");
}

// The date as typed (dd/mm/yyyy); nothing typed gives a null date, something that is no date
// gives nullopt.
std::optional<QDate> typedDate(const QString& text)
{
    return shell::dateOfBox(text);
}

} // namespace

TFRMSICBIL::TFRMSICBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    // The lists are being filled: their first items are no choice of the user.
    loading_ = true;
    setObjectName(QStringLiteral("TFRMSICBIL"));
    setWindowTitle(QStringLiteral("SİCİL BİLGİLERİ"));
    setScreenRight(kPersonRightCode);
    resize(860, 600);
    auto* layout = new QVBoxLayout(this);
    Sayfalar = new QTabWidget(this);
    layout->addWidget(Sayfalar, 1);

    Sayfalar->addTab(buildPersonPage(), QStringLiteral("Sicil Bilgileri"));
    Sayfalar->addTab(buildAddressPage(), QStringLiteral("Adres Bilgileri"));

    // Dates are typed as dd/mm/yyyy.
    for (const auto& [column, name] : {std::pair{"DTAR", "Doğum Tarihi"}, std::pair{"VERTAR", "Veriliş Tarihi"}}) {
        dateColumns_.insert(QString::fromLatin1(column));
        // Runs after both pages are built, because lineEdit finds the boxes in fields_.
        shell::makeDateField(lineEdit(QString::fromLatin1(column)), QString::fromUtf8(name));
    }

    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); });
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    connect(MeslekEkle1, &QAction::triggered, this, [this] { shell::runGuarded([this] { MeslekEkle(); }); });
    connect(BtnNVI, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { queryIdentity(); }); });
    connect(EdTEKSICNO, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An emptied box gives 0, the value showRecord shows as blank.
        if (!loading_) record_.TEKSICNO = text.toLongLong();
    });

    loading_ = false;

    openProfessionDialog = [](const QList<NewProfession>& alreadyAdded) {
        // The qualifier is needed: inside the class the plain name means the member being
        // assigned.
        return registry::openProfessionDialog(alreadyAdded);
    };
}

// The person's own page: number, kind, names, identity card and birth.
QWidget* TFRMSICBIL::buildPersonPage()
{
    auto* personPage = new QWidget(Sayfalar);
    auto* personColumns = new QHBoxLayout(personPage);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    personColumns->addLayout(left, 1);
    personColumns->addLayout(right, 1);

    auto* numberRow = new QHBoxLayout;
    EdTEKSICNO = new QLineEdit(personPage);
    EdTEKSICNO->setMaxLength(9);
    EdTEKSICNO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdTEKSICNO));
    LSICIL = new QLabel(personPage);
    numberRow->addWidget(EdTEKSICNO, 1);
    numberRow->addWidget(LSICIL);
    left->addRow(QStringLiteral(" Sicil No"), numberRow);
    // Filed with the others but made without addText: the number lives in record_.TEKSICNO and has
    // its own handler in the constructor.
    fields_.insert(QStringLiteral("TEKSICNO"), EdTEKSICNO);

    // The codes are G, T and K; applyKindLabels depends on these letters.
    left->addRow(QStringLiteral(" Türü"), addCodes("TUR", {QStringLiteral("Gerçek"), QStringLiteral("Tüzel"), QStringLiteral("Kamu")}));
    LADI = new QLabel(QStringLiteral(" Adı"), personPage);
    left->addRow(LADI, addText("ADI"));
    LSOYADI = new QLabel(QStringLiteral(" Soyadı"), personPage);
    left->addRow(LSOYADI, addText("SOYADI"));
    LKURUM = new QLabel(QStringLiteral(" Firma Adı"), personPage);
    left->addRow(LKURUM, addText("KURUM"));
    QLineEdit* nationalNo = addText("TCKNO");
    nationalNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), nationalNo));
    // A number the clerk typed whose check digits do not hold is warned about once, when the
    // typing ends; the clerk may keep it. A number the screen shows as stored or handed in is
    // not the clerk's typing and is left as it is.
    connect(nationalNo, &QLineEdit::editingFinished, this, [nationalNo] {
        // setText clears the modified flag and typing sets it, so values written by showRecord do
        // not warn.
        if (!nationalNo->isModified()) return;
        // Cleared before the message appears, since losing the focus to it can emit
        // editingFinished again.
        nationalNo->setModified(false);
        const QString warning = nationalNoWarning(nationalNo->text());
        if (!warning.isEmpty()) shell::runGuarded([&] { shell::showWarning(warning); });
    });
    auto* nationalRow = new QHBoxLayout;
    BtnNVI = new QPushButton(QStringLiteral("NVI"), personPage);
    BtnNVI->setAutoDefault(false);
    nationalRow->addWidget(nationalNo, 1);
    nationalRow->addWidget(BtnNVI);
    left->addRow(QStringLiteral(" T.C. Kimlik No"), nationalRow);
    left->addRow(QStringLiteral(" Baba Adı"), addText("BABA"));
    left->addRow(QStringLiteral(" Ana Adı"), addText("ANA"));
    QComboBox* profession = addCombo("MESKOD");
    // Right-clicking the list offers its actions, here the one that adds a profession.
    profession->setContextMenuPolicy(Qt::ActionsContextMenu);
    MeslekEkle1 = new QAction(QStringLiteral("Meslek Ekle"), profession);
    profession->addAction(MeslekEkle1);
    left->addRow(QStringLiteral(" Meslek / Faaliyet"), profession);
    left->addRow(QStringLiteral(" Arşiv No"), addText("ARSIVNO"));
    left->addRow(QStringLiteral(" Cinsiyeti"), addCodes("CINS", {QStringLiteral("Erkek"), QStringLiteral("Kadın")}));
    left->addRow(QStringLiteral(" Doğum Yeri"), addText("DYER"));
    left->addRow(QStringLiteral(" Doğum Tarihi"), addText("DTAR"));
    left->addRow(QStringLiteral(" Medeni Hali"),
                 addCodes("MHALI", {QStringLiteral("1-Evli"), QStringLiteral("2-Bekar"), QStringLiteral("3-Boşanmış"),
                                    QStringLiteral("4-Dul")}));
    left->addRow(QStringLiteral(" Dini"), addCodes("DIN", {QStringLiteral("İslam")}));
    left->addRow(QStringLiteral(" Uyruğu"), addText("UY"));

    right->addRow(QStringLiteral(" Kan Grubu"),
                  addCodes("KAN", {QStringLiteral("1-0 RH +"), QStringLiteral("2-0 RH -"), QStringLiteral("3-A RH +"),
                                   QStringLiteral("4-A RH -"), QStringLiteral("5-B RH +"), QStringLiteral("6-B RH -"),
                                   QStringLiteral("7-AB RH +"), QStringLiteral("8-AB RH -")}));
    right->addRow(QStringLiteral(" Nüfusa Kayıtlı İl"), addCombo("ILKOD"));
    right->addRow(QStringLiteral(" İlçe"), addCombo("ILCE"));
    right->addRow(QStringLiteral(" Mahalle / Köy"), addText("MAH"));
    right->addRow(QStringLiteral(" Cilt No"), addText("CILT"));
    right->addRow(QStringLiteral(" Aile Sıra No"), addText("AILE"));
    right->addRow(QStringLiteral(" Sıra No"), addText("SIRA"));
    right->addRow(QStringLiteral(" Verildiği Yer"), addText("VYER"));
    right->addRow(QStringLiteral(" Veriliş Nedeni"),
                  addCodes("VNKOD", {QStringLiteral("1-Değiştirme"), QStringLiteral("2-Yenileme"),
                                     QStringLiteral("3-Kayıp"), QStringLiteral("4-Doğum")}));
    right->addRow(QStringLiteral(" Veriliş Tarihi"), addText("VERTAR"));
    right->addRow(QStringLiteral(" Önceki Soyadı"), addText("OSOYAD"));
    right->addRow(QStringLiteral(" E-Posta"), addText("EMAIL"));
    return personPage;
}

// The home and work addresses with the two phones.
QWidget* TFRMSICBIL::buildAddressPage()
{
    auto* addressPage = new QWidget(Sayfalar);
    auto* addressLayout = new QVBoxLayout(addressPage);
    auto* phones = new QFormLayout;
    phones->addRow(QStringLiteral(" Telefon 1"), addText("TEL1"));
    phones->addRow(QStringLiteral(" Telefon 2"), addText("TEL2"));
    addressLayout->addLayout(phones);
    auto* sides = new QHBoxLayout;
    for (const auto& [side, title] : {std::pair{"E", "EV ADRESİ"}, std::pair{"I", "İŞ ADRESİ"}}) {
        auto* box = new QGroupBox(QString::fromUtf8(title), addressPage);
        auto* form = new QFormLayout(box);
        const QString s = QString::fromLatin1(side);
        form->addRow(QStringLiteral(" Mahalle / Köy"), addText(s + "MAH"));
        form->addRow(QStringLiteral(" Cadde / Sokak"), addText(s + "CAD"));
        form->addRow(QStringLiteral(" Apartman"), addText(s + "APT"));
        form->addRow(QStringLiteral(" Kapı No"), addText(s + "KAPI"));
        form->addRow(QStringLiteral(" Daire No"), addText(s + "DAIRE"));
        form->addRow(QStringLiteral(" İl"), addCombo(s + "IL"));
        form->addRow(QStringLiteral(" İlçe"), addCombo(s + "ILCE"));
        form->addRow(QStringLiteral(" Belde / Semt"), addText(s + "BELDE"));
        form->addRow(QStringLiteral(" Posta Kodu"), addText(s + "PKOD"));
        sides->addWidget(box);
    }
    addressLayout->addLayout(sides);
    addressLayout->addStretch();
    return addressPage;
}

QLineEdit* TFRMSICBIL::lineEdit(const QString& column) const
{
    // Null when the column is unknown or its box is a list, so callers must name a text column.
    return qobject_cast<QLineEdit*>(fields_.value(column));
}

QComboBox* TFRMSICBIL::comboBox(const QString& column) const
{
    return qobject_cast<QComboBox*>(fields_.value(column));
}

QLineEdit* TFRMSICBIL::addText(const QString& column)
{
    const PersonColumn* c = personColumn(column);
    auto* edit = new QLineEdit(this);
    // Only a column known as text limits the length of the input to its width.
    if (c && c->type == ColumnType::Text) edit->setMaxLength(c->width);
    fields_.insert(column, edit);
    connect(edit, &QLineEdit::textChanged, this, [this, column](const QString& text) {
        // Set while the program fills the boxes: without this test, showing a date would mark it
        // as changed.
        if (loading_) return;
        // A date is read when the save asks for it: it may be half typed now.
        if (dateColumns_.contains(column)) changedDates_.insert(column);
        else record_.set(column, text);
    });
    return edit;
}

QComboBox* TFRMSICBIL::addCombo(const QString& column)
{
    auto* box = new QComboBox(this);
    fields_.insert(column, box);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, column](int index) {
        // An index of -1 means that the list was emptied or holds no such code; the record keeps
        // its value.
        if (loading_ || index < 0) return;
        record_.set(column, box->itemData(index));
        if (column == QLatin1String("TUR")) applyKindLabels();
        // record_ must hold the new province already, because fillDistricts reads it from there.
        if (isProvince(column)) shell::runGuarded([this, column] { fillDistricts(districtOfProvince(column)); });
    });
    return box;
}

QComboBox* TFRMSICBIL::addCodes(const QString& column, const QStringList& items)
{
    QComboBox* box = addCombo(column);
    // The column keeps the first character of the chosen word.
    for (const QString& item : items) box->addItem(item, item.left(1));
    return box;
}

void TFRMSICBIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void TFRMSICBIL::selectData(QComboBox* box, const QVariant& value)
{
    // A code without a word shows empty; the column keeps it unless the user chooses another.
    int index = -1;
    if (!value.isNull()) {
        for (int i = 0; i < box->count(); ++i) {
            // Compared as text, so a code matches whether it is held as a number or as a string;
            // the first match wins.
            if (box->itemData(i).toString() == value.toString()) {
                index = i;
                break;
            }
        }
    }
    box->setCurrentIndex(index);
}

void TFRMSICBIL::readLookups()
{
    // Read once for an opening and shared by the three province lists.
    provinces_ = provinces(dm_.main());
    for (const char* column : {"ILKOD", "EIL", "IIL"}) fillProvinces(comboBox(QString::fromLatin1(column)));
    fillProfessions();
}

void TFRMSICBIL::fillProvinces(QComboBox* box)
{
    const bool was = loading_;
    // Qt selects the first item added to an empty list; unless loading_ is set, that would write
    // the first province into the record.
    loading_ = true;
    box->clear();
    for (const Province& p : provinces_) box->addItem(p.ILADI, p.ILKOD);
    // Put back rather than cleared, so that a caller that is itself loading stays so.
    loading_ = was;
}

void TFRMSICBIL::fillDistricts(const QString& districtColumn)
{
    QComboBox* box = comboBox(districtColumn);
    const bool was = loading_;
    loading_ = true;
    box->clear();
    // The province comes from the record, not from its list, so the record must be filled first.
    for (const District& d : districtsOf(dm_.main(), record_.text(kProvinceOfDistrict.value(districtColumn))))
        box->addItem(d.ILCE, d.ILCEKOD);
    selectData(box, record_.value(districtColumn));
    loading_ = was;
}

void TFRMSICBIL::fillProfessions()
{
    QComboBox* box = comboBox(QStringLiteral("MESKOD"));
    const bool was = loading_;
    loading_ = true;
    box->clear();
    for (const Profession& p : professions(dm_.main())) box->addItem(p.MESLEK, p.MESKOD);
    // Professions added in this opening are not in the database yet; without them here, the one
    // just added could not be shown.
    for (const NewProfession& p : added_) box->addItem(p.MESLEK, p.MESKOD);
    selectData(box, record_.value(QStringLiteral("MESKOD")));
    loading_ = was;
}

void TFRMSICBIL::activate()
{
    Sayfalar->setCurrentIndex(0);
    LSICIL->clear();
    // Additions and date marks of an earlier opening would otherwise reach this person's save.
    added_.clear();
    changedDates_.clear();
    // The lists come before the record: selectData can only choose a code that is already listed.
    readLookups();
    saved_.reset();
    const bool isNew = edit_.mode != OpenMode::Change;
    if (isNew) {
        // 0 marks a new person for HAKVER, save and queryIdentity alike.
        openedNo_ = 0;
        read_.reset();
        record_ = newPerson(settings_.ETANIM, edit_.nationalNo);
        // A preview beside the box; the record does not take it.
        LSICIL->setText(QString::number(nextRegistryNoPreview(dm_.main())));
    } else {
        openedNo_ = edit_.registryNo;
        // read_ keeps the person as loaded, for the comparison at the save, while record_ takes
        // the changes. A person not found leaves read_ empty and shows a blank record under the
        // opened number.
        read_ = loadPerson(dm_.main(), openedNo_);
        record_ = read_.value_or(PersonRecord{});
        record_.TEKSICNO = openedNo_;
    }
    // Registry numbers of existing persons change only through the registry-number change.
    EdTEKSICNO->setEnabled(isNew);
    showRecord();
    HAKVER();
    focusColumn(isNew ? QStringLiteral("TCKNO") : QStringLiteral("ADI"));
}

void TFRMSICBIL::HAKVER()
{
    const shell::Right saveRight = openedNo_ == 0 ? shell::Right::Add : shell::Right::Change;
    shell::applyRights(settings_, kPersonRightCode, {{BtnKayit, saveRight}, {BtnNVI, saveRight}});
}

void TFRMSICBIL::showRecord()
{
    loading_ = true;
    EdTEKSICNO->setText(record_.TEKSICNO == 0 ? QString() : QString::number(record_.TEKSICNO));
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString& column = it.key();
        // Already shown above, where 0 becomes blank.
        if (column == QLatin1String("TEKSICNO")) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(it.value())) edit->setText(record_.text(column));
        else if (auto* box = qobject_cast<QComboBox*>(it.value())) selectData(box, record_.value(column));
    }
    loading_ = false;
    // The district lists still belong to the person shown before; each is refilled for this
    // record's province and its code chosen again.
    for (auto it = kProvinceOfDistrict.cbegin(); it != kProvinceOfDistrict.cend(); ++it) fillDistricts(it.key());
    applyKindLabels();
}

void TFRMSICBIL::applyKindLabels()
{
    const QString kind = record_.text(QStringLiteral("TUR"));
    // With T the captions read Yetkili Adı and Firma Adı, with K Yetkili Adı and Kurum Adı; with G
    // or no kind the company box is hidden.
    const bool institution = kind == QLatin1String("T") || kind == QLatin1String("K");
    LADI->setText(institution ? QStringLiteral(" Yetkili Adı") : QStringLiteral(" Adı"));
    LSOYADI->setText(institution ? QStringLiteral(" Yetkili Soyadı") : QStringLiteral(" Soyadı"));
    LKURUM->setText(kind == QLatin1String("K") ? QStringLiteral(" Kurum Adı") : QStringLiteral(" Firma Adı"));
    // Hidden for a natural person; what it holds stays in the row.
    LKURUM->setVisible(institution);
    field(QStringLiteral("KURUM"))->setVisible(institution);
}

void TFRMSICBIL::focusColumn(const QString& column)
{
    QWidget* w = field(column);
    // A name that belongs to no box of the screen moves nothing.
    if (!w) return;
    // Adding a box to a layout made it a child of its page, so the page holding it can be found
    // and brought forward before the focus moves.
    for (int i = 0; i < Sayfalar->count(); ++i)
        if (Sayfalar->widget(i)->isAncestorOf(w)) Sayfalar->setCurrentIndex(i);
    w->setFocus();
}

bool TFRMSICBIL::readDates()
{
    for (const QString& column : dateColumns_) {
        // An untouched date keeps the record's value and is not read back from its text.
        if (!changedDates_.contains(column)) continue;
        const std::optional<QDate> d = typedDate(lineEdit(column)->text());
        if (!d) {
            shell::showWarning(kBadDateMessage);
            focusColumn(column);
            // changedDates_ stays as it is, so the next try reads every changed date again, those
            // already stored too.
            return false;
        }
        // An emptied box is no error: it gives a null date, which goes into the column.
        record_.set(column, *d);
    }
    changedDates_.clear();
    return true;
}

void TFRMSICBIL::save()
{
    if (!shell::checkDateFields(this)) return;
    const bool isNew = openedNo_ == 0;
    // The right is asked again here, besides the state HAKVER gave the button.
    if (!shell::isAllowed(settings_, kPersonRightCode, isNew ? shell::Right::Add : shell::Right::Change)) return;
    // Typed dates are not in record_ until now; checkPerson and savePerson are given the record,
    // not the boxes.
    if (!readDates()) return;
    PersonSaveOptions options;
    options.openedNo = openedNo_;
    // Only the exact H lifts the demand; a small h, for example, still requires the number.
    options.nationalNoRequired = settings_.registry.TCKONT != QLatin1String("H");
    options.sharedWithSiblings = settings_.registry.TSIC == QLatin1String("1");
    options.newProfessions = added_;
    // The person as he was read: a save over rows that changed meanwhile is refused, the input
    // kept on the screen.
    options.asRead = read_;

    // Checked before writing, so that a faulty person is refused with the focus on the column at
    // fault.
    const PersonCheck check = checkPerson(dm_.main(), record_, options);
    if (check.problem != PersonProblem::None) {
        shell::showWarning(personProblemMessage(check.problem));
        focusColumn(personProblemColumn(check.problem));
        return;
    }
    if (check.nationalNoHeldByAnother) {
        // The same national number may stand on two persons: a warning, and the save goes on.
        shell::showWarning(kNationalNoHeldMessage);
        focusColumn(QStringLiteral("TCKNO"));
    }
    PersonSaved saved;
    try {
        saved = savePerson(dm_.main(), record_, options, settings_, QDateTime::currentDateTime());
    } catch (const db::DbError& e) {
        // A race lost to another desk: the command's own message, then the database's why.
        shell::showWarning(db::withReason(kPersonSaveFailedMessage, e));
        return;
    }
    // savePerson can refuse as well, after checkPerson found nothing; the input stays on the
    // screen for another try.
    if (saved.problem != PersonProblem::None) {
        shell::showWarning(personProblemMessage(saved.problem));
        focusColumn(personProblemColumn(saved.problem));
        return;
    }
    // Taken from savePerson's answer and not from the record.
    saved_ = saved.registryNo;
    added_.clear();
    closeFromButton(true);
}

void TFRMSICBIL::cancel()
{
    // Nothing was written: the rows, and any profession added meanwhile, are simply dropped.
    added_.clear();
    closeFromButton(false);
}

void TFRMSICBIL::MeslekEkle()
{
    if (!openProfessionDialog) return;
    // Gets the additions so far, which the database does not know yet.
    const std::optional<NewProfession> added = openProfessionDialog(added_);
    if (!added) return;
    added_ << *added;
    // Comes before fillProfessions, which selects the code it finds in the record: the new
    // profession is thus chosen at once.
    record_.set(QStringLiteral("MESKOD"), added->MESKOD);
    fillProfessions();
}

void TFRMSICBIL::queryIdentity()
{
    // The answer fills the person as typing would, for a save that needs the same letter.
    const shell::Right right = openedNo_ == 0 ? shell::Right::Add : shell::Right::Change;
    if (!BtnNVI->isEnabled() || !shell::isAllowed(settings_, kPersonRightCode, right)) return;
    // Needed twice over: the query takes the birth date from record_, and showRecord below
    // rewrites every box, so a typed date not yet read would be lost.
    if (!readDates()) return;
    IdentityRequestProblem problem = IdentityRequestProblem::None;
    const std::optional<IdentityResult> answer = KPS(this, settings_, lineEdit(QStringLiteral("TCKNO"))->text(),
                                                     record_.value(QStringLiteral("DTAR")).toDate(), &problem);
    if (problem == IdentityRequestProblem::EmptyNationalNo || problem == IdentityRequestProblem::BadNationalNo)
        focusColumn(QStringLiteral("TCKNO"));
    // Without an answer the record stays as typed.
    if (!answer) return;
    copyIdentityInto(record_, *answer);
    // Shows the merged record; what was typed in other boxes is in record_ already and survives
    // unless the answer replaced it.
    showRecord();
}

} // namespace registry
