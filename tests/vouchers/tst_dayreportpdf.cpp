// The end-of-day report on paper: the PDF's text as a reader extracts it (pdftotext), the file
// written whole or not at all, and the report window's preview.
#include "db/dbclient.h"
#include "fullfolder.h"
#include "print/dayreportdocument.h"
#include "print/frmprint.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "voucherfixture.h"
#include "vouchers/dayreport.h"
#include "vouchers/voucherstore.h"
#include "widgets/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

const QString kDay = QStringLiteral("2026/12/13");

// The text of a PDF with its layout, one line per printed line.
QString pdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The streams of a PDF (pages, fonts), unpacked: the PDF writer packs each with zlib.
QByteArrayList pdfStreams(const QByteArray& pdf) {
    QByteArrayList streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        const qsizetype begin = at + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        QByteArray packed = pdf.mid(begin, end - begin);
        // qUncompress wants the unpacked size ahead of the data; a guess, which it grows.
        const quint32 guess = quint32(packed.size()) * 16;
        packed.prepend(char(guess & 0xFF)).prepend(char((guess >> 8) & 0xFF));
        packed.prepend(char((guess >> 16) & 0xFF)).prepend(char(guess >> 24));
        streams << qUncompress(packed);
        at = end + 9;
    }
    return streams;
}

// The first line of `text` holding `needle`, its blanks between columns made single; empty when
// there is none.
QString lineWith(const QString& text, const QString& needle) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.simplified().contains(needle))
            return line.simplified();
    }
    return QString();
}

} // namespace

class DayReportPdfTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QTemporaryDir folder;

    DayReport report(const QString& logoPath = QString()) {
        return buildDayReport(
            sharedConnection(), kDay,
            {QStringLiteral("歐恩餐廳信義店"), QStringLiteral("POS-07"), logoPath},
            QDateTime(QDate(2026, 12, 13), QTime(22, 5, 9)));
    }

    QString writePdf(const DayReport& shown) {
        const QString path = folder.filePath(QStringLiteral("day.pdf"));
        QString error;
        if (!writeDayReportPdf(shown, path, error))
            return QString();
        return pdfText(path);
    }

private slots:
    void initTestCase() {
        registerFontSubstitutions();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is missing: run scripts/install-deps.sh");
    }

    void init() {
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        db->openShared();
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        db->exec(QStringLiteral(
            "INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('ORNGroup', 'A01', '台灣電力')"));
    }
    void cleanup() { db.reset(); }

    void pdfNamesDayTotalsUnstoredBillAndRepeats() {
        storeVoucherRecord(*db, kDay, QStringLiteral("B000000001"), QStringLiteral("VR"),
                           QStringLiteral("V500"), QStringLiteral("500"));
        storeVoucherRecord(*db, kDay, QStringLiteral("B000000002"), QStringLiteral("VR"),
                           QStringLiteral("V100"), QStringLiteral("1234.5"));
        storeVoucherRecord(*db, kDay, QStringLiteral("B000000003"), QStringLiteral("BE"),
                           staffCouponRef(QStringLiteral("A01"), QStringLiteral("123456"),
                                          QStringLiteral("C00001")),
                           QStringLiteral("150"));
        storeVoucherRecord(*db, QStringLiteral("2026/11/02"), QStringLiteral("B000000077"),
                           QStringLiteral("BE"),
                           staffCouponRef(QStringLiteral("A01"), QStringLiteral("654321"),
                                          QStringLiteral("C00001")),
                           QStringLiteral("150"));
        addOrderItem(*db, QStringLiteral("B000000003"), QStringLiteral("BE"),
                     QStringLiteral("-150"), QStringLiteral("C00001"));
        addOrderItem(*db, QStringLiteral("B000000055"), QStringLiteral("BE"), QStringLiteral("-88"),
                     QStringLiteral("C00009"));

        const QString text = writePdf(report());
        QVERIFY2(!text.isEmpty(), "no PDF or no text in it");
        QVERIFY(text.contains(QStringLiteral("歐恩餐廳信義店")));
        QVERIFY(text.contains(QStringLiteral("POS-07")));
        QVERIFY(lineWith(text, QStringLiteral("營業日")).contains(kDay));
        QVERIFY(lineWith(text, QStringLiteral("製表時間")).contains(QStringLiteral("22:05:09")));
        QCOMPARE(lineWith(text, QStringLiteral("禮券合計")), QStringLiteral("禮券合計 2 1734.5"));
        QCOMPARE(lineWith(text, QStringLiteral("B000000055")),
                 QStringLiteral("B000000055 C00009 88"));
        // The coupon stored on two days: both records, each with its date and bill.
        QCOMPARE(lineWith(text, QStringLiteral("B000000077")),
                 QStringLiteral("A01 C00001 2026/11/02 B000000077 654321 150"));
        QCOMPARE(lineWith(text, QStringLiteral("2026/12/13 B000000003")),
                 QStringLiteral("A01 C00001 2026/12/13 B000000003 123456 150"));
    }

    void dayWithoutVouchersSaysSo() {
        const QString text = writePdf(report());
        QVERIFY(text.contains(QStringLiteral("本營業日沒有任何禮券或員工點券記錄")));
        QCOMPARE(lineWith(text, QStringLiteral("禮券合計")), QStringLiteral("禮券合計 0 0"));
    }

    // The layout's faces have no bold weight. A heading drawn in bold anyway is put on the page
    // twice, the second time as a span whose text is marked empty: readers that honour the mark
    // (pdftotext) show it once, others (MuPDF) twice. So: each heading once, and no such span.
    void headingsAreDrawnOnce() {
        const QString text = writePdf(report());
        for (const QString& heading :
             {QStringLiteral("禮券及員工點券日報表"), QStringLiteral("與點單核對（未結帳點單）"),
              QStringLiteral("重複使用的員工點券"), QStringLiteral("上傳檔金額")})
            QVERIFY2(text.count(heading) == 1, qPrintable(heading));
        QFile pdf(folder.filePath(QStringLiteral("day.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArrayList pages = pdfStreams(pdf.readAll());
        QVERIFY(std::any_of(pages.cbegin(), pages.cend(),
                            [](const QByteArray& page) { return page.contains(" Tj"); }));
        for (const QByteArray& page : pages)
            QVERIFY(!page.contains("/ActualText <>"));
    }

    void emptyBillAndNamelessCompanyAreMarked() {
        storeVoucherRecord(*db, kDay, QString(), QStringLiteral("BE"),
                           staffCouponRef(QStringLiteral("ZZ"), QStringLiteral("111111"),
                                          QStringLiteral("C00002")),
                           QStringLiteral("20"));
        const QString text = writePdf(report());
        QVERIFY(lineWith(text, QStringLiteral("ZZ")).contains(QStringLiteral("未設定公司名稱")));
        QVERIFY(
            lineWith(text, QStringLiteral("C00002")).startsWith(QStringLiteral("（無帳單號）")));
    }

    void logoOnlyWhenItsFileReads() {
        const QString logoPath = folder.filePath(QStringLiteral("logo.png"));
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(logoPath));
        const auto withLogo = dayReportDocument(report(logoPath));
        QVERIFY(withLogo->toHtml().contains(QStringLiteral("<img")));
        const auto missing = dayReportDocument(report(folder.filePath(QStringLiteral("none.png"))));
        QVERIFY(!missing->toHtml().contains(QStringLiteral("<img")));
    }

    // A path that cannot be written gives the reason and leaves no file, nor anything beside it.
    void unwritablePathLeavesNothingHalfWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "no/such/folder/day.pdf";
        QTest::newRow("a folder by that name") << "taken";
    }
    void unwritablePathLeavesNothingHalfWritten() {
        QFETCH(QString, name);
        QTemporaryDir place;
        QVERIFY(QDir(place.path()).mkdir(QStringLiteral("taken")));
        const QString path = place.filePath(name);
        QString error;
        QVERIFY(!writeDayReportPdf(report(), path, error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // Too little room for the new PDF (none, or 16 KB, where a writer that does not look at
    // what its writes return would leave a cut file): the failure is reported, and yesterday's
    // report stays whole under its name with nothing left beside it.
    void fullDiskKeepsTheOldReport_data() {
        QTest::addColumn<qint64>("room");
        QTest::newRow("full") << qint64(0);
        QTest::newRow("16 KB free") << qint64(16 * 1024);
    }
    void fullDiskKeepsTheOldReport() {
        QFETCH(qint64, room);
        storeVoucherRecord(*db, kDay, QStringLiteral("B000000001"), QStringLiteral("VR"),
                           QStringLiteral("V500"), QStringLiteral("500"));
        const DayReport shown = report();
        const QByteArray old = "%PDF-1.4 yesterday " + QByteArray(8000, 'x');
        FullFolder full({{QStringLiteral("day.pdf"), old}}, {}, room);
        const QStringList before = QDir(full.path()).entryList(QDir::Files | QDir::Hidden);
        const QString path = full.filePath(QStringLiteral("day.pdf"));
        QString error;
        QVERIFY(!writeDayReportPdf(shown, path, error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        QCOMPARE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    void reportWindowPreviewsAndSaves() {
        storeVoucherRecord(*db, kDay, QStringLiteral("B000000001"), QStringLiteral("VR"),
                           QStringLiteral("V500"), QStringLiteral("500"));
        RecordingDialogs dialogs;
        frmPrint& window = frmPrint::instance();
        window.showReport(report());
        QVERIFY(window.isVisible());
        auto* preview = window.findChild<QPrintPreviewWidget*>();
        QVERIFY(preview);
        QTRY_VERIFY(preview->pageCount() >= 1);

        const QString path = folder.filePath(QStringLiteral("saved.pdf"));
        QVERIFY(window.saveReportPdf(path));
        QVERIFY(
            lineWith(pdfText(path), QStringLiteral("禮券合計")).endsWith(QStringLiteral("500")));
        QVERIFY(dialogs.calls.isEmpty());

        QVERIFY(!window.saveReportPdf(folder.filePath(QStringLiteral("no/folder/x.pdf"))));
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("notice|無法寫入報表檔")).size(), 1);
        window.close();
    }
};

QTEST_MAIN(DayReportPdfTest)
#include "tst_dayreportpdf.moc"
