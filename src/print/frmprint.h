#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTextDocument;
struct DayReport;

// frmPrint, the suite's report preview window. The program loads it at start to run the printer
// check (the suite expects an A4 printer as the system's default, and the POS's own printers,
// which carry fixed short names, are not), and shows it for the end-of-day voucher report, which
// it prints on the default printer or saves as a PDF.
class frmPrint : public QWidget {
    Q_OBJECT
public:
    static frmPrint& instance(); // loads the window at its first use

    // When the default printer bears one of the POS printers' names (exact, case-sensitive),
    // says so in the message window; any other name passes silently.
    void CheckSysPrinter();

    // Shows the report in the preview, on A4 pages, and brings the window up.
    void showReport(const DayReport& report);
    // The shown report on the default printer.
    void printReport();
    // The shown report as a PDF at `path`; a failure is told in the message window.
    bool saveReportPdf(const QString& path);

    ~frmPrint() override;

private:
    frmPrint();
    void paintPreview(QPrinter* printer);
    void askPdfPath();

    QLabel* imgLogo;
    QPrintPreviewWidget* vsp;
    QPushButton* cmdPrint;
    QPushButton* cmdSavePdf;
    std::unique_ptr<DayReport> report;
    std::unique_ptr<QTextDocument> document;
};
