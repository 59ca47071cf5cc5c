#pragma once

#include "shell/zform.h"

namespace shell {

class GlobalSettings;
class ProgramUpdater;
class VersionService;

// "VERSİYON BİLGİSİ": the release notes of the program as the maker's version service gives
// them for the version text its opener hands over, and the way to the program update.
// The notes are fetched each time the window is shown; the window stays usable meanwhile.
class TFRMVERBILGI : public ZForm {
public:
    TFRMVERBILGI(GlobalSettings& globals, ProgramUpdater& updater, QWidget* parent = nullptr);

    // The version whose notes the next showing asks for.
    void setVersionText(const QString& version) { versionText_ = version; }

    // The exchange the window runs (tests shorten its time-outs).
    VersionService& service() { return *service_; }

    QLabel* LBLVER = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // "Güncelle"
    QPushButton* BitBtn1 = nullptr;        // "ESC-Çıkış"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    GlobalSettings& globals_;
    ProgramUpdater& updater_;
    VersionService* service_ = nullptr;
    QString versionText_;
};

} // namespace shell
