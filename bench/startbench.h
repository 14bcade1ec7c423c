#pragma once

#include <QString>
#include <QStringList>

// Start-ups timed from outside: a probe program (firstpaint.h) is started as a new process and
// reports when its window was first painted and its peak memory by then.
struct StartResult {
    double shownMs = 0;
    long long maxRssKb = 0;
    int boxes = 0;    // message boxes answered before the window showed
    double boxMs = 0; // how long they were up
};

// One start of the probe at `program`; stops the run when the probe does not report. The probe
// ends without tidying up, so the single-copy lock it leaves is removed, as the program's own
// exit would (a stale lock costs the next start a check of its owner).
StartResult startOnce(const QString& program, const QStringList& arguments = {});
