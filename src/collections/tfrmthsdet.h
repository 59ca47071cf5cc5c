#pragma once

#include "collections/collection_api.h"
#include "collections/collection_list_views.h"
#include "ledger/ledger.h"
#include "shell/zform.h"

#include <QDate>
#include <optional>

namespace collections {

// "TAHSİLAT FİŞ DETAYI": one collection voucher with the lines it paid, read-only; nothing comes
// back.
class TFRMTHSDET : public shell::ZForm {
public:
    TFRMTHSDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // " MÜKELLEF BİLGİLERİ"
    QLabel* LMUKNO = nullptr;     // " Mükellef No": MUKNO with TEKSICNO beside it
    QLabel* LTCKNO = nullptr;     // " T.C.K No"
    QLabel* LADSOY = nullptr;     // " Adı ve Soyadı"
    QLabel* LBABA = nullptr;      // " Baba Adı"
    QLabel* LMESLEK = nullptr;    // " Mesleği"
    QLabel* LCINS = nullptr;      // " Cinsiyeti": the code itself
    // " TAHSİLAT FİŞ BİLGİLERİ"
    QLabel* LFISNO = nullptr;     // " Fiş Numarası"
    QLabel* LTARIH = nullptr;     // " Fiş Tarihi"
    QLabel* LACIK = nullptr;      // " Açıklama"
    QLabel* LDUZ = nullptr;       // " Düzenleyen"
    QLabel* LMAKNO = nullptr;     // " Makbuz No"
    QLabel* LODTUR = nullptr;     // " Ödeme Türü"
    QTableWidget* DBGrid1 = nullptr;   // "HAREKET LİSTESİ"
    // " Genel Toplamı"
    QLabel* STTUTAR = nullptr;
    QLabel* STKDV = nullptr;
    QLabel* STGEC = nullptr;
    QLabel* STTOPLAM = nullptr;
    QPushButton* BitBtn1 = nullptr;    // "ESC-Çıkış"

    // The voucher the next showing shows (its THKFISNO is the collection voucher's number); read
    // when the window shows.
    void open(const ledger::VoucherKey& voucher) { voucher_ = voucher; }
    const ledger::VoucherKey& voucher() const { return voucher_; }

    const VoucherDetail& detail() const { return detail_; }
    const PersonPanel& person() const { return person_; }

    void FormActivate();
    void SICOKUYAZ();
    void SORGULA();
    void ALTTOPLAM();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ledger::VoucherKey voucher_;
    PersonPanel person_;
    VoucherDetail detail_;
};

// What the list views and the small collection screen open, through the screen registry and the
// collection dialog runner.

// The collection screen TFRMTAHSIL: a new voucher of the taxpayer (with the proposed date when one
// is given) or the change of THSFISNO. Returns the voucher number the screen leaves after it
// closed (TFRMTAHSIL::slipNo); 0 when it is not registered or saved nothing new.
qint64 openCollectionScreen(CollectionMode mode, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO,
                            const std::optional<QDate>& slipDate = std::nullopt);
// The read-only voucher detail TFRMTHSDET.
void openVoucherDetail(qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO);
// "Değiştir": the route of the view for the voucher, followed (the desk message shown). Returns
// the route taken and, after the collection screen, the number it left.
struct ChangeResult {
    ChangeRoute route = ChangeRoute::Nothing;
    qint64 slipNo = 0;
};
ChangeResult openForChange(CollectionView view, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO, const QString& THSTUR,
                           const QString& VEZ);

} // namespace collections
