#pragma once

#include "debts/debt_notices.h"
#include "platform/db/held_snapshot.h"
#include "shell/report_list_window.h"

#include <QAbstractTableModel>
#include <QHideEvent>
#include <QList>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace debts {

// What the notice window ("BORÇ İHBAR DÖKÜMLERİ") and the letter window ("CEZA / TEBLİĞ DÖKÜMÜ")
// share: the list "MÜKELLEF BORÇ LİSTESİ" read a page at a time, the four number fields with their
// Enter keys, and how a handler's failure is shown. Each window keeps its own filters beyond
// these (the neighbourhood, the cut-off date), its options and its prints.

// What the notice and the letter windows read of the settings: the list's part, the notices'
// print-layout letter (BFORM), the values the late-payment charge is computed with, and the
// logged-in user's full name the letters carry.
struct HolderListSettings : shell::ListSettings {
    QString BFORM;
    shell::CalculationSettings calculation;
    QString LoggedInUserName;
};
// Read each time, as the list's part is (shell::ListSettingsSource); made where the windows are
// registered.
using HolderListSettingsSource = std::function<HolderListSettings()>;
HolderListSettingsSource holderListSettingsSource(shell::GlobalSettings& settings);

// The list's rows, a page at a time as the view scrolls down to them. Every page of a selection
// comes from the snapshot taken when it was made (db::HeldSnapshot), held until the next
// selection, a clear or the window's closing: a taxpayer renumbered or merged at another desk
// meanwhile is neither listed twice nor passed over, nor his debt counted twice, and shows as he
// is at the next selection.
class HolderListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The selection's pager, made on the connection of the snapshot it reads.
    using PagerMaker = std::function<std::unique_ptr<HolderListPager>(db::Connection& snapshot)>;

    // A new selection in a new snapshot of the database `desk` is connected to: its first page
    // (or, where the amount filter empties pages, the first one with a row), the rest as the view
    // asks for it. A failure leaves the list empty and is raised (db::DbError).
    void select(db::Connection& desk, const PagerMaker& makePager);
    // Nothing listed, nothing to read.
    void clear();
    // Ends the snapshot (the window closed): the rows read stay, the rest of the selection is
    // read no more until it is made anew; the list does not count as read to its end.
    void letGo() { snapshot_.release(); }
    const QList<NoticeListRow>& rows() const { return rows_; }
    bool complete() const { return !pager_ || pager_->atEnd(); }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && !complete() && snapshot_.connection() && !failed_;
    }
    void fetchMore(const QModelIndex& parent) override;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<NoticeListRow> rows_;
    // Declared before the pager, which reads on the snapshot's connection: the pager goes first.
    db::HeldSnapshot snapshot_;
    std::unique_ptr<HolderListPager> pager_;
    bool failed_ = false;   // a page failed: the view asks for no more until the next selection
};

// "Borç Tutarı 2", "Borç Tutarı 1", " İlk Mükellef No", " Son Mükellef No".
struct HolderRangeFields {
    QLineEdit* upperAmount = nullptr;
    QLineEdit* lowerAmount = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;

    bool holds(const QObject* object) const;
};

// A number field: "0", digits only (every other key is dropped, so amounts are whole liras),
// its keys watched by `filter`.
QLineEdit* holderNumberField(QWidget* parent, QObject* filter);

// The list "MÜKELLEF BORÇ LİSTESİ" of the two windows, stretching under their filters: the view
// over `model`, whole rows one at a time, the name column wide.
QTableView* addHolderList(QWidget* window, QVBoxLayout* layout, HolderListModel* model);

// A whole-lira amount field: digits and the thousands dot.
QLineEdit* holderAmountField(QWidget* parent, QObject* filter);
// An amount field's value, read as every typed amount is (readTypedAmount, whole lira): an
// emptied field keeps the amount in force, and so does one that holds no amount, saying why.
Money holderAmount(const QLineEdit* field, const Money& previous);

QString holderFieldText(const QLineEdit* field);
// The fields' values into the selection (a NoticeSelection or a LetterSelection).
template <class Selection>
void takeHolderNumbers(const HolderRangeFields& f, Selection& s)
{
    s.lowerAmount = holderAmount(f.lowerAmount, s.lowerAmount);
    s.upperAmount = holderAmount(f.upperAmount, s.upperAmount);
    s.firstMUKNO = numberFieldValue(holderFieldText(f.first), s.firstMUKNO);
    s.lastMUKNO = numberFieldValue(holderFieldText(f.last), s.lastMUKNO);
}

// Leaving a field (focus or Enter) takes the numbers and selects again.
void selectOnLeavingFields(const HolderRangeFields& f, QObject* context, const std::function<void()>& takeAndSelect);

// A key on a watched object: Enter takes the numbers; on an upper bound it runs the selection
// when the lower one is set, else goes to it; on a lower bound it goes on to the upper one. True
// when the key was one of the fields' Enter (taken).
bool holderFieldKey(const HolderRangeFields& f, QObject* watched, QEvent* event, const std::function<void()>& take,
                    const std::function<void()>& select);

// Runs a handler of the two windows: a database refusal is shown in Turkish, a report that could
// not be written and any other failure as an unexpected error; a scripted question left
// unanswered goes on to the test that forgot it.
void runHolderWork(const std::function<void()>& work);

// The body of the two windows: the four number fields (made by each window where its layout puts
// them), the list, the selection of the window's kind (NoticeSelection, LetterSelection), the
// activation when shown, the Enter keys of the fields and the failure handler. Each window says
// how it activates and selects.
template <class Selection>
class HolderListForm : public shell::ReportListWindow {
public:
    QLineEdit* EDBORC2 = nullptr;   // "Borç Tutarı 2" (upper amount)
    QLineEdit* EDBORC1 = nullptr;   // "Borç Tutarı 1" (lower amount)
    QLineEdit* EDILK = nullptr;     // " İlk Mükellef No"
    QLineEdit* EDSON = nullptr;     // " Son Mükellef No"

    const QList<NoticeListRow>& rows() const { return model_->rows(); }
    int selectionCount() const { return selections_; }

    virtual void FormActivate() = 0;
    virtual void SORGULA() = 0;

protected:
    HolderListForm(shell::TDM& dm, HolderListSettingsSource settings, QWidget* parent)
        : ReportListWindow(dm, [settings] { return shell::ListSettings(settings()); }, parent),
          settings_(std::move(settings))
    {
    }

    // The settings the window reads, as they stand now.
    HolderListSettings settings() const { return settings_(); }

    void whenShown() override { FormActivate(); }
    // A closed window lets the snapshot of its list go; it selects anew when shown again.
    void hideEvent(QHideEvent* event) override
    {
        ReportListWindow::hideEvent(event);
        if (!event->spontaneous() && model_) model_->letGo();
    }
    void runHandler(const std::function<void()>& work) override { runHolderWork(work); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (holderFieldKey(fields(), watched, event, [this] { guarded([this] { takeNumbers(); }); },
                           [this] { guarded([this] { SORGULA(); }); }))
            return true;
        return ReportListWindow::eventFilter(watched, event);
    }

    void guarded(const std::function<void()>& work) { runHolderWork(work); }
    HolderRangeFields fields() const { return {EDBORC2, EDBORC1, EDILK, EDSON}; }
    void takeNumbers() { takeHolderNumbers(fields(), selection_); }
    // Leaving a number field takes the numbers and selects again.
    void selectOnLeavingFields()
    {
        debts::selectOnLeavingFields(fields(), this, [this] { guarded([this] { takeNumbers(); SORGULA(); }); });
    }

    HolderListModel* model_ = nullptr;
    Selection selection_;
    int selections_ = 0;

private:
    HolderListSettingsSource settings_;
};

} // namespace debts
