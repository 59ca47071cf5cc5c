#pragma once

#include "declaration_screens/form_rows.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace declaration_screens {

// The parts the three calculation sheet layouts share: the taxpayer block, the columns, the
// signature.

// The taxpayer of a sheet (the screen's QRMUK): the person with identity and addresses and his
// registry number.
struct SheetTaxpayer {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    std::optional<FormTaxpayer> person;
};
SheetTaxpayer readSheetTaxpayer(db::Connection& connection, qint64 MUKNO);

// What the screen's letter and signature boxes hold at the moment of printing.
struct SheetSignature {
    QString EDUNV; // title, printed above the name
    QString EDADI;
};
struct CoveringLetter {
    bool on = false; // "Başlık Yazdır"
    QString EDKONU;
    QString SAYI; // the registry's reference text, followed directly by EDSAYI
    QString EDSAYI;
    QStringList MEMAKAM;
};
// The sentence of the letter: "<MUKNO> Mükellef/Sicil numaralı <ADI> <SOYADI> adlı mükellefe ait
// gayrimenkul bildirimleri aşağıda çıkarılmıştır. Gereğini arz ederim."
QString coveringSentence(const SheetTaxpayer& taxpayer);
// "TEKSICNO / MUKNO / TC:TCKNO".
QString registryNumbersText(const SheetTaxpayer& taxpayer);

// A column of a sheet: the field its detail item prints (named after it), the heading, a width
// weight (the columns are spread over the page's body width) and its alignment.
struct SheetColumn {
    QString field;
    QString title;
    double weight = 1;
    bool number = false;
    bool bold = false;
};

class SheetColumns {
public:
    SheetColumns(QList<SheetColumn> columns, double bodyWidthMm);
    const QList<SheetColumn>& columns() const { return columns_; }
    double left(const QString& field) const;
    double width(const QString& field) const;
    // The headings as framed, wrapped labels at `top`, `height` mm high; a heading may be replaced.
    void addHeadings(report::Band& band, double top, double height, const QHash<QString, QString>& replaced = {}) const;
    report::Band detail(double heightMm) const;

private:
    QList<SheetColumn> columns_;
    QList<double> widths_;
};

QFont sheetFont(double points, bool bold = false, bool italic = false);

// Logo, institution and title at the top of a band `width` mm wide.
void addSheetTop(report::Band& band, const report::HeaderInfo& header, const QString& title, double width);
// The identity block at `top`: "Soyadı", "Adı (Kurum ise Ünvanı)", "Baba Adı", "Ana Adı", the
// birth row, the registry numbers, the home address under "İkametgah Adresi", "Vergi Yılı :" and
// "Tarihi :". The values become parameters of the layout. Returns the block's height.
double addIdentityBlock(report::Layout& layout, report::Band& band, double top, const SheetTaxpayer& taxpayer,
                        const QString& birthCaption, const QString& yearText, const QDate& today);
// "User:" with the user at the left, the title above the name at the right, from `top`.
void addSignature(report::Layout& layout, report::Band& band, double top, const QString& user,
                  const SheetSignature& signature);

} // namespace declaration_screens
