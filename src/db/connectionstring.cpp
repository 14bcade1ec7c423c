#include "db/connectionstring.h"

#include "base/failure.h"
#include "base/globals.h"

#include <QDir>
#include <QMap>

namespace {

QMap<QString, QString> parts(const QString& connectionString)
{
    QMap<QString, QString> values;
    for (const QString& part : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int equals = part.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(part.left(equals).trimmed().toLower(), part.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

DriverSettings mapConnectionString(const QString& connectionString, int)
{
    const QMap<QString, QString> values = parts(connectionString);
    DriverSettings settings;
    settings.provider = values.value(QStringLiteral("provider"));
    if (settings.provider.startsWith(QLatin1String("SQLITE"), Qt::CaseInsensitive)) {
        settings.driver = QStringLiteral("QSQLITE");
        const QString source = values.value(QStringLiteral("data source"));
        settings.databaseName = QDir::isAbsolutePath(source)
                                    ? source
                                    : joinPath(globals().ProgramFolder, source);
        return settings;
    }
    throw Failure{-2147467259, QStringLiteral("不支援的資料庫提供者: ") + settings.provider};
}
