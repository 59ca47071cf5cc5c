/*
 * Shows an answer of the identity register in read-only boxes and lets the user accept, leave or
 * print it. The two row tables name the boxes; the constructor makes one for each name and files
 * it in fields_, and setResult later walks fields_ and asks identityValue for each text. setResult
 * has to come before the window is shown or printed, since print renders the stored result_ and
 * not the boxes. Accepting and leaving differ only in the flag given to closeFromButton.
 */
#include "registry/tfrmnonay.h"

#include "platform/report/print_dialogs.h"
#include "registry/search_dialog.h"
#include "registry/tqrnonay.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registry {

namespace {

// The window's rows: caption and the values shown side by side.
struct WindowRow {
    const char* caption;
    // Each name is at once the object name of its box, its key in fields_ and the name asked of
    // identityValue, so a change here must match all three uses.
    QList<const char*> values;
};

const QList<WindowRow> kIdentityRows = {
    {"T.C.Kimlik No", {"TCKNO"}},
    {"Adı Soyadı", {"ADI", "SOYADI"}},
    {"Baba Adı", {"BABA"}},
    {"Ana Adı", {"ANA"}},
    {"Cinsiyeti / Medeni Hal", {"CINSIYET", "MEDENIHAL"}},
    {"Doğum Tarihi", {"DTAR"}},
    {"Doğum Yeri", {"DYER"}},
    {"Aile / Birey Sıra No", {"AILE", "SIRA"}},
    {"Mahalle/Köy", {"MAH"}},
    {"Cilt No", {"CILT"}},
    {"İli / İlkodu", {"ILADI", "ILKOD"}},
    {"İlçesi / İlçe Kodu", {"ILCEADI", "ILCEKOD"}},
};

const QList<WindowRow> kAddressRows = {
    {"İli", {"EILADI", "EIL"}},
    {"İlçesi", {"EILCEADI", "EILCE"}},
    {"Belde", {"BELDEADI", "BELDEKOD"}},
    {"Köy", {"KOY"}},
    {"Mahalle", {"EMAH", "MAHKOD"}},
    {"Cadde/Sokak", {"ECAD", "CADKOD"}},
    {"Dış Kapı / İç Kapı No", {"EKAPI", "EDAIRE"}},
};

} // namespace

TFRMNONAY::TFRMNONAY(shell::GlobalSettings& settings, QWidget* parent) : ZForm(parent), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMNONAY"));
    setWindowTitle(QStringLiteral("TC Kimlik Sorgu Sonucu"));
    // Reached only from the person editor, behind the same right.
    setScreenRight(kPersonRightCode);
    resize(620, 640);

    auto* layout = new QVBoxLayout(this);
    // Hands back the form so that the address group can take one more row, the error line, after
    // its boxes.
    const auto addGroup = [this, layout](const QString& title, const QList<WindowRow>& rows) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        for (const WindowRow& row : rows) {
            auto* line = new QHBoxLayout;
            for (const char* name : row.values) line->addWidget(addField(QString::fromLatin1(name)));
            // Captions hold Turkish letters and are read as UTF-8; the names are plain ASCII.
            form->addRow(QString::fromUtf8(row.caption), line);
        }
        layout->addWidget(box);
        return form;
    };
    addGroup(QStringLiteral("KİMLİK BİLGİLERİ"), kIdentityRows);
    QFormLayout* address = addGroup(QStringLiteral("ADRES BİLGİLERİ"), kAddressRows);
    LHata = new QLabel(this);
    LHata->setObjectName(QStringLiteral("LHata"));
    LHata->setWordWrap(true);
    QPalette red = LHata->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LHata->setPalette(red);
    // A row without a caption spans both columns, which gives a long reason the full width to wrap
    // in.
    address->addRow(LHata);

    auto* buttons = new QHBoxLayout;
    BtnYazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    BtnAktar = new QPushButton(QStringLiteral("F5-Aktar"), this);
    BtnVazgec = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    buttons->addWidget(BtnYazdir);
    buttons->addStretch();
    for (QPushButton* b : {BtnYazdir, BtnAktar, BtnVazgec}) b->setAutoDefault(false);
    buttons->addWidget(BtnAktar);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    // Taking the answer only fills the editor's fields; the editor's own save needs its rights.
    bindCommand(shell::Command::Save, BtnAktar, [this] { transfer(); });
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    bindCommand(shell::Command::Print, BtnYazdir, [this] { print(); });
}

QLineEdit* TFRMNONAY::addField(const QString& name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    fields_.insert(name, edit);
    return edit;
}

void TFRMNONAY::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
}

void TFRMNONAY::setResult(const IdentityResult& result)
{
    result_ = result;
    // Every box is rewritten, so nothing of the previous person stays beside the new answer.
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) it.value()->setText(identityValue(result_, it.key()));
    // ADRESHATA stands in neither table and has no box in fields_, so the loop does not reach it.
    LHata->setText(identityValue(result_, QStringLiteral("ADRESHATA")));
}

void TFRMNONAY::transfer()
{
    // Copies nothing: true marks the answer as taken, and the values can still be read through
    // result().
    closeFromButton(true);
}

void TFRMNONAY::cancel()
{
    closeFromButton(false);
}

void TFRMNONAY::print()
{
    // Always the preview, after the printer set-up: the setting ONIZ does not apply here.
    TQRNONAY layout(shell::reportHeader(settings_, QDate::currentDate()));
    report::previewOrPrint(layout.render(result_), QStringLiteral("E"), report::PrinterSetUp::First);
}

} // namespace registry
