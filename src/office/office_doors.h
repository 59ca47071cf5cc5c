#pragma once

#include "shell/door.h"

#include <QString>

namespace shell {

// The windows of later libraries that the main menu and the start-up open with a value or read a
// result from. Each library installs its opener when it registers its screens.

// Which printed document's stationery layout "MAKBUZ TANIMLARI" / "İHBAR TANIMLARI" edits.
enum class StationeryKind { Receipt, Notice };

// The layouts of that document; true when they were saved.
inline Door<StationeryKind, bool>& stationeryLayoutsDoor()
{
    static Door<StationeryKind, bool> door;
    return door;
}

// "VEZNE SEÇİMİ": this workstation's cashier desk; the desk chosen, or the one it had when the
// user left without choosing.
struct DeskPickRequest {};
inline Door<DeskPickRequest, int>& deskPickDoor()
{
    static Door<DeskPickRequest, int> door;
    return door;
}

// "GENEL TANIMLAR" opened by the start-up's period check and the work-year switch: the work year
// typed in its "Çalışma Yılı" once it is closed; nothing when the window is not there or the user
// may not open it.
struct SettingsEditRequest {};
inline Door<SettingsEditRequest, QString>& settingsEditorDoor()
{
    static Door<SettingsEditRequest, QString> door;
    return door;
}

} // namespace shell
