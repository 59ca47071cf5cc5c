/*
 * Loads Qt's Turkish catalogue and installs it on the application once; after a success further
 * calls return true at once, while a failed load is tried again.
 */
#include "office/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace shell {

bool installTurkishTranslations(QCoreApplication& app)
{
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace shell
