#pragma once

#include "platform/report/table_source.h"
#include "property/property_list_model.h"
#include "property/property_list_statement.h"

#include <QString>

#include <functional>
#include <memory>

namespace db { class Connection; class Query; }

namespace property {

struct PropertyStatistics;

// Told how many rows an export has written so far (every few hundred rows and at the end).
using ExportProgress = std::function<void(qint64 written)>;

// The rows of a list statement as a spreadsheet export reads them: one forward read of the
// statement, the values shown as the list's grid shows them, never more than one row in memory.
class ListTableSource : public report::TableSource {
public:
    ListTableSource(db::Connection& connection, const ListStatement& statement,
                    QList<PropertyListModel::Column> columns, std::function<void(ListRow&)> complete = {},
                    ExportProgress progress = {});
    ~ListTableSource() override;

    int columnCount() const override { return int(columns_.size()); }
    QString columnTitle(int column) const override { return columns_.at(column).title; }
    bool next() override;
    QVariant value(int column) const override;
    qint64 rowsRead() const { return read_; }

private:
    std::unique_ptr<db::Query> query_;
    std::shared_ptr<QHash<QString, int>> fields_;
    QList<PropertyListModel::Column> columns_;
    std::function<void(ListRow&)> complete_;
    ExportProgress progress_;
    ListRow row_;
    int width_ = 0;
    qint64 read_ = 0;
};

// The title-deed list's own sheet: "BELEDİYE" and the institution, "YILI" and the work year,
// the headings in row 4 and one row per property from row 5 (the kind as stored, the area as a
// number; the apartment is not exported). Returns the rows written. Raises report::ReportError
// or db::DbError; a failed export leaves no file.
qint64 exportTitleDeedList(db::Connection& connection, const ListStatement& statement, const QString& institution,
                           const QString& year, const QString& path, const ExportProgress& progress = {});

// "Şehircilik B.": one row per building of the building list with the province, district and
// institution, the owner, his national number, the address, the share, the usage and the
// declared value (DEGER, a number). Returns the rows written.
struct CityExportPlace {
    QString province;    // IL.ILADI
    QString district;    // ILCE.ILCE
    QString institution; // KURUM
};
qint64 exportBuildingCityList(db::Connection& connection, const ListStatement& statement,
                              const CityExportPlace& place, const QString& path, const ExportProgress& progress = {});

// The statistics sheet: the figures, the neighbourhood table and the four groups.
void exportPropertyStatistics(const PropertyStatistics& statistics, const QString& institution, const QString& year,
                              const QString& path);

} // namespace property
