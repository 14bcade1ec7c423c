#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;
struct DayReport;

// The end-of-day voucher report on paper: one document, laid out in Traditional Chinese for an
// A4 page, that the report window previews and prints and that is saved as a PDF.

// The report as a document: the outlet, business date, time made and workstation at the head
// (with the outlet's logo when its file can be read), then the figures.
std::unique_ptr<QTextDocument> dayReportDocument(const DayReport& report);

// Prints the document on an A4 page of `device` (a printer or a PDF writer).
void printDayReport(QTextDocument& document, QPagedPaintDevice& device);

// Writes the report as an A4 PDF at `path`. The file is written beside its place and renamed
// onto it only once complete, so a failure never leaves a half-written file under that name.
// False, with the reason in `error`, when the file cannot be written.
bool writeDayReportPdf(const DayReport& report, const QString& path, QString& error);
