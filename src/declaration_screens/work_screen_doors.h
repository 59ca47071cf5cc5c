#pragma once

#include "shell/door.h"

#include <QtGlobal>

namespace declaration_screens {

// The windows of later libraries that the declaration work screens open for their taxpayer. Each
// library installs its door when it registers its screens; while a door is not installed its
// command stays off. Nothing is read back: the work screens query their own lists again.

// The taxpayer and his registry number.
struct TaxpayerAccount {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
};

// The taxpayer's accrual detail (the accruals' "TFRMTHKDET").
inline shell::Door<TaxpayerAccount, bool>& accrualDetailDoor()
{
    static shell::Door<TaxpayerAccount, bool> door;
    return door;
}

// The taxpayer's collections: the collections' list where it is registered, else their desk.
inline shell::Door<TaxpayerAccount, bool>& collectionsDoor()
{
    static shell::Door<TaxpayerAccount, bool> door;
    return door;
}

// The taxpayer's debt statement (the debts' "TFRMBORCDOK").
inline shell::Door<TaxpayerAccount, bool>& debtStatementDoor()
{
    static shell::Door<TaxpayerAccount, bool> door;
    return door;
}

// The re-accrual of a year group's accrual voucher (the accruals' "TFRMTHKGUNC").
struct ReaccrualRequest {
    qint64 MUKNO = 0;
    int year = 0;
    qint64 THKFISNO = 0;
};
inline shell::Door<ReaccrualRequest, bool>& reaccrualDoor()
{
    static shell::Door<ReaccrualRequest, bool> door;
    return door;
}

} // namespace declaration_screens
