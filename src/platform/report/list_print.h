#pragma once

#include "platform/report/print_dialogs.h"
#include "platform/report/renderer.h"
#include "platform/report/report_layout.h"

#include <QString>

#include <functional>

namespace report {

// A long list printed by a window: the printer is set up before anything is read, then the rows
// are read and laid out with progress and a cancel. Printed directly ("H"), each page goes to
// the printer as soon as it is complete, so a list of any length is held one page at a time;
// for the preview ("E") the pages go to a spool on disk the same way and the preview reads them
// back one at a time.
struct ListPrintJob {
    // The paper, orientation and title: enough to set the printer up.
    Layout frame;
    // The whole layout, made once the printer is set up (it may read the report's heads).
    std::function<Layout()> layout;
    // Feeds every row to the renderer; false when the reading was stopped (a cancel).
    std::function<bool(Renderer&)> feed;
};

enum class ListPrintOutcome {
    Cancelled, // the printer set-up was left without a printer: nothing was read
    Stopped,   // stopped while the rows were read: nothing printed, nothing shown
    Previewed,
    Printed,
    NotShown,  // ONIZ neither "E" nor "H": set up, nothing read
};

// ONIZ as previewOrPrint reads it.
ListPrintOutcome printList(const ListPrintJob& job, const QString& oniz, PrintDialogs& dialogs = printDialogs());

// The whole document of a job, as the preview shows it (tests and files).
PageModel wholeDocument(const ListPrintJob& job);

} // namespace report
