#pragma once

#include "accounting/delivery_note.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"

#include <QHash>
#include <QString>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accounting {

inline const QString kDeliveryNotePrintFailedMessage =
    QStringLiteral("DİKKAT! Hata oluştuğunda Teslimat Müzekkeresi Yazdırılamadı.");

// What one printed delivery note shows.
struct DeliveryNotePrint {
    DeliveryNote note;
    // The "Cari Hesap:" text as it stood on the screen: the note prints it whole, although the
    // merged layout's row keeps only its first 30 characters.
    QString KIMTES;
    QString institution;   // KURUM
    qint64 YEVNO = 0;      // the voucher's journal number, 0 without one
    QString SAY;           // the accounting TANIM row's signatory and title
    QString SUNV;
    QString user;          // the logged-in user's full name
    bool twoCopies = false;   // "İki Sayfa Yazdır"
};

// The filled labels of the first copy by name (QRBEL, QRTESNO, QRYEVNO, QRTUTAR, QRBANSUB,
// QRKIMTES, QRTESNED, QRYAZIYLA, QRHESNO, QRBANKA, QRSUBE, QRTAR, QRSAY, QRSGOR, lbluser). Throws
// std::invalid_argument for an amount that cannot be put into words.
QHash<QString, QString> deliveryNoteLabels(const DeliveryNotePrint& print);

// "TESLİMAT MÜZEKKERESİ": A4 portrait, 10 mm top margin; the first copy in the title band, the
// second (its labels named with "1" appended, "LBLUSER1" for the user) in the summary band, which
// is left out for one copy.
class TQRTESMUZ {
public:
    explicit TQRTESMUZ(const DeliveryNotePrint& print);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render() const;
    static QString title() { return QStringLiteral("TESLİMAT MÜZEKKERESİ"); }

private:
    report::Layout layout_;
};

// TESYAZ: reads the note just written and shows it in the preview, whatever the print-preview
// setting; `currentAccountText` is the screen's "Cari Hesap:". A failure shows
// kDeliveryNotePrintFailedMessage with its text and the error's class and returns false; the
// transfer before it stays.
bool TESYAZ(db::Connection& accountingDb, shell::GlobalSettings& settings, const QString& YIL, qint64 TESNO,
            qint64 YEVNO, bool twoCopies, const QString& currentAccountText);

} // namespace accounting
