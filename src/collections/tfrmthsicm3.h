#pragma once

#include "collections/detailed_dispatch.h"
#include "collections/dispatch_summary_panels.h"

#include <functional>

namespace collections {

// "AYRINTILI TAHSİLAT İCMALİ": the paid lines of the other revenue programs under the detailed
// list's filters, summed per revenue type and account and split into past years, the work year,
// VAT and charge; prints "ZERPA TAHSİLAT İCMAL LİSTESİ".
class TFRMTHSICM3 : public DispatchSummaryForm {
public:
    TFRMTHSICM3(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                QWidget* parent = nullptr);

    // "F8-Hesap İcmali" of the list: the selection this opening sums.
    void prepare(const DetailedSelection& selection);
    void activate() override;
    void print() override;
    // "Muhasebeye Aktar": hands this screen's own selection and rows to the transfer.
    void transfer() override;
    const DetailedSummary& summary() const { return summary_; }
    const DetailedSelection& selection() const { return selection_; }

private:
    DetailedSelection selection_;
    DetailedSummary summary_;
};

} // namespace collections
