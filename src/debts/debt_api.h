#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace shell { class ZForm; }

namespace debts {

// How the other screens open the debt statement. The window is the registered TFRMBORCDOK;
// callers that reach it by name do what openDebtStatement does: set both vars every time, then
// the Tag, then show it modally. Nothing comes back, and the Tag and the vars keep what the
// caller put there.
inline const QString kStatementScreen = QStringLiteral("TFRMBORCDOK");
inline const QString kStatementRegistryNo = QStringLiteral("StatementRegistryNo");
inline const QString kStatementTaxpayerNo = QStringLiteral("StatementTaxpayerNo");

// Tag 1: the statement of the taxpayer StatementTaxpayerNo; Tag 2: the statement of the registry
// person StatementRegistryNo over all of his taxpayer numbers. A caller without a taxpayer number
// passes 0 (and opens Tag 2). False when the statement is not registered.
bool openDebtStatement(int tag, qint64 StatementRegistryNo, qint64 StatementTaxpayerNo);

// The two usual requests.
inline bool openTaxpayerStatement(qint64 MUKNO, qint64 TEKSICNO)
{
    return openDebtStatement(1, TEKSICNO, MUKNO);
}
inline bool openRegistryStatement(qint64 TEKSICNO, qint64 MUKNO = 0)
{
    return openDebtStatement(2, TEKSICNO, MUKNO);
}

// Shows the statement modally and returns when it is closed. The program's way is exec(); tests
// put in a runner that drives the window without waiting, and get the program's way back with an
// empty function.
using DebtDialogRunner = std::function<void(shell::ZForm&)>;
void setDebtDialogRunner(DebtDialogRunner runner);

} // namespace debts
