#pragma once

#include <QString>

// One setting at a time in the suite's parameter table xxPARAM, over the shared connection.

// Reads the ParamValue of `key` into `value`. True when the row exists and its value is not
// empty; a row with an empty or null value sets `value` to "" and gives false; without a row
// `value` keeps what it held and the result is false.
// When the query itself cannot run (no connection, no table), the entry "getParamValue" is
// written and a Failure is thrown, so that callers can tell a broken database from an absent
// setting: callers catch it and apply their own failure handling.
bool getParamValue(const QString& key, QString& value);

// Updates the row of `key` (ParamValue, UpdDate) or, when there is none, inserts it (ParamID,
// ParamValue, FileDate). True when a row was changed; on a failure logs "SetParamValue" with the
// warning box and gives false.
bool SetParamValue(const QString& key, const QString& value);
