/*
 * Edits one taxpayer row in memory and writes it only on save. Showing the window runs activate(),
 * which drops the state of the last opening and then loads or starts a record as edit_ says, so
 * setEdit() has to come before the window is shown. record_ carries the edits, read_ the row as
 * loaded, and person_ the person in the read-only panel. save() moves the fields into record_,
 * insists on a person and hands both versions of the row to saveTaxpayer; only a save without a
 * problem sets saved_ and closes with true.
 */
#include "registry/tfrmmukbil.h"

#include "platform/db/db_error.h"
#include "registry/pick.h"
#include "registry/search_dialog.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace registry {

namespace {

// The frame and minimum width keep the panel's shape while a label is empty, as before a person is
// chosen.
QLabel* panelLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(260);
    return label;
}

} // namespace

TFRMMUKBIL::TFRMMUKBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMMUKBIL"));
    setWindowTitle(QStringLiteral("MÜKELLEF  BİLGİLERİ"));
    setScreenRight(kTaxpayerRightCode);
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);

    auto* personBox = new QGroupBox(QStringLiteral("SİCİL  BİLGİLERİ"), this);
    auto* personForm = new QFormLayout(personBox);
    auto* numberRow = new QHBoxLayout;
    LSicilNo = panelLabel(personBox);
    BtnSicilAra = new QToolButton(personBox);
    BtnSicilAra->setText(QStringLiteral("..."));
    numberRow->addWidget(LSicilNo, 1);
    numberRow->addWidget(BtnSicilAra);
    personForm->addRow(QStringLiteral("Sicil No"), numberRow);
    LAdSoyad = panelLabel(personBox);
    personForm->addRow(QStringLiteral("Adı ve Soyadı"), LAdSoyad);
    LCinsiyet = panelLabel(personBox);
    personForm->addRow(QStringLiteral("Cinsiyeti"), LCinsiyet);
    LFaaliyet = panelLabel(personBox);
    personForm->addRow(QStringLiteral("Faaliyet Alanı"), LFaaliyet);
    LIkamet = panelLabel(personBox);
    personForm->addRow(QStringLiteral("İkamet Adresi"), LIkamet);
    LIsAdres = panelLabel(personBox);
    personForm->addRow(QStringLiteral("İş Adresi"), LIsAdres);
    LBaba = panelLabel(personBox);
    personForm->addRow(QStringLiteral("Baba Adı"), LBaba);
    LDogum = panelLabel(personBox);
    personForm->addRow(QStringLiteral("Doğum Yeri-Tarihi"), LDogum);
    layout->addWidget(personBox);

    auto* taxpayerBox = new QGroupBox(QStringLiteral("MÜKELLEF     BİLGİLERİ"), this);
    auto* form = new QFormLayout(taxpayerBox);
    auto* taxpayerRow = new QHBoxLayout;
    EdMUKNO = new QLineEdit(taxpayerBox);
    // Taxpayer numbers are INTEGER: nine digits always fit.
    EdMUKNO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdMUKNO));
    BtnBosMuk = new QPushButton(QStringLiteral("Boş Mük.Numaraları"), taxpayerBox);
    // Keeps Enter in a field from pressing this button and opening the free numbers.
    BtnBosMuk->setAutoDefault(false);
    taxpayerRow->addWidget(EdMUKNO, 1);
    taxpayerRow->addWidget(BtnBosMuk);
    form->addRow(QStringLiteral("Mükellef Numarası"), taxpayerRow);
    EdSIRNO = new QLineEdit(taxpayerBox);
    // SMALLINT: four digits always fit.
    EdSIRNO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), EdSIRNO));
    form->addRow(QStringLiteral("Sıra Numarası"), EdSIRNO);
    CbDURKOD = new QComboBox(taxpayerBox);
    // The first letter of an item is its data and the value stored in DURKOD: an item "X-Text" is
    // saved as "X".
    for (const QString& item : taxpayerStatusItems()) CbDURKOD->addItem(item, item.left(1));
    form->addRow(QStringLiteral("Durumu"), CbDURKOD);
    EdVERNO = new QLineEdit(taxpayerBox);
    EdVERNO->setMaxLength(15);
    form->addRow(QStringLiteral("Vergi Numarası"), EdVERNO);
    EdDOSYANO = new QLineEdit(taxpayerBox);
    EdDOSYANO->setMaxLength(20);
    form->addRow(QStringLiteral("Arşiv Dosya No"), EdDOSYANO);
    MemoACIK = new QPlainTextEdit(taxpayerBox);
    // Tab moves on to the next control instead of putting a tab character into the notes.
    MemoACIK->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Notlar"), MemoACIK);
    layout->addWidget(taxpayerBox, 1);

    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); });
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    connect(BtnSicilAra, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { searchPerson(); }); });
    connect(BtnBosMuk, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { pickFreeNumber(); }); });
    // QLineEdit has no signal for a double click, so eventFilter() watches these two fields for
    // it.
    EdMUKNO->installEventFilter(this);
    EdDOSYANO->installEventFilter(this);

    // A search left without a choice gives nothing, which searchPerson() takes as "keep the
    // present person".
    openPersonSearch = [this]() -> std::optional<qint64> {
        const auto pick = pickPerson(settings_);
        if (!pick) return std::nullopt;
        return pick->registryNo;
    };
    openFreeNumbers = pickFreeTaxpayerNumber;
}

void TFRMMUKBIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // The reads in activate() can throw, and an exception must not pass through Qt's event
    // handling.
    shell::runGuarded([this] { activate(); });
}

// Turns a double click on the taxpayer number or the archive file number into a proposed value.
// The event is then passed to the base class and not swallowed here.
bool TFRMMUKBIL::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EdMUKNO) shell::runGuarded([this] { proposeTaxpayerNo(); });
        else if (watched == EdDOSYANO) shell::runGuarded([this] { proposeArchiveFileNo(); });
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMMUKBIL::activate()
{
    // The same window can be shown again, so nothing of the last taxpayer may remain: an old read_
    // would compare the save with the wrong row, and an old saved_ would report a save that never
    // happened.
    record_ = TaxpayerRecord{};
    read_.reset();
    person_.reset();
    found_ = true;
    saved_.reset();
    showPerson(0);
    // isNew() covers a new taxpayer with or without a given person, so the number can be typed in
    // both; the free numbers are offered only without one.
    BtnBosMuk->setVisible(edit_.mode == TaxpayerEditMode::New);
    EdMUKNO->setReadOnly(!isNew());
    if (edit_.mode == TaxpayerEditMode::Change) {
        const qint64 number = edit_.taxpayerNo;
        read_ = loadTaxpayer(dm_.main(), number);
        if (read_) {
            // From here record_ takes the edits while read_ stays as loaded, since the save needs
            // both.
            record_ = *read_;
            showPerson(record_.TEKSICNO);
        } else {
            // Deleted by another desk since the list was read: nothing to change.
            found_ = false;
            // The number stays on the screen to show which taxpayer was meant, while found_ blocks
            // the save.
            record_.MUKNO = number;
            shell::showWarning(kTaxpayerMissingMessage);
        }
    } else if (edit_.mode == TaxpayerEditMode::NewOfPerson) {
        showPerson(edit_.registryNo);
        // Taken from the person actually read, so a registry number without a person does not get
        // into the record.
        if (person_) record_.TEKSICNO = person_->TEKSICNO;
    }
    showRecord();
    HAKVER();
    // The search comes after the fields are filled and the rights set. Leaving it without a choice
    // keeps the editor open without a person, and save() asks again.
    if (edit_.mode == TaxpayerEditMode::New) searchPerson();
    if (isNew()) EdMUKNO->setFocus();
    else EdSIRNO->setFocus();
}

void TFRMMUKBIL::HAKVER()
{
    // The order matters: the button is enabled, the right for adding or changing may take it away,
    // and a missing row disables it whatever the rights say.
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, kTaxpayerRightCode, {{BtnKayit, isNew() ? shell::Right::Add : shell::Right::Change}});
    if (!found_) BtnKayit->setEnabled(false);
}

void TFRMMUKBIL::showPerson(qint64 TEKSICNO)
{
    // 0 or less empties the panel without a query, and a number whose person is not found empties
    // it too, through the default PersonPanel.
    person_ = TEKSICNO > 0 ? readPersonPanel(dm_.main(), TEKSICNO) : std::nullopt;
    const PersonPanel p = person_.value_or(PersonPanel{});
    LSicilNo->setText(person_ ? QString::number(p.TEKSICNO) : QString());
    LAdSoyad->setText(p.BILGI());
    LCinsiyet->setText(p.CINSText());
    LFaaliyet->setText(p.MESLEK);
    LIkamet->setText(p.EVADR());
    LIsAdres->setText(p.ISADR());
    LBaba->setText(p.BABA);
    LDogum->setText(p.DYTAR());
}

void TFRMMUKBIL::showRecord()
{
    // A number of 0 shows as an empty field, and for a new taxpayer readFields() turns the empty
    // field back into 0.
    EdMUKNO->setText(record_.MUKNO > 0 ? QString::number(record_.MUKNO) : QString());
    EdSIRNO->setText(QString::number(record_.SIRNO));
    // A stored letter without an item shows empty and is kept unless another item is chosen.
    CbDURKOD->setCurrentIndex(CbDURKOD->findData(record_.DURKOD));
    EdVERNO->setText(record_.VERNO);
    EdDOSYANO->setText(record_.DOSYANO);
    MemoACIK->setPlainText(record_.ACIK);
}

void TFRMMUKBIL::readFields()
{
    // The number of a stored taxpayer is not read back from the screen, because it names the row
    // being changed.
    if (isNew()) record_.MUKNO = EdMUKNO->text().toLongLong();
    record_.SIRNO = EdSIRNO->text().toInt();
    if (CbDURKOD->currentIndex() >= 0) record_.DURKOD = CbDURKOD->currentData().toString();
    record_.VERNO = EdVERNO->text();
    record_.DOSYANO = EdDOSYANO->text();
    record_.ACIK = MemoACIK->toPlainText();
}

void TFRMMUKBIL::searchPerson()
{
    // A taxpayer moves to another person only through the registry-number change.
    if (!isNew()) {
        shell::showWarning(kPersonOfTaxpayerFixedMessage);
        return;
    }
    const std::optional<qint64> chosen = openPersonSearch ? openPersonSearch() : std::nullopt;
    if (!chosen) return;
    showPerson(*chosen);
    // If the chosen person cannot be read this becomes 0, so the record does not name a person the
    // panel fails to show, and save() asks for one again.
    record_.TEKSICNO = person_ ? person_->TEKSICNO : 0;
}

void TFRMMUKBIL::save()
{
    // Asked here as well as in HAKVER(), because save() is public and can be called without the
    // button.
    if (!found_ || !shell::isAllowed(settings_, kTaxpayerRightCode, isNew() ? shell::Right::Add : shell::Right::Change))
        return;
    readFields();
    // The search opens right after the warning, but the save does not go on by itself: the user
    // sees the chosen person first and saves again.
    if (record_.TEKSICNO == 0) {
        shell::showWarning(taxpayerProblemMessage(TaxpayerProblem::NoPerson));
        searchPerson();
        return;
    }
    TaxpayerSaved saved;
    try {
        // The row as it was read: a save over a row that changed meanwhile is refused, the input
        // kept on the screen.
        saved = saveTaxpayer(dm_.main(), record_, isNew(), person_ ? person_->ADSOY() : QString(), settings_,
                             QDateTime::currentDateTime(), isNew() ? std::nullopt : read_);
    } catch (const db::DbError& e) {
        // A race lost to another desk: the command's own message, then the database's why.
        shell::showWarning(db::withReason(kTaxpayerSaveFailedMessage, e));
        // The window stays open with its input and saved_ stays empty, so the save can be tried
        // again.
        return;
    }
    // Shows the number as the record holds it, even when the save is refused below: "0042" typed
    // in becomes "42".
    if (isNew()) EdMUKNO->setText(record_.MUKNO > 0 ? QString::number(record_.MUKNO) : QString());
    if (saved.problem != TaxpayerProblem::None) {
        shell::showWarning(taxpayerProblemMessage(saved.problem));
        if (saved.problem == TaxpayerProblem::NumberTaken) EdMUKNO->setFocus();
        return;
    }
    // Set before closing, so that the caller finds the number when the window returns.
    saved_ = saved.MUKNO;
    closeFromButton(true);
}

void TFRMMUKBIL::cancel()
{
    // Nothing was written: the row on the screen is simply dropped.
    closeFromButton(false);
}

void TFRMMUKBIL::proposeTaxpayerNo()
{
    // A read-only field still receives double clicks, so this check is what protects a stored
    // taxpayer's number.
    if (!isNew()) return;
    EdMUKNO->setText(QString::number(proposedTaxpayerNo(dm_.main())));
}

void TFRMMUKBIL::proposeArchiveFileNo()
{
    // Replaces whatever the field holds, for stored taxpayers as well as new ones; the row changes
    // only with the save.
    EdDOSYANO->setText(proposedArchiveFileNo(dm_.main()));
}

void TFRMMUKBIL::pickFreeNumber()
{
    // The button is hidden in the other modes, but the method can be called without it.
    if (edit_.mode != TaxpayerEditMode::New || !openFreeNumbers) return;
    if (const auto picked = openFreeNumbers()) EdMUKNO->setText(QString::number(*picked));
}

} // namespace registry
