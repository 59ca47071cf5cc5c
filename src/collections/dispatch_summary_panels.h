#pragma once

#include "collections/collection_dispatch.h"
#include "shell/background_read_window.h"
#include "shell/zform.h"

#include <QDate>
#include <QList>

#include <functional>
#include <optional>

class QStandardItem;

namespace report {
struct PageModel;
} // namespace report

namespace collections {

// The common body of the two collection summaries ("TAHSİLAT İCMALİ" of the dispatch list,
// "AYRINTILI TAHSİLAT İCMALİ" of the detailed list): the filter captions, the grid of accounts
// with its column totals, the print, the transfer button with its rights and the hand-over to the
// transfer screen. Each variant lays out its own widgets and reads its own rows.
class DispatchSummaryForm : public shell::ZForm {
public:
    QLabel* STTUR = nullptr;
    QLabel* STAC1 = nullptr;
    QLabel* STVER1 = nullptr;
    QLabel* STAC2 = nullptr;
    QLabel* STVER2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* STTAK = nullptr;         // " Taksit Toplamı"
    QLabel* STGECTOP = nullptr;
    QLabel* STYILTOP = nullptr;
    QLabel* STKDV = nullptr;
    QLabel* STGEC = nullptr;
    QLabel* STTHSTOP = nullptr;
    QPushButton* BitBtn3 = nullptr;  // "F7- Yazdır"
    QPushButton* BitBtn2 = nullptr;  // "Muhasebeye Aktar"
    QPushButton* BitBtn1 = nullptr;  // "ESC-Çıkış"

    virtual void activate() = 0;
    virtual void print() = 0;
    // "Muhasebeye Aktar".
    virtual void transfer() = 0;
    void HAKVER();

protected:
    DispatchSummaryForm(const char* name, const QString& title, int width, int height, shell::TDM& dm,
                        shell::GlobalSettings& settings, std::function<QDate()> today, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    // "F7- Yazdır", "ESC-Çıkış" and "Muhasebeye Aktar" on the buttons made by the variant.
    void bindSummaryCommands();
    // The filter captions of the selection summed.
    void showHeader(const DispatchHeader& header);
    // One account row: the variant's leading cells, then the five amounts at the right.
    void appendSummaryRow(QList<QStandardItem*> leading, const SummaryRow& row);
    // Shows or prints the summary; back from its own preview it keeps what it shows.
    void showPrint(const report::PageModel& pages);
    // Opens the transfer screen with the summary; false when the transfer screen is not there.
    bool handOver(const CollectionDispatch& dispatch, const QString& STKUL);
    // Reads the summary aside, as every long read (progress, "Vazgeç", the window answering), and
    // shows it; false after a cancel, which leaves nothing to print or hand on: "F7- Yazdır" and
    // "Muhasebeye Aktar" say why they are closed until a reading completes.
    template <typename Summary>
    bool readSummaryAside(std::function<Summary(db::Connection&)> read, std::function<void(const Summary&)> show)
    {
        read_ = false;
        stopped_ = false;
        HAKVER();
        read_ = shell::readAside<Summary>(this, readingParams(), {std::move(read), std::move(show), {}, {BitBtn3}});
        stopped_ = !read_;
        HAKVER();
        return read_;
    }
    const db::ConnectionParams& readingParams() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    QStandardItemModel* model_ = nullptr;
    bool prepared_ = false;
    // The last reading of the summary completed: only then is there a summary to print or hand on.
    bool read_ = false;
    // The last reading was stopped by "Vazgeç" (a failure is said and leaves this false).
    bool stopped_ = false;
    // The dispatch list enables the transfer at each of its activations; the transfer disables it.
    bool transferEnabled_ = true;
};

} // namespace collections
