#pragma once

#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "workstation/fmrozav.h"

#include <QTemporaryDir>
#include <memory>

// What a test of the workstation window runs in: a program folder of its own holding the
// settings file and the logs, the clock at 2024/05/07 09:30, sharedConnection() on a fresh
// database, the platform fakes, the recording dialogs and the POS business date. The window itself
// is made by the test, which adds the tables and rows it needs.
class WorkstationFixture {
protected:
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<fmROZAV> window;

    void setUpWorkstation(TestDatabase::Kind kind, const QString& businessDate);
    // Everything as it was before, the window first.
    void tearDownWorkstation();
};

// The workstation window a start-up left shown, or none.
fmROZAV* shownWorkstation();
