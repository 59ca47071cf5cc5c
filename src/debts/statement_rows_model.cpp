/*
 * Presents a list of statement rows to a table view, working out each cell's text from its row
 * when the view asks for it. setRows swaps the whole list together with the moment the state
 * column is judged at, and text() is where a column becomes a string, which data() hands on for
 * display. The order of the Column values matters: data() right-aligns the whole run from Amount
 * to Total.
 */
#include "debts/statement_rows_model.h"

#include <QFont>

namespace debts {

StatementRowsModel::StatementRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatementRowsModel::setRows(const QList<StatementRow>& rows, const QDateTime& now)
{
    // The reset makes attached views drop their current row and selection, so a caller that wants
    // a current row must set it again afterwards. Both members change inside the reset, so new
    // rows are not drawn with the old moment.
    beginResetModel();
    rows_ = rows;
    now_ = now;
    endResetModel();
}

void StatementRowsModel::setNumberTitle(const QString& title)
{
    numberTitle_ = title;
    // The title changes outside a model reset, so views have to be told to repaint this one header
    // section.
    emit headerDataChanged(Qt::Horizontal, Number, Number);
}

int StatementRowsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int StatementRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString StatementRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= rows_.size()) return {};
    const StatementRow& r = rows_[row];
    switch (column) {
    case Prg: return revenueTypeName(r.TUR);
    case Number: return QString::number(r.MUKNO);
    case Date: return r.TARIH.toString(u"dd.MM.yyyy");
    case Period: return r.DONYIL();
    case Due: return r.VTAR.toString(u"dd.MM.yyyy");
    case Instalment: return QString::number(r.TAKNO);
    case Text: return r.ACIK;
    case Amount: return r.TOPLAM().toDisplay();
    case Charge: return r.GEC.toDisplay();
    case Total: return r.GENTOP().toDisplay();
    case State: return r.DUR(now_);
    default: return {};
    }
}

QVariant StatementRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= Amount && index.column() <= Total)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role == Qt::FontRole && index.column() == Total) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant StatementRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Prg: return QStringLiteral("Prg");
    case Number: return numberTitle_;
    case Date: return QStringLiteral("Thk.Tarihi");
    case Period: return QStringLiteral("Dönem");
    case Due: return QStringLiteral("Vade");
    case Instalment: return QStringLiteral("Tak.");
    case Text: return QStringLiteral("Açıklama");
    case Amount: return QStringLiteral("Tutarı");
    case Charge: return QStringLiteral("Gec.Tut");
    case Total: return QStringLiteral("Toplam");
    case State: return QStringLiteral("V.D.");
    default: return {};
    }
}

} // namespace debts
