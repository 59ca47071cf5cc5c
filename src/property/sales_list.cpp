#include "property/sales_list.h"

#include "platform/db/db_error.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QHash>

namespace property {

namespace {

struct ReversalStopped {
    ReversalProblem problem;
};

QString partyName(db::Connection& connection, QHash<qint64, QString>& cache, qint64 MUKNO)
{
    const auto it = cache.constFind(MUKNO);
    if (it != cache.constEnd()) return *it;
    auto q = connection.prepare("SELECT TUR,ADI,SOYADI,KURUM FROM SICIL S"
                                " JOIN MUKELLEF M ON(M.TEKSICNO=S.TEKSICNO)"
                                " WHERE MUKNO=:MK");
    q.bind("MK", MUKNO).exec();
    QString name;
    if (q.next())
        name = q.value("TUR").toString() != QLatin1String("G")
                   ? q.value("KURUM").toString()
                   : q.value("ADI").toString() + " " + q.value("SOYADI").toString();
    cache.insert(MUKNO, name);
    return name;
}

} // namespace

SalesStatement salesListStatement(db::DbType type, const SalesFilter& filter)
{
    SalesStatement s;
    s.sql = QStringLiteral("SELECT SATFISNO,ISTUR,SMUKNO,ISLTAR,YEVNO,AMUKNO FROM SATIS S");
    bool where = false;
    if (filter.month >= 1 && filter.month <= 12) {
        const bool monthFunction = type == db::DbType::SqlServer || type == db::DbType::MySql;
        s.sql += monthFunction ? QStringLiteral(" WHERE MONTH(ISLTAR)=:AA")
                               : QStringLiteral(" WHERE EXTRACT(MONTH FROM ISLTAR)=:AA");
        s.params.append({"AA", filter.month});
        where = true;
    }
    if (filter.kind) {
        s.sql += where ? QStringLiteral(" AND ISTUR=:IT") : QStringLiteral(" WHERE ISTUR=:IT");
        s.params.append({"IT", saleKindLetter(*filter.kind)});
    }
    s.sql += QStringLiteral(" GROUP BY SATFISNO,ISTUR,SMUKNO,ISLTAR,YEVNO,AMUKNO");
    switch (filter.order) {
    case SalesOrder::SaleNo: s.sql += QStringLiteral(" ORDER BY SATFISNO"); break;
    case SalesOrder::Seller: s.sql += QStringLiteral(" ORDER BY SMUKNO"); break;
    case SalesOrder::Buyer: s.sql += QStringLiteral(" ORDER BY AMUKNO"); break;
    }
    return s;
}

QList<SalesLine> readSalesList(db::Connection& connection, const SalesFilter& filter)
{
    const SalesStatement s = salesListStatement(connection.type(), filter);
    QList<SalesLine> lines;
    {
        auto q = connection.prepare(s.sql);
        q.bind(s.params).exec();
        while (q.next()) {
            SalesLine l;
            l.SATFISNO = q.value("SATFISNO").toLongLong();
            l.ISTUR = q.value("ISTUR").toString();
            l.SMUKNO = q.value("SMUKNO").toLongLong();
            l.ISLTAR = q.value("ISLTAR").toDate();
            l.YEVNO = q.value("YEVNO").toString();
            l.AMUKNO = q.value("AMUKNO").toLongLong();
            lines.append(l);
        }
    }
    // One lookup per taxpayer rather than two per line: a seller usually sells more than once.
    QHash<qint64, QString> names;
    for (SalesLine& l : lines) {
        l.sellerName = partyName(connection, names, l.SMUKNO);
        l.buyerName = partyName(connection, names, l.AMUKNO);
    }
    return lines;
}

QString saleLineKindText(const QString& ISTUR)
{
    const std::optional<SaleKind> kind = saleKindFromLetter(ISTUR);
    return kind ? saleKindText(*kind) : QString();
}

QString reversalProblemMessage(ReversalProblem problem)
{
    switch (problem) {
    case ReversalProblem::None: return {};
    case ReversalProblem::SaleMissing: return QStringLiteral("DİKKAT! Satış Kaydı Bulunamadı..");
    case ReversalProblem::PropertyMissing:
        return QStringLiteral("DİKKAT! Satılan Zerpa Kaydı Satıştaki Yerinde Bulunamadığından Satış Geri Alınamadı.");
    }
    return {};
}

ReversalProblem reverseSale(db::Connection& connection, const SalesLine& line, const shell::GlobalSettings& settings,
                            const QDateTime& at)
{
    struct SaleRow {
        QString ISTUR;
        QString EMTUR;
        qint64 EMHARNO = 0;
        qint64 SMUKNO = 0;
        qint64 AMUKNO = 0;
        QVariant ISLTAR;
    };
    db::Transaction unit(connection);
    try {
        QList<SaleRow> rows;
        {
            auto q = connection.prepare("SELECT ISTUR,EMTUR,EMHARNO,SMUKNO,AMUKNO,ISLTAR FROM SATIS"
                                        " WHERE SATFISNO=:ST ORDER BY EMHARNO");
            q.bind("ST", line.SATFISNO).exec();
            while (q.next())
                rows.append({q.value("ISTUR").toString(), q.value("EMTUR").toString(), q.value("EMHARNO").toLongLong(),
                             q.value("SMUKNO").toLongLong(), q.value("AMUKNO").toLongLong(), q.value("ISLTAR")});
        }
        if (rows.isEmpty()) throw ReversalStopped{ReversalProblem::SaleMissing};
        for (const SaleRow& r : rows) {
            int changed = 0;
            if (r.ISTUR != QLatin1String("Y")) {
                // Each row goes back from its own buyer: a share sale has one buyer per row.
                changed = connection.exec("UPDATE ZERPA SET EDNED=:ED,EDTAR=:TAR,IKTAR=:IKT,MUKNO=:MK"
                                          " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN",
                                          {{"ED", QString("")},
                                           {"TAR", r.ISLTAR},
                                           {"IKT", r.ISLTAR},
                                           {"MK", r.SMUKNO},
                                           {"MN", r.AMUKNO},
                                           {"ET", r.EMTUR},
                                           {"EHN", r.EMHARNO}});
            } else {
                changed = connection.exec("UPDATE ZERPA SET KAPALI='H', KAPTAR=NULL"
                                          " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN AND KAPALI='E'",
                                          {{"MN", r.SMUKNO}, {"ET", r.EMTUR}, {"EHN", r.EMHARNO}});
            }
            if (changed != 1) throw ReversalStopped{ReversalProblem::PropertyMissing};
            if (connection.exec("DELETE FROM SATIS WHERE SATFISNO=:ST AND EMHARNO=:EH",
                                {{"ST", line.SATFISNO}, {"EH", r.EMHARNO}}) != 1)
                throw ReversalStopped{ReversalProblem::SaleMissing};
        }
        const QString description = "Satıcı No:" + QString::number(line.SMUKNO) + " Fiş No:" +
                                    QString::number(line.SATFISNO) + " Tarih:" + line.ISLTAR.toString("dd.MM.yyyy") +
                                    " Alıcı:" + QString::number(line.AMUKNO);
        shell::IZLKAYIT(connection, at, settings,
                        shell::AuditRecord{description, QStringLiteral("SATIS"), QStringLiteral("S"), line.SMUKNO,
                                           line.AMUKNO});
        unit.commit();
    } catch (const ReversalStopped& stop) {
        unit.rollback();
        return stop.problem;
    }
    return ReversalProblem::None;
}

} // namespace property
