/*
 * Puts the right check and the questions in front of each delete, then shows what came of it. The
 * order is right, question, `runDelete`: a user without the right is not asked, and any answer but
 * yes ends the command before the delete starts. Refusals that depend on stored rows come later,
 * from the delete itself, as a text that `runDelete` displays.
 */
#include "declaration_screens/work_screen_deletion_commands.h"

#include "platform/db/db_error.h"
#include "shell/messages.h"

#include <QDateTime>

namespace declaration_screens {

bool runDelete(const std::function<DeletionOutcome()>& remove)
{
    // A refusal without a text returns false and shows nothing. Only DbError is turned into a
    // message here; an exception of another type passes on to the caller.
    try {
        const DeletionOutcome outcome = remove();
        if (!outcome.refusal.isEmpty()) shell::showWarning(outcome.refusal);
        return outcome.deleted;
    } catch (const db::DbError& error) {
        shell::showWarning(kDeleteFailed + QLatin1Char('\r') + error.message());
        return false;
    }
}

bool runPropertyDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                       const PropertyCommand& command)
{
    if (!deletionAllowed(settings, kPropertyRightCode)) {
        shell::showWarning(kPropertyDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kPropertyDeleteQuestion)) return false;
    // The count is read only after the first yes and only steers the second question; it is not
    // handed to the delete. A property with 2 declaration rows needs two yes answers, one with
    // none needs a single yes.
    if (workingYearDeclarations(c, command.MUKNO, command.workingYear, command.EMHARNO) > 0 &&
        !shell::askYesNo(kPropertyDeclaredQuestion))
        return false;
    return runDelete([&] {
        return deleteProperty(c, settings, at, command.MUKNO, command.BILGI, command.EMTUR, command.EMHARNO);
    });
}

bool runDeclarationRowDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                             const RowToDelete& row)
{
    if (!deletionAllowed(settings, kDeclarationRightCode)) {
        shell::showWarning(kDeclarationDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kRowDeleteQuestion)) return false;
    return runDelete([&] { return deleteDeclarationRow(c, settings, at, row); });
}

bool runYearGroupDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                        const YearGroupToDelete& group)
{
    // Tested before the right, so a screen without a current group gets neither a refusal nor a
    // question.
    if (group.YIL == 0) return false;
    if (!deletionAllowed(settings, kDeclarationRightCode)) {
        shell::showWarning(kDeclarationDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kYearDeleteQuestion)) return false;
    return runDelete([&] { return deleteYearGroup(c, settings, at, group); });
}

bool runTaxpayerDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                       qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI)
{
    // Leaves without a message, unlike the other three commands, which show a refusal text when
    // the right is missing.
    if (!deletionAllowed(settings, kTaxpayerRightCode)) return false;
    if (!shell::askYesNo(kTaxpayerDeleteQuestion)) return false;
    return runDelete([&] { return deleteTaxpayer(c, settings, at, MUKNO, TEKSICNO, BILGI); });
}

} // namespace declaration_screens
