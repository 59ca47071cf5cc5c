#pragma once

#include "debts/debt_statement_rows.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace shell { class ZForm; }

namespace debts {

// How the other screens open the debt statement, the registered TFRMBORCDOK (the libraries
// before this one through the registry's door, registry/taxpayer_windows_api.h). Nothing comes
// back.
inline const QString kStatementScreen = QStringLiteral("TFRMBORCDOK");

// The statement of the taxpayer MUKNO, or of the registry person TEKSICNO over all of his
// taxpayer numbers. False when the statement is not registered.
bool openDebtStatement(StatementKind kind, qint64 TEKSICNO, qint64 MUKNO);

// The two usual requests.
inline bool openTaxpayerStatement(qint64 MUKNO, qint64 TEKSICNO)
{
    return openDebtStatement(StatementKind::Taxpayer, TEKSICNO, MUKNO);
}
inline bool openRegistryStatement(qint64 TEKSICNO, qint64 MUKNO = 0)
{
    return openDebtStatement(StatementKind::Registry, TEKSICNO, MUKNO);
}
// Shows the statement modally and returns when it is closed. The program's way is exec(); tests
// put in a runner that drives the window without waiting, and get the program's way back with an
// empty function.
using DebtDialogRunner = std::function<void(shell::ZForm&)>;
void setDebtDialogRunner(DebtDialogRunner runner);

} // namespace debts
