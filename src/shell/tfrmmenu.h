#pragma once

#include <QMainWindow>

class QLabel;

namespace shell {

// The main window: the program's frame, its caption and status bar.
class TFRMMENU : public QMainWindow {
    Q_OBJECT
public:
    explicit TFRMMENU(QWidget* parent = nullptr);

    static QString caption();
    // The status bar's view of the working year and the database in use.
    void showDatabase(const QString& year, const QString& database, bool connected);

private:
    QLabel* LBLYIL = nullptr;
    QLabel* databaseLabel_ = nullptr;
};

} // namespace shell
