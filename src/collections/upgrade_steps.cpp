/*
 * Registers the collections library's schema steps with the shell and creates the table that keeps
 * postings for reversal. Registration hands over a number, a title and a function; the database
 * work happens when a step is called with a connection. Steps 610 and 620 pass plain functions,
 * while 600 wraps its check in a lambda that turns the result into a normal return or an
 * exception.
 */
#include "collections/upgrade_steps.h"

#include "collections/collection_numbers.h"
#include "platform/db/connection.h"
#include "office/schema_upgrade.h"
#include "office/upgrade_steps.h"

#include <stdexcept>

namespace collections {

void ensureCancelledPostingTable(db::Connection& c)
{
    if (shell::tableExists(c, QStringLiteral("TERSKAYIT"))) return;
    {
        // The inner block ends this transaction before the next one opens, so the index is made on
        // a table that is already committed.
        db::Transaction unit(c);
        c.exec(QStringLiteral(
            "CREATE TABLE TERSKAYIT (TUR VARCHAR(1) NOT NULL, THSFISNO INTEGER NOT NULL, SIRA INTEGER NOT NULL,"
            " TEKSICNO INTEGER, MUKNO INTEGER, MAKNO INTEGER, BELGENO INTEGER, ODTUR VARCHAR(1), THSTUR VARCHAR(1),"
            " IRSNO INTEGER, IRSYIL VARCHAR(4), THKFISNO INTEGER, HARNO INTEGER, YIL VARCHAR(4), DONEM SMALLINT,"
            " YHKOD VARCHAR(2), TUTAR DOUBLE PRECISION, KDV DOUBLE PRECISION, GEC DOUBLE PRECISION, TERSIRS INTEGER,"
            " KAYTAR TIMESTAMP, CONSTRAINT PK_TERSKAYIT PRIMARY KEY (TUR, THSFISNO, SIRA))"));
        unit.commit();
    }
    db::Transaction unit(c);
    c.exec(QStringLiteral("CREATE INDEX XTERS1 ON TERSKAYIT (TERSIRS)"));
    unit.commit();
}

void registerCollectionsUpgradeSteps()
{
    shell::registerUpgradeStep({600, QStringLiteral("Belge numarası anahtarı (XTHS9)"), [](db::Connection& c) {
                                    // There are three outcomes: the key exists and the step is
                                    // done, shared numbers stop it with their list in the message,
                                    // or neither holds and a runtime_error reports the failure.
                                    const DocumentKeyResult key = ensureDocumentNumberKey(c);
                                    if (key.exists) return;
                                    // Vouchers that already share a number stay as they are; the
                                    // office must hear which ones keep the key from being made.
                                    if (!key.duplicates.isEmpty())
                                        throw shell::UpgradeStepRefused(
                                            QStringLiteral("DİKKAT! Belge numarası anahtarı kurulamadı.. "
                                                           "Aynı belge numarasını taşıyan tahsilat fişleri var: ") +
                                            key.duplicates.join(QStringLiteral(", ")));
                                    throw std::runtime_error("XTHS9 is not there after it was made");
                                }});
    shell::registerUpgradeStep({610, QStringLiteral("İptal edilen aktarılmış tahsilatlar tablosu (TERSKAYIT)"),
                                ensureCancelledPostingTable});
    shell::registerUpgradeStep({620, QStringLiteral("Kullanılmayan makbuz numaraları tablosu (MAKBOS)"),
                                ensureUnusedReceiptTable});
}

} // namespace collections
