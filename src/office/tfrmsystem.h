#pragma once

#include "office/startup.h"
#include "shell/undm.h"
#include "shell/zform.h"

#include <QSettings>
#include <functional>

namespace shell {

// "SİSTEM TANIMLARI": the place of the main database (type, server, port, the server's password,
// folder, year), opened for a reason (ConnectionOpening); accepted when saved and connected, left
// when cancelled. The save opens the year through openYearDatabase, so a second desk joins a server through this dialog alone, and
// a year missing on the server is created there once the user agrees.
class TFRMSYSTEM : public ZForm {
    Q_OBJECT
public:
    // The registry key of the program, the data module to connect, and who is logged in.
    TFRMSYSTEM(QSettings& settings, TDM& dm, std::function<int()> loggedInUserNo, QWidget* parent = nullptr);

    // The values the dialog edits; `settings` carries VT and ChSet in memory for the run.
    MainDatabaseSettings& current() { return current_; }
    void setCurrent(const MainDatabaseSettings& s) { current_ = s; }

    // Why the next showing opens the dialog.
    void setOpening(ConnectionOpening opening) { opening_ = opening; }
    // Shows the dialog for the reason given; true when it saved and connected.
    bool open(ConnectionOpening opening);

    // What showing the dialog does: fills the fields from the values and the registry.
    void activate();
    // "F5-Kayıt" and "F6-Vazgeç".
    void save();
    void cancel();

    // The file chosen by the browse button; tests replace the file dialog.
    std::function<QString(const QString& startFolder)> chooseFile;

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* EdCSET = nullptr;
    QLineEdit* Edit1 = nullptr;     // server
    QLineEdit* EdPort = nullptr;    // the server's port; empty: Firebird's default
    // The database user's password on the server: masked, never filled from the settings; left
    // empty it keeps the stored one.
    QLineEdit* EdSifre = nullptr;
    QLineEdit* Edit2 = nullptr;     // folder
    QToolButton* SpeedButton2 = nullptr;
    QLineEdit* MaskEdit1 = nullptr; // work year
    QLabel* STDOSYA = nullptr;
    QLabel* STFULL = nullptr;

    void browse();

signals:
    void yearChanged(const QString& year);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void comboChanged(int index);
    void refreshFile();

    QSettings& settings_;
    TDM& dm_;
    std::function<int()> loggedInUserNo_;
    MainDatabaseSettings current_;
    ConnectionOpening opening_ = ConnectionOpening::Command;
    bool filling_ = false;
};

} // namespace shell
