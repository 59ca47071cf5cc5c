#pragma once

#include "shell/zform.h"

namespace shell {

// Asks for a four-digit tax year. Tag 1 and the year in MEYIL when accepted; a year after the
// work year is refused.
class TFRMYLGIR : public ZForm {
public:
    explicit TFRMYLGIR(QWidget* parent = nullptr);

    // The work year the entry is checked against; the program's own when none is set.
    void setWorkYear(const QString& year) { workYear_ = year; }
    QLineEdit* MEYIL = nullptr;
    QPushButton* BtnKabul = nullptr;    // "Enter-Kabul": accepts as Enter in the field
    QPushButton* BtnVazgec = nullptr;   // "ESC-Vazgeç"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void enterPressed();
    QString workYear_;
};

} // namespace shell
