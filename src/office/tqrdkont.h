#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QString>
#include <QStringList>

namespace shell {

// The printed log of the database check ("KONTROL LİSTESİ"): A4 portrait, the standard header
// (institution, title, user, page number) on every page and the log below it, one printed line
// per log line in a fixed-pitch font so its indented counts stay aligned. A log line too long
// for the page is broken at a blank into continuation lines, so nothing runs off the paper; the
// log flows over as many pages as it needs.
//
// Printed items: the log lines are named "SATIR".
class TQRDKONT {
public:
    static constexpr double kLineHeightMm = 4;
    // Characters of the log font that fit across the page's body.
    static constexpr int kLineWidth = 110;

    explicit TQRDKONT(const report::HeaderInfo& header);

    const report::Layout& layout() const { return layout_; }
    // The printed lines of a log text: every log line, long ones broken into pieces of at most
    // kLineWidth characters (at a blank where there is one; continuations indented by two).
    static QStringList rows(const QString& logText);
    report::PageModel render(const QString& logText) const;

private:
    report::Layout layout_;
};

} // namespace shell
