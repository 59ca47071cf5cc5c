/*
 * Builds and fills the read-only window of one collection voucher, and holds the functions by
 * which other screens open it or the collection screen. The caller sets the voucher key with
 * open(); the show event then runs FormActivate(), which reads the person, reads the voucher with
 * its lines into detail_, and last copies the totals to the labels. The free functions fetch their
 * screen from the ScreenRegistry, give it its key and run it as a dialog. openForChange() picks
 * between them by the route changeRoute() gives.
 */
#include "collections/tfrmthsdet.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/tfrmtahsil.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collections {

namespace {

// Puts a caption in column 0 and an empty sunken label in column 1 of the row, and returns that
// label so the constructor can keep it; later fills just set its text. Both labels are children of
// box, which deletes them.
QLabel* panelRow(QGroupBox* box, QGridLayout* grid, int row, const QString& caption)
{
    grid->addWidget(new QLabel(caption, box), row, 0);
    auto* value = new QLabel(box);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    grid->addWidget(value, row, 1);
    return value;
}

// The cell holds the amount as display text, not as a number. The item has no owner until
// setItem() hands it to the table.
QTableWidgetItem* amount(const Money& m)
{
    auto* item = new QTableWidgetItem(m.toDisplay());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TFRMTHSDET::TFRMTHSDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHSDET"));
    setWindowTitle(QStringLiteral("TAHSİLAT FİŞ DETAYI"));
    // With CustomizeWindowHint Qt gives only the decorations named here, a title bar without a
    // close button, so leaving goes through the Exit command bound to BitBtn1 below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Reached only from the collection lists: it opens with their view right.
    setScreenRight(shell::right_code::kCollections);
    resize(820, 560);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* personBox = new QGroupBox(QStringLiteral(" MÜKELLEF BİLGİLERİ"), this);
    auto* pg = new QGridLayout(personBox);
    LMUKNO = panelRow(personBox, pg, 0, QStringLiteral(" Mükellef No"));
    LTCKNO = panelRow(personBox, pg, 1, QStringLiteral(" T.C.K No"));
    LADSOY = panelRow(personBox, pg, 2, QStringLiteral(" Adı ve Soyadı"));
    LBABA = panelRow(personBox, pg, 3, QStringLiteral(" Baba Adı"));
    LMESLEK = panelRow(personBox, pg, 4, QStringLiteral(" Mesleği"));
    LCINS = panelRow(personBox, pg, 5, QStringLiteral(" Cinsiyeti"));
    top->addWidget(personBox, 1);
    auto* voucherBox = new QGroupBox(QStringLiteral(" TAHSİLAT FİŞ BİLGİLERİ"), this);
    auto* vg = new QGridLayout(voucherBox);
    LFISNO = panelRow(voucherBox, vg, 0, QStringLiteral(" Fiş Numarası"));
    LTARIH = panelRow(voucherBox, vg, 1, QStringLiteral(" Fiş Tarihi"));
    LACIK = panelRow(voucherBox, vg, 2, QStringLiteral(" Açıklama"));
    LDUZ = panelRow(voucherBox, vg, 3, QStringLiteral(" Düzenleyen"));
    LMAKNO = panelRow(voucherBox, vg, 4, QStringLiteral(" Makbuz No"));
    LODTUR = panelRow(voucherBox, vg, 5, QStringLiteral(" Ödeme Türü"));
    top->addWidget(voucherBox, 1);
    root->addLayout(top);

    root->addWidget(new QLabel(QStringLiteral("HAREKET LİSTESİ"), this));
    // The eight columns are filled by number in SORGULA(), so a change of their order or count
    // must be made there too.
    DBGrid1 = new QTableWidget(0, 8, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Har. No"), QStringLiteral("Dönem"), QStringLiteral("Vade"),
                                        QStringLiteral("Hesap Adı"), QStringLiteral("Tutar"), QStringLiteral("K.D.V"),
                                        QStringLiteral("Gec.Tut"), QStringLiteral("Toplam")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    root->addWidget(DBGrid1, 1);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral(" Genel Toplamı"), this));
    STTUTAR = new QLabel(this);
    STKDV = new QLabel(this);
    STGEC = new QLabel(this);
    STTOPLAM = new QLabel(this);
    for (QLabel* l : {STTUTAR, STKDV, STGEC, STTOPLAM}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        totals->addWidget(l, 1);
    }
    root->addLayout(totals);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    // Qt makes buttons in a dialog auto-default, so Enter could press this one and close the
    // window.
    BitBtn1->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    root->addLayout(buttons);

    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });
}

void TFRMTHSDET::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. The voucher is then already on the screen and is not read again.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHSDET::FormActivate()
{
    // ALTTOPLAM() reads nothing itself but shows what SORGULA() left in detail_; run earlier, it
    // would show the totals of the voucher opened before.
    SICOKUYAZ();
    SORGULA();
    ALTTOPLAM();
}

void TFRMTHSDET::SICOKUYAZ()
{
    person_ = readPersonPanel(dm_.main(), voucher_.MUKNO);
    // With MUKNO 12 and TEKSICNO 345 the label reads "12   345". A person not found leaves it
    // empty instead of showing zeros.
    LMUKNO->setText(person_.found ? QStringLiteral("%1   %2").arg(person_.MUKNO).arg(person_.TEKSICNO) : QString());
    LTCKNO->setText(person_.TCKNO);
    LADSOY->setText(person_.found ? person_.BILGI() : QString());
    LBABA->setText(person_.BABA);
    LMESLEK->setText(person_.MESLEK);
    LCINS->setText(person_.CINS);
}

void TFRMTHSDET::SORGULA()
{
    // Replaces detail_ whole, so the header, the lines and the totals shown later come from one
    // read. The key's THKFISNO carries the collection voucher's number here.
    detail_ = readVoucherDetail(dm_.main(), voucher_.TEKSICNO, voucher_.MUKNO, voucher_.THKFISNO);
    const VoucherDetailHeader& h = detail_.header;
    LFISNO->setText(h.found ? QString::number(h.THSFISNO) : QString());
    LTARIH->setText(h.TARIH.isValid() ? h.TARIH.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    LACIK->setText(h.ACIK);
    LDUZ->setText(h.DUZ);
    LMAKNO->setText(h.found ? QString::number(h.MAKNO) : QString());
    LODTUR->setText(detailPaymentTypeText(h.ODTUR));
    // The same table serves one voucher after another. Fewer rows drop the surplus ones, and
    // setItem() deletes the cell it replaces; as the loop sets all eight columns, nothing of the
    // previous voucher stays. A voucher without lines leaves the grid empty.
    DBGrid1->setRowCount(int(detail_.lines.size()));
    for (int i = 0; i < detail_.lines.size(); ++i) {
        const PaidLine& l = detail_.lines[i];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(l.HARNO)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(l.period()));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(l.VTAR.isValid() ? l.VTAR.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
        DBGrid1->setItem(i, 3, new QTableWidgetItem(l.YHADI));
        DBGrid1->setItem(i, 4, amount(l.TUTAR));
        DBGrid1->setItem(i, 5, amount(l.KDV));
        DBGrid1->setItem(i, 6, amount(l.GEC));
        DBGrid1->setItem(i, 7, amount(l.total()));
    }
}

void TFRMTHSDET::ALTTOPLAM()
{
    // The sums come ready from detail_ and are not added up from the grid, whose cells hold only
    // text.
    STTUTAR->setText(detail_.TUTAR.toDisplay());
    STKDV->setText(detail_.KDV.toDisplay());
    STGEC->setText(detail_.GEC.toDisplay());
    STTOPLAM->setText(detail_.total.toDisplay());
}

qint64 openCollectionScreen(CollectionMode mode, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO,
                            const std::optional<QDate>& slipDate)
{
    auto* s = shell::ScreenRegistry::instance().screenAs<TFRMTAHSIL>(QStringLiteral("TFRMTAHSIL"));
    if (!s) return 0;
    // The fields are filled by position, and CollectionOpening has MUKNO before TEKSICNO while
    // this function takes them the other way round. Both are qint64, so a swap would compile
    // unnoticed.
    CollectionOpening opening{mode, MUKNO, TEKSICNO, THSFISNO, std::nullopt};
    // The caller gives only a day, and the opening needs a moment: 5 March chosen at 14:30 is
    // proposed as 5 March 14:30. Without a day slipDate stays empty and the screen proposes its
    // own date.
    if (slipDate) opening.slipDate = QDateTime(*slipDate, QTime::currentTime());
    s->open(opening);
    runCollectionDialog(*s);
    // Read after the dialog has run, since a save in it sets the number.
    return s->slipNo();
}

void openVoucherDetail(qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO)
{
    auto* s = shell::ScreenRegistry::instance().screenAs<TFRMTHSDET>(QStringLiteral("TFRMTHSDET"));
    if (!s) return;
    // Filled by position as well: the collection voucher's number must stay third to reach the key
    // member that SORGULA() searches with.
    s->open({TEKSICNO, MUKNO, THSFISNO});
    runCollectionDialog(*s);
}

ChangeResult openForChange(CollectionView view, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO, const QString& THSTUR,
                           const QString& VEZ)
{
    ChangeResult r;
    // THSTUR and VEZ serve only to choose the route; the screens opened below get just the
    // numbers.
    r.route = changeRoute(view, THSFISNO, THSTUR, VEZ);
    switch (r.route) {
    case ChangeRoute::Nothing: break;
    case ChangeRoute::DeskMessage: shell::showWarning(kDeskChangeMessage); break;
    case ChangeRoute::Detail: openVoucherDetail(TEKSICNO, MUKNO, THSFISNO); break;
    // The one route that sets slipNo; after the others it stays 0, so a caller can tell from it
    // whether the collection screen left a voucher.
    case ChangeRoute::CollectionScreen: r.slipNo = openCollectionScreen(CollectionMode::Change, TEKSICNO, MUKNO, THSFISNO); break;
    }
    return r;
}

} // namespace collections
