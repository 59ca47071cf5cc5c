/*
 * Lets the user pick one of a taxpayer's properties. Each showing runs FormActivate, which drops
 * the former pick, reads the rows and fills the grid in the same order, so a grid row is also an
 * index into rows_. The button, a double click and Enter all lead to BitBtn1Click, which stores a
 * copy of the row and closes the window as accepted. The caller sets the taxpayer first and asks
 * picked() afterwards.
 */
#include "property/tfrmzrpsec.h"

#include "property/sales.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace property {

TFRMZRPSEC::TFRMZRPSEC(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMZRPSEC"));
    setWindowTitle(QStringLiteral("ZERPA LİSTESİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kSalesRightCode);
    resize(1000, 420);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 13, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Türü"), QStringLiteral("Hisse"), QStringLiteral("Mahalle"),
                                        QStringLiteral("Cadde/Sokak"), QStringLiteral("Apartman"),
                                        QStringLiteral("K./D.No"), QStringLiteral("Pafta"), QStringLiteral("Ada"),
                                        QStringLiteral("Parsel"), QStringLiteral("Cilt"), QStringLiteral("Sayfa"),
                                        QStringLiteral("M2"), QStringLiteral("Açıklama")});
    shell::setUpListGrid(DBGrid1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(shell::buttonRow(
        this, {{&BitBtn1, QStringLiteral("F5-Seç")}, {&BitBtn2, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BitBtn1, [this] { BitBtn1Click(); });
    bindCommand(shell::Command::Exit, BitBtn2, [this] { BitBtn2Click(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Save); });
    DBGrid1->installEventFilter(this);
}

void TFRMZRPSEC::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

bool TFRMZRPSEC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runCommand(shell::Command::Save);
            // Stops the key here so that the table does not handle Enter as well.
            return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMZRPSEC::FormActivate()
{
    // Clears the pick of an earlier opening, which could otherwise be mistaken for a new one.
    picked_.reset();
    rows_ = propertiesToPick(dm_.main(), taxpayer_);
    // The rows have to exist before setItem can place cells in them.
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const PickedProperty& p = rows_[i];
        // The order must match the thirteen header labels set in the constructor.
        const QStringList cells = {p.kindText, p.HISSE,  p.MAHALLE, p.CADDE, p.APT,
                                   p.KD,       p.PAFTA,  p.ADA,     p.PARSEL, p.CILT,
                                   p.SAYFA,    saleAreaText(p.YUZOLC), p.ACIKLAMA};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Column 11, counted from 0, is the "M2" area; it has to be changed here if the
            // columns move.
            if (c == 11) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
    }
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
    DBGrid1->setFocus();
}

void TFRMZRPSEC::BitBtn1Click()
{
    const int row = DBGrid1->currentRow();
    // An empty list has nothing to choose; the window stays open.
    if (row < 0 || row >= rows_.size()) return;
    picked_ = rows_[row];
    closeFromButton(true);
}

std::optional<PickedProperty> TFRMZRPSEC::picked() const
{
    // A stored row alone is not enough: leaving through "ESC-Çıkış" closes with false and yields
    // no pick.
    if (!accepted()) return std::nullopt;
    return picked_;
}

void TFRMZRPSEC::BitBtn2Click()
{
    closeFromButton(false);
}

} // namespace property
