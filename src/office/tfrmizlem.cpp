/*
 * Lists audit entries in a grid and lets the user filter, print and archive them. Every query
 * takes the same path: the controls are turned into a filter, the model restarts with it and reads
 * its first page, and the view asks for further pages as the user scrolls. A proxy between model
 * and grid changes only how values look, so code here reads raw values from the model itself. The
 * filter of the last query is kept in listed_, and printing and archiving work from that. While
 * activate() fills the boxes, filling_ holds back the queries their signals would start.
 */
#include "office/tfrmizlem.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/report/print_dialogs.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "office/tqrizlem.h"
#include "shell/undm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace shell {

namespace {

// The grid's columns in the order it shows them; the description (last) is shown below it.
const QString kGridColumns = QStringLiteral("TARIH,SAAT,TUR,BOLUM,USR,ADSOY,KAYNO1,ACIK");
// Zero-based places of TUR and ACIK in kGridColumns; reordering that string means changing these
// too. The date and time columns are addressed in AuditGridModel by the plain numbers 0 and 1.
constexpr int kTurColumn = 2;
constexpr int kAcikColumn = 7;

// The row limit handed to readAuditPage for each single read.
constexpr int kPageRows = 500;

} // namespace

// The listed entries, read a page at a time: each page is a statement of its own that ends
// (with its short transaction) once the page is read, and starts after the last entry read, so
// entries written meanwhile neither repeat nor push out what is listed.
class AuditRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Starts a new listing. The first page is read only after endResetModel(), because readPage()
    // announces its rows as an insertion and that must not happen inside a model reset.
    void run(db::Connection& connection, AuditFilter filter, QString columns, QStringList titles)
    {
        beginResetModel();
        connection_ = &connection;
        filter_ = std::move(filter);
        columns_ = std::move(columns);
        titles_ = std::move(titles);
        rows_.clear();
        last_.reset();
        complete_ = false;
        endResetModel();
        readPage();
    }
    // Setting complete_ keeps the view from fetching again while the list is empty. The filter,
    // columns and titles stay, but only run() brings rows back.
    void clear()
    {
        beginResetModel();
        rows_.clear();
        complete_ = true;
        endResetModel();
    }
    // Counts the rows read so far, not the entries that match; TFRMIZLEM::listedRows() reads the
    // rest first.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // Counts the names by their commas: the eight names of kGridColumns hold seven commas,
        // giving 8. Before the first run() the string is empty and the result is 1.
        return parent.isValid() ? 0 : int(columns_.count(',')) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        // value() gives an empty result for a row or column outside the lists, where operator[]
        // would not be allowed.
        return rows_.value(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return titles_.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !complete_; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!parent.isValid()) readPage();
    }

private:
    void readPage()
    {
        // A model that has never run has no connection and counts as complete, so a view attached
        // early reads nothing.
        if (complete_ || !connection_) return;
        AuditPage page = readAuditPage(*connection_, filter_, columns_, last_, kPageRows);
        // Taken over before the test for an empty page, so a last page without rows still ends the
        // fetching.
        complete_ = page.complete;
        if (page.rows.isEmpty()) return;
        last_ = page.last;
        // Qt wants the first and the last new row, both inclusive: with 500 rows held and a page
        // of 200, that is 500 to 699.
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.rows.size() - 1));
        rows_ += page.rows;
        endInsertRows();
    }

    // Borrowed from the caller of run(), not owned; it has to stay valid as long as pages may
    // still be fetched.
    db::Connection* connection_ = nullptr;
    AuditFilter filter_;
    QString columns_;
    // Empty until a page with rows has been read, which makes the first read start at the
    // beginning.
    std::optional<AuditPosition> last_;
    QStringList titles_;
    QList<QVariantList> rows_;
    bool complete_ = true;
};

namespace {

// Shows the action letter as its text.
class AuditGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant value = QIdentityProxyModel::data(index, role);
        // Other roles pass unchanged, so the edit role still gives the raw action letter and the
        // real date and time values.
        if (role != Qt::DisplayRole) return value;
        if (index.column() == kTurColumn) return auditActionText(value.toString());
        if (index.column() == 0 && value.typeId() == QMetaType::QDate) return value.toDate().toString("dd.MM.yyyy");
        if (index.column() == 1 && value.typeId() == QMetaType::QTime) return value.toTime().toString("HH:mm:ss");
        return value;
    }
};

// The date field's double click empties it.
class EmptiedByDoubleClick : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { clear(); }
};

} // namespace

TFRMIZLEM::TFRMIZLEM(TDM& dm, GlobalSettings& settings, QWidget* parent) : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMIZLEM");
    setWindowTitle(QStringLiteral("KULLANICI  İZLEME"));
    setScreenRight(shell::right_code::kAuditLog);
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    Siralama = new QButtonGroup(this);
    // The ids 0, 1, 2 follow the captions and are cast straight to AuditFilter::Order in filter(),
    // so the captions must keep the order of that enum.
    int id = 0;
    for (const QString& caption : {QStringLiteral("Tarih"), QStringLiteral("Kullanıcı"), QStringLiteral("Kayıt No")}) {
        auto* b = new QRadioButton(caption, orderBox);
        Siralama->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    Siralama->button(0)->setChecked(true);
    filters->addWidget(orderBox);

    auto* form = new QFormLayout;
    auto* dateRow = new QHBoxLayout;
    EdTarih = new EmptiedByDoubleClick(this);
    makeDateField(EdTarih, QStringLiteral("Tarih"));
    // Filled once with today's date when the window is made, as the users expect.
    EdTarih->setText(QDate::currentDate().toString("dd.MM.yyyy"));
    Devam = new QCheckBox(QStringLiteral("Devam"), this);
    // The filter button beside the date runs the list again for what the boxes hold.
    BtnFiltre = new QPushButton(QStringLiteral("Filtrele"), this);
    // In a dialog, Enter presses an auto-default button; Enter in the date field already runs the
    // query through returnPressed.
    BtnFiltre->setAutoDefault(false);
    dateRow->addWidget(EdTarih);
    dateRow->addWidget(BtnFiltre);
    dateRow->addWidget(Devam);
    form->addRow(QStringLiteral(" Tarih"), dateRow);
    CbKullanici = new QComboBox(this);
    form->addRow(QStringLiteral(" Kullanıcı"), CbKullanici);
    CbIslem = new QComboBox(this);
    // The texts are more than captions: filter() sends the first letter of the chosen one as the
    // action, so "Silme" becomes "S". The first item stands for no filter.
    CbIslem->addItems({QStringLiteral("TÜMÜ"), QStringLiteral("Yeni kayıt"), QStringLiteral("Değişiklik"),
                       QStringLiteral("Silme")});
    form->addRow(QStringLiteral(" İşlem Türü"), CbIslem);
    CbBolum = new QComboBox(this);
    form->addRow(QStringLiteral(" Program Böl."), CbBolum);
    EdAciklama = new QLineEdit(this);
    form->addRow(QStringLiteral(" Açıklama"), EdAciklama);
    CbDosya = new QComboBox(this);
    CbDosya->addItems({QStringLiteral("Aktif Kayıtlar"), QStringLiteral("Arşiv Kayıtları")});
    form->addRow(QStringLiteral(" Dosya Türü"), CbDosya);
    filters->addLayout(form, 1);
    layout->addLayout(filters);

    auto* gridBox = new QGroupBox(QStringLiteral("KULLANICI İŞLEM LİSTESİ"), this);
    auto* gridLayout = new QVBoxLayout(gridBox);
    Grid = new QTableView(gridBox);
    shell::setUpListGrid(Grid);
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* archiveAction = new QAction(QStringLiteral("Arşive Aktar"), Grid);
    Grid->addAction(archiveAction);
    model_ = new AuditRowsModel(this);
    auto* shown = new AuditGridModel(this);
    shown->setSourceModel(model_);
    Grid->setModel(shown);
    gridLayout->addWidget(Grid);
    Memo = new QPlainTextEdit(gridBox);
    Memo->setReadOnly(true);
    Memo->setMaximumHeight(60);
    gridLayout->addWidget(Memo);
    layout->addWidget(gridBox, 1);

    layout->addLayout(shell::buttonRow(this, {{&BtnYazdir, QStringLiteral("F7- Yazdır")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));

    // Each change of the text restarts the 400 ms, so five letters typed quickly cause one query,
    // not five.
    TypingPause = new QTimer(this);
    TypingPause->setSingleShot(true);
    TypingPause->setInterval(400);

    bindCommand(Command::Print, BtnYazdir, [this] { print(); });
    bindCommand(Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // The guard matters for the combo boxes, whose currentIndexChanged also fires when code
    // changes them. A date that filter() refuses is raised inside runGuarded, not out of a Qt
    // slot.
    const auto requery = [this] {
        if (!filling_) runGuarded([this] { SORGULA(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    connect(EdTarih, &QLineEdit::returnPressed, this, requery);
    connect(Devam, &QCheckBox::clicked, this, requery);
    connect(BtnFiltre, &QPushButton::clicked, this, requery);
    for (QComboBox* box : {CbKullanici, CbIslem, CbBolum, CbDosya})
        connect(box, &QComboBox::currentIndexChanged, this, requery);
    connect(EdAciklama, &QLineEdit::textChanged, TypingPause, qOverload<>(&QTimer::start));
    connect(TypingPause, &QTimer::timeout, this, requery);
    connect(archiveAction, &QAction::triggered, this, [this] { runGuarded([this] { archive(); }); });
    // Has to come after setModel(), which gives the grid a new selection model; a connection made
    // earlier would be to the old one.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDescription(); });
}

// Each showing rebuilds the user and section lists and queries again. The sort order, the date,
// "Devam" and the description text keep what they held.
void TFRMIZLEM::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    runGuarded([this] { activate(); });
}

void TFRMIZLEM::activate()
{
    // Clearing and refilling a box changes its current index several times; without the flag each
    // change would query with half-filled boxes. One query follows at the end.
    filling_ = true;
    CbKullanici->clear();
    CbKullanici->addItem(QStringLiteral("TÜMÜ"));
    CbKullanici->addItems(auditUsers(dm_.main()));
    CbBolum->clear();
    CbBolum->addItem(QStringLiteral("TÜMÜ"));
    CbBolum->addItems(auditSections(dm_.main()));
    CbIslem->setCurrentIndex(0);
    CbDosya->setCurrentIndex(0);
    filling_ = false;
    SORGULA();
}

AuditFilter TFRMIZLEM::filter() const
{
    AuditFilter f;
    const QString dateText = EdTarih->text();
    // A field holding nothing but dots and blanks, such as "  .  .    ", counts as empty and
    // leaves the date unset. Anything else must be a real date: "31.02.2024" is refused.
    if (!QString(dateText).remove('.').trimmed().isEmpty()) {
        f.date = QDate::fromString(dateText, "dd.MM.yyyy");
        if (!f.date.isValid()) throw std::invalid_argument(("'" + dateText + "' geçerli bir tarih değil.").toStdString());
    }
    f.onward = Devam->isChecked();
    // Index 0 is "TÜMÜ" and -1 an empty box; both leave the filter member as it was made. The
    // other boxes below follow the same rule.
    if (CbKullanici->currentIndex() > 0) f.user = CbKullanici->currentText();
    if (CbIslem->currentIndex() > 0) f.action = CbIslem->currentText().left(1);
    if (CbBolum->currentIndex() > 0) f.section = CbBolum->currentText();
    f.text = EdAciklama->text();
    // checkedId() is -1 when no button is checked; max() turns that into the first order.
    f.order = static_cast<AuditFilter::Order>(std::max(0, Siralama->checkedId()));
    f.source = CbDosya->currentIndex() == 1 ? AuditFilter::Source::Archive : AuditFilter::Source::Active;
    return f;
}

void TFRMIZLEM::SORGULA()
{
    // This query already uses the present description text, so a pause still running would only
    // repeat it.
    TypingPause->stop();
    // filter() is evaluated first: if it raises, the list and listed_ stay as they were.
    relist(filter());
}

void TFRMIZLEM::relist(const AuditFilter& f)
{
    const QStringList titles = {QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("İşlem Türü"),
                                QStringLiteral("Bölümü"), QStringLiteral("Kullanıcı"), QStringLiteral("Adı Soyadı"),
                                QStringLiteral("Kayıt No")};
    model_->run(dm_.main(), f, kGridColumns, titles);
    listed_ = f;
    // Done after run(), since the model has this column only once run() has given it the column
    // names. The model keeps the text for the memo.
    Grid->setColumnHidden(kAcikColumn, true);
    if (model_->rowCount() > 0) Grid->selectRow(0);
    // Called explicitly because an empty list selects no row, and the memo would otherwise keep
    // the description of an earlier entry.
    showDescription();
}

int TFRMIZLEM::listedRows()
{
    while (model_->canFetchMore({})) model_->fetchMore({});
    return model_->rowCount();
}

// The grid's index belongs to the proxy, but an identity proxy keeps the row numbers, so the row
// can be used on the source model directly.
void TFRMIZLEM::showDescription()
{
    const QModelIndex current = Grid->currentIndex();
    Memo->setPlainText(current.isValid() ? model_->data(model_->index(current.row(), kAcikColumn), Qt::DisplayRole).toString()
                                         : QString());
}

void TFRMIZLEM::archive()
{
    // What the list shows is what moves, whatever the filter boxes hold meanwhile.
    const AuditFilter f = listed_;
    if (f.source == AuditFilter::Source::Archive) {
        showWarning(QStringLiteral("Arşiv verileri aktarılamaz"));
        return;
    }
    if (!askYesNo(QStringLiteral("Mevcut Bilgiler Arşivlenecektir. Onaylıyormusunuz"))) return;
    // The list lets go of its rows before they move.
    model_->clear();
    try {
        archiveAuditEntries(dm_.main(), f);
    } catch (const std::exception& e) {
        showWarning(db::withReason(QStringLiteral("Aktarma Başarısız Oldu"), e));
        // The model was emptied before the attempt, so the list has to be read again after a
        // failure too.
        relist(f);
        return;
    }
    showInformation(QStringLiteral("Aktarma Tamamlandı."));
    relist(f);
}

// Reads the entries anew with the listed filter instead of taking the model's rows, so the
// printout does not depend on how far the grid was scrolled.
void TFRMIZLEM::print()
{
    TQRIZLEM layout(reportHeader(settings_, QDate::currentDate()));
    report::previewOrPrint(layout.render(auditEntries(dm_.main(), listed_)), settings_.ETANIM.ONIZ);
}

} // namespace shell
