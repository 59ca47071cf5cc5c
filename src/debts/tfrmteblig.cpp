#include "debts/tfrmteblig.h"
#include "shell/right_codes.h"

#include "debts/tqrborclst.h"
#include "debts/tqrborclst1.h"
#include "debts/tqrihtar.h"
#include "debts/tqrteblig1.h"
#include "debts/tqrtebzarf.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/report/page_painter.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace debts {

namespace {

inline const QString& kRight = shell::right_code::kPenaltyNotices;

} // namespace

// The list's rows, a page at a time as the view scrolls down to them.
class LetterListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void select(db::Connection& connection, const LetterSelection& selection)
    {
        beginResetModel();
        rows_.clear();
        pager_ = std::make_unique<LetterListPager>(connection, selection);
        while (rows_.isEmpty() && !pager_->atEnd()) rows_ = pager_->next();
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        rows_.clear();
        pager_.reset();
        endResetModel();
    }
    const QList<NoticeListRow>& rows() const { return rows_; }
    bool complete() const { return !pager_ || pager_->atEnd(); }

    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !complete(); }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || complete()) return;
        const QList<NoticeListRow> more = pager_->next();
        if (more.isEmpty()) return;
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
        rows_ += more;
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        const NoticeListRow& r = rows_.at(index.row());
        if (role == Qt::TextAlignmentRole && index.column() == 4)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case 0: return r.MUKNO;
        case 1: return r.BILGI;
        case 2: return r.BABA;
        case 3: return r.MESLEK;
        case 4: return r.TUT.toDisplay();
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const QStringList captions = {QStringLiteral("Mükellef.No"), QStringLiteral("Adı Ve Soyadı"),
                                             QStringLiteral("Baba Adı"), QStringLiteral("Mesleği"),
                                             QStringLiteral("Borç Tutarı")};
        return captions.value(section);
    }

private:
    QList<NoticeListRow> rows_;
    std::unique_ptr<LetterListPager> pager_;
};

TFRMTEBLIG::TFRMTEBLIG(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTEBLIG"));
    setWindowTitle(QStringLiteral("CEZA / TEBLİĞ DÖKÜMÜ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(900, 700);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QGridLayout;
    const auto numberField = [&](const QString& caption, int row, int column) {
        filters->addWidget(new QLabel(caption, this), row, column);
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setMaximumWidth(110);
        // Digits only: every other key is dropped, so amounts are whole numbers.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), e));
        e->installEventFilter(this);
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
        shell::makeDateField(e, QStringLiteral("99.99.9999;_"), caption.trimmed());
        e->setMaximumWidth(110);
        filters->addWidget(e, row, 7);
        return e;
    };
    EDTEBTAR = dateField(QStringLiteral("Tebliğ Tarihi"), 0);
    EDVADE = dateField(QStringLiteral("VadeTarihi"), 1);
    filters->setColumnStretch(8, 1);
    layout->addLayout(filters);

    auto* listBox = new QGroupBox(QStringLiteral("MÜKELLEF BORÇ LİSTESİ"), this);
    auto* lv = new QVBoxLayout(listBox);
    model_ = new LetterListModel(this);
    DBGrid1 = new QTableView(listBox);
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(1, 260);
    lv->addWidget(DBGrid1);
    layout->addWidget(listBox, 1);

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

    bindCommand(shell::Command::Print, BitBtn1,
                [this] { PopupMenu1->popup(BitBtn1->mapToGlobal(QPoint(0, BitBtn1->height()))); },
                {kRight, shell::Right::View});
    bindCommand(shell::Command::Exit, BTCIK, [this] { BTCIKClick(); });

    for (QLineEdit* e : {EDBORC1, EDBORC2, EDILK, EDSON})
        connect(e, &QLineEdit::editingFinished, this, [this] { guarded([this] { takeNumbers(); SORGULA(); }); });

    askAgent = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, TQRIHTAR::agentCaption(), QString(), QLineEdit::Normal,
                                                   QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };
}

TFRMTEBLIG::~TFRMTEBLIG() = default;

const QList<NoticeListRow>& TFRMTEBLIG::rows() const
{
    return model_->rows();
}

void TFRMTEBLIG::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const shell::ScriptedMessages::Unanswered&) {
        throw;
    } catch (const db::DbError& e) {
        shell::showDatabaseError(e);
    } catch (const report::ReportError& e) {
        shell::showUnexpectedError(e.message());
    } catch (const std::exception& e) {
        shell::showUnexpectedError(QString::fromUtf8(e.what()));
    }
}

bool TFRMTEBLIG::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on an upper bound runs the selection when the lower one is set, else goes to
            // it; on a lower bound it goes on to the upper one.
            guarded([this] { takeNumbers(); });
            QLineEdit* next = nullptr;
            bool run = false;
            const auto set = [](QLineEdit* e) { return !e->text().isEmpty() && e->text() != QLatin1String("0"); };
            if (watched == EDBORC1) {
                next = EDBORC2;
            } else if (watched == EDILK) {
                next = EDSON;
            } else if (watched == EDBORC2) {
                run = set(EDBORC1);
                if (!run) next = EDBORC1;
            } else if (watched == EDSON) {
                run = set(EDILK);
                if (!run) next = EDILK;
            }
            if (run) guarded([this] { SORGULA(); });
            if (next) next->setFocus();
            if (watched == EDBORC1 || watched == EDBORC2 || watched == EDILK || watched == EDSON) return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMTEBLIG::takeNumbers()
{
    const auto amount = [](const QLineEdit* e, Money previous) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) return previous;
        return Money::fromUnits(numberFieldValue(t, 0) * Money::kUnitsPerLira);
    };
    selection_.lowerAmount = amount(EDBORC1, selection_.lowerAmount);
    selection_.upperAmount = amount(EDBORC2, selection_.upperAmount);
    selection_.firstMUKNO = numberFieldValue(EDILK->text(), selection_.firstMUKNO);
    selection_.lastMUKNO = numberFieldValue(EDSON->text(), selection_.lastMUKNO);
}

void TFRMTEBLIG::FormActivate()
{
    const QString today = now().date().toString(QStringLiteral("dd.MM.yyyy"));
    EDTEBTAR->setText(today);
    EDVADE->setText(today);
    HAKVER();
    if (!settings_.PrintingInProgress) {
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
        model_->clear();
        shell::showUnexpectedError(QStringLiteral("'%1' geçerli bir tarih değil").arg(EDVADE->displayText()));
        return;
    }
    selection_.cutOff = *cutOff;
    model_->select(dm_.main(), selection_);
    if (model_->rowCount() > 0) DBGrid1->selectRow(0);
}

void TFRMTEBLIG::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn1, shell::Right::View}});
}

LetterPrintValues TFRMTEBLIG::printValues() const
{
    LetterPrintValues v;
    v.KURUM = settings_.ETANIM.KURUM;
    v.logo = QImage::fromData(settings_.LOGO);
    v.serviceDate = EDTEBTAR->text();
    v.heading = EDBASLIK->text();
    v.remark = EDACIK->text();
    v.officer = EDGOREVLI->text();
    v.officerTitle = EDUNVAN->text();
    v.user = settings_.LoggedInUserName;
    v.computeCharge = CBGECIKME->isChecked();
    v.withTable = CBLISTE->isChecked();
    return v;
}

LetterOptions TFRMTEBLIG::letterOptions() const
{
    LetterOptions o;
    o.computeCharge = CBGECIKME->isChecked();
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
        for (const NoticeListRow& r : model_->rows()) run.listed.insert({r.MUKNO, r.TEKSICNO});
    }
    return run;
}

std::optional<NoticeListRow> TFRMTEBLIG::currentRow() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    if (!index.isValid() || index.row() >= model_->rows().size()) return std::nullopt;
    return model_->rows().at(index.row());
}

void TFRMTEBLIG::print(const QString& title, const LetterCompose& compose, bool setsFlag, bool batch)
{
    std::unique_ptr<QProgressDialog> progress;
    LetterProgress report = progressHook;
    if (!report && batch) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Yazdırılıyor..."), QStringLiteral("Vazgeç"), 0,
                                                     model_->complete() ? int(model_->rows().size()) : 0, this);
        progress->setMinimumDuration(500);
        QProgressDialog* p = progress.get();
        report = [p](int done) {
            p->setValue(done);
            QCoreApplication::processEvents();
            return !p->wasCanceled();
        };
    }
    lastPrint_ = printLetterPages(title, settings_.ETANIM.ONIZ, compose, report);
    progress.reset();
    if (setsFlag && lastPrint_.outcome != report::PrintOutcome::Cancelled) settings_.PrintingInProgress = true;
}

namespace {

using WriteOne = std::function<void(LetterPages&, const OpenDebtHolder&)>;

} // namespace

void TFRMTEBLIG::TekMukellefClick()
{
    const std::optional<NoticeListRow> row = currentRow();
    if (!row) return;
    guarded([this, &row] {
        const auto rates = std::make_shared<shell::RateCache>(dm_.main());
        const TQRTEBLIG layout(printValues());
        const LetterOptions options = letterOptions();
        const shell::CalculationSettings calc = settings_.calculationSettings();
        const WriteOne one = [=](LetterPages& pages, const OpenDebtHolder& h) {
            layout.write(pages, letterContent(h, options, *rates, calc));
        };
        print(TQRTEBLIG::title(), composeOne(dm_.main(), row->MUKNO, row->TEKSICNO, one), true, false);
    });
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::TopluYazdirClick()
{
    if (model_->rows().isEmpty()) return;
    guarded([this] {
        const auto rates = std::make_shared<shell::RateCache>(dm_.main());
        const TQRTEBLIG1 layout(printValues());
        const LetterOptions options = letterOptions();
        const shell::CalculationSettings calc = settings_.calculationSettings();
        const WriteOne one = [=](LetterPages& pages, const OpenDebtHolder& h) {
            layout.write(pages, letterContent(h, options, *rates, calc));
        };
        print(TQRTEBLIG1::title(), composeEach(dm_.main(), letterRun(), one), true, true);
    });
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::ZarfDokumuClick()
{
    if (model_->rows().isEmpty()) return;
    guarded([this] {
        const auto rates = std::make_shared<shell::RateCache>(dm_.main());
        const TQRTEBZARF layout(printValues());
        const LetterOptions options = letterOptions();
        const shell::CalculationSettings calc = settings_.calculationSettings();
        const WriteOne one = [=](LetterPages& pages, const OpenDebtHolder& h) {
            layout.write(pages, letterContent(h, options, *rates, calc));
        };
        print(TQRTEBZARF::title(), composeEach(dm_.main(), letterRun(), one), true, true);
    });
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::BorcListesiTekClick()
{
    const std::optional<NoticeListRow> row = currentRow();
    if (!row) return;
    guarded([this, &row] {
        const auto rates = std::make_shared<shell::RateCache>(dm_.main());
        const TQRBORCLST layout(printValues());
        const LetterOptions options = letterOptions();
        const shell::CalculationSettings calc = settings_.calculationSettings();
        const WriteOne one = [=](LetterPages& pages, const OpenDebtHolder& h) {
            layout.write(pages, letterContent(h, options, *rates, calc));
        };
        print(TQRBORCLST::title(), composeOne(dm_.main(), row->MUKNO, row->TEKSICNO, one), true, false);
    });
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::TopluListeClick()
{
    if (model_->rows().isEmpty()) return;
    guarded([this] {
        const auto rates = std::make_shared<shell::RateCache>(dm_.main());
        const TQRBORCLST1 layout(printValues());
        const LetterOptions options = letterOptions();
        const shell::CalculationSettings calc = settings_.calculationSettings();
        const WriteOne one = [=](LetterPages& pages, const OpenDebtHolder& h) {
            layout.write(pages, letterContent(h, options, *rates, calc));
        };
        // The lists leave the print flag as it is: the next activation selects again.
        print(TQRBORCLST1::title(), composeEach(dm_.main(), letterRun(), one), false, true);
    });
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::IhtarnameClick()
{
    if (model_->rows().isEmpty()) return;
    const std::optional<QString> agent = askAgent ? askAgent() : std::nullopt;
    if (agent && !agent->isEmpty()) {
        guarded([this, &agent] {
            const auto rates = std::make_shared<shell::RateCache>(dm_.main());
            LetterPrintValues values = printValues();
            values.agent = *agent;
            const TQRIHTAR layout(values);
            const LetterOptions options = letterOptions();
            const shell::CalculationSettings calc = settings_.calculationSettings();
            const WriteOne one = [=](LetterPages& pages, const OpenDebtHolder& h) {
                layout.write(pages, warningContent(h, options, *rates, calc));
            };
            print(TQRIHTAR::title(), composeEach(dm_.main(), letterRun(), one), true, true);
        });
    }
    guarded([this] { FormActivate(); });
}

void TFRMTEBLIG::BTCIKClick()
{
    closeFromButton(Tag);
}

} // namespace debts
