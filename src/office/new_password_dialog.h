#pragma once

#include "shell/zform.h"

#include <QString>
#include <optional>

namespace shell {

// Asks for a new password twice: the first login of the built-in administrator, who has none
// yet, sets one here before going on. "F5-Kayıt" accepts two equal, non-empty texts, "F6-İptal"
// gives up. Both fields are emptied whenever the window opens or closes, so
// no password stays in a window that lives for the whole run.
class NewPasswordDialog : public ZForm {
public:
    explicit NewPasswordDialog(QWidget* parent = nullptr);

    QLineEdit* newPassword = nullptr;      // "Yeni Şifre"
    QLineEdit* repeatPassword = nullptr;   // "Şifre Tekrarı"
    QPushButton* saveButton = nullptr;     // "F5-Kayıt"
    QPushButton* cancelButton = nullptr;   // "F6-İptal"

    // The accepted password, handed over once; empty after that or when none was accepted.
    std::optional<QString> takePassword();

    // Shows the dialog modally and returns the accepted password, if any.
    static std::optional<QString> ask(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();
    void cancel();
    void clearFields();

    std::optional<QString> accepted_;
};

// Our own message: the system has none for an empty new password.
inline const QString kEmptyPasswordMessage = QStringLiteral("DİKKAT! Şifre Boş Olamaz.");
inline const QString kPasswordMismatchMessage = QStringLiteral("ŞİFRENİZİ KONTROL EDİNİZ..");

} // namespace shell
