#include "start/bmrozav.h"

#include "base/errorlog.h"
#include "base/globals.h"
#include "base/msgcatalogue.h"
#include "base/settings.h"
#include "base/utils.h"
#include "db/connection.h"
#include "platform/platform.h"
#include "pos/qd3.h"
#include "start/datafolder.h"
#include "widgets/fonts.h"
#include "widgets/windowplacement.h"
#include "workstation/fmrozav.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace {

void makeProgramFolderCurrent(const QString& folder) {
    globals().ProgramFolder = folder;
    if (!QDir::setCurrent(globals().ProgramFolder))
        throw Failure{76, QStringLiteral("找不到路徑: ") + globals().ProgramFolder};
}

enum class Run { Window, CommandLine };

// Each of these steps reports its own failures and start-up goes on whatever they give. A run
// without the window leaves a missing catalogue unsaid: no flow looks a message up, and a
// scheduler would otherwise hear of it after every run (the check names it).
void setUpSettingsAndDatabase(const QString& folder, Run run) {
    makeProgramFolderCurrent(folder);
    InitGlobal(QStringLiteral("ROZAV.INI"), globals().ProgramFolder);
    if (run == Run::Window || FileExists(catalogueFile()))
        InitMsgDB();
    openSharedConnection();
    loadPosSettings();
}

// Creates, loads, centres and shows the workstation window; false when its load ended the
// program. The window deletes itself when it closes.
bool showWorkstation() {
    auto window = std::make_unique<fmROZAV>();
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->load())
        return false;
    CenterForm(window.get());
    window->show();
    window.release();
    return true;
}

} // namespace

bool Main() {
    // A second copy in the same session ends before it touches anything.
    if (!platform().instanceLock->acquire(globals().ExeName))
        return false;
    registerFontSubstitutions();
    return StartIn(dataFolder(windowDataFolder(QCoreApplication::arguments()).value_or(QString())));
}

void StartWithoutWindow(const QString& folder) {
    setUpSettingsAndDatabase(folder, Run::CommandLine);
}

bool StartIn(const QString& folder) {
    try {
        setUpSettingsAndDatabase(folder, Run::Window);
        return showWorkstation();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("sub_Main"), failure);
    } catch (const std::exception& exception) {
        ErrLogMsg(QStringLiteral("sub_Main"), Failure{0, QString::fromLocal8Bit(exception.what())});
    }
    return false;
}
