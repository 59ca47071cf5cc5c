/*
 * Shows the audit log as a filtered list, with the selected entry's description below, and can
 * print it or move it to the archive. The controls hold the filter state: filter() turns them into
 * an AuditFilter, which the list, the printout and the archiving share. Changes in the controls
 * lead to SORGULA(), which puts a new query into model_; the grid sees that model through a proxy
 * that only changes how values look. Showing the window refills the choice lists and runs the
 * query.
 */
#include "shell/tfrmizlem.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/tqrizlem.h"
#include "shell/undm.h"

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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace shell {

namespace {

// The grid's columns in the order it shows them; the description (last) is shown below it.
const QString kGridColumns = QStringLiteral("TARIH,SAAT,TUR,BOLUM,USR,ADSOY,KAYNO1,ACIK");
// Positions in kGridColumns, counted from 0. A change to that list has to be matched here, in
// AuditGridModel and in the titles set by SORGULA().
constexpr int kTurColumn = 2;
constexpr int kAcikColumn = 7;

// Shows the action letter as its text.
class AuditGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant value = QIdentityProxyModel::data(index, role);
        // Only the displayed text is changed; other roles, and readers that go to the source model
        // directly, get the stored value.
        if (role != Qt::DisplayRole) return value;
        if (index.column() == kTurColumn) return auditActionText(value.toString());
        // Values of another type, such as a text or a date with time, pass through unformatted.
        if (index.column() == 0 && value.typeId() == QMetaType::QDate) return value.toDate().toString("dd.MM.yyyy");
        if (index.column() == 1 && value.typeId() == QMetaType::QTime) return value.toTime().toString("HH:mm:ss");
        return value;
    }
};

// The date field's double click empties it.
class DateField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { clear(); }
};

} // namespace

// Builds and fills the controls before connecting them, so filling them here starts no query; the
// first one comes from showEvent().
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
    int id = 0;
    for (const QString& caption : {QStringLiteral("Tarih"), QStringLiteral("Kullanıcı"), QStringLiteral("Kayıt No")}) {
        auto* b = new QRadioButton(caption, orderBox);
        // The ids 0, 1 and 2 follow the caption order, and filter() casts them to
        // AuditFilter::Order, so captions and enum have to stay in step.
        Siralama->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    Siralama->button(0)->setChecked(true);
    filters->addWidget(orderBox);

    auto* form = new QFormLayout;
    auto* dateRow = new QHBoxLayout;
    EdTarih = new DateField(this);
    EdTarih->setInputMask(QStringLiteral("99.99.9999;_"));
    // Filled once with today's date when the window is made, as the users expect.
    EdTarih->setText(QDate::currentDate().toString("dd.MM.yyyy"));
    Devam = new QCheckBox(QStringLiteral("Devam"), this);
    dateRow->addWidget(EdTarih);
    dateRow->addWidget(Devam);
    form->addRow(QStringLiteral(" Tarih"), dateRow);
    CbKullanici = new QComboBox(this);
    form->addRow(QStringLiteral(" Kullanıcı"), CbKullanici);
    CbIslem = new QComboBox(this);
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
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* archiveAction = new QAction(QStringLiteral("Arşive Aktar"), Grid);
    Grid->addAction(archiveAction);
    model_ = new QSqlQueryModel(this);
    // An identity proxy keeps row and column numbers, which lets showDescription() use the grid's
    // row directly on model_.
    auto* shown = new AuditGridModel(this);
    shown->setSourceModel(model_);
    Grid->setModel(shown);
    gridLayout->addWidget(Grid);
    Memo = new QPlainTextEdit(gridBox);
    Memo->setReadOnly(true);
    Memo->setMaximumHeight(60);
    gridLayout->addWidget(Memo);
    layout->addWidget(gridBox, 1);

    auto* buttons = new QHBoxLayout;
    BtnYazdir = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtnYazdir, BtnCikis}) {
        // In a dialog an auto-default button would react to Return, the key that applies the date
        // in EdTarih.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    TypingPause = new QTimer(this);
    TypingPause->setSingleShot(true);
    TypingPause->setInterval(400);

    bindCommand(Command::Print, BtnYazdir, [this] { print(); });
    bindCommand(Command::Exit, BtnCikis, [this] { closeFromButton(0); });
    const auto requery = [this] {
        // activate() empties and refills the combo boxes, and each of those changes would
        // otherwise start a query on half-filled controls.
        if (!filling_) runGuarded([this] { SORGULA(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    connect(EdTarih, &QLineEdit::returnPressed, this, requery);
    connect(Devam, &QCheckBox::clicked, this, requery);
    for (QComboBox* box : {CbKullanici, CbIslem, CbBolum, CbDosya})
        connect(box, &QComboBox::currentIndexChanged, this, requery);
    // Each keystroke restarts the 400 ms wait: typing at 0, 200 and 350 ms gives one query at
    // about 750 ms. The overload without arguments is chosen because start() could not take the
    // signal's text.
    connect(EdAciklama, &QLineEdit::textChanged, TypingPause, qOverload<>(&QTimer::start));
    connect(TypingPause, &QTimer::timeout, this, requery);
    connect(archiveAction, &QAction::triggered, this, [this] { runGuarded([this] { archive(); }); });
    // Has to come after setModel(), which gives the grid a new selection model; setting another
    // model later would lose this connection.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDescription(); });
}

void TFRMIZLEM::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    runGuarded([this] { activate(); });
}

// Puts user, action, section and source back to their first entry, while date, "Devam",
// description text and sort order keep what the user left there. The lists are read anew so that
// they follow the log.
void TFRMIZLEM::activate()
{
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
    // With its input mask an empty field still returns "..", so the dots are removed before
    // testing for emptiness.
    if (!QString(dateText).remove('.').trimmed().isEmpty()) {
        f.date = QDate::fromString(dateText, "dd.MM.yyyy");
        // A complete but impossible date such as "31.02.2024" ends here instead of quietly listing
        // without a date filter.
        if (!f.date.isValid()) throw std::invalid_argument(("'" + dateText + "' geçerli bir tarih değil.").toStdString());
    }
    f.onward = Devam->isChecked();
    // Index 0 is "TÜMÜ" and -1 means no selection; both leave the field unset, which stands for no
    // restriction.
    if (CbKullanici->currentIndex() > 0) f.user = CbKullanici->currentText();
    // The log's action is filtered by its first letter: "Yeni kayıt" gives "Y", "Değişiklik" gives
    // "D" and "Silme" gives "S". Rewording these captions would change the filter.
    if (CbIslem->currentIndex() > 0) f.action = CbIslem->currentText().left(1);
    if (CbBolum->currentIndex() > 0) f.section = CbBolum->currentText();
    f.text = EdAciklama->text();
    // checkedId() is -1 when no button is checked; that falls back to order 0.
    f.order = static_cast<AuditFilter::Order>(std::max(0, Siralama->checkedId()));
    f.source = CbDosya->currentIndex() == 1 ? AuditFilter::Source::Archive : AuditFilter::Source::Active;
    return f;
}

// Runs the list query from the current controls. The model is replaced only after the query has
// succeeded, so a bad date or a database error raises while the old rows are still shown.
void TFRMIZLEM::SORGULA()
{
    // A description filter still waiting for its pause is covered by this run, so its timer would
    // only repeat the query.
    TypingPause->stop();
    const AuditQuery query = auditListQuery(filter(), kGridColumns);
    QSqlQuery q(dm_.main().database());
    // QSqlQueryModel moves back and forth in its result and cannot work with a forward-only query.
    q.setForwardOnly(false);
    if (!q.prepare(query.sql)) throw std::runtime_error(q.lastError().text().toStdString());
    for (const auto& [name, value] : query.params) q.bindValue(":" + name, value);
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    model_->setQuery(std::move(q));
    const QStringList titles = {QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("İşlem Türü"),
                                QStringLiteral("Bölümü"), QStringLiteral("Kullanıcı"), QStringLiteral("Adı Soyadı"),
                                QStringLiteral("Kayıt No")};
    // Titles can be set only once the query has given the model its columns, and they are needed
    // again after archive() has cleared the model.
    for (int c = 0; c < titles.size(); ++c) model_->setHeaderData(c, Qt::Horizontal, titles[c]);
    Grid->setColumnHidden(kAcikColumn, true);
    if (model_->rowCount() > 0) Grid->selectRow(0);
    // Called directly as well, because an empty result selects no row and the previous description
    // would stay in Memo.
    showDescription();
}

// Where the driver cannot report a result's size, the model reads 255 rows at a time, so 600
// entries first count as 255; fetching to the end gives the true number.
int TFRMIZLEM::listedRows()
{
    while (model_->canFetchMore()) model_->fetchMore();
    return model_->rowCount();
}

void TFRMIZLEM::showDescription()
{
    const QModelIndex current = Grid->currentIndex();
    // Read from model_ by row, since the description column is hidden in the grid and cannot be
    // the one clicked.
    Memo->setPlainText(current.isValid() ? model_->data(model_->index(current.row(), kAcikColumn)).toString()
                                         : QString());
}

// Archives by the whole filter, not by the selected row, so the controls decide what is handed
// over. Entries already in the archive are refused before the question is asked.
void TFRMIZLEM::archive()
{
    if (CbDosya->currentIndex() == 1) {
        showWarning(QStringLiteral("Arşiv verileri aktarılamaz"));
        return;
    }
    if (!askYesNo(QStringLiteral("Mevcut Bilgiler Arşivlenecektir. Onaylıyormusunuz"))) return;
    // Taken before the list is emptied, so an invalid date raises with the rows still in place.
    const AuditFilter f = filter();
    // The list lets go of its rows before they move.
    model_->clear();
    try {
        archiveAuditEntries(dm_.main(), f);
    } catch (const std::exception&) {
        showWarning(QStringLiteral("Aktarma Başarısız Oldu"));
        // The model was cleared above, so the list has to be queried again after a failure too.
        SORGULA();
        return;
    }
    showInformation(QStringLiteral("Aktarma Tamamlandı."));
    SORGULA();
}

// Reads the entries anew instead of taking them from the grid, so rows the model has not fetched
// yet are printed too, and a description typed within the last 400 ms already counts.
void TFRMIZLEM::print()
{
    TQRIZLEM layout(reportHeader(settings_, QDate::currentDate()));
    report::previewOrPrint(layout.render(auditEntries(dm_.main(), filter())), settings_.ETANIM.ONIZ);
}

} // namespace shell
