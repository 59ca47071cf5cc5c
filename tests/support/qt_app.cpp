/*
 * Hands out the process's single QApplication, created on demand.
 */
#include "support/qt_app.h"

#include <QApplication>

namespace testing_support {

QApplication& ensureQApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "zerpa_test";
    static char* argv[] = {name, nullptr};
    static QApplication* created = new QApplication(argc, argv);
    return *created;
}

} // namespace testing_support
