/*
 * Runs the database checks of DatabaseCheck from one menu and shows their output. The order in
 * operations() drives the menu, and action() relies on it to find an item again. A triggered item
 * goes through runOperation, which refuses the run or locks the window, then perform, which builds
 * a DatabaseCheck whose hooks write into the log and move the progress bar. The flag busy_ keeps a
 * second run out while the progress hook lets the event loop turn. Printing takes whatever text
 * the log holds at that moment.
 */
#include "office/tfrmdkont.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/label_views.h"
#include "office/database_check.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "office/tqrdkont.h"
#include "shell/undm.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

// The constructor adds one action per entry in this order and action() uses the position in this
// list as an index into actions_, so both must read the same list. A new operation also needs its
// text in caption() and its case in perform().
QList<TFRMDKONT::Operation> TFRMDKONT::operations()
{
    return {Operation::Generators,       Operation::ShareRatios,       Operation::ComputedAreas,
            Operation::FormatAmounts,    Operation::AccrualTotals,     Operation::CollectionTotals,
            Operation::ScratchReset,     Operation::ConsistencyReport, Operation::OrphanRepair,
            Operation::ArchiveCollisions, Operation::PropertySequence, Operation::Rights,
            Operation::Indexes};
}

QString TFRMDKONT::caption(Operation operation)
{
    switch (operation) {
    case Operation::Generators: return QStringLiteral("Generatör Kontrolü");
    case Operation::ShareRatios: return QStringLiteral("Zerpa Hisse Oranları Kontrolü");
    case Operation::ComputedAreas: return QStringLiteral("Hesaplanan Alan Kontrolü");
    case Operation::FormatAmounts: return QStringLiteral("Kuruş alanlarının Formatlanması (#.##)");
    case Operation::AccrualTotals: return QStringLiteral("Thk Fişi Tutarlarını düzenle");
    case Operation::CollectionTotals: return QStringLiteral("Ths Fişi Tutarlarını Düzenle");
    case Operation::ScratchReset: return QStringLiteral("Geçici Tabloların Boşaltılması");
    case Operation::ConsistencyReport: return QStringLiteral("Hesap Fişleri Kontrolü");
    case Operation::OrphanRepair: return QStringLiteral("Eşleşmeyen Kayıtların Düzeltilmesi");
    case Operation::ArchiveCollisions: return QStringLiteral("Yapılandırma/Taksit Kontrolü");
    case Operation::PropertySequence: return QStringLiteral("Zerpa Sıra No Düzenle");
    case Operation::Rights: return QStringLiteral("Kullanıcı Haklarını Düzenle");
    case Operation::Indexes: return QStringLiteral("İndeks Kontrolü");
    }
    return {};
}

TFRMDKONT::TFRMDKONT(TDM& dm, GlobalSettings& globals, QWidget* parent)
    : ZForm(parent), dm_(dm), globals_(globals)
{
    setObjectName("TFRMDKONT");
    setWindowTitle(QStringLiteral("ZEMO Yazılım"));
    // The tools change the whole database: with logins on, only the administrator opens them.
    setAdministratorOnly(true);

    auto* layout = new QVBoxLayout(this);
    auto* warning = new ClickableLabel(QStringLiteral("Kontrol İşlemi Yapmadan Önce YEDEK Almayı Unutmayınız..."), this);
    warning->setObjectName("Label1");
    warning->setStyleSheet("color: #b00000; font-weight: bold;");
    warning->setCursor(Qt::PointingHandCursor);
    warning->clicked = [] { QDesktopServices::openUrl(QUrl(makerWebSite())); };
    Label1 = warning;
    layout->addWidget(Label1);

    auto* middle = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Until a check writes its log, the empty log says where the checks are.
    Memo1->setPlaceholderText(kChecksPlaceText);
    middle->addWidget(Memo1, 1);
    PBAR = new QProgressBar(this);
    PBAR->setObjectName("PBAR");
    PBAR->setOrientation(Qt::Vertical);
    PBAR->setRange(0, 100);
    PBAR->setValue(0);
    PBAR->setTextVisible(false);
    middle->addWidget(PBAR);
    layout->addLayout(middle, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    for (Operation op : operations()) {
        QAction* act = PopupMenu1->addAction(caption(op));
        connect(act, &QAction::triggered, this, [this, op] { runOperation(op); });
        actions_ << act;
    }
    connect(Memo1, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        // The text area is a scroll area, so the position comes in the coordinates of its viewport
        // and must be mapped from there.
        if (!busy_) PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at));
    });

    auto* buttons = new QHBoxLayout;
    BtnKontrol = new QPushButton(QStringLiteral("Kontroller"), this);
    BtnKontrol->setObjectName("BtnKontrol");
    BtnKontrol->setAutoDefault(false);
    // The button and the log's context menu share this one QMenu, so a change to an action shows
    // in both.
    BtnKontrol->setMenu(PopupMenu1);
    buttons->addWidget(BtnKontrol);
    BtnYazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    BtnYazdir->setObjectName("BtnYazdir");
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setObjectName("BtnCikis");
    buttons->addStretch();
    buttons->addWidget(BtnYazdir);
    buttons->addWidget(BtnCikis);
    layout->addLayout(buttons);

    bindCommand(Command::Print, BtnYazdir, [this] { print(); });
    bindCommand(Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    resize(760, 520);
}

QAction* TFRMDKONT::action(Operation operation) const
{
    // An operation missing from the list gives index -1, for which value() returns a null pointer
    // instead of failing.
    return actions_.value(int(operations().indexOf(operation)));
}

QString TFRMDKONT::logText() const
{
    return Memo1->toPlainText();
}

void TFRMDKONT::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Each showing starts with an empty log, which also brings the placeholder text back; a log
    // wanted on paper must be printed before that.
    Memo1->clear();
    PBAR->setValue(0);
}

void TFRMDKONT::appendLog(const QString& line)
{
    Memo1->appendPlainText(line);
}

void TFRMDKONT::showProgress(qint64 done, qint64 total)
{
    // Integer percent, cut downwards: 25 of 200 gives 2500 / 200 = 12. A total of zero or less
    // shows 0 instead of dividing by it, and a done count above the total stays at 100.
    PBAR->setValue(total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0);
    // The window keeps painting between batches; input waits until the operation is over, so
    // nothing starts a second operation or closes the window under a running one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TFRMDKONT::runOperation(Operation operation)
{
    // Must come before anything is changed: showProgress processes events in the middle of a run,
    // and a nested call that got past here would re-enable the buttons and clear busy_ under the
    // outer one.
    if (busy_) return false;
    // The right is asked again at each run, since a caller may reach this method without passing
    // through the menu.
    if (!mayOpen()) {
        showWarning(kNoRightMessage);
        return false;
    }
    busy_ = true;
    BtnKontrol->setEnabled(false);
    BtnYazdir->setEnabled(false);
    BtnCikis->setEnabled(false);
    PBAR->setValue(0);
    // The lines after this call undo the lock, so an error raised in perform() has to end inside
    // runGuarded. With no main connection it gets a null pointer.
    const bool ran = runGuarded([&] { perform(operation); }, dm_.hasMainConnection() ? &dm_.main() : nullptr);
    BtnKontrol->setEnabled(true);
    BtnYazdir->setEnabled(true);
    BtnCikis->setEnabled(true);
    busy_ = false;
    return ran;
}

void TFRMDKONT::perform(Operation operation)
{
    CheckHooks hooks;
    hooks.log = [this](const QString& line) { appendLog(line); };
    hooks.progress = [this](qint64 done, qint64 total) { showProgress(done, total); };
    // Built anew for each run, so a span set with setBatchSpan counts from the next operation on.
    DatabaseCheck check(dm_.main(), hooks);
    check.setBatchSpan(batchSpan_);
    switch (operation) {
    case Operation::Generators: check.resyncGenerators(); break;
    case Operation::ShareRatios: check.completeShareRatios(); break;
    case Operation::ComputedAreas: check.recomputeAreas(); break;
    case Operation::FormatAmounts: {
        check.formatLedgerAmounts();
        // Money received or sent is never rounded after the fact: the lines left so are listed.
        const QStringList left = check.unroundedLineRows();
        if (!left.isEmpty()) showWarningWithRows(unroundedLinesText(left.size()), kUnroundedLinesTitle, left);
        break;
    }
    case Operation::AccrualTotals: check.repairAccrualTotals(); break;
    case Operation::CollectionTotals: check.repairCollectionTotals(); break;
    case Operation::ScratchReset:
        // A false result is no error to runGuarded: the user gets a warning and perform() returns
        // normally.
        if (!check.resetScratchTables()) showWarning(kScratchInUseMessage);
        break;
    case Operation::ConsistencyReport:
        // The report is read on its own: it starts an empty log.
        Memo1->clear();
        check.consistencyReport();
        break;
    case Operation::OrphanRepair: check.repairOrphans(); break;
    case Operation::ArchiveCollisions: check.renumberArchiveCollisions(); break;
    case Operation::PropertySequence: check.renumberPropertySequence(); break;
    case Operation::Rights: check.completeRights(); break;
    case Operation::Indexes: check.checkIndexes(); break;
    }
}

void TFRMDKONT::print()
{
    report::HeaderInfo header;
    header.institution = globals_.ETANIM.KURUM;
    header.user = globals_.LoggedInUserName;
    // Empty or undecodable logo data gives a null image, not an error.
    header.logo = QImage::fromData(globals_.LOGO);
    // The function can be replaced from outside; an empty one gives a null date instead of a
    // failed call.
    header.printDate = today ? today() : QDate();
    const TQRDKONT layout(header);
    report::previewOrPrint(layout.render(logText()), globals_.ETANIM.ONIZ);
}

} // namespace shell
