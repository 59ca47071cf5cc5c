#pragma once

#include "shell/zform.h"

#include <QDate>

namespace shell {

// A date entry labelled "Makbuz Başlangıç Tarihi"; Enter in the field or "Tamam" closes it.
class TFRMTARGIR : public ZForm {
public:
    explicit TFRMTARGIR(QWidget* parent = nullptr);
    QDate date() const;
    QDateEdit* field = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace shell
