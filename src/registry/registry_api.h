#pragma once

#include "registry/person.h"

#include <QString>
#include <functional>
#include <optional>

namespace shell {
class ZForm;
} // namespace shell

namespace registry {

// How the windows of persons and taxpayers are opened with their inputs and what they give back.
// Each function shows its window modally and returns once it is closed; nothing when the window
// was left (or is not registered). The searches are in pick.h.

// Whether an editor opens empty for a new record or on a stored one.
enum class OpenMode { New, Change };

// "SİCİL BİLGİLERİ": a new person, its national number filled in (may be empty), or the stored
// person of the registry number.
struct PersonEdit {
    OpenMode mode = OpenMode::New;
    qint64 registryNo = 0;   // Change
    QString nationalNo;      // New
};
// The registry number saved.
std::optional<qint64> openPersonEditor(const PersonEdit& edit);

// "MÜKELLEF BİLGİLERİ": a new taxpayer whose person the editor asks for first, the stored
// taxpayer of the number, or a new taxpayer of a given person.
enum class TaxpayerEditMode { New, Change, NewOfPerson };
struct TaxpayerEdit {
    TaxpayerEditMode mode = TaxpayerEditMode::New;
    qint64 taxpayerNo = 0;   // Change
    qint64 registryNo = 0;   // NewOfPerson
};
// The taxpayer number saved.
std::optional<qint64> openTaxpayerEditor(const TaxpayerEdit& edit);
// Whether the taxpayer editor can be shown (its window is registered); a command that leads to
// it does nothing when it cannot.
bool taxpayerEditorAvailable();

// "MESLEK EKLEME", given the professions the person editor holds unsaved: the new profession.
std::optional<NewProfession> openProfessionDialog(const QList<NewProfession>& alreadyAdded);

// The renumberings of one taxpayer or person; each gives the number it ends on when the change
// was made.
struct TaxpayerNoChange {
    qint64 taxpayerNo = 0;   // MUKNO
    qint64 registryNo = 0;   // its TEKSICNO as the caller's list shows it
};
// "MÜKELLEF NUMARASI DEĞİŞTİRME": the taxpayer's new number.
std::optional<qint64> openTaxpayerNoChange(const TaxpayerNoChange& change);
// "MÜKELLEF BİRLEŞTİRME" of the taxpayer: the taxpayer it was merged into.
std::optional<qint64> openTaxpayerMerge(qint64 taxpayerNo);
// "SİCİL NUMARASI DEĞİŞTİRME" of the taxpayer: the person it moved to.
std::optional<qint64> openPersonMove(qint64 taxpayerNo);
// The registry-number change of the person: its new number.
std::optional<qint64> openRegistryNoChange(qint64 registryNo);

// "MÜKELLEF SEÇ" of the taxpayer number: the person of the accrual voucher chosen.
std::optional<qint64> openVoucherPersonChoice(qint64 taxpayerNo);

// How these functions show their window: exec() unless a runner is set (tests drive the window
// through it; an empty function restores exec()).
void setWindowRunner(std::function<void(shell::ZForm&)> runner);

} // namespace registry
