#pragma once

#include <QString>

namespace testing_support {

// A place the build wrote into test_paths.ini beside the test executables: "program" (the
// executable zerpa), "templates" (the folder of the shared template databases), "tests" (the
// tests' source folder, for their data files). Empty when the file or the key is missing.
QString testPath(const QString& key);

// The running test executable (known also before a QCoreApplication exists).
QString executablePath();

} // namespace testing_support
