#pragma once

#include <QString>
#include <optional>

namespace shell {

// The windows of the users administration as their opener sees them.

// "KULLANICI TANIMI" adds a user or changes the one it is given.
enum class OpenMode { New, Change };
struct UserEdit {
    OpenMode mode = OpenMode::New;
    int userNo = 0;   // the user changed (Change only)
};
// Opens the user editor; true when it stored the user.
bool openUserEditor(const UserEdit& edit);

// "KULLANICI YETKİLERİ": the four letters of one rights row of the user the users screen showed
// under the login name `login`; the editor names him, and its save writes only while he still is
// that login.
struct RightsEdit {
    int userNo = 0;
    int code = 0;
    QString login;
};
// Opens the rights editor; true when it stored the row.
bool openRightsEditor(const RightsEdit& edit);

// "ŞİFRE": the logged-in user's own password as typed, or nothing when the user gave up.
std::optional<QString> askOwnPassword();

} // namespace shell
