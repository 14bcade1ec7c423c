#pragma once

#include <QRect>
#include <QString>
#include <QVariant>

// Small routines every part of the program uses: twips and pixels, the file test,
// pauses and waiting for a command, fixed-width Big5 fields, the folder part of a path, the
// character-code scrambler, and the numeric value of a text.

// Window positions are worked out in twips, the unit of the program's window layout: 1,440 to
// the inch, 15 to one screen pixel. Qt's device-independent pixels are 1/96 inch, so one
// conversion serves every screen.
constexpr int kTwipsPerPixel = 15;
int twipsToPixels(double twips); // rounded to the nearest pixel
double pixelsToTwips(int pixels);
QRect rectFromTwips(double left, double top, double width, double height);

// True for an existing file (hidden and read-only ones too); false for a folder or nothing.
bool FileExists(const QString& path);

// A file's mode as ls shows it ("rw-rw----"), for messages about who may write what.
QString permissionText(const QString& path);

// Blocks the calling thread for wholeMilliseconds(seconds); no window events are handled
// meanwhile.
void WaitSeconds(double seconds);
// The whole milliseconds in `seconds`, rounded down (0.2 -> 200, 1.9999 -> 1999); 0 when negative.
int wholeMilliseconds(double seconds);

// Runs the command line as a new process (no shell) and waits for it while window events go
// on. Returns its exit code, or the start failure's number minus 2147221504 when it cannot be
// started. `windowStyle` 0 to 6 is kept, anything else becomes 6 (minimised, no focus).
int ShellWait(const QString& commandLine, int windowStyle = 6);

// The text left-aligned in a field of exactly `width` bytes of Big5: blanks appended, or the
// text cut at `width` bytes (half of a double-byte character cut off is dropped and its byte
// becomes a blank, so the field keeps its width). A negative width gives the empty text.
QString PadRightB(const QString& text, int width);
// The same for a value of any kind (numbers as their text); no value at all gives
// `width` blanks.
QString PadRightB(const QVariant& value, int width);

// Everything before the last slash or backslash. A text without either, or the empty text,
// logs "GetPath" with the warning box and gives the empty text.
QString GetPath(const QString& path);

// Repeating-key XOR over Big5 character codes; applying it twice with the same key gives back
// the text. An empty key with a non-empty text logs "Encrypt" with the warning box and gives
// the empty text.
QString Encrypt(const QString& text, const QString& key);

// The text without the blanks (the space character only) at both ends, as the suite trims its
// values; tabs and other white space stay.
QString trimBlanks(const QString& text);

// The numeric value of the number a text begins with, as the suite has always read numbers out
// of texts: leading blanks skipped, an optional sign, digits with at most one decimal point and
// an optional exponent; 0 when the text does not begin with a number.
// "12pt" -> 12, "12.5abc" -> 12.5, " 007" -> 7, "1.2.3" -> 1.2, "-5" -> -5, "1e5" -> 100000.
double leadingNumber(const QString& text);
