#pragma once

#include "platform/db/connection.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

namespace declaration_screens {

// A result's columns by name, looked up once per statement rather than once per value. A column
// the statement does not select is a fault of the caller's SQL: it throws rather than reading as
// empty.
class ResultFields {
public:
    explicit ResultFields(db::Query& q) : q_(q)
    {
        const QSqlRecord r = q.raw().record();
        for (int i = 0; i < r.count(); ++i) index_.insert(r.fieldName(i).toUpper(), i);
    }
    QVariant operator()(const char* column) const
    {
        const auto it = index_.constFind(QLatin1String(column));
        if (it == index_.constEnd()) throw std::runtime_error(std::string("no column ") + column);
        return q_.value(it.value());
    }
    QString text(const char* column) const { return (*this)(column).toString(); }
    qint64 number(const char* column) const { return (*this)(column).toLongLong(); }

private:
    db::Query& q_;
    QHash<QString, int> index_;
};

// Where a listed property stands, as the declaration lists read it: the neighbourhood and street
// names and the deed's sheet, block, parcel, volume and page.
template <class Row>
void readDeedPlace(const ResultFields& f, Row& r)
{
    r.MAHALLE = f.text("MAHALLE");
    r.CADDE = f.text("CADDE");
    r.PAFTA = f.text("PAFTA");
    r.ADA = f.text("ADA");
    r.PARSEL = f.text("PARSEL");
    r.CILT = f.text("CILT");
    r.SAYFA = f.text("SAYFA");
}

} // namespace declaration_screens
