#pragma once

#include "debts/debt_statement_rows.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace debts {

// "TAHAKKUK LİSTESİ" over the statement rows as listed: "Prg", the number column (titled by the
// fill), "Thk.Tarihi", "Dönem", "Vade", "Tak.", "Açıklama", "Tutarı", "Gec.Tut", "Toplam" (bold)
// and "V.D.". The grid holds no copy of its own: a city's registry statement of thousands of
// rows is shown without making an item per cell.
class StatementRowsModel : public QAbstractTableModel {
public:
    enum Column { Prg, Number, Date, Period, Due, Instalment, Text, Amount, Charge, Total, State, ColumnCount };

    explicit StatementRowsModel(QObject* parent = nullptr);

    void setRows(const QList<StatementRow>& rows, const QDateTime& now);
    const QList<StatementRow>& rows() const { return rows_; }
    void setNumberTitle(const QString& title);
    const QString& numberTitle() const { return numberTitle_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The shown text of a cell, as data() gives it.
    QString text(int row, int column) const;

private:
    QList<StatementRow> rows_;
    QDateTime now_;
    QString numberTitle_ = QStringLiteral("Mük. No");
};

} // namespace debts
