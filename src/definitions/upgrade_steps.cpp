#include "definitions/upgrade_steps.h"

#include "definitions/type_tables.h"
#include "platform/db/connection.h"
#include "shell/code_numbers.h"
#include "office/upgrade_steps.h"

namespace definitions {

void ensureCodeGenerators(db::Connection& connection)
{
    for (TypeTable which : {TypeTable::ConstructionType, TypeTable::ConstructionClass, TypeTable::Usage,
                            TypeTable::FieldLandKind}) {
        const QString generator = typeTable(which).generatedKey;
        const bool made = !shell::generatorExists(connection, generator);
        shell::ensureGenerator(connection, generator);
        // A new generator starts above every code the table and the rows naming it hold: a code a
        // property still names is never handed out again.
        if (made) shell::raiseGeneratorTo(connection, generator, highestTypeCode(connection, which));
    }
    const bool made = !shell::generatorExists(connection, QStringLiteral("SNO"));
    shell::ensureGenerator(connection, QStringLiteral("SNO"));
    if (made)
        shell::raiseGeneratorTo(connection, QStringLiteral("SNO"),
                                connection.scalar(QStringLiteral("SELECT MAX(SNO) FROM THKSAB")).toLongLong());
}

void registerDefinitionsUpgradeSteps()
{
    shell::registerUpgradeStep(
        {250, QStringLiteral("Tanım kodlarının sayaçları (GEN_ITURKOD, GEN_ISINKOD, GEN_KSKOD, GEN_ACKOD, GEN_SNO)"),
         ensureCodeGenerators});
}

} // namespace definitions
