#pragma once

#include "shell/door.h"

#include <QtGlobal>

namespace registry {

// The accrual detail and the debt statement live in later libraries (accruals, debts); the
// windows of the libraries before theirs (the registry's taxpayer lists, the accrual layouts)
// open them through these doors, which those libraries install when they register their screens.
// A door not installed opens nothing (its button stays closed). Each answers true once its window
// was there to open, whatever the user did in it.

// "MÜKELLEF TAHAKKUK DETAYI" of the taxpayer, in normal use.
struct AccrualDetailRequest {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
};
shell::Door<AccrualDetailRequest, bool>& accrualDetailDoor();

// "BORÇ DÖKÜMÜ" of the taxpayer MUKNO, or of the registry person TEKSICNO over all of his taxpayer
// numbers.
struct DebtStatementRequest {
    enum class Of { Taxpayer, RegistryPerson };
    Of of = Of::Taxpayer;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
};
shell::Door<DebtStatementRequest, bool>& debtStatementDoor();

} // namespace registry
