#pragma once

// The declaration list's filters, its statement and its count, without widgets.

#include "common/money.h"
#include "platform/db/keyset.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db { class Connection; }

namespace declaration_screens {

enum class DeclarationListSort { RecordNo, Neighbourhood };

// The list's filters; each value for "all" leaves its condition out.
struct DeclarationListFilters {
    qint64 MUKNO = 0;
    QString year;                  // the year box as typed; blank = every year
    QString kind;                  // EMTUR "1", "2", "3"; empty = every kind
    int neighbourhood = -1;        // MKOD
    int street = -1;               // CKOD
    int constructionType = -1;     // ITUR code
    int constructionClass = -1;    // ISINIF code
    QString lift;                  // "V", "Y"; empty = either
    QString heating;               // "V", "Y"; empty = either
    int usage = -1;                // KULSEK code
    int fieldKind = 0;             // ACKOD 1, 2, 3 of field land; 0 = every kind
    DeclarationListSort sort = DeclarationListSort::RecordNo;
};

// The year box: blank (every year), four digits (a year), fewer than four characters (still
// being typed: no query) or anything else (refused).
enum class YearText { Blank, Year, Typing, Invalid };
YearText checkYearText(const QString& text);
inline const QString kYearTextMessage = QStringLiteral("DİKKAT! Beyan Yılı Dört Haneli Olarak Girilmelidir..");

// The condition line with its bound values in order. The field-land kind matches field land
// only. The year must have passed checkYearText (Blank or Year).
QString declarationListCondition(const DeclarationListFilters& f, QList<QPair<QString, QVariant>>& params);

struct DeclarationListRow {
    int YIL = 0;
    QString EMTUR;
    qint64 EMSIRNO = 0, EMHARNO = 0, MUKNO = 0, BHARNO = 0;
    Money BEYAN, ASGARI, THKTUT;
    QString MAHALLE, CADDE, PAFTA, ADA, PARSEL, CILT, SAYFA, HIS, BNPAY, ITUR, ISINIF, KULSEK, ASAN, KAL, MUAF;
    double HESM2 = 0, HBYUZ = 0;
    // The values of the list's sort keys as read (a missing one null), that the next page goes on after.
    QVariantList orderValues;
    QString kindText() const;
};

// The list's order: its sort keys, the unique row number last.
QList<db::OrderKey> declarationListOrder(DeclarationListSort sort);
// `count` rows of the list in the chosen order after the row `after` (read earlier by the same
// filters; none: from the first row).
QList<DeclarationListRow> readDeclarationList(db::Connection& c, const DeclarationListFilters& f,
                                              const DeclarationListRow* after = nullptr, int count = 200);
// STSAY: the number of rows the same conditions give.
qint64 countDeclarationList(db::Connection& c, const DeclarationListFilters& f);

// A filter box's items: the code and the name, by name.
struct CodeName {
    int code = 0;
    QString name;
};
QList<CodeName> neighbourhoods(db::Connection& c);
QList<CodeName> streetsOf(db::Connection& c, int MKOD);
QList<CodeName> constructionTypes(db::Connection& c);
QList<CodeName> constructionClasses(db::Connection& c);
QList<CodeName> usages(db::Connection& c);

} // namespace declaration_screens
