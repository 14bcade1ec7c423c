/*
 * Implements the report preview window as a single lazily created instance. The constructor builds
 * the logo label, the preview widget and two buttons. showReport copies a DayReport and builds its
 * document; the preview's paintRequested signal then draws that document through paintPreview.
 * Printing and saving as a PDF reuse the stored report and document, and both do nothing before
 * the first showReport. CheckSysPrinter stands apart and only compares the default printer's name
 * with the POS printer names.
 */
#include "print/frmprint.h"

#include "base/errorlog.h"
#include "base/globals.h"
#include "base/logofile.h"
#include "base/utils.h"
#include "platform/platform.h"
#include "ports/dialogsport.h"
#include "print/dayreportdocument.h"
#include "print/posprinters.h"
#include "vouchers/dayreport.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

frmPrint& frmPrint::instance() {
    // QPointer becomes null when the window is destroyed, so the next call creates a fresh window.
    static QPointer<frmPrint> slot;
    if (!slot)
        slot = new frmPrint;
    return *slot;
}

frmPrint::frmPrint() {
    setWindowTitle(QStringLiteral("報表預覽畫面"));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The label is a 480-twip square that scales its pixmap and starts hidden.
    imgLogo->setGeometry(rectFromTwips(0, 0, 480, 480));
    imgLogo->setScaledContents(true);
    imgLogo->hide();
    // A logo that is missing or cannot be read leaves the picture empty. The window loads at
    // start, so a logo path naming a pipe or a device must not keep it waiting (readLogoFile).
    QPixmap logo;
    if (logo.loadFromData(readLogoFile(globals().LogoPath)))
        imgLogo->setPixmap(logo);

    vsp = new QPrintPreviewWidget(this);
    QFont reportFont(QStringLiteral("標楷體"));
    reportFont.setPointSizeF(10);
    vsp->setFont(reportFont);
    vsp->setCurrentPage(1);
    connect(vsp, &QPrintPreviewWidget::paintRequested, this, &frmPrint::paintPreview);

    cmdPrint = new QPushButton(QStringLiteral("列印(&P)"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::printReport);
    cmdSavePdf = new QPushButton(QStringLiteral("存成PDF(&S)"), this);
    cmdSavePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmPrint::askPdfPath);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSavePdf);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsp);
    layout->addLayout(buttons);
}

frmPrint::~frmPrint() = default;

void frmPrint::showReport(const DayReport& shown) {
    // The report is copied so the window never depends on the caller's object; each call replaces
    // the previous report and its document.
    report = std::make_unique<DayReport>(shown);
    document = dayReportDocument(*report);
    // updatePreview must come after the new document exists, because the repaint it triggers calls
    // paintPreview.
    vsp->updatePreview();
    resize(twipsToPixels(10440), twipsToPixels(11000));
    show();
    raise();
    activateWindow();
}

void frmPrint::paintPreview(QPrinter* printer) {
    // The preview may ask for a repaint before any report is shown; it then draws nothing.
    if (document)
        printDayReport(*document, *printer);
}

void frmPrint::printReport() {
    if (!document)
        return;
    // No print dialog is shown; the output goes straight to the default printer.
    QPrinter printer; // the default printer
    printDayReport(*document, printer);
}

bool frmPrint::saveReportPdf(const QString& path) {
    if (!report)
        return false;
    QString error;
    if (writeDayReportPdf(*report, path, error))
        return true;
    dialogs().notice(error);
    return false;
}

void frmPrint::askPdfPath() {
    if (!report)
        return;
    // A business date written YYYY/MM/DD gives the suggested name 日報表-YYYYMMDD.pdf.
    const QString suggested = QStringLiteral("日報表-") +
                              QString(report->businessDate).remove(QLatin1Char('/')) +
                              QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("存成PDF"), suggested,
                                                      QStringLiteral("PDF (*.pdf)"));
    // A cancelled dialog returns an empty path, and nothing is written.
    if (!path.isEmpty())
        saveReportPdf(path);
}

void frmPrint::CheckSysPrinter() {
    try {
        const QString name = platform().printers->defaultPrinterName();
        // A name that is not a POS printer name passes silently.
        if (!isPosPrinterName(name))
            return;
        dialogs().notice(QStringLiteral("系統預設印表機好像設錯了\r\n") + name +
                         QStringLiteral(":不是A4印表機"));
    } catch (const Failure& failure) {
        // A Failure from the printer lookup is only logged under CheckSysPrinter; no message is
        // shown.
        ErrLogMsg(QStringLiteral("CheckSysPrinter"), failure);
    }
}
