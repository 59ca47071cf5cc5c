/*
 * Shows the revenue accounts in a grid and carries out adding, changing, deleting and renumbering
 * them. SORGULA() loads accounts_ and writes one grid row per entry in the same order;
 * currentCode() depends on that match to turn the current row into a code. Changes go to an editor
 * dialog or to a background job, after which SORGULA() reads the list again. Deleting and
 * renumbering check first, ask the user, then look at the job's own result.
 */
#include "definitions/tfrmhestan.h"

#include "platform/db/connection.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace definitions {

TFRMHESTAN::TFRMHESTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMHESTAN");
    setWindowTitle(QStringLiteral("HESAP TANIMLARI"));
    setScreenRight(kAccountsRight);
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("HESAP LİSTESİ"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    AccountGrid = new QTableWidget(0, 8, this);
    AccountGrid->setHorizontalHeaderLabels({QStringLiteral("Y.H.Kodu"), QStringLiteral("Yardımcı Hesap Adı"),
                                            QStringLiteral("Muh.Kodu"), QStringLiteral("Muhasebe Hesap Adı"),
                                            QStringLiteral("Kdv"), QStringLiteral("G.B"), QStringLiteral("Kdv.Or"),
                                            QStringLiteral("Kull")});
    shell::setUpListGrid(AccountGrid);
    // Every title reads whole: the codes and marks fit what they show, the two names share the rest.
    for (int c = 0; c < AccountGrid->columnCount(); ++c)
        AccountGrid->horizontalHeader()->setSectionResizeMode(
            c, c == 1 || c == 3 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // With this policy Qt builds the right-click menu from the grid's own actions, so adding
    // KodDegis to the grid is enough.
    AccountGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    KodDegis = new QAction(QStringLiteral("Kod Değiş"), AccountGrid);
    AccountGrid->addAction(KodDegis);
    layout->addWidget(AccountGrid);
    UsageBox = new QCheckBox(QStringLiteral("Hesap Kullanım Durumu"), this);
    layout->addWidget(UsageBox);
    layout->addLayout(shell::buttonRow(this, {{&BtnYeni, QStringLiteral("F2-Yeni Hesap")},
                                              {&BtnDegis, QStringLiteral("F4-Değiş")},
                                              {&BtnSil, QStringLiteral("F10-Sil")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}));

    bindCommand(shell::Command::New, BtnYeni, [this] { newAccount(); }, {kAccountsRight, shell::Right::Add});
    bindCommand(shell::Command::Change, BtnDegis, [this] { changeAccount(); }, {kAccountsRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, BtnSil, [this] { deleteCurrent(); }, {kAccountsRight, shell::Right::Delete});
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    connect(AccountGrid, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    // clicked comes from the user, not from setChecked(), so setting the box in code does not
    // reload the list.
    connect(UsageBox, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(KodDegis, &QAction::triggered, this, [this] {
        // This action is not bound through bindCommand(), so it makes its own checks before
        // opening windows.
        if (KodDegis->isEnabled() && mayOpen()) shell::runGuarded([this] { renumber(); });
    });

    openAccountEditor = [](OpenMode mode, const QString& code) { editAccount({mode, code}); };
    askNewCode = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString code = QInputDialog::getText(this, QStringLiteral("Hesap Kodu Değiş"),
                                                   QStringLiteral("Yeni Hesap Kodunu Giriniz:"), QLineEdit::Normal,
                                                   QString(), &ok);
        // Giving up is an empty optional; an accepted empty text is still a value, and renumber()
        // refuses it for its length.
        if (!ok) return std::nullopt;
        return code;
    };
}

void TFRMHESTAN::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMHESTAN::activate()
{
    SORGULA();
    // Opening starts on the last row, whatever row SORGULA() kept.
    if (!accounts_.isEmpty()) AccountGrid->setCurrentCell(accounts_.size() - 1, 0);
    HAKVER();
}

void TFRMHESTAN::HAKVER()
{
    shell::applyRights(settings_, kAccountsRight,
                       {{BtnYeni, shell::Right::Add}, {BtnDegis, shell::Right::Change}, {BtnSil, shell::Right::Delete}});
    // An action is not a button, so it gets its right separately from the list above, the same one
    // as BtnDegis.
    KodDegis->setEnabled(shell::isAllowed(settings_, kAccountsRight, shell::Right::Change));
}

void TFRMHESTAN::SORGULA()
{
    // Taken before accounts_ is replaced: afterwards the grid's row number would be looked up in
    // the new list and could name another account.
    const QString keep = currentCode();
    accounts_ = listAccounts(dm_.main(), UsageBox->isChecked());
    AccountGrid->setRowCount(accounts_.size());
    for (int r = 0; r < accounts_.size(); ++r) {
        const AccountListRow& a = accounts_[r];
        // The order must follow the eight column titles set in the constructor.
        const QStringList cells = {a.YHKOD, a.YHADI, a.HKOD, a.ACIK, a.KDV, a.GEC, a.KDVOR, a.usage};
        for (int c = 0; c < cells.size(); ++c) AccountGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    selectAccount(keep);
}

// A code missing from the list leaves the current cell where it is.
void TFRMHESTAN::selectAccount(const QString& code)
{
    for (int r = 0; r < accounts_.size(); ++r)
        if (accounts_[r].YHKOD == code) AccountGrid->setCurrentCell(r, 0);
}

QString TFRMHESTAN::currentCode() const
{
    const int row = AccountGrid->currentRow();
    // The current row is -1 when no cell is current; an empty string then tells the callers to do
    // nothing.
    return row >= 0 && row < accounts_.size() ? accounts_[row].YHKOD : QString();
}

void TFRMHESTAN::newAccount()
{
    if (openAccountEditor) openAccountEditor(OpenMode::New, QString());
    // The editor hands back no result, so the list is read again after a cancel too.
    SORGULA();
    if (!accounts_.isEmpty()) AccountGrid->setCurrentCell(accounts_.size() - 1, 0);
}

void TFRMHESTAN::changeAccount()
{
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (openAccountEditor) openAccountEditor(OpenMode::Change, code);
    SORGULA();
    selectAccount(code);
}

void TFRMHESTAN::deleteCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // Here Deleted means that nothing stands in the way; no row has gone yet. The check spares the
    // user a question that would be refused, and deleteAccount() still gives its own answer, since
    // another desk may have used the code meanwhile.
    const AccountDelete guard = accountDeleteGuard(dm_.main(), code);
    if (guard != AccountDelete::Deleted) {
        shell::showWarning(accountDeleteMessage(guard));
        return;
    }
    if (!shell::askYesNo(kDeleteAccountQuestion)) return;
    // The delete reserves the account's tables of lines and waits up to the lock time-out for a
    // desk writing them: aside, so the window answers and "Vazgeç" stops it.
    using Deleted = std::pair<AccountDelete, QString>;
    bool pastStop = false;
    const std::optional<Deleted> result = shell::workAside<Deleted>(
        this, QStringLiteral("Hesap siliniyor..."), dm_.main().params(),
        [code](db::Connection& c, const progress::Report&) {
            // The reason is local to the job and travels back in the pair, so the job writes to no
            // string of the window while it runs.
            QString reason;
            const AccountDelete d = deleteAccount(c, code, &reason);
            return Deleted{d, reason};
        },
        &pastStop);
    // No result means the work was stopped; a result other than Deleted is a refusal with its
    // reason.
    if (!result) {
        shell::showWarning(kAccountDeleteStoppedMessage);
        return;
    }
    if (result->first != AccountDelete::Deleted) {
        shell::showWarning(accountDeleteMessage(result->first, result->second));
        return;
    }
    if (pastStop) shell::showInformation(kAccountChangeDonePastStopMessage);
    SORGULA();
}

void TFRMHESTAN::renumber()
{
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // As with the delete, Done from the check means only that renumbering may go on.
    if (const Renumber check = renumberCheck(dm_.main(), code); check != Renumber::Done) {
        shell::showWarning(renumberMessage(check));
        return;
    }
    // A missing askNewCode counts as giving up.
    const std::optional<QString> typed = askNewCode ? askNewCode() : std::nullopt;
    if (!typed) return;
    const QString newCode = typed->trimmed();
    // Measured after trimming: " 07 " counts as two and passes, "7" is refused.
    if (newCode.size() != 2) {
        shell::showWarning(renumberMessage(Renumber::BadLength));
        return;
    }
    if (!shell::askYesNo(kRenumberQuestion)) return;
    // Every line of the account takes the new code, long on a city's books, and the change first
    // waits up to the lock time-out for a desk writing lines: aside with the progress window; a
    // stop changes nothing.
    using Renumbered = std::pair<Renumber, QString>;
    bool pastStop = false;
    const std::optional<Renumbered> result = shell::workAside<Renumbered>(
        this, QStringLiteral("Hesap kodu değiştiriliyor..."), dm_.main().params(),
        [code, newCode](db::Connection& c, const progress::Report& report) {
            QString reason;
            const Renumber r = renumberAccount(c, code, newCode, {}, report, &reason);
            return Renumbered{r, reason};
        },
        &pastStop);
    if (!result) {
        shell::showWarning(kRenumberStoppedMessage);
        return;
    }
    if (result->first != Renumber::Done) {
        const QString& reason = result->second;
        shell::showWarning(reason.isEmpty() ? renumberMessage(result->first) : renumberMessage(result->first) + '\n' + reason);
        return;
    }
    if (pastStop) shell::showInformation(kAccountChangeDonePastStopMessage);
    SORGULA();
    // SORGULA() looks for the old code, which is gone now, so the row has to be chosen by the new
    // one.
    selectAccount(newCode);
}

} // namespace definitions
