#pragma once

#include <QApplication>

namespace shell {

// The application object with the program's last line of defence: an error that leaves any
// event handler is shown as "BİR HATA OLUŞTU:" + its text, and work goes on.
class ZerpaApplication : public QApplication {
public:
    ZerpaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace shell
