#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>

namespace registry {

struct AddressListRow;

// "ZERPA MÜKELLEF LİSTESİ": the taxpayer address list as the window lists it, A4 landscape, the
// standard header with the page number, the column titles on every page ("Mükellefin" over
// "Adı ve Soyadı"), one line per taxpayer. Items of the rows are named "MUKNO", "TEKSICNO",
// "BILGI", "BABA", "TCKNO", "TEL", "ADRES".
class TQRMUKLIST {
public:
    explicit TQRMUKLIST(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<AddressListRow>& rows) const;

    static QString title() { return QStringLiteral("ZERPA MÜKELLEF LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace registry
