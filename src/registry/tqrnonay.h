#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace registry {

struct IdentityResult;

// The printout of an identity-register answer: one A4 portrait page, the standard header, then
// under "KİMLİK BİLGİLERİ" and "ADRES BİLGİLERİ" one line per row of the result window, its
// caption at the left and its values after it (several values of a row joined by " / ", first
// name and surname by a blank). Each value item is named after the row's first value
// (identityValue names: "TCKNO", "ADI", "ILKOD", ...); the address error after "HK2:1" is printed
// under the address, named "ADRESHATA".
class TQRNONAY {
public:
    // A printed row: its caption and the identityValue names it joins.
    struct Row {
        QString caption;
        QStringList values;
    };

    explicit TQRNONAY(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const IdentityResult& result) const;

    static QString title() { return QStringLiteral("TC Kimlik Sorgu Sonucu"); }
    static const QList<Row>& identityRows();
    static const QList<Row>& addressRows();

private:
    report::Layout layout_;
};

} // namespace registry
