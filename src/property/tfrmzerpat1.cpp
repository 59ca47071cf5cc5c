/*
 * Transfers a taxpayer's marked properties, with the marks kept in the database and not in the
 * grid. activated clears them, then toggleMark and the two menu actions write through markOne or
 * markAll and read the list again, so the grid shows what is stored. transfer passes no rows
 * along, since transferMarkedProperties works from the stored marks. listed_ records whether the
 * list is open and holds back reloads until then.
 */
#include "property/tfrmzerpat1.h"

#include "property/listed_grid.h"
#include "property/listed_rows_model.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace property {

TFRMZERPAT1::TFRMZERPAT1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyTransferWindow(TransferMode::Copy, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMZERPAT1"));
    body()->addWidget(new QLabel(QStringLiteral("AKTARILACAK ZERPA LİSTESİ"), this));
    model_ = new ListedRowsModel(this);
    model_->setColumns({
        {QStringLiteral("Seç"), [](const ListedRow& r) { return r.text("YZDUR") == QLatin1String("1") ? QStringLiteral("X") : QString(); }},
        listedKindColumn(),
        {QStringLiteral("Zerpa No"), [](const ListedRow& r) { return plainText(r.value("EMHARNO")); }, true},
        {QStringLiteral("Mahalle"), [](const ListedRow& r) { return r.text("MAHALLE"); }},
        {QStringLiteral("Cadde"), [](const ListedRow& r) { return r.text("CADDE"); }},
        {QStringLiteral("Yüzölçümü"), [](const ListedRow& r) { return plainText(r.value("YUZOLC")); }, true},
        {QStringLiteral("Apartman"), [](const ListedRow& r) { return r.text("APT"); }},
        {QStringLiteral("Pafta/Ada/Parsel"),
         [](const ListedRow& r) { return r.text("PAFTA") + " / " + r.text("ADA") + " / " + r.text("PARSEL"); }},
        {QStringLiteral("Sayfa/Cilt"), [](const ListedRow& r) { return r.text("SAYFA") + " / " + r.text("CILT"); }},
    });
    DBGrid1 = listedGrid(this, model_);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1->installEventFilter(this);
    mnSe1 = new QAction(QStringLiteral("Tümünü Seç"), DBGrid1);
    mnKaldr1 = new QAction(QStringLiteral("Tümünü Kaldır"), DBGrid1);
    DBGrid1->addAction(mnSe1);
    DBGrid1->addAction(mnKaldr1);
    body()->addWidget(DBGrid1, 1);

    connect(mnSe1, &QAction::triggered, this, [this] { shell::runGuarded([this] { mnSe1Click(); }); });
    connect(mnKaldr1, &QAction::triggered, this, [this] { shell::runGuarded([this] { mnKaldr1Click(); }); });
    // Clicks outside the "Seç" column just move the current row. toggleMark takes no index and
    // works on the grid's current row.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) shell::runGuarded([this] { toggleMark(); });
    });
}

bool TFRMZERPAT1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && DBGrid1->currentIndex().column() == 0) {
        shell::runGuarded([this] { toggleMark(); });
        // Returning true ends the key press here, so the table does not also use the space key for
        // its own selection.
        return true;
    }
    return PropertyTransferWindow::eventFilter(watched, event);
}

void TFRMZERPAT1::activated()
{
    // Marks left by an earlier opening or another screen are not this transfer's choice.
    markAll(dm().main(), taxpayerNo(), false);
}

void TFRMZERPAT1::reloadList()
{
    listed_ = true;
    // With no current cell the column is -1, which is raised to 0 so that the index built below is
    // valid.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    const ListedRow* before = model_->row(DBGrid1->currentIndex().row());
    // The number is copied out before setRows replaces the rows. 0 means there was no current row.
    const qint64 was = before ? before->integer("EMHARNO") : 0;
    model_->setRows(transferList(dm().main(), taxpayerNo()));
    int index = was ? model_->find(QStringLiteral("EMHARNO"), was) : -1;
    // If property 57 was current and now stands in row 2, row 2 becomes current again in the same
    // column. If 57 has left the list, row 0 is taken; on an empty list index stays -1 and no cell
    // is set.
    if (index < 0 && model_->rowCount() > 0) index = 0;
    if (index >= 0) DBGrid1->setCurrentIndex(model_->index(index, column));
}

void TFRMZERPAT1::clearList()
{
    listed_ = false;
    model_->clear();
}

void TFRMZERPAT1::toggleMark()
{
    const ListedRow* row = model_->row(DBGrid1->currentIndex().row());
    if (!row) return;
    // "1" turns into unmarked and any other value, empty included, into marked. The decision rests
    // on the row as last read, so the reload that follows is what makes the next toggle go the
    // other way.
    markOne(dm().main(), taxpayerNo(), row->integer("EMHARNO"), row->text("YZDUR") != QLatin1String("1"));
    reloadList();
}

void TFRMZERPAT1::mnSe1Click()
{
    markAll(dm().main(), taxpayerNo(), true);
    // The marks are written even while no list is open; reloading then would fill the grid before
    // a new taxpayer is chosen.
    if (listed_) reloadList();
}

void TFRMZERPAT1::mnKaldr1Click()
{
    markAll(dm().main(), taxpayerNo(), false);
    if (listed_) reloadList();
}

int TFRMZERPAT1::transfer(const TransferRequest& request, const QDateTime& at)
{
    return transferMarkedProperties(dm().main(), settings_, request, at);
}

TransferItem TFRMZERPAT1::auditedItem() const
{
    // The row the list ends on, as the record always named it.
    if (model_->rowCount() == 0) return {};
    const ListedRow* last = model_->row(model_->rowCount() - 1);
    return {last->text("EMTUR"), last->integer("EMHARNO")};
}

qint64 TFRMZERPAT1::auditPropertyNo() const
{
    // The window's subject, which need not be the row that auditedItem names.
    return subject().EMHARNO;
}

} // namespace property
