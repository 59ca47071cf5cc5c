/*
 * Opens the land-registry windows through the screen registry, runs an exchange behind a wait
 * window, and stores an answer with its progress, question and messages. The openers find their
 * window by the name it was registered under, so registration has to come first. Exchange and
 * storing are separate steps: the first hands its result back to the caller, the second works
 * through a callback the caller supplies. The dialog runner, the asker and the client's time limit
 * are process-wide settings held in function-local statics.
 */
#include "property/land_registry_screens.h"

#include "property/tfrmtakbis.h"
#include "property/tfrmtakbis1.h"
#include "property/tfrmtbissec.h"
#include "property/tfrmtbistnm.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QDebug>
#include <QProgressDialog>

#include <memory>

#include <utility>

namespace property {

namespace {

// Built on first use and empty until a runner is set; showLandRegistryDialog takes an empty
// function to mean exec().
LandRegistryDialogRunner& dialogRunner()
{
    static LandRegistryDialogRunner r;
    return r;
}

std::chrono::milliseconds& clientTimeout()
{
    static std::chrono::milliseconds t = kLandRegistryTimeout;
    return t;
}

} // namespace

// The factories keep `globals` and `dm` by reference, so both must live as long as the registry
// can still build these windows. The names must match those the openers below look up.
void registerLandRegistryScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTAKBIS", [&globals, &dm] { return new TFRMTAKBIS(dm, globals); });
    r.registerScreen("TFRMTAKBIS1", [&globals, &dm] { return new TFRMTAKBIS1(dm, globals); });
    r.registerScreen("TFRMTBISTNM", [&globals, &dm] { return new TFRMTBISTNM(dm, globals); });
    r.registerScreen("TFRMTBISSEC", [&globals] { return new TFRMTBISSEC(globals); });
}

void setLandRegistryDialogRunner(LandRegistryDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

// The right is checked before the runner is consulted, so a replaced runner is never handed a
// window the user may not open. True says the window was shown, not what was chosen in it.
bool showLandRegistryDialog(shell::ZForm& window)
{
    if (!window.mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return false;
    }
    if (dialogRunner()) dialogRunner()(window);
    else window.exec();
    return true;
}

std::chrono::milliseconds setLandRegistryTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(clientTimeout(), timeout);
}

// The person is set before showing because exec() returns only once the window is closed. The
// result says the window was found: it is true even when the user was refused for want of the
// right.
bool openLandRegistryImport(const LandRegistryPerson& person, qint64 MUKNO)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMTAKBIS>(QStringLiteral("TFRMTAKBIS"));
    if (!window) return false;
    window->setPerson(person, MUKNO);
    showLandRegistryDialog(*window);
    return true;
}

std::optional<qint64> openParcelQuery()
{
    return queryParcel().picked;
}

ParcelQueryClosed queryParcel()
{
    ParcelQueryClosed closed;
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMTAKBIS1>(QStringLiteral("TFRMTAKBIS1"));
    if (!window) return closed;
    // Set before the right is checked: a refused user gives opened = true with an empty picked,
    // and opened stays false only when the registry has no such window.
    closed.opened = true;
    if (!showLandRegistryDialog(*window)) return closed;
    closed.picked = window->pickedTaxpayer();
    return closed;
}

ExchangeResult runLandRegistryExchange(QWidget* parent, const ExchangeRequest& request)
{
    LandRegistryClient client(request, clientTimeout());
    // The wait keeps the event loop running: the wait window blocks the screen behind it, so
    // nothing there changes or starts a second exchange meanwhile, and its "İptal" stops the
    // client. It is gone before the answer is shown.
    QProgressDialog wait(kLandRegistryWaitText, kLandRegistryWaitCancel, 0, 0, parent);
    wait.setObjectName(QStringLiteral("TAKBISBekle"));
    wait.setWindowTitle(QStringLiteral("TAKBİS Entegrasyonu"));
    // Window modality blocks only the parent's windows; without a parent there is nothing to
    // attach to, so the whole application is blocked.
    wait.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    wait.setAutoClose(false);
    wait.setAutoReset(false);
    // QProgressDialog starts a timer in its constructor that would show it by itself after the
    // minimum duration. reset() stops that timer, so the window appears only when the client
    // reports that it has started.
    wait.reset();
    // `client` is declared before `wait` and so is destroyed after it, which keeps this reference
    // valid for as long as the connection exists.
    QObject::connect(&wait, &QProgressDialog::canceled, &wait, [&client] { client.cancel(); });
    client.onStarted = [&wait] { wait.show(); };
    ExchangeResult result = client.run();
    wait.hide();
    return result;
}

namespace {

FaultyRecordsAsker& faultyRecordsAsker()
{
    static FaultyRecordsAsker asker;
    return asker;
}

// True means store the good records. Closing the dialog with Esc or its frame rejects it and so
// counts as "Hayır".
bool askAboutFaultyRecords(QWidget* parent, const QList<RecordFault>& faults, int good)
{
    if (faultyRecordsAsker()) return faultyRecordsAsker()(faults, good);
    const std::unique_ptr<QDialog> dialog = faultyRecordsDialog(parent, faults, good);
    return dialog->exec() == QDialog::Accepted;
}

} // namespace

void setFaultyRecordsAsker(FaultyRecordsAsker asker)
{
    faultyRecordsAsker() = std::move(asker);
}

// The caller owns the dialog; the layout and widgets are its children and go with it. The texts
// are built once here, so later changes to `faults` do not show.
std::unique_ptr<QDialog> faultyRecordsDialog(QWidget* parent, const QList<RecordFault>& faults, int good)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("FaultyRecords"));
    dialog->setWindowTitle(QStringLiteral("TAKBİS Entegrasyonu"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* head = new QLabel(faultyRecordsHead(int(faults.size())), dialog.get());
    layout->addWidget(head);
    auto* list = new QListWidget(dialog.get());
    list->setObjectName(QStringLiteral("LISTE"));
    list->addItems(recordFaultsText(faults).split(QLatin1Char('\n')));
    layout->addWidget(list, 1);
    auto* question = new QLabel(faultyRecordsAsk(good), dialog.get());
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* buttons = new QDialogButtonBox(dialog.get());
    QPushButton* yes = buttons->addButton(QStringLiteral("Evet"), QDialogButtonBox::YesRole);
    QPushButton* no = buttons->addButton(QStringLiteral("Hayır"), QDialogButtonBox::NoRole);
    yes->setObjectName(QStringLiteral("Evet"));
    no->setObjectName(QStringLiteral("Hayır"));
    // Push buttons in a dialog become the default when they take focus. Switching that off for
    // "Evet" leaves Enter with "Hayır" even after tabbing to "Evet".
    yes->setAutoDefault(false);
    no->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    layout->addWidget(buttons);
    // The list scrolls; the window stays within the smallest screen the office has.
    dialog->resize(760, 480);
    dialog->setMaximumSize(1366, 728);
    no->setFocus();
    return dialog;
}

// Runs `store` once, or twice when the first run comes back Faulty and the clerk accepts the rest.
// If the clerk declines, the Faulty result of the first run is returned, so callers must not take
// every return as stored.
ScratchRead storeLandRegistryAnswer(QWidget* parent, const std::function<ScratchRead(const StoreOptions&)>& store)
{
    std::unique_ptr<QProgressDialog> dialog;
    StoreOptions options;
    // Called by the store as it works; returning false tells it that the clerk cancelled. The
    // window is made at the first call, because only then is the total known, and a store that
    // reports no progress shows none.
    options.progress = [&](int done, int total) {
        if (!dialog) {
            dialog = std::make_unique<QProgressDialog>(QStringLiteral("Tapu kayıtları kaydediliyor..."),
                                                       QStringLiteral("İptal"), 0, total, parent);
            dialog->setWindowTitle(QStringLiteral("TAKBİS Entegrasyonu"));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(300);
        }
        dialog->setValue(done);
        // Lets a click on "İptal" be handled while the store is still busy on this thread; without
        // it wasCanceled() could miss the click.
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
    ScratchRead read = store(options);
    if (read.outcome == ScratchRead::Outcome::Faulty) {
        // The count offered is the records less the faults: 10 records with 3 faults ask about
        // storing 7.
        if (!askAboutFaultyRecords(parent, read.faults, read.records - static_cast<int>(read.faults.size()))) {
            shell::showInformation(QStringLiteral("Hiçbir tapu kaydı kaydedilmedi."));
            return read;
        }
        // The same options go in again, so the second run keeps the progress callback and differs
        // only in how it treats faulty records.
        options.faulty = FaultyRecords::StoreTheGood;
        read = store(options);
    }
    // The progress window goes before any message is shown, so it cannot stand in front of it.
    dialog.reset();
    switch (read.outcome) {
    case ScratchRead::Outcome::Cancelled: shell::showInformation(scratchReadMessage(read)); break;
    case ScratchRead::Outcome::Failed:
        qWarning().noquote() << QStringLiteral("land-registry store failed: ") + read.errorText;
        shell::showWarning(scratchReadMessage(read));
        break;
    case ScratchRead::Outcome::Mismatch:
    case ScratchRead::Outcome::Unreadable:
    case ScratchRead::Outcome::Stopped: shell::showWarning(scratchReadMessage(read)); break;
    // Stored shows nothing here; a caller that wants to confirm success does so from the returned
    // value.
    case ScratchRead::Outcome::Faulty:
    case ScratchRead::Outcome::Stored: break;
    }
    return read;
}

} // namespace property
