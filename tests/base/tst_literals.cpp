/*
 * Checks the text helpers that build SQL literals and show dates (SQLQuote, parseDateText,
 * QuotDate and DBDateDisp), each driven by a table of rows. init restores the apostrophe date
 * quote, the YYYY/MM/DD calendar, the slash separator and a Taiwan default locale before every
 * run, so rows that change globals() or the locale do not leak into the next. Expected values are
 * exact strings, so any change to trimming, quoting, padding or year counting shows up as a failed
 * row.
 */
#include "base/globals.h"
#include "base/literals.h"
#include "recordingdialogs.h"

#include <QLocale>
#include <QTest>

// SQL literals and the date text of the window header.
class LiteralsTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again before each of its data rows, which is
    // what lets quotDate and dbDateDisp overwrite the globals per row.
    void init() {
        globals().DateQuote = QStringLiteral("'");
        globals().Calendar = QStringLiteral("YYYY/MM/DD");
        globals().DateSep = QStringLiteral("/");
        // DBDateDisp reads the slash of a free pattern from the default locale, and
        // datePatternSlashIsTheLocaleSeparator changes the locale and relies on this reset.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    }

    // Each literal is the value trimmed of plain spaces, with every apostrophe doubled and the
    // whole wrapped in apostrophes: " it's " becomes it's, then it''s, then 'it''s'. Two
    // apostrophes become four, plus the wrapping, six in all. Tabs and the full-width blank
    // survive the trim, backslashes and semicolons pass through unchanged, and null and empty both
    // give ''.
    void sqlQuote_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("literal");
        QTest::newRow("apostrophe, blanks around")
            << QVariant(QStringLiteral(" it's ")) << "'it''s'";
        QTest::newRow("empty") << QVariant(QString()) << "''";
        QTest::newRow("null") << QVariant() << "''";
        QTest::newRow("integer") << QVariant(12) << "'12'";
        QTest::newRow("decimal") << QVariant(12.5) << "'12.5'";
        QTest::newRow("inner blanks kept") << QVariant(QStringLiteral("  a  b  ")) << "'a  b'";
        QTest::newRow("full-width blank kept")
            << QVariant(QStringLiteral("\u3000票券 ")) << QStringLiteral("'\u3000票券'");
        QTest::newRow("tab is no blank") << QVariant(QStringLiteral("\tx ")) << "'\tx'";
        QTest::newRow("only apostrophes") << QVariant(QStringLiteral("''")) << "''''''";
        QTest::newRow("backslash and semicolon")
            << QVariant(QStringLiteral("a\\';--")) << "'a\\'';--'";
        QTest::newRow("NUL dropped") << QVariant(QStringLiteral("a") + QChar(0) + "b") << "'ab'";
        // A date goes through the Calendar pattern from init, zero-padded.
        QTest::newRow("date") << QVariant(QDate(2009, 6, 3)) << "'2009/06/03'";
    }
    void sqlQuote() {
        QFETCH(QVariant, value);
        QFETCH(QString, literal);
        QCOMPARE(SQLQuote(value), literal);
    }

    // Accepted: slash or dash separators with or without zero padding, an optional time after a
    // space or T whose seconds may be missing, surrounding blanks, and QDate or QDateTime values.
    // Rejected: impossible days or hours, mixed separators, trailing text and a bare integer, even
    // one that reads like 20090603.
    void parseDateText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date
        const QDateTime june3(QDate(2009, 6, 3), QTime(0, 0));
        const QDateTime june3Afternoon(QDate(2009, 6, 3), QTime(13, 5, 9));
        QTest::newRow("slashes") << QVariant(QStringLiteral("2009/06/03")) << june3;
        QTest::newRow("slashes, no zeros") << QVariant(QStringLiteral("2009/6/3")) << june3;
        QTest::newRow("dashes") << QVariant(QStringLiteral("2009-06-03")) << june3;
        QTest::newRow("dashes, no zeros") << QVariant(QStringLiteral("2009-6-3")) << june3;
        QTest::newRow("with time")
            << QVariant(QStringLiteral("2009/06/03 13:05:09")) << june3Afternoon;
        QTest::newRow("ISO with T")
            << QVariant(QStringLiteral("2009-06-03T13:05:09")) << june3Afternoon;
        QTest::newRow("short time") << QVariant(QStringLiteral("2009/6/3 9:5"))
                                    << QDateTime(QDate(2009, 6, 3), QTime(9, 5));
        QTest::newRow("blanks around") << QVariant(QStringLiteral(" 2009/06/03 ")) << june3;
        QTest::newRow("QDate") << QVariant(QDate(2009, 6, 3)) << june3;
        QTest::newRow("QDateTime") << QVariant(june3Afternoon) << june3Afternoon;
        QTest::newRow("empty") << QVariant(QString()) << QDateTime();
        QTest::newRow("letters") << QVariant(QStringLiteral("ABC")) << QDateTime();
        QTest::newRow("null") << QVariant() << QDateTime();
        QTest::newRow("no such day") << QVariant(QStringLiteral("2009/02/30")) << QDateTime();
        QTest::newRow("no such hour")
            << QVariant(QStringLiteral("2009/06/03 24:00")) << QDateTime();
        QTest::newRow("mixed separators") << QVariant(QStringLiteral("2009/06-03")) << QDateTime();
        QTest::newRow("trailing text") << QVariant(QStringLiteral("2009/06/03x")) << QDateTime();
        QTest::newRow("number") << QVariant(20090603) << QDateTime();
    }
    void parseDateText() {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        // No row expects this sentinel. On failure result must come back unchanged, on success it
        // must equal the parsed value, and the return value must match which case it was.
        const QDateTime untouched(QDate(1999, 1, 1), QTime(1, 2, 3));
        QDateTime result = untouched;
        QCOMPARE(::parseDateText(value, result), expected.isValid());
        QCOMPARE(result, expected.isValid() ? expected : untouched);
    }

    // Each parsed date is written with its time as YYYY/MM/DD HH:MM:SS, midnight when none is
    // given. It is then wrapped by DateQuote: apostrophes, # on both sides, a TO_DATE call with an
    // Oracle format, or nothing when DateQuote is empty. Anything that does not parse gives the
    // bare word NULL, whatever the quote.
    void quotDate_data() {
        QTest::addColumn<QString>("dateQuote");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("literal");
        const QVariant june3(QStringLiteral("2009/6/3"));
        QTest::newRow("empty text") << "'" << QVariant(QString()) << "NULL";
        QTest::newRow("ABC") << "'" << QVariant(QStringLiteral("ABC")) << "NULL";
        QTest::newRow("null") << "'" << QVariant() << "NULL";
        QTest::newRow("date text") << "'" << june3 << "'2009/06/03 00:00:00'";
        QTest::newRow("time kept") << "'" << QVariant(QDateTime(QDate(2009, 6, 3), QTime(13, 5, 9)))
                                   << "'2009/06/03 13:05:09'";
        QTest::newRow("Access") << "#" << june3 << "#2009/06/03 00:00:00#";
        QTest::newRow("Oracle") << "TO_DATE" << june3
                                << "TO_DATE('2009/06/03 00:00:00','YYYY/MM/DD HH24:MI:SS')";
        QTest::newRow("no connection yet") << "" << june3 << "2009/06/03 00:00:00";
        QTest::newRow("Oracle, not a date") << "TO_DATE" << QVariant(QStringLiteral("x")) << "NULL";
    }
    void quotDate() {
        QFETCH(QString, dateQuote);
        QFETCH(QVariant, value);
        QFETCH(QString, literal);
        // Set per row; init restores the apostrophe before the next one.
        globals().DateQuote = dateQuote;
        QCOMPARE(QuotDate(value), literal);
    }

    // CC forms count Minguo years, the year minus 1911: 2009 gives 98, 2011 gives 100 (so seven
    // digits in 1000105), and 1915 gives 4, padded to 04. The named forms put DateSep where the
    // slash is, except YYYY/MM, which keeps its slash. Any other Calendar is read as a date
    // pattern with letters in either case, so DD-MM-YYYY gives 03-06-2009. The time of june3 never
    // shows. Text values are parsed first, and unparseable or null values give an empty string.
    void dbDateDisp_data() {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("dateSep");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        const QVariant june3(QDateTime(QDate(2009, 6, 3), QTime(13, 5, 9)));
        const QVariant jan5of2011(QDate(2011, 1, 5));
        QTest::newRow("CCMMDD") << "CCMMDD"
                                << "/" << june3 << "980603";
        QTest::newRow("CC/MM/DD") << "CC/MM/DD"
                                  << "/" << june3 << "98/06/03";
        QTest::newRow("YYYY/MM/DD") << "YYYY/MM/DD"
                                    << "/" << june3 << "2009/06/03";
        QTest::newRow("YY/MM/DD") << "YY/MM/DD"
                                  << "/" << june3 << "09/06/03";
        QTest::newRow("YYMMDD") << "YYMMDD"
                                << "/" << june3 << "090603";
        QTest::newRow("YYYY/MM") << "YYYY/MM"
                                 << "/" << june3 << "2009/06";
        QTest::newRow("CC/MM/DD, dots") << "CC/MM/DD"
                                        << "." << june3 << "98.06.03";
        QTest::newRow("YYYY/MM ignores DateSep") << "YYYY/MM"
                                                 << "." << june3 << "2009/06";
        QTest::newRow("YY/MM/DD, dashes") << "YY/MM/DD"
                                          << "-" << june3 << "09-06-03";
        QTest::newRow("Minguo 100, CCMMDD") << "CCMMDD"
                                            << "/" << jan5of2011 << "1000105";
        QTest::newRow("Minguo 100, CC/MM/DD") << "CC/MM/DD"
                                              << "/" << jan5of2011 << "100/01/05";
        QTest::newRow("Minguo 4") << "CCMMDD"
                                  << "/" << QVariant(QDate(1915, 1, 5)) << "040105";
        QTest::newRow("small letters as pattern") << "yyyy/mm/dd"
                                                  << "." << june3 << "2009/06/03";
        QTest::newRow("pattern, other characters") << "DD-MM-YYYY"
                                                   << "/" << june3 << "03-06-2009";
        QTest::newRow("pattern, Chinese")
            << QStringLiteral("YYYY年MM月DD日") << "/" << june3 << QStringLiteral("2009年06月03日");
        QTest::newRow("pattern, two-digit year") << "MM/DD/YY"
                                                 << "." << june3 << "06/03/09";
        QTest::newRow("date text") << "CC/MM/DD"
                                   << "/" << QVariant(QStringLiteral("2009-6-3")) << "98/06/03";
        QTest::newRow("not a date") << "CC/MM/DD"
                                    << "/" << QVariant(QStringLiteral("x")) << "";
        QTest::newRow("null") << "YYYY/MM/DD"
                              << "/" << QVariant() << "";
    }
    void dbDateDisp() {
        QFETCH(QString, calendar);
        QFETCH(QString, dateSep);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        globals().Calendar = calendar;
        globals().DateSep = dateSep;
        // The empty call list checked below proves that even the not-a-date rows return empty text
        // quietly instead of raising a dialog.
        RecordingDialogs dialogs;
        QCOMPARE(DBDateDisp(value), text);
        QCOMPARE(dialogs.calls, QStringList()); // never a warning
    }

    // Under German short dates the slash of a free pattern turns into a dot, giving 2009.06, while
    // the named CC/MM/DD form keeps the slash DateSep set by init.
    void datePatternSlashIsTheLocaleSeparator() {
        QLocale::setDefault(QLocale(QLocale::German)); // short dates "dd.MM.yy"
        globals().Calendar = QStringLiteral("YYYY/MM");
        QCOMPARE(DBDateDisp(QDate(2009, 6, 3)), QStringLiteral("2009.06"));
        globals().Calendar = QStringLiteral("CC/MM/DD"); // a named form uses DateSep instead
        QCOMPARE(DBDateDisp(QDate(2009, 6, 3)), QStringLiteral("98/06/03"));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(LiteralsTest)
#include "tst_literals.moc"
