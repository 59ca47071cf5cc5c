#pragma once

// What the sales tests build on: the property fixture's taxpayers 1 (AHMET YILMAZ) and 2 (ÇINAR
// LTD) with two more persons, taxpayers 3 (MEHMET DEMİR) and 4 (AYŞE KAYA); property rows with
// every column a sale looks at; the property and sale generators set past the numbers the tests
// use, so a copy gets 1001, 1002 ... and a sale 501, 502 ...

#include "platform/db/connection.h"
#include "registry/pick.h"
#include "property/property_record.h"
#include "property_fixture.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace sales_fixture {

using property_fixture::count;

inline const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 45, 10));
inline const QString kSaleDateText = QStringLiteral("15/02/2024");
inline const QDate kSaleDate(2024, 2, 15);
inline constexpr qint64 kFirstNewProperty = 1001;
inline constexpr qint64 kFirstSale = 501;

inline void addSaleReferenceRows(db::Connection& c)
{
    property_fixture::addReferenceRows(c);
    c.exec("UPDATE SICIL SET TCKNO='11111111110' WHERE TEKSICNO=101");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EKAPI, EDAIRE) VALUES (101, 'CUMHURİYET', 'ATATÜRK CD', '5', '3')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA, TCKNO) VALUES (103, 'G', 'MEHMET', 'DEMİR', 'VELİ', '22222222220')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA) VALUES (104, 'G', 'AYŞE', 'KAYA', 'OSMAN')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 103, 'N')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (4, 104, 'N')");
    c.exec(c.dialect().setGeneratorStatement("EMHARNO", kFirstNewProperty - 1));
    c.exec(c.dialect().setGeneratorStatement("SATFISNO", kFirstSale - 1));
}

// A property of a taxpayer: open, whole, on street 10 of neighbourhood 1, with the columns given
// over the defaults.
inline void addSaleProperty(db::Connection& c, qint64 taxpayer, PropertyKind kind, qint64 number,
                            const QList<QPair<QString, QVariant>>& columns = {})
{
    property::PropertyRow row;
    row.set("MUKNO", taxpayer);
    row.set("EMTUR", code(kind));
    row.set("EMHARNO", number);
    row.set("EMSIRNO", number);
    row.set("KAPALI", "H");
    row.set("MKOD", 1);
    row.set("CKOD", 10);
    row.set("YUZOLC", 100.0);
    row.set("HISNIS1", 1);
    row.set("HISNIS2", 1);
    row.set("HESM2", 100.0);
    row.set("PAFTA", "P" + QString::number(number));
    row.set("ADA", "A" + QString::number(number));
    row.set("PARSEL", "S" + QString::number(number));
    row.set("EDNED", "Y");
    row.set("EDTAR", QDate(2010, 1, 1));
    row.set("IKTAR", QDate(2010, 1, 1));
    row.set("KAYTAR", QDate(2010, 1, 2));
    row.set("YZDUR", "0");
    if (kind == PropertyKind::Building) {
        row.set("BNARPAY1", 1);
        row.set("BNARPAY2", 1);
        row.set("ARM2", 100.0);
        row.set("BYUZ", 90.0);
        row.set("HBYUZ", 90.0);
        row.set("ITUR", 1);
        row.set("ISINIF", 1);
        row.set("KULSEK", 1);
    } else if (kind == PropertyKind::Land) {
        row.set("ACKOD", 2);
    }
    for (const auto& [column, value] : columns) row.set(column, value);
    QStringList names;
    for (const property::PropertyColumn& col : property::propertyColumns())
        if (!row.isNull(col.name)) names << col.name;
    property::insertPropertyRow(c, row, names);
}

inline property::PropertyRow propertyRow(db::Connection& c, qint64 number)
{
    const auto row = property::loadPropertyByNumber(c, number);
    return row ? *row : property::PropertyRow{};
}

// Every property row and every sale row as text, to see that a refused or failed operation left
// the tables exactly as they were.
inline QString tableState(db::Connection& c)
{
    QString state;
    auto q = c.prepare("SELECT * FROM ZERPA ORDER BY EMHARNO");
    q.exec();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.raw().record().count(); ++i) values << q.value(i).toString();
        state += values.join('|') + "\n";
    }
    auto s = c.prepare("SELECT * FROM SATIS ORDER BY SATFISNO, EMHARNO");
    s.exec();
    while (s.next()) {
        QStringList values;
        for (int i = 0; i < s.raw().record().count(); ++i) values << s.value(i).toString();
        state += values.join('|') + "\n";
    }
    return state;
}

// The taxpayer search dialog stands in for the registry's: each opening takes the next answer
// (a taxpayer and his registry number, or nothing for "ESC-Çıkış").
class TaxpayerPicks {
public:
    TaxpayerPicks();
    ~TaxpayerPicks();
    void next(qint64 taxpayer, qint64 registry) { answers_.append({taxpayer, registry}); }
    void escape() { answers_.append({-1, -1}); }
    int opened() const { return opened_; }
    int pending() const { return int(answers_.size()); }

private:
    QList<QPair<qint64, qint64>> answers_;
    int opened_ = 0;
};

inline TaxpayerPicks::TaxpayerPicks()
{
    for (const char* name : {"TFRMMUKARA", "TFRMMUKARA1", "TFRMMUKARA2"})
        shell::ScreenRegistry::instance().registerScreen(name, [name] {
            auto* dialog = new shell::ZForm;
            dialog->setObjectName(name);
            return dialog;
        });
    registry::setDialogRunner([this](shell::ZForm&) -> std::optional<registry::TaxpayerPick> {
        ++opened_;
        if (answers_.isEmpty()) throw std::logic_error("unscripted taxpayer search");
        const auto [taxpayer, registryNo] = answers_.takeFirst();
        if (taxpayer < 0) return std::nullopt;
        return registry::TaxpayerPick{taxpayer, registryNo < 0 ? 0 : registryNo};
    });
}

inline TaxpayerPicks::~TaxpayerPicks()
{
    registry::setDialogRunner({});
}

} // namespace sales_fixture
