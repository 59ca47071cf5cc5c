#pragma once

#include <QWidget>

class QLabel;

namespace shell {

// The borderless splash window shown while the program starts.
class TFRMSPLASH : public QWidget {
public:
    explicit TFRMSPLASH(const QString& version, QWidget* parent = nullptr);
    QLabel* Label2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace shell
