#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Literals for SQL built as text, and the date text shown to the user. Values always reach a
// statement through these builders, so no value can change what the statement does.

// An SQL text literal: apostrophes doubled, blanks (spaces only) trimmed at both ends, enclosed
// in apostrophes. A null value gives ''; a number is written as text first.
QString SQLQuote(const QVariant& value);

// The date literal of the connected database's kind (DateQuote): '2009/06/03 13:05:09',
// #...# on Access, TO_DATE('...','YYYY/MM/DD HH24:MI:SS') on Oracle; NULL for a value that is
// no date. Logs "QuotDate" with the warning box on a failure and returns what it had built.
QString QuotDate(const QVariant& value);

// The date in the outlet's calendar form (Calendar, DateSep), Minguo years included; empty for
// a value that is no date.
QString DBDateDisp(const QVariant& value);

// The one rule for "a date, or a text that converts to a date": a QDate or QDateTime value, or a
// text "YYYY/M/D" or "YYYY-M-D" (leading zeros optional) with an optional time "h:m" or "h:m:s".
// A date alone gives midnight. False, and `result` untouched, for anything else.
bool parseDateText(const QVariant& value, QDateTime& result);
