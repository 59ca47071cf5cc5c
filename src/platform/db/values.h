#pragma once

#include <QString>
#include <QVariant>

namespace db {

// A column's value as the program reads it where NULL means "none": a number 0, a text empty.
inline qint64 number(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

inline QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace db
