#pragma once

#include <QApplication>

namespace testing_support {

// The one QApplication of a test executable, made on first use and never destroyed (widgets of
// other tests may outlive any scope we could give it). A second QApplication in one process
// crashes, so every widget test calls this instead of making its own; an application made
// elsewhere first is reused.
QApplication& ensureQApplication();

} // namespace testing_support

// Widget tests call it by its bare name.
using testing_support::ensureQApplication;
