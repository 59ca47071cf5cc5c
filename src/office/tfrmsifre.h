#pragma once

#include "shell/zform.h"

#include <QString>

namespace shell {

// "ŞİFRE": asks the logged-in user's own password before a user is changed or deleted
// (askOwnPassword). Accepted with "Kabul" or Enter in the field, left with "ESC-Vazgeç". The field
// is emptied at every opening, and the typed text is handed over once.
class TFRMSIFRE : public ZForm {
public:
    explicit TFRMSIFRE(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* Kabul = nullptr;
    QPushButton* Vazgec = nullptr;

    // The typed text; the field is emptied.
    QString takeText();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace shell
