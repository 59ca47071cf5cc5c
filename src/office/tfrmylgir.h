#pragma once

#include "shell/zform.h"

#include <optional>

namespace shell {

// Asks for a four-digit tax year: the year typed when accepted; a year after the work year is
// refused.
class TFRMYLGIR : public ZForm {
public:
    explicit TFRMYLGIR(QWidget* parent = nullptr);

    // The work year the entry is checked against; the program's own when none is set.
    void setWorkYear(const QString& year) { workYear_ = year; }
    // Shows the dialog with the field preset; the year when accepted, nothing when left.
    std::optional<QString> askYear(const QString& preset = {});
    QLineEdit* MEYIL = nullptr;
    QPushButton* BtnKabul = nullptr;    // "Enter-Kabul": accepts as Enter in the field
    QPushButton* BtnVazgec = nullptr;   // "ESC-Vazgeç"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterPressed();
    QString workYear_;
};

} // namespace shell
