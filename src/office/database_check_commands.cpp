/*
 * Hands the check's question to askYesNo and returns its answer.
 */
#include "office/database_check.h"

#include "shell/messages.h"

namespace shell {

bool askCheckQuestion(const QString& question)
{
    return askYesNo(question);
}

} // namespace shell
