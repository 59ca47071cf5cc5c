/*
 * Lists the taxpayers with unpaid debt and prints notices for them. FormActivate() puts in the
 * notice date, applies the rights and fills the list through SORGULA(), which hands the model a
 * copy of selection_; the neighbourhood box queries again after a pause in typing. BitBtn3Click()
 * checks the dates and the layout, gathers selection, options and listed rows into one run, and
 * passes it to printNotices() with a progress callback that can stop it. The result of a printed
 * run is kept in lastRun_.
 */
#include "debts/tfrmihbar.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/date_field.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace debts {

namespace {

// One right for the window, the button and the print command, so the three cannot drift apart.
inline const QString& kRight = shell::right_code::kNotices;

} // namespace

TFRMIHBAR::TFRMIHBAR(shell::TDM& dm, HolderListSettingsSource settings, QWidget* parent)
    : HolderListForm(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMIHBAR"));
    setWindowTitle(QStringLiteral("BORÇ İHBAR DÖKÜMLERİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(900, 680);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    // The caption decides the kind of field: one that starts with "Borç" gets an amount field, any
    // other a number field. Rewording a caption can therefore change what its box accepts.
    const auto numberField = [&](const QString& caption) {
        filters->addWidget(new QLabel(caption, this));
        QLineEdit* e = caption.startsWith(QStringLiteral("Borç")) ? holderAmountField(this, this)
                                                                   : holderNumberField(this, this);
        filters->addWidget(e);
        return e;
    };
    EDBORC2 = numberField(QStringLiteral("Borç Tutarı 2"));
    EDBORC1 = numberField(QStringLiteral("Borç Tutarı 1"));
    EDILK = numberField(QStringLiteral(" İlk Mükellef No"));
    EDSON = numberField(QStringLiteral(" Son Mükellef No"));
    filters->addStretch();
    layout->addLayout(filters);

    model_ = new HolderListModel(this);
    DBGrid1 = addHolderList(this, layout, model_);

    auto* options = new QGroupBox(QStringLiteral("YAZDIRMA TERCİHLERİ"), this);
    auto* og = new QGridLayout(options);
    CBGECMIS = new QCheckBox(QStringLiteral("Geçmiş Yıl Borçlarını Toplam Yaz."), options);
    CBGECMIS->setChecked(true);
    CBGECIKME = new QCheckBox(QStringLiteral("Gecikme Bedeli Hesapla"), options);
    CBGECIKME->setChecked(true);
    CBDETAY = new QCheckBox(QStringLiteral("Borcu Detaylandır"), options);
    og->addWidget(CBGECMIS, 0, 0, 1, 2);
    og->addWidget(CBGECIKME, 1, 0, 1, 2);
    og->addWidget(CBDETAY, 2, 0, 1, 2);
    CBNOT = new QCheckBox(options);
    og->addWidget(CBNOT, 3, 0);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("İhbar Notu"), options));
    EDNOT = new QLineEdit(options);
    EDNOT->setMaxLength(110);
    noteRow->addWidget(EDNOT, 1);
    og->addLayout(noteRow, 3, 1);
    og->addWidget(new QLabel(QStringLiteral(" Son Ödeme Tar."), options), 4, 0);
    EDSONOD = new QLineEdit(options);
    shell::makeDateField(EDSONOD, QStringLiteral("Son Ödeme Tar."));
    EDSONOD->setMaximumWidth(110);
    og->addWidget(EDSONOD, 4, 1, Qt::AlignLeft);
    og->addWidget(new QLabel(QStringLiteral(" İhbarTarihi"), options), 5, 0);
    EDIHBAR = new QLineEdit(options);
    shell::makeDateField(EDIHBAR, QStringLiteral("İhbar Tarihi"));
    EDIHBAR->setMaximumWidth(110);
    og->addWidget(EDIHBAR, 5, 1, Qt::AlignLeft);
    layout->addWidget(options);

    auto* bottom = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BitBtn3->setAutoDefault(false);
    bottom->addWidget(BitBtn3);
    bottom->addWidget(new QLabel(QStringLiteral("Mükellef Mahallesi"), this));
    EDMAH = new QLineEdit(this);
    EDMAH->setMaxLength(25);
    bottom->addWidget(EDMAH, 1);
    BTCIK = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BTCIK->setAutoDefault(false);
    bottom->addWidget(BTCIK);
    layout->addLayout(bottom);

    bindPrintAndExit(BitBtn3, [this] { BitBtn3Click(); }, BTCIK, [this] { BTCIKClick(); },
                     shell::CommandRight{kRight, shell::Right::View});

    selectOnLeavingFields();

    // The neighbourhood selects on the text shown: once typing pauses, and at once on Enter.
    neighbourhoodPause = new QTimer(this);
    // start() on a running single-shot timer begins the wait anew, so keys at 0, 200 and 400 ms
    // give one query at about 700 ms.
    neighbourhoodPause->setSingleShot(true);
    neighbourhoodPause->setInterval(300);
    connect(neighbourhoodPause, &QTimer::timeout, this, [this] { guarded([this] { SORGULA(); }); });
    // textEdited comes from the user's editing only; text set by the program starts no query.
    connect(EDMAH, &QLineEdit::textEdited, this, [this] { neighbourhoodPause->start(); });
    connect(EDMAH, &QLineEdit::returnPressed, this, [this] {
        // Without this the pause still running would repeat the same query shortly after.
        neighbourhoodPause->stop();
        guarded([this] { SORGULA(); });
    });
}

TFRMIHBAR::~TFRMIHBAR() = default;

void TFRMIHBAR::FormActivate()
{
    // Each activation overwrites the notice date with today's; the other boxes are left alone
    // here.
    EDIHBAR->setText(now().date().toString(QStringLiteral("dd.MM.yyyy")));
    HAKVER();
    // While the shared flag is set the list is not selected again, so its rows and the current one
    // stay as they are.
    if (!*settings().PrintingInProgress) {
        SORGULA();
        DBGrid1->setFocus();
    }
}

void TFRMIHBAR::SORGULA()
{
    // Only the neighbourhood is read from its box here; the rest of selection_ goes in as it
    // stands.
    selection_.neighbourhood = EDMAH->text();
    ++selections_;
    // The factory keeps its own copy of the selection and builds the pager on the connection the
    // model gives it, so a later change to selection_ does not reach a list still being read.
    model_->select(dm_.main(), [s = selection_](db::Connection& snapshot) {
        return std::make_unique<NoticeListPager>(snapshot, s);
    });
}

void TFRMIHBAR::HAKVER()
{
    shell::applyRights(settings().rights, kRight, {{BitBtn3, shell::Right::View}});
}

NoticeOptions TFRMIHBAR::options() const
{
    NoticeOptions o;
    o.pastYearsTotalled = CBGECMIS->isChecked();
    o.computeCharge = CBGECIKME->isChecked();
    o.detailed = CBDETAY->isChecked();
    o.noteTicked = CBNOT->isChecked();
    o.note = EDNOT->text();
    // displayText() keeps the blank positions of an input mask, which text() drops; underscores
    // shown there become spaces, so "__.__.2024" turns into "  .  .2024".
    o.lastPaymentDate = EDSONOD->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
    o.CurrentYear = settings().CurrentYear;
    o.now = now();
    return o;
}

void TFRMIHBAR::BitBtn3Click()
{
    if (!shell::checkDateFields(this)) return;
    guarded([this] {
        // A mode that names no notice layout prints nothing: said before a printer is chosen.
        if (!layoutOfSetting(settings().BFORM)) {
            shell::showWarning(noNoticeLayoutMessage(settings().BFORM));
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        if (!report::printDialogs().setUpPrinter(printer)) return;
        NoticeRun run;
        run.selection = selection_;
        run.options = options();
        if (model_->rows().isEmpty()) return;
        // A list read to its end is printed as listed; one still paging prints its selection.
        if (model_->complete())
            for (const NoticeListRow& r : model_->rows()) run.listed.insert({r.MUKNO, r.TEKSICNO});
        const shell::RateCache rates(dm_.main());

        std::unique_ptr<QProgressDialog> progress;
        NoticeProgress report = progressHook;
        if (!report) {
            // A list still paging leaves run.listed empty, so the maximum is 0 and Qt shows a busy
            // bar instead of a share done.
            progress = std::make_unique<QProgressDialog>(QStringLiteral("İhbarnameler yazdırılıyor..."),
                                                         QStringLiteral("Vazgeç"), 0, int(run.listed.size()), this);
            progress->setMinimumDuration(500);
            QProgressDialog* p = progress.get();
            // Events must be processed here for a click on "Vazgeç" to arrive during the run; the
            // false then returned asks printNotices() to stop.
            report = [p](int done, int) {
                p->setValue(done);
                QCoreApplication::processEvents();
                return !p->wasCanceled();
            };
        }
        const NoticePrintOutcome outcome = printNotices(dm_.main(), run, settings().BFORM, printer, rates,
                                                        settings().calculation, report);
        // The window goes before a message is shown. The callback must not be called after this
        // point, since it holds a bare pointer to that window.
        progress.reset();
        if (outcome.noLayout) {
            shell::showWarning(kNoLayoutMessage);
            return;
        }
        // A run that printed nothing leaves lastRun_ with the result of the earlier one.
        if (!outcome.printed) return;
        lastRun_ = outcome.result;
        // The run leaves the list on its last row.
        if (model_->rowCount() > 0) DBGrid1->selectRow(model_->rowCount() - 1);
        // What went wrong, and which layout was taken when none is chosen, in one message.
        if (!lastRun_.message().isEmpty())
            shell::showWarning(outcome.layoutNote.isEmpty() ? lastRun_.message()
                                                            : lastRun_.message() + "\n" + outcome.layoutNote);
        else if (!outcome.layoutNote.isEmpty())
            shell::showInformation(outcome.layoutNote);
    });
}

void TFRMIHBAR::BTCIKClick()
{
    // The window outlives its closing, so a pause still running would otherwise query after the
    // user has left.
    neighbourhoodPause->stop();
    closeFromButton(false);
}

} // namespace debts
