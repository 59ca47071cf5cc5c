#include "definitions/tfrmhestan.h"

#include "platform/progress/progress_window.h"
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
    connect(UsageBox, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(KodDegis, &QAction::triggered, this, [this] {
        if (KodDegis->isEnabled() && mayOpen()) shell::runGuarded([this] { renumber(); });
    });

    openAccountEditor = [](OpenMode mode, const QString& code) { editAccount({mode, code}); };
    askNewCode = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString code = QInputDialog::getText(this, QStringLiteral("Hesap Kodu Değiş"),
                                                   QStringLiteral("Yeni Hesap Kodunu Giriniz:"), QLineEdit::Normal,
                                                   QString(), &ok);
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
    if (!accounts_.isEmpty()) AccountGrid->setCurrentCell(accounts_.size() - 1, 0);
    HAKVER();
}

void TFRMHESTAN::HAKVER()
{
    shell::applyRights(settings_, kAccountsRight,
                       {{BtnYeni, shell::Right::Add}, {BtnDegis, shell::Right::Change}, {BtnSil, shell::Right::Delete}});
    KodDegis->setEnabled(shell::isAllowed(settings_, kAccountsRight, shell::Right::Change));
}

void TFRMHESTAN::SORGULA()
{
    const QString keep = currentCode();
    accounts_ = listAccounts(dm_.main(), UsageBox->isChecked());
    AccountGrid->setRowCount(accounts_.size());
    for (int r = 0; r < accounts_.size(); ++r) {
        const AccountListRow& a = accounts_[r];
        const QStringList cells = {a.YHKOD, a.YHADI, a.HKOD, a.ACIK, a.KDV, a.GEC, a.KDVOR, a.usage};
        for (int c = 0; c < cells.size(); ++c) AccountGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    selectAccount(keep);
}

void TFRMHESTAN::selectAccount(const QString& code)
{
    for (int r = 0; r < accounts_.size(); ++r)
        if (accounts_[r].YHKOD == code) AccountGrid->setCurrentCell(r, 0);
}

QString TFRMHESTAN::currentCode() const
{
    const int row = AccountGrid->currentRow();
    return row >= 0 && row < accounts_.size() ? accounts_[row].YHKOD : QString();
}

void TFRMHESTAN::newAccount()
{
    if (openAccountEditor) openAccountEditor(OpenMode::New, QString());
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
    const AccountDelete guard = accountDeleteGuard(dm_.main(), code);
    if (guard != AccountDelete::Deleted) {
        shell::showWarning(accountDeleteMessage(guard));
        return;
    }
    if (!shell::askYesNo(kDeleteAccountQuestion)) return;
    QString reason;
    const AccountDelete result = deleteAccount(dm_.main(), code, &reason);
    if (result != AccountDelete::Deleted) {
        shell::showWarning(accountDeleteMessage(result, reason));
        return;
    }
    SORGULA();
}

void TFRMHESTAN::renumber()
{
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (const Renumber check = renumberCheck(dm_.main(), code); check != Renumber::Done) {
        shell::showWarning(renumberMessage(check));
        return;
    }
    const std::optional<QString> typed = askNewCode ? askNewCode() : std::nullopt;
    if (!typed) return;
    const QString newCode = typed->trimmed();
    if (newCode.size() != 2) {
        shell::showWarning(renumberMessage(Renumber::BadLength));
        return;
    }
    if (!shell::askYesNo(kRenumberQuestion)) return;
    // Every line of the account takes the new code: long on a city's books, so with the
    // progress window; a stop changes nothing.
    progress::ProgressWindow progress(QStringLiteral("Hesap kodu değiştiriliyor..."), this);
    QString reason;
    const Renumber result = renumberAccount(dm_.main(), code, newCode, {}, progress.report(), &reason);
    if (result != Renumber::Done) {
        shell::showWarning(reason.isEmpty() ? renumberMessage(result) : renumberMessage(result) + '\n' + reason);
        return;
    }
    SORGULA();
    selectAccount(newCode);
}

} // namespace definitions
