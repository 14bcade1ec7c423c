/*
 * Drops whole comment lines before splitting, so a semicolon in a dropped line never cuts a
 * statement; a "--" after code on the same line stays in the statement.
 */
#include "db/sqlscript.h"

QStringList splitSqlScript(const QString& script) {
    QString withoutComments;
    for (const QString& line : script.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            withoutComments += line + QLatin1Char('\n');
    QStringList statements;
    for (const QString& statement : withoutComments.split(QLatin1Char(';')))
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
    return statements;
}
