/*
 * Finds the folder holding the settings file, logs and database: the --data-folder option first,
 * then the environment variable, then the program's own folder. It also tells whether the
 * arguments name nothing but that folder, which opens the window.
 */
#include "start/datafolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

const QCommandLineOption& dataFolderOption() {
    static const QCommandLineOption option(
        QStringLiteral("data-folder"),
        QStringLiteral("設定檔 ROZAV.INI、記錄檔與資料庫所在的資料夾；未指定時依環境變數 %1，"
                       "再沒有時為程式所在的資料夾")
            .arg(QLatin1String(kDataFolderVariable)),
        QStringLiteral("DIR"));
    return option;
}

QString dataFolder(const QString& named) {
    const QString folder = named.isEmpty() ? qEnvironmentVariable(kDataFolderVariable) : named;
    if (folder.isEmpty())
        return QCoreApplication::applicationDirPath();
    // A relative name is taken from the working folder, e.g. "data" under /srv gives /srv/data.
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

std::optional<QString> windowDataFolder(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(dataFolderOption());
    // An unknown option or any positional argument means a command-line run.
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return std::nullopt;
    return parser.value(dataFolderOption());
}
