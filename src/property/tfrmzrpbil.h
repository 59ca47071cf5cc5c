#pragma once

#include "property/kind_panels.h"

#include <memory>
#include "property/listed_row.h"
#include "property/property_api.h"
#include "shell/zform.h"

namespace property {

// "ZERPA BİLGİLERİ": the property data of one declaration row, read only: the title-deed panel and
// the panel of the row's kind.
class TFRMZRPBIL : public shell::ZForm, public DeedPanel {
public:
    TFRMZRPBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    KindPanels& kindPanels() { return *panels_; }
    // The declaration row shown; empty when there is none.
    const QList<ListedRow>& rows() const { return rows_; }

    // The declaration row the next opening shows: the taxpayer's property of that kind, declared
    // for the year.
    void setRow(const PropertySubject& property, int year)
    {
        property_ = property;
        year_ = year;
    }
    const PropertySubject& property() const { return property_; }
    int year() const { return year_; }

    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PropertySubject property_;
    int year_ = 0;
    shell::TDM& dm_;
    std::unique_ptr<KindPanels> panels_;
    QList<ListedRow> rows_;
};

} // namespace property
