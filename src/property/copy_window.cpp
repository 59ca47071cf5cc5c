/*
 * Fills the copy screen for one source property and turns its working rows into copies. Each show
 * event runs FormActivate, which loads the source and starts with one working row; applying a
 * count or dropping a row then changes rows_, and the save hands that list to makeCopies. rows_ is
 * the shared state: the count box and the grid are rewritten from it after a change. Without a
 * source the count and the save return at once, so setSource has to come before the window is
 * shown.
 */
#include "property/copy_window.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/property_views.h"
#include "property/taxpayer_properties.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace property {

namespace {

// Takes the stored kind code as text, so "2" gives "A R S A". An unknown or empty code gives an
// empty string, and the kind label then stays blank.
QString kindLabel(const QString& EMTUR)
{
    if (EMTUR == QLatin1String("1")) return QStringLiteral("B İ N A");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("A R S A");
    if (EMTUR == QLatin1String("3")) return QStringLiteral("A R A Z İ");
    return {};
}

} // namespace

PropertyCopyWindow::PropertyCopyWindow(bool withLandShare, shell::TDM& dm, shell::GlobalSettings& settings,
                                       QWidget* parent)
    : ZForm(parent), withLandShare_(withLandShare), dm_(dm), settings_(settings)
{
    setWindowTitle(QStringLiteral("ZERPA KOPYALAMA İŞLEMİ"));
    setScreenRight(kCopyRightCode);
    resize(950, 480);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Kopya Sayısı"), this));
    EDKOP = new QLineEdit(this);
    // Five digits at most can be typed, which still lets 65536 to 99999 through. The range itself
    // is checked by parseCopyCount when the count is applied, so 70000 can be typed but is turned
    // down there.
    EDKOP->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), EDKOP));
    EDKOP->setMaximumWidth(90);
    EDKOP->installEventFilter(this);
    top->addWidget(EDKOP);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    top->addWidget(SpeedButton1);
    top->addStretch();
    LEMTUR = new QLabel(this);
    QFont big = LEMTUR->font();
    big.setBold(true);
    LEMTUR->setFont(big);
    top->addWidget(LEMTUR);
    layout->addLayout(top);

    model_ = new QStandardItemModel(this);
    Grid = new QTableView(this);
    Grid->setModel(model_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the grid builds its right-click menu from its own actions, so adding
    // KaytSil1 to the grid is what puts it in the menu.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    KaytSil1 = new QAction(QStringLiteral("Kayıt Sil"), Grid);
    Grid->addAction(KaytSil1);
    layout->addWidget(Grid, 1);

    // The row gets the addresses of the two button members. The command bindings below use those
    // members, so they have to come after it.
    layout->addLayout(shell::buttonRow(
        this, {{&BitBtn3, QStringLiteral("F5-Kayıt")}, {&BitBtn2, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BitBtn3, [this] { BitBtn3Click(); }, {kCopyRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BitBtn2, [this] { BitBtn2Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { KOPYAKONT(); }); });
    connect(KaytSil1, &QAction::triggered, this, [this] { shell::runGuarded([this] { KaytSil1Click(); }); });
}

// A show reloads everything: working rows and the outcome left from an earlier opening are
// dropped, and the source is read afresh from request_.
void PropertyCopyWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

bool PropertyCopyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDKOP && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shell::runGuarded([this] { KOPYAKONT(); });
            // The key press ends here, so Enter in the count box applies the count and is not
            // passed on to the line edit.
            return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

// The order matters: the names are loaded before showRows looks them up by code, and source_ is
// set before HAKVER, which reads it. A found source gives one working row and the count 1, a
// missing one gives no row and the count 0.
void PropertyCopyWindow::FormActivate()
{
    // Zeroed before anything else, so a caller who reads made() after a cancel does not see the
    // numbers of an earlier save.
    made_ = {};
    db::Connection& c = dm_.main();
    source_ = copySource(c, request_.MUKNO, request_.EMHARNO);
    neighbourhoods_.clear();
    streets_.clear();
    for (const NamedCode& n : searchNeighbourhoods(c)) neighbourhoods_.insert(n.code, n.name);
    rows_.clear();
    if (source_) {
        rows_.append(workingRowOf(*source_, withLandShare_));
        const int MKOD = int(source_->integer("MKOD"));
        // The streets of the source's own neighbourhood are enough, because the working rows are
        // built from the source and share its MKOD. The outer key is the neighbourhood, the inner
        // one the street.
        for (const NamedCode& s : searchStreets(c, MKOD)) streets_[MKOD].insert(s.code, s.name);
        LEMTUR->setText(kindLabel(source_->text("EMTUR")));
    }
    EDKOP->setText(QString::number(rows_.size()));
    showRows();
    HAKVER();
    // A closed or missing property has nothing to copy.
    if (!source_) {
        BitBtn3->setEnabled(false);
        shell::showWarning(kCopySourceMissingMessage);
    }
}

// The button is switched on first so that a disabled state from an earlier opening does not stay.
// The rights are applied next, and a missing source has the last word whatever the rights say.
void PropertyCopyWindow::HAKVER()
{
    BitBtn3->setEnabled(true);
    shell::applyRights(settings_, kCopyRightCode, {{BitBtn3, shell::Right::Change}});
    if (!source_) BitBtn3->setEnabled(false);
}

// Rebuilds the grid from rows_. The values are added in the order of the titles, ten columns or
// twelve with the land share, so a new column has to be put in at the same place in both.
void PropertyCopyWindow::showRows()
{
    // Read before the model is cleared, since clearing it also loses the current index.
    const int current = Grid->currentIndex().row();
    model_->clear();
    QStringList titles = {QStringLiteral("Mahalle"), QStringLiteral("Cadde/Sokak"), QStringLiteral("Kapı No"),
                          QStringLiteral("Daire No"), QStringLiteral("Pafta"),      QStringLiteral("Ada"),
                          QStringLiteral("Parsel"),  QStringLiteral("Cilt"),        QStringLiteral("Sayfa"),
                          withLandShare_ ? QStringLiteral("Arsa m2") : QStringLiteral("M2")};
    if (withLandShare_) titles << QStringLiteral("Ar.Pay") << QStringLiteral("Ar.Pay");
    model_->setHorizontalHeaderLabels(titles);
    for (const CopyWorkingRow& w : rows_) {
        QList<QStandardItem*> items;
        const auto add = [&items](const QString& text) { items << new QStandardItem(text); };
        // A code without a loaded name gives an empty cell: value() returns an empty string and
        // adds nothing to the hash.
        add(neighbourhoods_.value(int(w.MKOD)));
        add(streets_.value(int(w.MKOD)).value(int(w.CKOD)));
        for (const QString& t : {w.KAPI, w.DAIRE, w.PAFTA, w.ADA, w.PARSEL, w.CILT, w.SAYFA}) add(t);
        add(plainText(w.OVMAT));
        if (withLandShare_) {
            // A land share that is not set leaves the cell blank, which keeps it apart from a
            // share of zero.
            add(w.OR1 ? plainText(*w.OR1) : QString());
            add(w.OR2 ? plainText(*w.OR2) : QString());
        }
        model_->appendRow(items);
    }
    // Keeps the cursor near its old row. With the last of five rows dropped, the old row 4 is
    // clamped to 3; with no current row, -1 becomes 0. An empty list is skipped because clamp
    // needs an upper bound that is not below the lower one.
    if (!rows_.isEmpty()) Grid->setCurrentIndex(model_->index(std::clamp(current, 0, int(rows_.size()) - 1), 0));
}

// Brings the number of working rows to the typed count by adding or removing at the end. From 3
// rows, a count of 5 appends two, 2 removes the last one and 0 empties the list. A refused count
// leaves the rows alone and puts their present number back into the box.
void PropertyCopyWindow::KOPYAKONT()
{
    if (!source_) return;
    const auto requested = parseCopyCount(EDKOP->text());
    if (!requested) {
        shell::showWarning(kCopyCountMessage);
        EDKOP->setText(QString::number(rows_.size()));
        return;
    }
    // Ten copies go through without a question; from eleven on the user has to confirm.
    if (*requested > 10 && !shell::askYesNo(manyCopiesQuestion(*requested))) {
        EDKOP->setText(QString::number(rows_.size()));
        return;
    }
    // Built from the source and not taken from an existing row, so the count can be raised again
    // after the list was emptied.
    const CopyWorkingRow working = workingRowOf(*source_, withLandShare_);
    while (rows_.size() < *requested) rows_.append(working);
    while (rows_.size() > *requested) rows_.removeLast();
    EDKOP->setText(QString::number(rows_.size()));
    showRows();
}

void PropertyCopyWindow::KaytSil1Click()
{
    const int index = Grid->currentIndex().row();
    // The row is -1 when the grid has no current index, as with an empty list.
    if (index < 0 || index >= rows_.size()) return;
    if (!shell::askYesNo(kRowDeleteQuestion)) return;
    rows_.removeAt(index);
    EDKOP->setText(QString::number(rows_.size()));
    showRows();
}

// Saves what the grid shows. A count that was typed but not applied has no effect: with 3 rows and
// an unapplied 8 in the box, the box goes back to 3 and three copies are made. Answering no leaves
// the screen open; the other ways out after the question close it.
void PropertyCopyWindow::BitBtn3Click()
{
    if (!source_) return;
    // The question and the audit record name the copies that are made: the working rows.
    const QString countText = QString::number(rows_.size());
    EDKOP->setText(countText);
    if (!shell::askYesNo(copySaveQuestion(countText))) return;
    if (rows_.isEmpty()) {
        shell::showWarning(kNoCopiesMessage);
        closeFromButton(false);
        return;
    }
    try {
        // The outcome is stored before the window closes, so the caller can read made()
        // afterwards. The same countText that the question showed goes into the save.
        made_ = makeCopies(dm_.main(), settings_, *source_, rows_, countText, now());
    } catch (const std::exception& e) {
        // The unit is rolled back whole: no copy and no audit record is left behind.
        made_ = {};
        shell::showWarning(db::withReason(kCopyFailedMessage, e));
        closeFromButton(false);
        return;
    }
    closeFromButton(true);
}

void PropertyCopyWindow::BitBtn2Click()
{
    closeFromButton(false);
}

} // namespace property
