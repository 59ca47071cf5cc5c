#pragma once

#include "shell/list_settings.h"
#include "shell/printing_flag.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

namespace shell {

// The body every report list of the subsystems shares (the accrual lists and summaries, the
// accrual-and-collection summaries, the collection dispatch lists, the property lists, the
// notices' and letters' holder lists): the reading when the window is shown, under the window's
// failure handler; whether the office lists as soon as a choice changes ("Rapor Durumu", RSOR
// "A"); the total that sums the list on a double click; "F7- Yazdır" and "ESC-Çıkış" bound to the
// print and exit commands; the "print on the screen" flag of its prints. Each list lays its own
// widgets out and says what it reads and prints.
class ReportListWindow : public ZForm {
protected:
    // The list reads its settings from `settings` each time (listSettingsSource).
    ReportListWindow(TDM& dm, ListSettingsSource settings, QWidget* parent);

    // True when the office lists as soon as a choice changes; otherwise only the list's query
    // button does.
    bool listsAtOnce() const;
    // The preview letter its prints follow (ONIZ: "E" preview, "H" print directly).
    QString previewLetter() const;
    // The list's part of the settings as it stands now.
    ListSettings listSettings() const;
    // What the window does each time it is shown.
    virtual void whenShown() = 0;
    // Runs a handler of the window: a failure is shown by the kit's boundary (shell::runGuarded);
    // a list with a handler of its own says so here.
    virtual void runHandler(const std::function<void()>& work);
    // "F7- Yazdır" runs `print` (under `printRight` where the print names a right of its own),
    // "ESC-Çıkış" `exit`.
    void bindPrintAndExit(QAbstractButton* printButton, std::function<void()> print, QAbstractButton* exitButton,
                          std::function<void()> exit, std::optional<CommandRight> printRight = std::nullopt);
    // A double click on the total runs `sum` (the list's own handler around it, as its other
    // handlers have); after a list reading stopped by "Vazgeç" it sums nothing and says why in
    // the hint line (kReadStoppedReason): the rows were not read, and a total of them read now
    // would stand under an empty list.
    void sumOnDoubleClick(QWidget* total, std::function<void()> sum);
    // What became of the list's reading: `read` false after "Vazgeç", true once read to its end.
    // Called by the list after each reading of its rows (not of its total alone).
    void noteListReading(bool read) { listStopped_ = !read; }
    // The flag "a print is on the screen" for one print of the list (PrintingInProgress), and the
    // same flag of a print over a window that is itself over a list (NestedPrintingInProgress).
    PrintingFlag printing(PrintingFlag::After after);
    PrintingFlag nestedPrinting(PrintingFlag::After after);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TDM& dm_;

private:
    ListSettingsSource listSettings_;
    QWidget* total_ = nullptr;
    std::function<void()> sum_;
    bool listStopped_ = false;
};

} // namespace shell
