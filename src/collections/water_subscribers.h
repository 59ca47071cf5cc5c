#pragma once

#include "common/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace collections {

// The water program's subscribers (ABONE) and their collections (revenue type "1"), read by the
// two read-only water screens.

// "Sıralama" of the subscriber list.
enum class SubscriberOrder { SubscriberNo = 0, Name = 1, Quarter = 2, SubscriberType = 3 };

struct SubscriberFilter {
    SubscriberOrder order = SubscriberOrder::SubscriberNo;
    bool quarterChosen = false;   // "Mahalle" not "TÜMÜ"
    int MKOD = 0;
    bool typeChosen = false;      // "Abone Türü" not "TÜMÜ"
    int TKOD = 0;
    QString SAYDRM;               // the meter-state letter, empty for "TÜMÜ"
};

struct SubscriberRow {
    qint64 ABONENO = 0;
    qint64 TEKSICNO = 0;
    QString name;      // first name and surname of a natural person, else the institution
    QString BABA;
    qint64 SIRNO = 0;
    QString MAHALLE;
    QString TURADI;
    QString SAYDRM;    // the letter
    QString SAYHAR;
    QString SEBEKE;    // stays empty: no column joins a network to a subscriber
    int SAY = 0;       // subscriptions of the same registry number
};

// "N" "Normal", "S" "Sayaçsız", "A" "Arızalı", "K" "Kesik", "G" "G.Kapalı"; empty otherwise.
QString meterStateName(const QString& SAYDRM);
// The filter's meter-state items: "TÜMÜ" and the five names, in the order of the letters above.
QStringList meterStateItems();
QString meterStateLetterOf(int item);

QList<SubscriberRow> subscriberList(db::Connection& connection, const SubscriberFilter& filter);

struct SubscriberDetail {
    bool found = false;
    qint64 ABONENO = 0;
    qint64 TEKSICNO = 0;
    QString name;
    QString BABA;
    QString SAYACNO;
    qint64 SIRNO = 0;
    QString MAHALLE;
    QString TURADI;
    QString meterState;   // the SAYDRM row of the subscriber's state code
    QString SAYHAR;
};
SubscriberDetail readSubscriber(db::Connection& connection, qint64 ABONENO);

struct SubscriberVoucher {
    qint64 THSFISNO = 0;
    QDate TARIH;
    QString ACIK;
    qint64 MAKNO = 0;
    QString ODTUR;
    Money TUTAR;
};
QList<SubscriberVoucher> subscriberVouchers(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);
Money subscriberVoucherTotal(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

struct SubscriberLine {
    qint64 HARNO = 0;
    QString YHKOD;
    QString YHADI;
    QString DON;       // YIL "/" DONEM
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    QDate VTAR;
    Money TUTAR;
    Money KDV;
    Money GEC;
    Money TOPLAM;
    QString state;     // "Öd." paid, "V.G" unpaid and past due, else empty
};
// "Öd." for a paid line, "V.G" for an unpaid one whose due date is before `today`.
QString lineState(qint64 THSFISNO, const QDate& VTAR, const QDate& today);
// The water lines the voucher paid.
QList<SubscriberLine> subscriberVoucherLines(db::Connection& connection, qint64 TEKSICNO, qint64 THSFISNO,
                                             const QDate& today);

} // namespace collections
