#pragma once

// The collection list views on a fresh database: the collection save fixture (taxpayer 1 =
// AHMET YILMAZ, person 101; taxpayer 2 = ÇINAR LTD, person 102) with a third taxpayer (3 =
// AYSEL ARSLAN, person 103, who also holds taxpayer 4), the save, the check and the list windows
// registered by name, audit on, and every window they open run by the recorder instead of exec().

#include "collection_save_fixture.h"
#include "collections/collection_list_registration.h"
#include "collections/collection_list_views.h"
#include "collections/collection_save_screens.h"
#include "shell/screen_registry.h"

#include <QTableView>
#include <QTableWidget>

namespace list_fixture {

struct Voucher {
    qint64 THSFISNO = 0;
    QDate TARIH = QDate(2024, 4, 10);
    qint64 MUKNO = 1;
    QString ODTUR = QStringLiteral("N");
    qint64 MAKNO = 0;
    double TUTAR = 0;
    QString THSTUR = QStringLiteral("N");
    QString VEZ;
};

inline Voucher voucher(qint64 THSFISNO, const QDate& TARIH, qint64 MUKNO, const QString& ODTUR, qint64 MAKNO, double TUTAR,
                       const QString& THSTUR = QStringLiteral("N"), const QString& VEZ = QString())
{
    Voucher v;
    v.THSFISNO = THSFISNO;
    v.TARIH = TARIH;
    v.MUKNO = MUKNO;
    v.ODTUR = ODTUR;
    v.MAKNO = MAKNO;
    v.TUTAR = TUTAR;
    v.THSTUR = THSTUR;
    v.VEZ = VEZ;
    return v;
}

inline qint64 registryOf(qint64 MUKNO)
{
    switch (MUKNO) {
    case 1: return 101;
    case 2: return 102;
    default: return 103;
    }
}

inline void addVoucherRow(db::Connection& c, const Voucher& v)
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO,"
           " BELGENO, THSTUR, VEZ, IRSNO) VALUES ('2', :F, :S, :M, :T, :O, 'VEZNEDAR', 'EMLAK TAHSİLATI', 3, 'A', 1, :TU,"
           " :MK, 0, :TT, :VZ, 0)",
           {{"F", v.THSFISNO}, {"S", registryOf(v.MUKNO)}, {"M", v.MUKNO}, {"T", v.TARIH}, {"O", v.ODTUR}, {"TU", v.TUTAR},
            {"MK", v.MAKNO}, {"TT", v.THSTUR}, {"VZ", v.VEZ}});
}

class CollectionLists : public save_fixture::SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA, TCKNO) VALUES (103, 'G', 'AYSEL', 'ARSLAN', 'VELİ',"
                 " '22222222220')");
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 103, 'N')");
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (4, 103, 'Ş')");
        auto& gs = shell::globalSettings();
        gs.ETANIM.IZL = "E";
        gs.registry.THSFRM = "0";
        collections::registerCollectionSaveScreens(gs, dm, *store);
        collections::registerCollectionListScreens(gs, dm, *store);
    }
    template <class W> W& window(const char* name)
    {
        auto* w = dynamic_cast<W*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static QStringList column(const QTableWidget* g, int col)
    {
        QStringList t;
        for (int r = 0; r < g->rowCount(); ++r) t << (g->item(r, col) ? g->item(r, col)->text() : QString());
        return t;
    }
    static QStringList column(const QTableView* v, int col)
    {
        QStringList t;
        for (int r = 0; r < v->model()->rowCount(); ++r) t << v->model()->index(r, col).data().toString();
        return t;
    }
    // The audit text of a voucher's deletion ("TAHSİLAT") or cancellation ("İPTAL").
    QString auditText(const QString& section, qint64 THSFISNO)
    {
        return c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM=:B AND KAYNO2=:F AND TUR='S'", {{"B", section}, {"F", THSFISNO}}).toString();
    }
};

} // namespace list_fixture
