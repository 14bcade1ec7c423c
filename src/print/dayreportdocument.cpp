/*
 * Builds the end-of-day voucher report as HTML inside a QTextDocument, prints it onto an A4 paged
 * device, and writes it out as a PDF. The small helpers in the anonymous namespace each return one
 * HTML fragment, and head and body join them from a DayReport. dayReportDocument registers the
 * logo image under kLogoUrl before it sets the HTML, so the img tag can find it. printDayReport
 * sets the page layout and then prints. writeDayReportPdf renders through printDayReport into a
 * memory buffer, then copies that buffer to the file through QSaveFile.
 */
#include "print/dayreportdocument.h"

#include "base/logofile.h"
#include "base/utils.h"
#include "vouchers/dayreport.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace {

// The logo resource is registered under this URL, and the img tag in head names it by the same
// string, so the two must stay the same.
const QUrl kLogoUrl(QStringLiteral("rozav:logo"));

// Only cell and paragraph escape their text; headerRow and section insert their titles as given,
// and every caller passes fixed literals to them.
QString cell(const QString& text) {
    return QStringLiteral("<td>") + text.toHtmlEscaped() + QStringLiteral("</td>");
}
// Amounts are right-aligned and inserted exactly as Money::toString renders them, without
// escaping.
QString amountCell(const Money& amount) {
    return QStringLiteral("<td align=\"right\">") + amount.toString() + QStringLiteral("</td>");
}
QString countCell(int count) {
    return QStringLiteral("<td align=\"right\">") + QString::number(count) +
           QStringLiteral("</td>");
}
QString headerRow(const QStringList& titles) {
    QString row = QStringLiteral("<tr>");
    for (const QString& title : titles)
        row += QStringLiteral("<th bgcolor=\"#e0e0e0\">") + title + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>");
}
QString table(const QString& rows) {
    return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                          "width=\"100%\">") +
           rows + QStringLiteral("</table>");
}
QString section(const QString& title) {
    return QStringLiteral("<h3>") + title + QStringLiteral("</h3>");
}
QString paragraph(const QString& text) {
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// Texts the database may leave empty still say something on paper.
QString orMark(const QString& text, const QString& mark) {
    return text.isEmpty() ? mark : text;
}
// An empty bill number prints as （無帳單號）, so a row never has a blank bill cell.
QString billText(const QString& bill) {
    return orMark(bill, QStringLiteral("（無帳單號）"));
}

QString head(const DayReport& report, bool withLogo) {
    QString html;
    // withLogo is true only when the caller's image loaded, so a missing or unreadable logo leaves
    // no broken image on the page.
    if (withLogo)
        html += QStringLiteral("<p><img src=\"") + kLogoUrl.toString() +
                QStringLiteral("\" height=\"60\"></p>");
    html += QStringLiteral("<h2 align=\"center\">") + report.outlet.name.toHtmlEscaped() +
            QStringLiteral("</h2><h2 align=\"center\">禮券及員工點券日報表</h2>");
    html += table(QStringLiteral("<tr>") + cell(QStringLiteral("營業日")) +
                  cell(report.businessDate) + cell(QStringLiteral("製表時間")) +
                  cell(report.madeAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))) +
                  cell(QStringLiteral("工作站")) + cell(report.outlet.workstation) +
                  QStringLiteral("</tr>"));
    return html;
}

QString giftVouchers(const DayReport& report) {
    QString rows =
        headerRow({QStringLiteral("券號"), QStringLiteral("張數"), QStringLiteral("金額")});
    // Each voucher line gives one row; the total row below uses the report's own count and total
    // fields, not a sum of these rows.
    for (const GiftVoucherLine& line : report.giftVouchers)
        rows += QStringLiteral("<tr>") +
                cell(orMark(line.reference, QStringLiteral("（無券號）"))) + countCell(line.count) +
                amountCell(line.total) + QStringLiteral("</tr>");
    rows += QStringLiteral("<tr>") + cell(QStringLiteral("禮券合計")) +
            countCell(report.giftVoucherCount) + amountCell(report.giftVoucherTotal) +
            QStringLiteral("</tr>");
    return section(QStringLiteral("禮券")) + table(rows);
}

QString staffCoupons(const DayReport& report) {
    QString rows = headerRow({QStringLiteral("公司別"), QStringLiteral("公司名稱"),
                              QStringLiteral("張數"), QStringLiteral("金額")});
    for (const CompanyLine& line : report.staffCoupons)
        rows += QStringLiteral("<tr>") + cell(orMark(line.code, QStringLiteral("（無公司別）"))) +
                cell(orMark(line.name, QStringLiteral("（未設定公司名稱）"))) +
                countCell(line.count) + amountCell(line.total) + QStringLiteral("</tr>");
    // The empty second cell keeps the total row at four columns, matching the header.
    rows += QStringLiteral("<tr>") + cell(QStringLiteral("員工點券合計")) + cell(QString()) +
            countCell(report.staffCouponCount) + amountCell(report.staffCouponTotal) +
            QStringLiteral("</tr>");
    return section(QStringLiteral("員工點券")) + table(rows);
}

QString reconciliation(const DayReport& report) {
    // Each row shows the order amount and the stored amount, and the difference comes from
    // Reconciliation::difference().
    auto line = [](const QString& kind, const Reconciliation& check) {
        return QStringLiteral("<tr>") + cell(kind) + amountCell(check.orders) +
               amountCell(check.stored) + amountCell(check.difference()) + QStringLiteral("</tr>");
    };
    return section(QStringLiteral("與點單核對（未結帳點單）")) +
           table(headerRow({QStringLiteral("種類"), QStringLiteral("點單金額"),
                            QStringLiteral("上傳檔金額"), QStringLiteral("差額")}) +
                 line(QStringLiteral("禮券"), report.giftVoucherCheck) +
                 line(QStringLiteral("員工點券"), report.staffCouponCheck));
}

QString couponBills(const QString& title, const QList<CouponBill>& bills) {
    QString html = section(title);
    // With no bills the section shows 無 instead of a table holding only its header.
    if (bills.isEmpty())
        return html + paragraph(QStringLiteral("無"));
    QString rows =
        headerRow({QStringLiteral("帳單號"), QStringLiteral("券號"), QStringLiteral("金額")});
    for (const CouponBill& bill : bills)
        rows += QStringLiteral("<tr>") + cell(billText(bill.bill)) + cell(bill.coupon) +
                amountCell(bill.amount) + QStringLiteral("</tr>");
    return html + table(rows);
}

QString repeatedCoupons(const DayReport& report) {
    QString html = section(QStringLiteral("重複使用的員工點券"));
    if (report.repeatedCoupons.isEmpty())
        return html + paragraph(QStringLiteral("無"));
    QString rows =
        headerRow({QStringLiteral("公司別"), QStringLiteral("券號"), QStringLiteral("日期"),
                   QStringLiteral("帳單號"), QStringLiteral("人事代碼"), QStringLiteral("金額")});
    // Each record of a repeated coupon is its own row, and company and coupon number repeat on
    // every row; for example, a coupon with three records gives three rows.
    for (const RepeatedCoupon& coupon : report.repeatedCoupons) {
        for (const CouponRecord& record : coupon.records)
            rows += QStringLiteral("<tr>") + cell(coupon.company) + cell(coupon.coupon) +
                    cell(record.date.toString(QStringLiteral("yyyy/MM/dd"))) +
                    cell(billText(record.bill)) + cell(record.staff) + amountCell(record.amount) +
                    QStringLiteral("</tr>");
    }
    return html + table(rows);
}

QString uploadMarks(const DayReport& report) {
    return section(QStringLiteral("上傳標記")) +
           paragraph(QStringLiteral("已上傳 %1 筆，未上傳 %2 筆")
                         .arg(report.markedRecords)
                         .arg(report.openRecords));
}

QString body(const DayReport& report) {
    QString html;
    // The notice goes above the tables, which are still added afterwards together with their total
    // rows.
    if (!report.hasVouchers())
        html += paragraph(QStringLiteral("本營業日沒有任何禮券或員工點券記錄。"));
    html += giftVouchers(report) + staffCoupons(report);
    // When againstOrders is false, the reconciliation tables are replaced by a note explaining
    // that open orders belong to the current business date.
    if (report.againstOrders)
        html +=
            reconciliation(report) +
            couponBills(QStringLiteral("點單上有、尚未存檔的員工點券"), report.unstoredCoupons) +
            couponBills(QStringLiteral("已存檔、點單上沒有的員工點券"), report.couponsWithoutOrder);
    else
        html += section(QStringLiteral("與點單核對")) +
                paragraph(QStringLiteral("這一天不是目前的營業日，未結帳點單屬於目前的營業日，"
                                         "不核對。"));
    html += repeatedCoupons(report) + uploadMarks(report);
    return html;
}

// A logo that is missing or cannot be read leaves the report without one; a pipe or a device
// named as the logo is never opened (readLogoFile).
QImage logo(const QString& path) {
    QImage image;
    // Empty or unreadable data leaves the image null, and the caller tests for that.
    image.loadFromData(readLogoFile(path));
    return image;
}

} // namespace

std::unique_ptr<QTextDocument> dayReportDocument(const DayReport& report) {
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("標楷體"));
    font.setPointSizeF(10);
    // All text, including the headings, uses the 10-point Kai face.
    document->setDefaultFont(font);
    // The Kai face has no bold weight: a bold heading would be drawn twice, slightly shifted,
    // and text taken from the PDF would hold it twice. Headings stand out by their size.
    document->setDefaultStyleSheet(QStringLiteral("h2, h3, th { font-weight: normal; }"));
    const QImage image = logo(report.outlet.logoPath);
    if (!image.isNull())
        document->addResource(QTextDocument::ImageResource, kLogoUrl, image);
    document->setHtml(head(report, !image.isNull()) + body(report));
    return document;
}

void printDayReport(QTextDocument& document, QPagedPaintDevice& device) {
    // The layout is set on the device before every print, so the preview's printer and the PDF
    // writer both get A4 portrait with 15 mm margins.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    document.print(&device);
}

bool writeDayReportPdf(const DayReport& report, const QString& path, QString& error) {
    // Made whole in memory first (a report is some tens of kilobytes): the PDF writer does not
    // look at what its writes return, so a disk that takes only part of the bytes would go
    // unnoticed. Written in one piece, a short write is seen, and so is a flush that fails.
    QBuffer pdf;
    // The buffer must be open for writing before the PDF writer is given it.
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block, so the PDF is complete in the buffer before any byte
        // reaches the file.
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("禮券及員工點券日報表 ") + report.businessDate);
        writer.setCreator(QStringLiteral("ROZAV"));
        const std::unique_ptr<QTextDocument> document = dayReportDocument(report);
        printDayReport(*document, writer);
    } // the writer ends the PDF when it goes
    QSaveFile file(path);
    // The checks short-circuit in order: open, a full-length write, flush, then commit, which
    // alone puts the file under its name.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf.data()) != pdf.size() || !file.flush() ||
        !file.commit()) {
        error = QStringLiteral("無法寫入報表檔 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}
