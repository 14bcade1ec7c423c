#pragma once

#include <QString>
#include <optional>

// The activity log: one row of xxAPLOG per recorded user action, stamped by the server's clock.
// A failure writes the entry "WriteAPLog" and nothing else; the user is never interrupted.
void WriteAPLog(const QString& progId, const QString& actionId, const QString& logMsg,
                const std::optional<QString>& remark = std::nullopt);
