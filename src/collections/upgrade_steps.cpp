#include "collections/upgrade_steps.h"

#include "collections/collection_numbers.h"
#include "shell/upgrade_steps.h"

#include <stdexcept>

namespace collections {

void registerCollectionsUpgradeSteps()
{
    shell::registerUpgradeStep({600, QStringLiteral("Belge numarası anahtarı (XTHS9)"), [](db::Connection& c) {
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
}

} // namespace collections
