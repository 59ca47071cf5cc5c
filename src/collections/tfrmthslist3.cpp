/*
 * Lists the paid lines behind the collection vouchers under the chosen filters, prints them and
 * passes the same filters to the account summary. selection() gathers the controls into one value,
 * from which the list, the total, the print and the summary all start. SORGULA() puts the lines
 * read aside into rows_, and the grid's model looks straight into that list without a copy, so a
 * change to rows_ must be followed by fillGrid(), which resets the model. The print reads its
 * lines again on the main connection and needs nothing from rows_.
 */
#include "collections/tfrmthslist3.h"
#include "common/codes.h"

#include "collections/collection_list_api.h"
#include "collections/tqrthslist3.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "shell/background_read_window.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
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
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

// The grid over the lines read: a busy day lists tens of thousands of lines, so each cell's text
// is made only when the view asks for it.
class DetailedListModel : public QAbstractTableModel {
public:
    // Keeps a reference to the form's list, not a copy: a year's lines are held once, and the
    // model has no notice of its own when they change.
    DetailedListModel(const QList<DetailedListRow>& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

    // To be called after the form has changed the list. Nothing stands between begin and end
    // because the rows are already the new ones; the pair makes the view drop its old indexes and
    // ask for the row count again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    // A valid parent means the children of a cell, and a flat table has none, so it must answer 0;
    // the column count does the same.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The captions follow the case numbers in data(), and the 9 here is also the column count;
        // a new column changes all of them. The texts are UTF-8, so fromUtf8() is needed for
        // letters such as the "ü" in "Türü".
        static const char* const kCaptions[] = {"Mükellef No", "Ortak Sicil", "Tarihi", "Vez",       "Makbuz No",
                                                "Ö.T.",        "Adı Soyadı",  "Zuven Türü", "Tahsil Tut."};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 9)
            return QString::fromUtf8(kCaptions[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The view can still ask for an old row between a change of rows_ and the reset. With 200
        // lines before and none now, row 150 gets an empty value and does not read past the end.
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        const int column = index.column();
        if (role == Qt::TextAlignmentRole) {
            // These are the columns holding numbers and the amount; they are aligned right so
            // their digits line up, and the others keep the view's default.
            const bool number = column == 0 || column == 1 || column == 3 || column == 4 || column == 8;
            return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        }
        if (role != Qt::DisplayRole) return {};
        const DetailedListRow& r = rows_.at(index.row());
        switch (column) {
        case 0: return QString::number(r.MUKNO);
        case 1: return QString::number(r.TEKSICNO);
        case 2: return r.TARIH.toString(QStringLiteral("dd.MM.yyyy"));
        case 3: return QString::number(r.VEZNO);
        case 4: return QString::number(r.MAKBEL());
        case 5: return detailedPaymentTypeName(r.ODTUR);
        case 6: return r.BILGI;
        case 7: return r.YHADI;
        case 8: return r.TUTAR.toDisplay();
        }
        return {};
    }

private:
    const QList<DetailedListRow>& rows_;
};

namespace {

const QString kSummaryScreen = QStringLiteral("TFRMTHSICM3");

const DispatchListLook kLook{"TFRMTHSLIST3", QStringLiteral("AYRINTILI İRSALİYESİ"), 3, -1, true};

} // namespace

TFRMTHSLIST3::TFRMTHSLIST3(shell::TDM& dm, DispatchListSettingsSource settings, std::function<QDate()> today,
                           QWidget* parent)
    : DispatchListForm(kLook, dm, settings, std::move(today), parent)
{
    QGridLayout* filters = nullptr;
    QVBoxLayout* layout = makeBody(filters);
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    filters->addWidget(SBISLEM, 1, 2);
    layout->addLayout(filters);

    QVBoxLayout* listLayout = nullptr;
    QGroupBox* listBox = makeListBox(listLayout);
    // The model is bound to rows_ once, here. SORGULA() may assign a new list to that member,
    // since the reference stays with the member itself.
    model_ = new DetailedListModel(rows_, this);
    addGrid(listBox, listLayout, model_);
    addTotal(listBox, listLayout, QStringLiteral("  TOPLAM"), false);
    layout->addWidget(listBox, 1);

    auto* boxes = new QGridLayout;
    DeskCaption = new QLabel(QStringLiteral(" Vezne"), this);
    ComboBox2 = new QComboBox(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(detailedPaymentTypeItems());
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    boxes->addWidget(DeskCaption, 0, 0);
    boxes->addWidget(ComboBox2, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral(" Türü"), this), 0, 2);
    boxes->addWidget(ComboBox1, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral(" Kullanıcı"), this), 1, 0);
    boxes->addWidget(ComboBox3, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Zuven Türü"), this), 1, 2);
    boxes->addWidget(ComboBox4, 1, 3);
    layout->addLayout(boxes);

    layout->addLayout(shell::buttonRow(this,
                                       {{&BitBtn2, QStringLiteral("F8-Hesap İcmali")},
                                        {&BitBtn3, QStringLiteral("F7- Yazdır")},
                                        {&BitBtn1, QStringLiteral("ESC-Çıkış")}},
                                       shell::RowAlign::Right));

    bindCommonControls();
    // Each box looks up the number of its choice; "TÜMÜ" is -1, the account keeps its code.
    connectLookUp(ComboBox2, QStringLiteral("SELECT VEZNO FROM VEZNE\nWHERE VEZNE=:M"),
                  [this](const QVariant& v) { ListDeskNo = v.isNull() ? -1 : v.toInt(); });
    // As with the desk, the name shown is turned into its number; userChosen in selection() tells
    // whether it counts.
    connectLookUp(ComboBox3, QStringLiteral("SELECT HNO FROM USERS\nWHERE ACIK=:M"),
                  [this](const QVariant& v) { ListUserNo = v.isNull() ? -1 : v.toInt(); });
    // ZERPA_OWN_TUR is a string literal joined into the statement when it is compiled; only the
    // account name is a parameter.
    connectLookUp(ComboBox4, QStringLiteral("SELECT YHKOD FROM HESKOD\nWHERE TUR=" ZERPA_OWN_TUR " AND YHADI=:M"),
                  [this](const QVariant& v) {
                      // Without a result the previous code stays in ListAccountCode, unlike the
                      // two numbers above, which go to -1. selection() therefore sends
                      // accountChosen with it, which is false while the box stands on its first
                      // entry.
                      if (!v.isNull()) ListAccountCode = v.toString();
                  });
}

void TFRMTHSLIST3::activate()
{
    // Back from its own preview the list keeps what it shows.
    if (*settings().PrintingInProgress) return;
    // Marks the refilling of the three boxes as the program's own work, so it has to be raised
    // before the first of them changes.
    filling_ = true;
    fillChoiceBox(dm_.main(), ComboBox2, QStringLiteral("SELECT VEZNE FROM VEZNE ORDER BY VEZNE"));
    fillChoiceBox(dm_.main(), ComboBox3, QStringLiteral("SELECT ACIK FROM USERS ORDER BY ACIK"));
    fillChoiceBox(dm_.main(), ComboBox4, QStringLiteral("SELECT YHADI FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " ORDER BY YHADI"));
    finishActivate();
}

DetailedSelection TFRMTHSLIST3::selection() const
{
    DetailedSelection s;
    // No checked button gives -1, which max() turns into the first mode.
    s.mode = static_cast<DetailedMode>(std::max(0, RG2->checkedId()));
    s.startText = MaskEdit1->text();
    s.endText = s.mode == DetailedMode::Daily ? QString() : MaskEdit2->text();
    // The tick for later days counts only in the daily mode; in a range mode it is sent as false
    // even if the box is still ticked.
    s.laterDaysIncluded = s.mode == DetailedMode::Daily && CheckBox1->isChecked();
    // The first entry means all types and gives an empty text; any other gives its first letter,
    // so the items must begin with their code.
    s.paymentType = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText().left(1) : QString();
    s.paymentTypeText = ComboBox1->currentText();
    s.deskChosen = ComboBox2->currentIndex() > 0;
    s.ListDeskNo = ListDeskNo;
    s.deskText = ComboBox2->currentText();
    s.userChosen = ComboBox3->currentIndex() > 0;
    s.ListUserNo = ListUserNo;
    s.userText = ComboBox3->currentText();
    s.accountChosen = ComboBox4->currentIndex() > 0;
    s.ListAccountCode = ListAccountCode;
    s.desksInUse = settings().VEZNE == QLatin1String("E");
    s.workYear = settings().YIL;
    return s;
}

DetailedOrder TFRMTHSLIST3::order() const
{
    return static_cast<DetailedOrder>(RadioGroup1->checkedId());
}

void TFRMTHSLIST3::SORGULA()
{
    // The selection's paid lines (a year's at most) are read aside, as every long read; a cancel
    // leaves the list empty.
    bool read = false;
    // Emptying comes first, then the reading. The outcome is kept in a local that the second
    // function sets by reference, because the total after this call may be written only if the
    // reading completed.
    requery([this] { rows_.clear(); },
            [this, &read] {
                const DetailedSelection sel = selection();
                const DetailedOrder ord = order();
                // Selection and order go into the reading function as copies, so it works without
                // the form; the second function then hands the finished list to rows_.
                read = shell::readAside<QList<DetailedListRow>>(
                    this, dm_.main().params(),
                    {[sel, ord](db::Connection& c) { return detailedList(c, sel, ord); },
                     [this](const QList<DetailedListRow>& rows) { rows_ = rows; }});
                noteListReading(read);
            });
    // The total of the lines just read is the total the statement would give; after "Vazgeç" the
    // total stays "0", as the dispatch list's does. Nothing here works on the rows read: the print
    // and the summary read the selection themselves.
    if (read && listsAtOnce()) STTOPTHS->setText(detailedListTotal(rows_).toDisplay());
}

// Asks the database for the total and not rows_, so it is right even when the list has not been
// read for the present filters.
void TFRMTHSLIST3::ALTTOPLAM()
{
    const DetailedSelection sel = selection();
    shell::readAside<Money>(this, dm_.main().params(),
                            {[sel](db::Connection& c) { return detailedTotal(c, sel); },
                             [this](const Money& total) { STTOPTHS->setText(total.toDisplay()); }});
}

// No cells are built here: the reset makes the view ask again, and data() makes the text of the
// cells it wants.
void TFRMTHSLIST3::fillGrid()
{
    model_->reset();
}

void TFRMTHSLIST3::print()
{
    const DetailedSelection sel = selection();
    const DetailedOrder ord = order();
    // Builds the statement only to test the input; a refused range ends the print here, before the
    // progress window appears.
    if (!rangeAccepted([&] { detailedVoucherStatement(sel); })) return;
    // The printer first, then the lines with the progress window; printed directly each page
    // goes to the printer as soon as it is laid out, and a cancel stops the run.
    const TQRTHSLIST3 report(shell::reportHeader(settings().header, today_()));
    progress::ProgressWindow progress(QStringLiteral("Detaylı tahsilat irsaliyesi hazırlanıyor..."), this);
    report::ListPrintJob job;
    job.frame = TQRTHSLIST3::frame();
    // The heads come from the selection and the settings alone, so unlike the dispatch list's
    // print nothing is read from the database at this step.
    job.layout = [&] { return report.layout(detailedListHeads(sel, settings().THS)); };
    job.feed = [&](report::Renderer& renderer) {
        qint64 done = 0;
        // The result of the walk is also the result of feed: step() returning false at a cancel
        // stops the reading at that line, and the print run is told that the list is not whole.
        return forEachDetailedRow(dm_.main(), sel, ord, [&](const DetailedListRow& r) {
            TQRTHSLIST3::addRow(renderer, r);
            return progress.step(++done);
        });
    };
    runPrint(job);
}

// Nothing is read before the summary opens: it is given the selection only and does its own
// reading, so a list that was stopped or is out of date does not affect it.
void TFRMTHSLIST3::openSummary()
{
    if (!shell::ScreenRegistry::instance().has(kSummaryScreen)) return;
    *settings().NestedPrintingInProgress = false;
    openDetailedSummary(selection());
}

} // namespace collections
