#pragma once

#include "definitions/reference_table.h"
#include "shell/right_codes.h"

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace definitions {

// The four code tables that classify properties.
enum class TypeTable {
    ConstructionType,    // ITUR: ITURKOD, ITUR
    ConstructionClass,   // ISINIF: ISINKOD, ISINIF
    Usage,               // KULSEK: KSKOD, KULSEK, VERGI
    FieldLandKind,       // ACINS: ACKOD, ACINS, DEGER
};

inline const QString& kTypeTablesRight = shell::right_code::kTypeTables;

// The table as its grid edits it: the code is drawn from the table's generator (GEN_ITURKOD,
// GEN_ISINKOD, GEN_KSKOD, GEN_ACKOD) when the row is posted, above every code the table holds and
// never one handed out before, and never shown; an empty name refuses the post silently; a code
// in use cannot be deleted, asked when the delete is asked for and again inside the save.
ReferenceTable typeTable(TypeTable which);
// "ACDEGER": field-land values per year and kind. The kinds of `kinds` are offered and shown.
ReferenceTable fieldLandValuesTable(const QList<Choice>& kinds);

// The pick list of the usage's tax flag: "V" "Var", "Y" "Yok".
QList<Choice> taxFlagChoices();
// The field-land kinds ("SELECT * FROM ACINS"), by code, named.
QList<Choice> fieldLandKinds(db::Connection& connection);

// Whether a property, a declaration (kept, or archived in EBEYAN), a construction cost, a
// depreciation rate or a field-land value carries the code. A code in use must stay: every
// property holding it would lose what it means.
bool typeCodeInUse(db::Connection& connection, TypeTable which, qint64 code);
// The highest code of the table and of every row that names one of its codes (0 when none).
qint64 highestTypeCode(db::Connection& connection, TypeTable which);

// The refusal of deleting a code that is in use, and of a field-land value without its year or
// kind, or one given twice.
inline const QString kCodeInUseMessage = QStringLiteral("Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz..");
inline const QString kFieldLandValueIncompleteMessage =
    QStringLiteral("DİKKAT! Yılı (dört hane) ve Arazi Cinsini Giriniz.");
inline const QString kFieldLandValueDuplicateMessage =
    QStringLiteral("DİKKAT! Bu Yıl İçin Bu Arazi Cinsinin Değeri Tanımlıdır.");

} // namespace definitions
