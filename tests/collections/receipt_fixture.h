/*
 * Builds the data and layouts for the receipt tests and reads the printed grid back as text. Tests
 * make lines, pass them through receiptData, which derives the totals, print the result and
 * compare cells through rowFrom.
 */
#pragma once

#include "collections/receipt_print.h"
#include "definitions/stationery_layouts.h"

#include <QString>
#include <initializer_list>
#include <utility>

namespace receipt_testing {

// The text uses a point before the decimals, as in "12345.67", and must be one that parses, since
// the result is dereferenced without a check.
inline Money money(const char* text)
{
    return *Money::parse(QString::fromUtf8(text));
}

// Lines with the same voucher number form one accrual voucher, which decides page breaks and
// subtotals. The default "0" for VAT and late charge means that no row is printed for them.
inline collections::ReceiptLine line(qint64 voucher, int year, int period, const char* code, const char* name,
                                     const char* tutar, const char* kdv = "0", const char* gec = "0")
{
    collections::ReceiptLine l;
    l.THKFISNO = voucher;
    l.YIL = year;
    l.DONEM = period;
    l.YHKOD = QString::fromUtf8(code);
    l.HESAD = QString::fromUtf8(name);
    l.TUTAR = money(tutar);
    l.KDV = money(kdv);
    l.GEC = money(gec);
    return l;
}

// The header of a receipt with Turkish letters in the name and the address.
inline collections::ReceiptData receiptData(QList<collections::ReceiptLine> lines)
{
    collections::ReceiptData d;
    d.EMAKNO = "123456";
    d.ETAR = "14.12.2026";
    d.EFISNO = "77";
    d.ESERI = "AB";
    d.EVNO = "3";
    d.EDUZ = QString::fromUtf8("Gülşen Çağlar");
    d.STMUKNO = "4711";
    d.STBILGI = QString::fromUtf8("Şükrü Öztürk");
    d.STADR = QString::fromUtf8("İnönü Cad. Ilıca Sok. No:5 Ağrı");
    d.STMES = QString::fromUtf8("Öğretmen");
    d.STTHK = "1.250,00";
    d.InputTaxpayerNo = 4711;
    d.InputRegistryNo = 9001;
    d.periodName = QString::fromUtf8("Birinci Dönem");
    d.lines = std::move(lines);
    // Has to follow the assignment of the lines, because the totals are computed from them.
    collections::setTotalsFromLines(d);
    return d;
}

// A receipt layout row with every item placed apart.
inline definitions::StationeryLayout formLayout(std::initializer_list<std::pair<const char*, QVariant>> changes = {})
{
    definitions::StationeryLayout l;
    // In the paired columns the first number is the row and the second the column, except BORC1
    // and BORC2, which are the other way round. Lines may use rows 9 to 16.
    const std::pair<const char*, QVariant> base[] = {
        {"FTYPE", "N"}, {"FNTSIZE", 10}, {"MAKNO1", 2}, {"MAKNO2", 50}, {"TARIH1", 3}, {"TARIH2", 50},
        {"ABNNO1", 5}, {"ABNNO2", 10}, {"SCLNO1", 5}, {"SCLNO2", 30}, {"ADSOY1", 6}, {"ADSOY2", 10},
        {"ADRES1", 7}, {"ADRES2", 10}, {"HBASSAT", 9}, {"HSONSAT", 16}, {"HACIK", 1}, {"HTUT", 45},
        {"KDVDUR", "H"}, {"GECDUR", "H"}, {"DONDUR", "0"}, {"TOPTUT1", 20}, {"TOPTUT2", 45},
        {"YAZI1", 21}, {"YAZI2", 5}, {"YET1", 22}, {"YET2", 5}, {"BORC1", 5}, {"BORC2", 24},
        {"YAZSEK", "1"}, {"ARALIK", 0},
    };
    for (const auto& [column, value] : base) l.set(QString::fromLatin1(column), value);
    // Set after the base, so a test's value replaces the default of the same column.
    for (const auto& [column, value] : changes) l.set(QString::fromLatin1(column), value);
    return l;
}

// The text of a grid row from a column to its end, blanks cut at both ends.
inline QString rowFrom(const report::StationeryPage& page, int column, int row, int length = 60)
{
    return page.textAt(column, row, length).trimmed();
}

} // namespace receipt_testing
