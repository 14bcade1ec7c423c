#include "start/bmrozav.h"

#include "base/errorlog.h"
#include "base/globals.h"
#include "base/msgcatalogue.h"
#include "base/settings.h"
#include "db/connection.h"
#include "platform/platform.h"
#include "pos/qd3.h"
#include "widgets/fonts.h"
#include "widgets/windowplacement.h"
#include "workstation/fmrozav.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace {

void makeProgramFolderCurrent(const QString& programFolder) {
    globals().ProgramFolder = programFolder;
    if (!QDir::setCurrent(globals().ProgramFolder))
        throw Failure{76, QStringLiteral("找不到路徑: ") + globals().ProgramFolder};
}

// Each of these steps reports its own failures and start-up goes on whatever they give.
void setUpSettingsAndDatabase() {
    InitGlobal(QStringLiteral("ROZAV.INI"), globals().ProgramFolder);
    InitMsgDB();
    basADODB_InitINIgCNT();
    fdQD3_InitQD3();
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
    return StartIn(QCoreApplication::applicationDirPath());
}

void StartWithoutWindow(const QString& programFolder) {
    makeProgramFolderCurrent(programFolder);
    setUpSettingsAndDatabase();
}

bool StartIn(const QString& programFolder) {
    try {
        StartWithoutWindow(programFolder);
        return showWorkstation();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("sub_Main"), failure);
    } catch (const std::exception& exception) {
        ErrLogMsg(QStringLiteral("sub_Main"), Failure{0, QString::fromLocal8Bit(exception.what())});
    }
    return false;
}
