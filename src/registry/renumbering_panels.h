#pragma once

#include "registry/renumbering.h"
#include "registry/taxpayer.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

namespace db {
class Connection;
}

namespace shell {
class ZForm;
}

namespace registry {

// The body shared by the renumbering windows (the registry-number change TFRMSCDEGIS, the merge
// TFRMMUKBIR and the taxpayer-number change TFRMMNDEGIS): their panels, the source taxpayer they
// show and the one save routine. Each window says what differs in a `RenumberingSave`.

// One caption and the window member that receives the panel label shown beside it.
using PanelRow = std::pair<QString, QLabel**>;

// A titled box of read-only panel labels, one per row, each at least `minimumWidth` wide.
QGroupBox* panelBox(QWidget* parent, const QString& title, int minimumWidth, std::initializer_list<PanelRow> rows);

// The box of the chosen person or taxpayer: its number row carries the search button ("...")
// beside the number label, then the other rows.
QGroupBox* chosenBox(QWidget* parent, const QString& title, int minimumWidth, PanelRow numberRow, QToolButton** search,
                     std::initializer_list<PanelRow> rows);

// The merge's and the registry-number change's two boxes: the source taxpayer (number, name,
// father's name, registry number, profession, sex as stored) and the chosen one beside it (its
// number with the search button, name, kind, sex, father's name, activity).
QGroupBox* sourcePersonBox(QWidget* parent, const QString& title, QLabel** mukNo, QLabel** adSoyad, QLabel** baba,
                           QLabel** sicilNo, QLabel** meslek, QLabel** cins);
QGroupBox* chosenPersonBox(QWidget* parent, const QString& title, const QString& numberCaption,
                           const QString& activityCaption, QLabel** number, QToolButton** search, QLabel** adSoyad,
                           QLabel** tur, QLabel** cins, QLabel** baba, QLabel** faaliyet);

// The taxpayer a window was opened for: its record, its person and the person's panel (empty
// when either is missing).
struct RenumberSource {
    std::optional<TaxpayerRecord> record;
    qint64 person = 0;
    PersonPanel panel;
};
RenumberSource readRenumberSource(db::Connection& connection, qint64 taxpayerNo);

// Fills the four rows every source box starts with: number, name, father's name, registry number.
void showRenumberSource(const RenumberSource& source, QLabel* mukNo, QLabel* adSoyad, QLabel* baba, QLabel* sicilNo);

// The rows of a chosen box after its number: name, kind, sex, father's name, activity.
struct ChosenLabels {
    QLabel* adSoyad = nullptr;
    QLabel* tur = nullptr;
    QLabel* cins = nullptr;
    QLabel* baba = nullptr;
    QLabel* faaliyet = nullptr;
};
// Shows a chosen person under `number` (empty when nothing was found).
void showChosenPerson(const std::optional<PersonPanel>& person, const QString& number, QLabel* numberLabel,
                      const ChosenLabels& labels);

// What one renumbering window says of its save.
struct RenumberingSave {
    Renumbering kind;
    QString question;      // asked before anything changes
    QString failedMessage; // the unit failed at the database
    QString doneMessage;
    // The window stays open for another number when the chosen one was taken meanwhile.
    bool retryWhenNumberTaken = false;
};

enum class RenumberOutcome {
    Refused,  // the choice was refused before the question; the window stays open
    Declined, // the question was answered no
    Retry,    // the number was taken meanwhile; the window stays open
    Failed,   // refused or failed while changing; the window was closed as left
    Made,     // made; the window was closed as accepted
};

// The save of every renumbering window: checks the choice `from` -> `to`, asks, runs `change`
// (one unit of work, its refusal as a problem), says the outcome and closes the window. `made`
// runs after a change was made, before the message that says so.
RenumberOutcome saveRenumbering(shell::ZForm& window, const RenumberingSave& step, qint64 from, qint64 to,
                                const std::function<RenumberProblem()>& change,
                                const std::function<void()>& made = {});

} // namespace registry
