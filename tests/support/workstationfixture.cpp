/*
 * Sets up and tears down a workstation test. Setup makes a temporary program folder holding the
 * INI, log and error files, fixes the clock, and opens a fresh database as the shared connection.
 * It then adds fake platform services, recording dialogs and the business date under test.
 * Teardown releases these in reverse order, resets the POS settings to defaults and clears the
 * clock source.
 */
#include "workstationfixture.h"

#include "base/clock.h"
#include "base/globals.h"
#include "pos/qd3.h"

#include <QApplication>

void WorkstationFixture::setUpWorkstation(TestDatabase::Kind kind, const QString& businessDate) {
    folder = std::make_unique<QTemporaryDir>();
    globals().ProgramFolder = folder->path();
    globals().IniFile = folder->filePath(QStringLiteral("ROZAV.INI"));
    globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
    globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
    // A fixed time, 9:30 on 7 May 2024, keeps dates and stamps the same on every run.
    Clock::setSource([] { return QDateTime(QDate(2024, 5, 7), QTime(9, 30)); });
    db = std::make_unique<TestDatabase>(kind);
    db->openShared();
    fakes = std::make_unique<FakePlatform>();
    dialogs = std::make_unique<RecordingDialogs>();
    posSettings().BusinessDate = businessDate;
}

void WorkstationFixture::tearDownWorkstation() {
    // The window goes first, before the dialogs, platform fakes and database it may still use.
    window.reset();
    dialogs.reset();
    fakes.reset();
    db.reset();
    folder.reset();
    posSettings() = PosSettings();
    Clock::setSource({});
}

fmROZAV* shownWorkstation() {
    // Returns the first visible top-level fmROZAV, or null when none is shown.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<fmROZAV*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}
