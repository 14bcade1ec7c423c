/*
 * Turns query values into grid texts and loads a whole result set into a FlexGrid with drawing
 * held off. Each record becomes one TAB-joined line passed to addItem, after a header row of field
 * names.
 */
#include "widgets/gridloading.h"

#include "base/errorlog.h"
#include "db/dbclient.h"
#include "widgets/flexgrid.h"

#include <QDateTime>

QString gridText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A time of exactly midnight counts as no time, so the value is shown like a date.
        if (dateTime.time() == QTime(0, 0))
            return dateTime.toString(QStringLiteral("yyyy/MM/dd"));
        return dateTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

bool FGLoadRST(FlexGrid& grid, ResultSet& rst) {
    // Leaving before any change keeps the grid as it was; drawing is switched on in case a caller
    // left it off.
    if (!rst.isOpen() || rst.eof()) {
        grid.setRedraw(true);
        return false;
    }
    try {
        grid.setRedraw(false);
        // Only the header row is kept, so earlier data rows are dropped.
        grid.setRows(1);
        grid.setCols(rst.fieldCount());
        for (int field = 0; field < rst.fieldCount(); ++field) {
            grid.setColDataType(field, rst.fieldType(field));
            grid.setTextMatrix(0, field, rst.fieldName(field));
        }
        for (; !rst.eof(); rst.moveNext()) {
            QString line;
            for (int field = 0; field < rst.fieldCount(); ++field)
                line += gridText(rst.value(field)) + QLatin1Char('\t');
            grid.addItem(line);
        }
        grid.setRedraw(true);
        return true;
    } catch (const Failure& failure) {
        grid.setRedraw(true);
        ErrLogMsg(QStringLiteral("FGLoadRST"), failure);
        return false;
    }
}
