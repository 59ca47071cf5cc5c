#pragma once

// Which parcel each property row stands for, and what a parcel must hold: its open rows' shares
// and taxed areas cover it exactly once, and the declarations of a year that carry tax cover it at
// most once and never less than they did when the parcel was first seen (no share left untaxed by
// a reversal, none taxed twice by a buyer's or a new holder's run).
//
// A row stands for its own parcel when it is first seen (a row of the city before anything
// changed it, a transfer's "Kopyala" copy: a second entry of the clerk's own), or for the parcel
// of the seller's row its sale trace names (a sale's or share sale's copy; SATISIZ). "Taşı" and a
// sale by move keep the row's number, so the row stays its parcel's. The book follows only the
// rows an operation touched: a parcel is read by its rows' numbers.

#include "property/sales_list.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace year_sim {

class ParcelBook {
public:
    // Before an operation changes row EMHARNO: a row not seen before becomes a parcel of its own,
    // whole as it stands now, with the shares of each year's taxed declarations of it as they
    // stand now.
    void know(db::Connection& c, qint64 EMHARNO);
    // After an operation: the rows made since the last look (numbered above every row seen), each
    // of the parcel of the seller's row its sale trace names, or, with `ownParcels` (a transfer's
    // copies), a parcel of its own. A new row that stands for no parcel is a finding.
    void takeNewRows(db::Connection& c, bool ownParcels);
    // The numbers of the rows made since the last look start above this (GEN_EMHARNO when the book
    // starts).
    void setLastNumber(qint64 EMHARNO) { lastNumber_ = EMHARNO; }

    // A run of `year` for MUKNO just saved: each followed row he holds open now must stay declared
    // for the year while he holds it, when he is taxed for it (by him or by a former holder, or for
    // a row a sale made, by the row it was made from before that sale was recorded).
    void ranFor(db::Connection& c, qint64 MUKNO, int year);
    // Declarations of the year were deleted: the runs before no longer say what must be declared.
    void forgetRuns(int year);

    // What breaks now, a line a finding: heldOnce and taxedOnce together.
    QStringList findings(db::Connection& c) const;
    // Each parcel's open rows against its whole (shares and areas), and every new row standing for
    // a parcel.
    QStringList heldOnce(db::Connection& c) const;
    // Each year's taxed declarations of a parcel's rows against its whole and against what they
    // covered when it was first seen, and each row a holder's run found him holding declared.
    QStringList taxedOnce(db::Connection& c) const;

    int parcels() const { return int(whole_.size()); }
    int rows() const { return int(parcelOf_.size()); }
    bool knows(qint64 EMHARNO) const { return parcelOf_.contains(EMHARNO); }
    int parcelOf(qint64 EMHARNO) const { return parcelOf_.value(EMHARNO, 0); }

    // A fraction of shares, reduced; a row whose numbers are 0 or equal holds the whole.
    struct Share {
        qint64 num = 0;
        qint64 den = 1;
        static Share of(qint64 n, qint64 d);
        static Share none() { return {0, 1}; }
        Share plus(const Share& o) const;
        bool operator==(const Share& o) const { return num == o.num && den == o.den; }
        bool greaterThan(const Share& o) const { return num * o.den > o.num * den; }
        QString text() const;
    };

private:
    struct Whole {
        Share share;
        double area = 0;
        QHash<int, Share> taxedAtFirst;   // by year: the shares its taxed declarations covered
    };
    int newParcel(db::Connection& c, qint64 EMHARNO, bool withDeclarations);
    QMap<int, QList<qint64>> rowsByParcel() const;

    struct Ran {
        qint64 EMHARNO = 0;
        qint64 MUKNO = 0;
        int year = 0;
    };
    QList<Ran> ran_;
    QHash<qint64, int> parcelOf_;
    QHash<int, Whole> whole_;
    QStringList strays_;
    qint64 lastNumber_ = 0;
    int next_ = 1;
};

// Sale `SATFISNO` as the sales list shows its first line, the line a clerk reverses it by (a
// default line of that number where no row carries it).
property::SalesLine saleLineOf(db::Connection& connection, qint64 SATFISNO);

} // namespace year_sim
