#pragma once

#include "shell/zform.h"

namespace shell {

// The release history of the program, and the way to the database-update window.
class TFRMUPDATE : public ZForm {
public:
    explicit TFRMUPDATE(QWidget* parent = nullptr);
    static QStringList releaseHistory();
    QListWidget* list = nullptr;
};

// The database-update window: an empty tree and its exit button.
class TFRMGDBUPDATE : public ZForm {
public:
    explicit TFRMGDBUPDATE(QWidget* parent = nullptr);
};

} // namespace shell
