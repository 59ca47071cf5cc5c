#pragma once

#include "property/copy_screen.h"
#include "property/property_api.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

namespace property {

// "ZERPA KOPYALAMA İŞLEMİ": the one design of the copy screens TFRMEKOPYA (any property; the
// copies keep the source's land share) and TFRMEKOPYA1 (plots and field land; each working row
// carries the land share). One working row per copy, all showing the source's place and area;
// the count box sets how many, "Kayıt Sil" drops one, "F5-Kayıt" makes the copies with their
// audit record in one unit of work and closes, "F6-Vazgeç" closes. The grid is read-only: a
// copy's place is corrected afterwards in its editor. Opened through openPropertyCopy
// (property_api.h).
class PropertyCopyWindow : public shell::ZForm {
public:
    PropertyCopyWindow(bool withLandShare, shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EDKOP = nullptr;          // "Kopya Sayısı"
    QToolButton* SpeedButton1 = nullptr; // applies the count
    QLabel* LEMTUR = nullptr;            // the kind
    QTableView* Grid = nullptr;
    QAction* KaytSil1 = nullptr;         // "Kayıt Sil"
    QPushButton* BitBtn3 = nullptr;      // "F5-Kayıt"
    QPushButton* BitBtn2 = nullptr;      // "F6-Vazgeç"

    // The property the next opening copies.
    void setSource(const PropertySubject& source) { request_ = source; }
    const PropertySubject& source() const { return request_; }

    // The working rows (one per copy to make) and their count.
    const QList<CopyWorkingRow>& workingRows() const { return rows_; }
    int copyCount() const { return int(rows_.size()); }
    // The last save's outcome (first and last new numbers), for the caller and the tests.
    const CopiesMade& made() const { return made_; }

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The system's methods.
    void FormActivate();
    void KOPYAKONT();       // applies the typed count (Enter in the box or the apply button)
    void KaytSil1Click();   // drops the current working row
    void BitBtn3Click();    // save
    void BitBtn2Click();    // cancel
    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PropertySubject request_;
    void showRows();

    bool withLandShare_;
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QStandardItemModel* model_ = nullptr;
    std::optional<PropertyRow> source_;
    QList<CopyWorkingRow> rows_;
    QHash<int, QString> neighbourhoods_;
    QHash<int, QHash<int, QString>> streets_;
    CopiesMade made_;
};

} // namespace property
