/*
 * Carries the property lists and statistics out of the program, by two routes. ListTableSource is
 * a forward-only cursor: next() loads one row and value() gives the column texts of that row. The
 * export functions write spreadsheets directly, the two lists by passing each row of a statement
 * to a writer callback through readRows, the statistics from figures already counted. Both routes
 * report progress by the same step and hold one row at a time in this code, and each export closes
 * its sheet as the last step.
 */
#include "property/property_list_exports.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "platform/report/xlsx_writer.h"
#include "property/property_list_filters.h"
#include "property/property_list_statistics.h"

#include <QSqlRecord>

namespace property {

namespace {

constexpr qint64 kProgressEvery = 500;

// The "@" format marks a cell as text in a spreadsheet, so a door number "007" or a share "1/2" is
// not read as a number or a date.
const report::CellStyle kBold{true, {}, 0};
const report::CellStyle kText{false, QStringLiteral("@"), 0};
const report::CellStyle kAmount{false, QStringLiteral("#,##0.00"), 0};

// Reads a statement forward, row by row, handing each row over as a list row.
void readRows(db::Connection& connection, const ListStatement& statement, const ExportProgress& progress,
              const std::function<void(const ListRow&)>& row)
{
    // Counted after the row has been handled, so progress reports finished rows. The call after
    // the loop gives the total in any case: 1200 rows report 500, 1000 and 1200, and an empty list
    // reports 0.
    qint64 n = 0;
    forEachListRow(connection, statement, [&](const ListRow& r) {
        row(r);
        if (++n % kProgressEvery == 0 && progress) progress(n);
    });
    if (progress) progress(n);
}

} // namespace

ListTableSource::ListTableSource(db::Connection& connection, const ListStatement& statement,
                                 QList<PropertyListModel::Column> columns, std::function<void(ListRow&)> complete,
                                 ExportProgress progress)
    : columns_(std::move(columns)), complete_(std::move(complete)), progress_(std::move(progress))
{
    // The query already runs in the constructor, because the field names and the width are taken
    // from its record before the first row is read.
    query_ = std::make_unique<db::Query>(connection, statement.listSql(connection.type()));
    query_->bind(statement.params()).exec();
    const QSqlRecord record = query_->raw().record();
    width_ = record.count();
    // One name index is built here and shared by every row, so next() only has to collect values.
    fields_ = std::make_shared<QHash<QString, int>>();
    // When two result columns have the same name the first one keeps it: with ADI at 3 and again
    // at 7, the name leads to 3. The later value is still in the row but cannot be reached by
    // name.
    for (int i = 0; i < width_; ++i)
        if (!fields_->contains(record.fieldName(i))) fields_->insert(record.fieldName(i), i);
}

ListTableSource::~ListTableSource() = default;

// Replaces the current row, so texts of the previous row must be taken before the call. When the
// rows run out it reports the total and returns false, and row_ keeps the last row.
bool ListTableSource::next()
{
    if (!query_->next()) {
        if (progress_) progress_(read_);
        return false;
    }
    QVariantList values;
    values.reserve(width_);
    for (int i = 0; i < width_; ++i) values << query_->value(i);
    row_ = ListRow(fields_, std::move(values));
    // Runs before the caller sees the row, so whatever it fills in is there when value() asks for
    // a column's text.
    if (complete_) complete_(row_);
    if (++read_ % kProgressEvery == 0 && progress_) progress_(read_);
    return true;
}

// Needs a next() that returned true, and a column index within the list given to the constructor.
// The text is worked out again on each call; a column without a text function gives an empty one.
QVariant ListTableSource::value(int column) const
{
    const PropertyListModel::Column& c = columns_.at(column);
    return c.text ? c.text(row_) : QString();
}

// Rows 0 and 1 hold the institution and the year, row 2 stays blank, row 3 holds the captions and
// the data starts at row 4. The return value is the number of data rows, worked out from where the
// next row would go.
qint64 exportTitleDeedList(db::Connection& connection, const ListStatement& statement, const QString& institution,
                           const QString& year, const QString& path, const ExportProgress& progress)
{
    report::XlsxWriter sheet(path, QStringLiteral("Sayfa1"));
    sheet.writeText(0, 0, QStringLiteral("BELEDİYE"));
    sheet.writeText(0, 1, institution);
    sheet.writeText(1, 0, QStringLiteral("YILI"));
    sheet.writeText(1, 1, year);
    const QStringList heads = {QStringLiteral("Mükellef No"), QStringLiteral("Adı Soyadı"), QStringLiteral("Türü"),
                               QStringLiteral("Mahallesi"),   QStringLiteral("Cadde/Sokak"), QStringLiteral("Kapı/Daire"),
                               QStringLiteral("Pafta"),       QStringLiteral("Ada"),        QStringLiteral("Parsel"),
                               QStringLiteral("Cilt"),        QStringLiteral("Sayfa"),      QStringLiteral("m2")};
    for (int i = 0; i < heads.size(); ++i) sheet.writeText(3, i, heads[i]);
    int at = 4;
    readRows(connection, statement, progress, [&](const ListRow& r) {
        sheet.writeNumber(at, 0, double(r.integer(QStringLiteral("MUKNO"))));
        sheet.writeText(at, 1,
                        titleDeedName(r.text(QStringLiteral("TUR")), r.text(QStringLiteral("ADI")),
                                      r.text(QStringLiteral("SOYADI")), r.text(QStringLiteral("KURUM"))));
        // The order must match captions 2 to 10 in heads, because the position in this array
        // decides the sheet column. A field added here also changes the loop's limit of 9 and the
        // area's column 11.
        const char* texts[] = {"EMTUR", "MAHALLE", "CADDE", "KD", "PAFTA", "ADA", "PARSEL", "CILT", "SAYFA"};
        for (int i = 0; i < 9; ++i) sheet.writeText(at, 2 + i, r.text(QString::fromLatin1(texts[i])));
        // Written as a number so the sheet can add it up; a null area becomes 0.
        sheet.writeNumber(at, 11, r.value(QStringLiteral("YUZOLC")).toDouble());
        ++at;
    });
    sheet.close();
    return at - 4;
}

// Returns the number of rows written, without the caption row. The tax value passes through Money
// before it is written, so a DEGER of 1234.567 goes out as 1234.57, and a null one as 0.
qint64 exportBuildingCityList(db::Connection& connection, const ListStatement& statement,
                              const CityExportPlace& place, const QString& path, const ExportProgress& progress)
{
    report::XlsxWriter sheet(path, QStringLiteral("Sayfa1"));
    const QStringList heads = {QStringLiteral("SIRA NO"),
                               QStringLiteral("İL ADI"),
                               QStringLiteral("İLÇE ADI"),
                               QStringLiteral("BELEDİYE ADI"),
                               QStringLiteral("MÜKELLEFİN ADI SOYADI"),
                               QStringLiteral("TC KIMLIK NO / VERGİ NO"),
                               QStringLiteral("MAHALLE"),
                               QStringLiteral("CADDE / SOKAK"),
                               QStringLiteral("BİNA NO"),
                               QStringLiteral("İÇ KAPI NO"),
                               QStringLiteral("HİSSE/PAY ORANI (1/2, 3/4 gibi yazılacak)"),
                               QStringLiteral("NİTELİĞİ (Mesken vb.)"),
                               QStringLiteral(" BİNA VERGİ DEĞERİ (TL))")};
    // Numbers that are codes (national numbers, door numbers, shares) stay text.
    for (int column : {5, 8, 9, 10, 11}) sheet.setColumnStyle(column, column, kText);
    sheet.setColumnStyle(12, 12, kAmount);
    for (int i = 0; i < heads.size(); ++i) sheet.writeText(0, i, heads[i], kBold);
    int at = 1;
    readRows(connection, statement, progress, [&](const ListRow& r) {
        // The sheet row doubles as the running number, since the captions take row 0 and the data
        // starts at 1. Another row above the data would shift both this number and the returned
        // count.
        sheet.writeNumber(at, 0, at);
        sheet.writeText(at, 1, place.province);
        sheet.writeText(at, 2, place.district);
        sheet.writeText(at, 3, place.institution);
        sheet.writeText(at, 4, r.text(QStringLiteral("ADSOY")));
        sheet.writeText(at, 5, r.text(QStringLiteral("TCKNO")), kText);
        sheet.writeText(at, 6, r.text(QStringLiteral("MAHALLE")));
        sheet.writeText(at, 7, r.text(QStringLiteral("CADDE")));
        sheet.writeText(at, 8, r.text(QStringLiteral("KAPI")), kText);
        sheet.writeText(at, 9, r.text(QStringLiteral("DAIRE")), kText);
        sheet.writeText(at, 10, r.text(QStringLiteral("HIS")), kText);
        sheet.writeText(at, 11, r.text(QStringLiteral("KULSEK")), kText);
        // The declared tax base is an amount: exact to the kuruş in the sheet.
        sheet.writeNumber(at, 12, Money::fromDouble(r.value(QStringLiteral("DEGER")).toDouble()).roundedToCents().toDouble(),
                          kAmount);
        ++at;
    });
    sheet.close();
    return at - 1;
}

void exportPropertyStatistics(const PropertyStatistics& s, const QString& institution, const QString& year,
                              const QString& path)
{
    report::XlsxWriter sheet(path, QStringLiteral("Sayfa1"));
    sheet.writeText(0, 0, QStringLiteral("BELEDİYE"));
    sheet.writeText(0, 1, institution);
    sheet.writeText(1, 0, QStringLiteral("YILI"));
    sheet.writeText(1, 1, year);
    // Rows 4 to 7 of the sheet: each cell the caption and its figure.
    const auto cell = [&sheet](int row, int column, const QString& caption, const QString& value) {
        // Takes rows and columns counted from 1, as a spreadsheet shows them, while the writer
        // counts from 0: cell(4, 2, ...) lands in B4. Caption and figure become one text, so these
        // figures cannot be summed in the sheet, unlike the counts in the tables below.
        sheet.writeText(row - 1, column - 1, caption + value);
    };
    cell(4, 2, QStringLiteral("Mükellef Sayısı:"), countText(s.taxpayers));
    cell(4, 5, QStringLiteral("Bina Sayısı:"), countText(s.buildings));
    cell(4, 7, QStringLiteral("Kaloriferli Bina:"), countText(s.heatedBuildings));
    cell(5, 2, QStringLiteral("Zerpa Sayısı:"), countText(s.properties));
    cell(5, 5, QStringLiteral("Arsa Sayısı:"), countText(s.plots));
    cell(5, 7, QStringLiteral("Asansörlü Bina:"), countText(s.liftBuildings));
    cell(6, 2, QStringLiteral("Beyan Edilen Mükellef:"), QString::number(s.declaredTaxpayers));
    cell(6, 5, QStringLiteral("Arazi Sayısı:"), countText(s.fields));
    cell(6, 7, QStringLiteral("Toplam Bina M2:"), areaText(s.buildingLandArea));
    cell(7, 2, QStringLiteral("Arsa Yüzölçümü:"), areaText(s.plotArea));
    cell(7, 5, QStringLiteral("Arazi Yüzölçümü:"), areaText(s.fieldArea));

    sheet.writeText(9, 0, QStringLiteral("MAHALLELERE GÖRE ZERPA BİLGİLERİ"));
    // Column 1 stays empty in this table and in the blocks below; the counts start at column 2.
    sheet.writeText(11, 0, QStringLiteral("Mahalle Adı"));
    sheet.writeText(11, 2, QStringLiteral("Zerpa Sayısı"));
    sheet.writeText(11, 3, QStringLiteral("Bina Sayısı"));
    sheet.writeText(11, 4, QStringLiteral("Arsa Sayısı"));
    sheet.writeText(11, 5, QStringLiteral("Arazi Sayısı"));
    // The last row used so far, raised before each write. Without neighbourhoods it stays on the
    // caption row, and the blocks follow from there.
    int last = 11;
    for (const PropertyStatistics::Neighbourhood& n : s.neighbourhoods) {
        ++last;
        sheet.writeText(last, 0, n.MAHALLE);
        sheet.writeNumber(last, 2, double(n.properties));
        sheet.writeNumber(last, 3, double(n.buildings));
        sheet.writeNumber(last, 4, double(n.plots));
        sheet.writeNumber(last, 5, double(n.fields));
    }
    // Each entry points at a list inside s, so the table can be walked without copying the groups.
    // A further block needs only one more entry.
    const struct {
        const char* title;
        const char* heading;
        const QList<PropertyStatistics::Group>* lines;
    } blocks[] = {{"BİNA KULLANIM ŞEKLİ BİLGİLERİ", "Bina Kullanım Şekli", &s.usages},
                  {"BİNA İNŞAAT TÜRÜ BİLGİLERİ", "Bina İnşaat Türü", &s.constructionTypes},
                  {"BİNA İNŞAAT SINIFI BİLGİLERİ", "Bina İnşaat Sınıfı", &s.constructionClasses},
                  {"ARAZİ BİLGİLERİ", "Arazi Cinsi", &s.fieldKinds}};
    for (const auto& b : blocks) {
        // Steps of two leave a blank row before the title and another between title and captions.
        // With three neighbourhoods in rows 12 to 14, the first title is in row 16, its captions
        // in 18 and its first group in 19.
        last += 2;
        // Titles and headings are plain char literals with Turkish letters, so they have to be
        // decoded as UTF-8; Latin-1 would garble them.
        sheet.writeText(last, 0, QString::fromUtf8(b.title));
        last += 2;
        sheet.writeText(last, 0, QString::fromUtf8(b.heading));
        sheet.writeText(last, 2, QStringLiteral("Sayısı"));
        // An empty group list still leaves its title and captions in the sheet, and the next block
        // starts two rows below them.
        for (const PropertyStatistics::Group& g : *b.lines) {
            ++last;
            sheet.writeText(last, 0, g.name);
            sheet.writeNumber(last, 2, double(g.count));
        }
    }
    sheet.close();
}

} // namespace property
