#pragma once

#include <QString>
#include <QVariant>

class FlexGrid;
class ResultSet;

// A value as the grids show it: dates as year/month/day (with the time when there is one),
// everything else in its plain text form, a null value as the empty text.
QString gridText(const QVariant& value);

// Fills a grid with the rows of a query result: row 0 the field names, one row per record with
// each value as its text (a null value as the empty text), one column per field.
//
// False, with the grid unchanged, for a closed result set or one without records. The caller
// owns the result set: it is read from where it stands and left after its last record. Drawing
// is held off while the rows go in, so the grid is painted once. A failure while filling logs
// "FGLoadRST" with the warning box and gives false; the rows added so far stay.
bool FGLoadRST(FlexGrid& grid, ResultSet& rst);
