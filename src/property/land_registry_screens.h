#pragma once

#include "property/land_registry_client.h"
#include "property/land_registry_scratch.h"
#include "shell/registration_types.h"

#include <QDialog>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace property {

// Registers the windows of the land-registry exchange by name: the import by national number
// TFRMTAKBIS, the query by parcel TFRMTAKBIS1, the neighbourhood mapping TFRMTBISTNM and the
// province and district picker TFRMTBISSEC.
void registerLandRegistryScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

// The person whose immovables TFRMTAKBIS imports, as the declaration work screen shows it.
struct LandRegistryPerson {
    QString nationalNo;    // STTCKNO "T.C.Kimlik No"
    QString name;          // STADSOY "Adı ve Soyadı"
    QString fatherName;    // STBABA "Baba Adı"
    QString birthPlace;    // STDYER "Doğum Yeri"
};

// Opens TFRMTAKBIS for the taxpayer MUKNO of the person and returns when it is closed; false
// when the window is not there.
bool openLandRegistryImport(const LandRegistryPerson& person, qint64 MUKNO);

// Opens TFRMTAKBIS1 and returns the taxpayer of the share owner picked there; nothing when the
// clerk left with "Çıkış".
std::optional<qint64> openParcelQuery();
// The same, also saying whether the window was there to open.
struct ParcelQueryClosed {
    bool opened = false;
    std::optional<qint64> picked;
};
ParcelQueryClosed queryParcel();

// Runs the client while a wait window with "İptal" is shown over `parent`; the wait window keeps
// the screens behind it from starting a second exchange meanwhile.
ExchangeResult runLandRegistryExchange(QWidget* parent, const ExchangeRequest& request);

// Stores a result file through `store` the way both screens do: the records are checked first;
// when some fail, the clerk reads them with their parcel and reason and chooses whether the others
// are stored; the store shows its progress over `parent` and can be cancelled. Whatever came of
// it is said in Turkish (an engine's text goes to the log only). Returns what the store did.
ScratchRead storeLandRegistryAnswer(QWidget* parent, const std::function<ScratchRead(const StoreOptions&)>& store);

// The faulty records of an answer and the question whether the others are stored, in one window
// that fits 1366×768 whatever their number: the question above, the records in a list that
// scrolls ("LISTE", one record a line with its parcel and reason), "Evet" and "Hayır" below and
// always in view, "Hayır" the default. A message box grew with the records (2,000 of them made
// it 28,000 px tall, its buttons out of reach).
std::unique_ptr<QDialog> faultyRecordsDialog(QWidget* parent, const QList<RecordFault>& faults, int good);
// How storeLandRegistryAnswer asks: the dialog above, shown modally; tests put in an answer of
// their own, and get the dialog back with an empty function.
using FaultyRecordsAsker = std::function<bool(const QList<RecordFault>& faults, int good)>;
void setFaultyRecordsAsker(FaultyRecordsAsker asker);

// The windows the land-registry screens open (each other, the registry's person and taxpayer
// editors) are shown modally through exec(); tests put in a runner that drives them without
// waiting, and get exec() back with an empty function.
using LandRegistryDialogRunner = std::function<void(shell::ZForm&)>;
void setLandRegistryDialogRunner(LandRegistryDialogRunner runner);
// Shows a window the way the land-registry screens do (the runner, or exec()). False when the
// user may not open it (the refusal is shown).
bool showLandRegistryDialog(shell::ZForm& window);

// The time the client is given before it is stopped; returns the previous time.
std::chrono::milliseconds setLandRegistryTimeout(std::chrono::milliseconds timeout);

// The wait window's texts.
inline const QString kLandRegistryWaitText = QStringLiteral("TAKBİS Sorgusu Yapılıyor, Lütfen Bekleyiniz...");
inline const QString kLandRegistryWaitCancel = QStringLiteral("İptal");

} // namespace property
