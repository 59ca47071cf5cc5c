#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/restructuring_lists.h"

#include <QHash>
#include <QList>
#include <QString>

namespace rescheduling {

// The print of the restructuring list by law: A4 landscape, the standard header with the law's
// title, one line per restructuring with "Önceki Toplam (*)" (the debt it replaced with its
// late-payment charges up to the restructuring's date), "TOPLAM" and the note on that column.
// "Ödeme Tutarı" and "Kalan Borç" are printed for the rows whose payment columns were worked out
// ("Hesap"), empty otherwise.
class TQRYAPLIST {
public:
    TQRYAPLIST(const report::HeaderInfo& header, const QString& CurrentLawNo);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<RestructuringListRow>& rows,
                             const QHash<PreviousTotalKey, Money>& previousTotals) const;
    // "7440 S.K. ZERPA BORÇLARI  YAPILANDIRMA LİSTESİ"
    static QString title(const QString& CurrentLawNo);

private:
    report::Layout layout_;
};

inline const QString kPreviousTotalNote = QStringLiteral(
    "* : Yapılandırma Öncesi Borç Toplamı İşlem tarihine kadar olan gecikme bedeli dahil hesaplanmıştır.");

} // namespace rescheduling
