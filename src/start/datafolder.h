#pragma once

#include <QStringList>
#include <optional>

class QCommandLineOption;

// Where the program keeps its files: the settings file ROZAV.INI, the two logs, a SQLite
// database or message catalogue named relative to them. Normally the program's own folder, as
// the suite expects; an installation that keeps its programs where only the administrator
// writes names a data folder of the outlet's instead, by the option --data-folder or the
// environment variable ROZAV_DATA_FOLDER (the option wins).

inline constexpr char kDataFolderVariable[] = "ROZAV_DATA_FOLDER";

// --data-folder DIR
const QCommandLineOption& dataFolderOption();

// The folder named (by the option; when empty, by the environment), or the program's own folder
// when none is. A relative folder is taken from the working folder, so this is called before
// the start-up makes the data folder current.
QString dataFolder(const QString& named);

// When the arguments (the program's name first) name at most the data folder, the value given
// to the option (empty when none): the window opens. Nothing when they ask for anything else.
std::optional<QString> windowDataFolder(const QStringList& arguments);
