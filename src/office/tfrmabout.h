#pragma once

#include "shell/zform.h"

namespace shell {

// The about box: a picture that closes the window when clicked, and the maker's address.
class TFRMABOUT : public ZForm {
public:
    explicit TFRMABOUT(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace shell
