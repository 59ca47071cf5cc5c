/*
 * Lists taxpayers with debts open at a cut-off date and prints service letters, envelopes, debt
 * lists or warning letters for them. The print button only opens a menu; its entries pick a layout
 * and go through printLayout(), which composes one holder or the whole list, and print(), which
 * adds progress and the printing flag. SORGULA() stores the cut-off in selection_ and the letters
 * take it from there, so list and print agree. After a print FormActivate() runs again and,
 * depending on the shared flag, renews the list.
 */
#include "debts/tfrmteblig.h"
#include "shell/right_codes.h"

#include "debts/tqrborclst.h"
#include "debts/tqrborclst1.h"
#include "debts/tqrihtar.h"
#include "debts/tqrteblig1.h"
#include "debts/tqrtebzarf.h"
#include "platform/db/connection.h"
#include "platform/report/page_painter.h"
#include "shell/date_field.h"
#include "shell/printing_flag.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace debts {

namespace {

inline const QString& kRight = shell::right_code::kPenaltyNotices;

} // namespace

TFRMTEBLIG::TFRMTEBLIG(shell::TDM& dm, HolderListSettingsSource settings, QWidget* parent)
    : HolderListForm(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMTEBLIG"));
    setWindowTitle(QStringLiteral("CEZA / TEBLİĞ DÖKÜMÜ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(900, 700);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QGridLayout;
    // The label goes in the given column and the box in the next. A caption starting with "Borç"
    // gets an amount field, any other a number field, so the wording matters.
    const auto numberField = [&](const QString& caption, int row, int column) {
        filters->addWidget(new QLabel(caption, this), row, column);
        QLineEdit* e = caption.startsWith(QStringLiteral("Borç")) ? holderAmountField(this, this)
                                                                   : holderNumberField(this, this);
        filters->addWidget(e, row, column + 1);
        return e;
    };
    EDBORC2 = numberField(QStringLiteral("Borç Tutarı 2"), 0, 0);
    EDBORC1 = numberField(QStringLiteral("Borç Tutarı 1"), 1, 0);
    EDILK = numberField(QStringLiteral(" İlk Mükellef No"), 0, 2);
    EDSON = numberField(QStringLiteral(" Son Mükellef No"), 1, 2);
    CBGECIKME = new QCheckBox(QStringLiteral("Gecikme Bedeli Hesapla"), this);
    CBGECIKME->setChecked(true);
    filters->addWidget(CBGECIKME, 0, 4, 1, 2);
    const auto dateField = [&](const QString& caption, int row) {
        filters->addWidget(new QLabel(caption, this), row, 6);
        auto* e = new QLineEdit(this);
        shell::makeDateField(e, caption.trimmed());
        e->setMaximumWidth(110);
        filters->addWidget(e, row, 7);
        return e;
    };
    EDTEBTAR = dateField(QStringLiteral("Tebliğ Tarihi"), 0);
    EDVADE = dateField(QStringLiteral("VadeTarihi"), 1);
    filters->setColumnStretch(8, 1);
    layout->addLayout(filters);

    model_ = new HolderListModel(this);
    DBGrid1 = addHolderList(this, layout, model_);

    auto* letter = new QGridLayout;
    CBLISTE = new QCheckBox(QStringLiteral("Tebligat'a Borç Listesi Ekle"), this);
    CBLISTE->setChecked(true);
    letter->addWidget(CBLISTE, 0, 0, 1, 2);
    const auto textField = [&](const QString& caption, int row, int column, const QString& preset = {}) {
        letter->addWidget(new QLabel(caption, this), row, column);
        auto* e = new QLineEdit(preset, this);
        letter->addWidget(e, row, column + 1);
        return e;
    };
    EDBASLIK = textField(QStringLiteral(" Başlık"), 0, 2, QStringLiteral("TEBLIGATTIR"));
    EDACIK = textField(QStringLiteral("Açıklama"), 1, 0);
    EDGOREVLI = textField(QStringLiteral(" Tebligat Görevlisi"), 2, 0);
    EDUNVAN = textField(QStringLiteral(" Ünvanı"), 2, 2);
    layout->addLayout(letter);

    auto* bottom = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BitBtn1->setAutoDefault(false);
    bottom->addWidget(BitBtn1);
    bottom->addStretch();
    BTCIK = new QPushButton(QStringLiteral("Çıkış"), this);
    BTCIK->setAutoDefault(false);
    bottom->addWidget(BTCIK);
    layout->addLayout(bottom);

    // "Ceza Tutarı" and "Tebligat (Matbu)" do nothing in this program and are not shown.
    PopupMenu1 = new QMenu(this);
    QMenu* normal = PopupMenu1->addMenu(QStringLiteral("Tebligat (Normal)"));
    normal->addAction(QStringLiteral("Tek Mükellef"), this, [this] { TekMukellefClick(); });
    normal->addAction(QStringLiteral("Toplu Yazdır"), this, [this] { TopluYazdirClick(); });
    PopupMenu1->addAction(QStringLiteral("Tebligat (Zarf Dökümü)"), this, [this] { ZarfDokumuClick(); });
    QMenu* lists = PopupMenu1->addMenu(QStringLiteral("Borç Listesi"));
    lists->addAction(QStringLiteral("Tek Mükellef"), this, [this] { BorcListesiTekClick(); });
    lists->addAction(QStringLiteral("Toplu Liste"), this, [this] { TopluListeClick(); });
    PopupMenu1->addAction(QStringLiteral("İhtarname"), this, [this] { IhtarnameClick(); });

    bindPrintAndExit(
        BitBtn1, [this] { PopupMenu1->popup(BitBtn1->mapToGlobal(QPoint(0, BitBtn1->height()))); }, BTCIK,
        [this] { BTCIKClick(); }, shell::CommandRight{kRight, shell::Right::View});

    selectOnLeavingFields();

    // nullopt means the question was cancelled, while an empty string means it was confirmed
    // without text; IhtarnameClick() prints in neither case.
    askAgent = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, TQRIHTAR::agentCaption(), QString(), QLineEdit::Normal,
                                                   QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };
}

TFRMTEBLIG::~TFRMTEBLIG() = default;

// printLayout() calls this after a print as well, so both dates return to today even if others
// were typed. EDVADE has to be filled before SORGULA(), which takes the cut-off from it.
void TFRMTEBLIG::FormActivate()
{
    const QString today = now().date().toString(QStringLiteral("dd.MM.yyyy"));
    EDTEBTAR->setText(today);
    EDVADE->setText(today);
    HAKVER();
    if (!*settings().PrintingInProgress) {
        SORGULA();
        DBGrid1->setFocus();
    }
}

void TFRMTEBLIG::SORGULA()
{
    ++selections_;
    const std::optional<QDate> cutOff = cutOffOfText(EDVADE->text());
    if (!cutOff) {
        // Without a valid cut-off nothing is listed.
        selection_.cutOff = QDate();
        // The old rows must go too: they were read for another cut-off, and with none left neither
        // printLayout() nor IhtarnameClick() prints anything.
        model_->clear();
        shell::showUnexpectedError(QStringLiteral("'%1' geçerli bir tarih değil").arg(EDVADE->displayText()));
        return;
    }
    selection_.cutOff = *cutOff;
    model_->select(dm_.main(), [s = selection_](db::Connection& snapshot) {
        return std::make_unique<LetterListPager>(snapshot, s);
    });
    // Selecting a row also makes it current, and currentRow() needs that for the single-taxpayer
    // entries.
    if (model_->rowCount() > 0) DBGrid1->selectRow(0);
}

void TFRMTEBLIG::HAKVER()
{
    shell::applyRights(settings().rights, kRight, {{BitBtn1, shell::Right::View}});
}

// Takes the boxes as they are at the click. The agent is left unset here; only IhtarnameClick()
// fills it in. A logo whose bytes Qt cannot decode becomes a null image.
LetterPrintValues TFRMTEBLIG::printValues() const
{
    LetterPrintValues v;
    v.KURUM = settings().header.institution;
    v.logo = QImage::fromData(settings().header.logo);
    v.serviceDate = EDTEBTAR->text();
    v.heading = EDBASLIK->text();
    v.remark = EDACIK->text();
    v.officer = EDGOREVLI->text();
    v.officerTitle = EDUNVAN->text();
    v.user = settings().LoggedInUserName;
    v.computeCharge = CBGECIKME->isChecked();
    v.withTable = CBLISTE->isChecked();
    return v;
}

LetterOptions TFRMTEBLIG::letterOptions() const
{
    LetterOptions o;
    o.computeCharge = CBGECIKME->isChecked();
    // The cut-off comes from the selection, not from the box: a date typed but not yet queried
    // would otherwise give letters that differ from the list.
    o.cutOff = selection_.cutOff;
    o.now = now();
    return o;
}

LetterRun TFRMTEBLIG::letterRun() const
{
    LetterRun run;
    run.selection = selection_;
    // A list read to its end is printed as listed; one still paging prints its selection.
    if (model_->complete()) {
        run.onlyListed = true;
        // A holder is told apart by MUKNO and TEKSICNO together, so rows that share only one of
        // the two remain separate entries.
        for (const NoticeListRow& r : model_->rows()) run.listed.insert({r.MUKNO, r.TEKSICNO});
    }
    return run;
}

// Empty when no row is current or the index lies past the loaded rows. The row is returned by
// value, so it outlasts a new selection of the list.
std::optional<NoticeListRow> TFRMTEBLIG::currentRow() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    if (!index.isValid() || index.row() >= model_->rows().size()) return std::nullopt;
    return model_->rows().at(index.row());
}

// A set hook takes the place of the window and is used for single prints too; without a hook a
// single print gets an empty callback and shows no progress window.
void TFRMTEBLIG::print(const QString& title, const LetterCompose& compose, bool setsFlag, bool batch)
{
    std::unique_ptr<QProgressDialog> progress;
    LetterProgress report = progressHook;
    if (!report && batch) {
        // For a complete list of 120 rows the bar runs from 0 to 120; while paging the total is
        // unknown, and the maximum of 0 makes Qt show a busy bar.
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Yazdırılıyor..."), QStringLiteral("Vazgeç"), 0,
                                                     model_->complete() ? int(model_->rows().size()) : 0, this);
        progress->setMinimumDuration(500);
        QProgressDialog* p = progress.get();
        report = [p](int done) {
            p->setValue(done);
            // Lets a click on "Vazgeç" through while the pages are composed; without it
            // wasCanceled() could stay false.
            QCoreApplication::processEvents();
            return !p->wasCanceled();
        };
    }
    // The lists leave the flag as it was: the window selects again when shown after them.
    std::optional<shell::PrintingFlag> flag;
    // The guard is made before printing and told the outcome afterwards: FormActivate(), called
    // next by printLayout(), reads the flag to decide whether the list is selected again.
    if (setsFlag) flag.emplace(*settings().PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    lastPrint_ = printLetterPages(title, settings().ONIZ, compose, report);
    progress.reset();
    if (flag) flag->printed(lastPrint_.outcome != report::PrintOutcome::Cancelled);
}

namespace {

// The pages a layout prints of one holder: the letter's content, or the warning letter's.
template <class Layout>
HolderPages letterPages(const LetterPrintValues& values)
{
    // Shared ownership keeps the layout alive in each copy of the returned callable, and one
    // layout object serves all holders of a run.
    const auto layout = std::make_shared<const Layout>(values);
    return [layout](LetterPages& pages, const OpenDebtHolder& h, const LetterOptions& options,
                    const shell::RateCache& rates, const shell::CalculationSettings& calc) {
        layout->write(pages, letterContent(h, options, rates, calc));
    };
}

HolderPages warningPages(const LetterPrintValues& values)
{
    const auto layout = std::make_shared<const TQRIHTAR>(values);
    return [layout](LetterPages& pages, const OpenDebtHolder& h, const LetterOptions& options,
                    const shell::RateCache& rates, const shell::CalculationSettings& calc) {
        layout->write(pages, warningContent(h, options, rates, calc));
    };
}

} // namespace

void TFRMTEBLIG::printLayout(const QString& title, const HolderPages& pages, bool single, bool setsFlag)
{
    const std::optional<NoticeListRow> row = single ? currentRow() : std::nullopt;
    // A single print needs a current row, a batch at least one listed row; otherwise the call ends
    // without touching the dates or the list.
    if (single ? !row : model_->rows().isEmpty()) return;
    guarded([&] {
        // The composing callable copies what it captures: the shared pointer lets those copies use
        // one rate cache, and options made once give every letter of the run the same moment and
        // cut-off.
        const auto rates = std::make_shared<shell::RateCache>(dm_.main());
        const LetterOptions options = letterOptions();
        const shell::CalculationSettings calc = settings().calculation;
        const auto one = [=](LetterPages& p, const OpenDebtHolder& h) { pages(p, h, options, *rates, calc); };
        print(title, single ? composeOne(dm_.main(), row->MUKNO, row->TEKSICNO, one) : composeEach(dm_.main(), letterRun(), one),
              setsFlag, !single);
    });
    // Runs after a cancelled print too; a flag still set makes it skip the new selection.
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::TekMukellefClick()
{
    printLayout(TQRTEBLIG::title(), letterPages<TQRTEBLIG>(printValues()), true, true);
}

void TFRMTEBLIG::TopluYazdirClick()
{
    printLayout(TQRTEBLIG1::title(), letterPages<TQRTEBLIG1>(printValues()), false, true);
}

void TFRMTEBLIG::ZarfDokumuClick()
{
    printLayout(TQRTEBZARF::title(), letterPages<TQRTEBZARF>(printValues()), false, true);
}

void TFRMTEBLIG::BorcListesiTekClick()
{
    // Unlike the list for all taxpayers, this one passes true for setsFlag, so the print flag is
    // handled as for a letter.
    printLayout(TQRBORCLST::title(), letterPages<TQRBORCLST>(printValues()), true, true);
}

void TFRMTEBLIG::TopluListeClick()
{
    // The lists leave the print flag as it is: the next activation selects again.
    printLayout(TQRBORCLST1::title(), letterPages<TQRBORCLST1>(printValues()), false, false);
}

void TFRMTEBLIG::IhtarnameClick()
{
    // Tested before the question, so the user is not asked for an agent when there is nothing to
    // print.
    if (model_->rows().isEmpty()) return;
    const std::optional<QString> agent = askAgent ? askAgent() : std::nullopt;
    // Cancelling, confirming empty text and having no askAgent all end here, with the same
    // activation that follows a print.
    if (!agent || agent->isEmpty()) {
        guarded([this] { FormActivate(); });
        return;
    }
    LetterPrintValues values = printValues();
    values.agent = *agent;
    printLayout(TQRIHTAR::title(), warningPages(values), false, true);
}

void TFRMTEBLIG::BTCIKClick()
{
    closeFromButton(false);
}

} // namespace debts
