// The workstation window itself: its layout, the order and notices of its load, the stored
// switches, the tab rule, the exit question and close request, and the status-panel click.
#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "base/utils.h"
#include "base/version.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "print/frmprint.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "vouchergridcells.h"
#include "vouchers/voucherstore.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Formats a notice as the dialog recorder lists it: the kind and the text joined by a bar.
QString notice(const QString& text) {
    return QStringLiteral("notice|%1").arg(text);
}

// The two parameter notices, in the order the load gives them, and the exit question with its
// title and text.
const QString kOutletNotice = notice(QStringLiteral("未設定參數-店家代碼(xxParam.OUTLET)"));
const QString kHostNotice =
    notice(QStringLiteral("未設定歐恩系統主機IP，無法上傳票券資料 ( xxParam.HS_DBSource) "));
const QString kExitQuestion = QStringLiteral("question|歐恩票券上傳作業|確定要離開嗎?");

} // namespace

class FmRozavTest : public QObject, private WorkstationFixture {
    Q_OBJECT

    void setParam(const QString& key, const QString& value) {
        // Writes one parameter row straight into xxPARAM; the values are spliced into the SQL
        // text, so they must hold no quote.
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('%1', '%2')")
                     .arg(key, value));
    }

    // Each call replaces the previous window and returns what load reports.
    bool openWindow() {
        window = std::make_unique<fmROZAV>();
        return window->load();
    }

    template <typename T> T* child(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        // A missing control ends the whole test run, not only the current test.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QString errorLog() const {
        QFile file(globals().ErrFile);
        // The error file is decoded from Big5; a file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

    // Reads a switch as stored under QD35 and ROZAV in the fake settings.
    QString stored(const char* key) const { return fakes->settings->value("QD35", "ROZAV", key); }

private slots:
    void init() {
        setUpWorkstation(TestDatabase::Kind::SQLite, QStringLiteral("2024/05/06"));
        // The date format and separator are set after the fixture and before any window loads, so
        // the date label is formatted with them.
        globals().Calendar = QStringLiteral("YYYY/MM/DD");
        globals().DateSep = QStringLiteral("/");
    }

    void cleanup() { tearDownWorkstation(); }

    void layoutInTwips_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips"); // left, top, width, height within the parent
        // Each row names a control and its rectangle in twips, compared after conversion with
        // rectFromTwips.
        const auto row = [](const char* name, int left, int top, int width, int height) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(left, top, width, height);
        };
        row("elaHead", 0, 0, 10440, 495);
        row("lblHead0", 90, 120, 1725, 330);
        row("lblHead1", 2820, 75, 3900, 405);
        row("lblHead2", 6825, 120, 3525, 330);
        row("vsElastic1", 0, 495, 10440, 6105);
        row("tabPage", 0, 0, 10365, 5265);
        row("fgBE", 120, 90, 10005, 4515);
        row("fgVR", 60, 120, 10095, 4425);
        row("chkAutoRead", 270, 120, 3795, 585);
        row("chkNoReadBE", 270, 780, 5295, 585);
        row("cmdUpLoad", 60, 5370, 1350, 600);
        row("cmdReadOrder", 1470, 5370, 1350, 600);
        row("cmdDayReport", 2880, 5370, 1350, 600);
        row("cmdAddNew", 6150, 5400, 1350, 600);
        row("cmdUpdate", 7530, 5400, 1350, 600);
        row("cmdDelete", 8970, 5400, 1350, 600);
        row("elaSBar", 0, 6600, 10440, 555);
        row("elaMsg", 60, 105, 9090, 360);
        row("cmdExit", 9270, 60, 1050, 450);
    }

    void layoutInTwips() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // Layout is checked on the constructed window, without calling load.
        window = std::make_unique<fmROZAV>();
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(),
                 rectFromTwips(twips.left(), twips.top(), twips.width(), twips.height()));
    }

    void windowAndControls() {
        window = std::make_unique<fmROZAV>();
        QCOMPARE(window->windowTitle(), QStringLiteral("fmROZAV"));
        // 10440 by 7155 twips, the same size as the workstation row of the placement test.
        QCOMPARE(window->size(), QSize(twipsToPixels(10440), twipsToPixels(7155)));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(window->font().family(), QStringLiteral("新細明體"));
        QCOMPARE(child<QLabel>("lblHead1")->text(), QStringLiteral("歐恩票券上傳作業"));
        QCOMPARE(child<QLabel>("lblHead1")->font().family(), QStringLiteral("細明體"));
        QCOMPARE(child<QLabel>("lblHead0")->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(child<QLabel>("lblHead0")->font().pointSizeF(), 15.75);
        // Buttons and texts are paired by index; each button also gets the grey button colour and
        // the same font.
        const QStringList buttons{"cmdUpLoad", "cmdReadOrder", "cmdAddNew",
                                  "cmdUpdate", "cmdDelete",    "cmdExit"};
        const QStringList texts{"上傳", "讀取點單", "新增", "單筆修改", "刪除", "&Z結束"};
        for (int i = 0; i < buttons.size(); ++i) {
            auto* button = window->findChild<QPushButton*>(buttons[i]);
            QCOMPARE(button->text(), texts[i]);
            QCOMPARE(button->palette().color(QPalette::Button), QColor(192, 192, 192));
            QCOMPARE(button->font().family(), QStringLiteral("細明體"));
        }
        auto* tabs = child<QTabWidget>("tabPage");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("員工點券"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("禮券"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("選項"));
        QCOMPARE(child<QCheckBox>("chkAutoRead")->text(),
                 QStringLiteral("程式啟動時自動讀取點單資料"));
        // The second switch exists but is hidden.
        QVERIFY(child<QCheckBox>("chkNoReadBE")->isHidden());
    }

    void gridsAfterLoad() {
        // The voucher table is made before load so the load finds it.
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        EditingGrid& gifts = window->giftVouchers();
        EditingGrid& coupons = window->staffCoupons();
        QCOMPARE(shownCount(gifts), 0);
        // The gift grid has 7 columns and the coupon grid 9; the two pages put KEY and RNO in
        // opposite order, and both hide columns 0 and 1.
        QCOMPARE(gifts.model()->columnCount(), 7);
        QCOMPARE(shownCount(coupons), 0);
        QCOMPARE(coupons.model()->columnCount(), 9);
        QStringList giftHeaders, couponHeaders;
        for (int col = 0; col < gifts.model()->columnCount(); ++col)
            giftHeaders << gifts.model()->headerData(col, Qt::Horizontal).toString();
        for (int col = 0; col < coupons.model()->columnCount(); ++col)
            couponHeaders << coupons.model()->headerData(col, Qt::Horizontal).toString();
        QCOMPARE(giftHeaders.join('|'), QStringLiteral("KEY|RNO|帳單號|金額|券號|上傳|狀態"));
        QCOMPARE(couponHeaders.join('|'),
                 QStringLiteral("RNO|KEY|帳單號|金額|公司別|人事代碼|券號|上傳|狀態"));
        for (EditingGrid* grid : {&gifts, &coupons}) {
            QVERIFY(grid->isColumnHidden(0));
            QVERIFY(grid->isColumnHidden(1));
            QVERIFY(!grid->isColumnHidden(2));
        }
        QVERIFY(!gifts.isEditable());
        QVERIFY(coupons.isEditable());
        // Bill and amount are fixed in the staff-coupon grid only: the cursor passes them by.
        Voucher coupon;
        coupon.payCode = PayCode::StaffCoupon;
        // Appending to the window's voucher lists gives each grid a row 0 to read the flags from.
        window->vouchers().staffCoupons.append(coupon);
        window->vouchers().giftVouchers.append(Voucher());
        QVERIFY(!(coupons.model()->index(0, 3).flags() & Qt::ItemIsEnabled));
        QVERIFY(coupons.model()->index(0, 4).flags() & Qt::ItemIsEnabled);
        QVERIFY(gifts.model()->index(0, 2).flags() & Qt::ItemIsEnabled);
        // The first tab is current after load.
        QCOMPARE(child<QTabWidget>("tabPage")->currentIndex(), 0);
    }

    void headerAndStatusAfterLoad() {
        // An empty file named like the program in the fixture folder is enough for a file date;
        // with both parameters set no notice is expected.
        QFile programFile(folder->filePath(QStringLiteral("ROZAV") + executableSuffix()));
        QVERIFY(programFile.open(QIODevice::WriteOnly));
        programFile.close();
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        setParam("OUTLET", "001");
        setParam("HS_DBSource", "10.1.2.3");
        QVERIFY(openWindow());

        // The date label shows the day after the date given to the fixture.
        QCOMPARE(child<QLabel>("lblHead2")->text(), QStringLiteral("2024/05/07"));
        QCOMPARE(child<QLabel>("lblHead1")->toolTip(), QStringLiteral("V%1.%2.%3")
                                                           .arg(Version::kMajor)
                                                           .arg(Version::kMinor)
                                                           .arg(Version::kRevision));
        // The file-date tooltip is a fixed prefix followed by the date, and the same text becomes
        // the status caption.
        const QString fileDate = child<QLabel>("lblHead0")->toolTip();
        QVERIFY(fileDate.startsWith(QStringLiteral("檔案日期:")));
        QVERIFY(fileDate.size() > 5);
        QCOMPARE(window->statusPanel().caption(), fileDate);
        QVERIFY(dialogs->calls.isEmpty());
    }

    void withoutProgramFileNoFileDate() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        // Without the program file both the tooltip and the caption stay empty.
        QCOMPARE(child<QLabel>("lblHead0")->toolTip(), QString());
        QCOMPARE(window->statusPanel().caption(), QString());
    }

    void parametersTrimmed() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        setParam("OUTLET", "  a01 ");
        setParam("HS_DBSource", " host.example:8080  ");
        QVERIFY(openWindow());
        // The outlet code is trimmed and upper-cased; the host address is only trimmed.
        QCOMPARE(window->outletCode(), QStringLiteral("A01"));
        QCOMPARE(window->hostAddress(), QStringLiteral("host.example:8080"));
        QVERIFY(dialogs->calls.isEmpty());
    }

    void missingParametersGiveNoticesInOrder() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        // The outlet notice comes first, then the host notice, and both values stay empty.
        QCOMPARE(dialogs->calls, (QStringList{kOutletNotice, kHostNotice}));
        QCOMPARE(window->outletCode(), QString());
        QCOMPARE(window->hostAddress(), QString());
    }

    void switchesAtLoad_data() {
        QTest::addColumn<QString>("autoRead");
        QTest::addColumn<QString>("noReadBE");
        QTest::addColumn<bool>("autoReadTicked");
        QTest::addColumn<bool>("noReadBETicked");
        QTest::addColumn<QString>("autoReadStored");
        QTest::addColumn<QString>("noReadBEStored");
        // Absent switches take their defaults; a box ticked by the load saves "Y" again.
        QTest::newRow("first start") << ""
                                     << "" << false << true << ""
                                     << "Y";
        // Lower-case y ticks the box and is stored back as Y; n leaves it unticked and the stored
        // n untouched.
        QTest::newRow("lower case") << "y"
                                    << "n" << true << false << "Y"
                                    << "n";
        // Any other text leaves the box unticked and the stored text as it was.
        QTest::newRow("other texts") << "N"
                                     << "X" << false << false << "N"
                                     << "X";
    }

    void switchesAtLoad() {
        QFETCH(QString, autoRead);
        QFETCH(QString, noReadBE);
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        // An empty row value means the switch is not stored at all.
        if (!autoRead.isEmpty())
            fakes->settings->setValue("QD35", "ROZAV", "chkAutoRead", autoRead);
        if (!noReadBE.isEmpty())
            fakes->settings->setValue("QD35", "ROZAV", "chkNoReadBE", noReadBE);
        QVERIFY(openWindow());
        QTEST(child<QCheckBox>("chkAutoRead")->isChecked(), "autoReadTicked");
        QTEST(child<QCheckBox>("chkNoReadBE")->isChecked(), "noReadBETicked");
        QTEST(stored("chkAutoRead"), "autoReadStored");
        QTEST(stored("chkNoReadBE"), "noReadBEStored");
    }

    void switchClickSaves() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        auto* autoRead = child<QCheckBox>("chkAutoRead");
        // The box starts unticked, so the first click stores Y and the second N.
        autoRead->click();
        QCOMPARE(stored("chkAutoRead"), QStringLiteral("Y"));
        autoRead->click();
        QCOMPARE(stored("chkAutoRead"), QStringLiteral("N"));
    }

    void optionsTabHidesTheEditingButtons() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        auto* tabs = child<QTabWidget>("tabPage");
        const QStringList editing{"cmdAddNew", "cmdUpdate", "cmdDelete"};
        const QStringList always{"cmdUpLoad", "cmdReadOrder", "cmdExit"};
        // Visiting tab 2 twice with tab 1 between checks that the editing buttons come back on
        // leaving the options tab; the page number equals the tab index.
        for (int tab : {2, 1, 2, 0}) {
            tabs->setCurrentIndex(tab);
            QCOMPARE(window->currentPage(), fmROZAV::Page(tab));
            for (const QString& name : editing)
                QCOMPARE(window->findChild<QPushButton*>(name)->isHidden(), tab == 2);
            for (const QString& name : always)
                QVERIFY(!window->findChild<QPushButton*>(name)->isHidden());
        }
    }

    // 日報表 (Alt+P) shows the report of the business date in the report window; without a
    // business date it says so in the error log and shows nothing.
    void dayReportButtonOpensTheReport() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        auto* button = child<QPushButton>("cmdDayReport");
        QCOMPARE(button->text(), QStringLiteral("日報表"));
        QCOMPARE(button->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
        // The report window is a single instance that outlives the test, so it is hidden first and
        // again at the end.
        frmPrint::instance().hide();

        // Without a business date the click writes an error entry and the report window stays
        // hidden.
        posSettings().BusinessDate.clear();
        button->click();
        QVERIFY(!frmPrint::instance().isVisible());
        QVERIFY(errorLog().contains(QStringLiteral("沒有設定營業日")));

        posSettings().BusinessDate = QStringLiteral("2024/05/06");
        button->click();
        QVERIFY(frmPrint::instance().isVisible());
        QCOMPARE(frmPrint::instance().windowTitle(), QStringLiteral("報表預覽畫面"));
        frmPrint::instance().hide();
    }

    void missingTableIsCreated() {
        // No createTable here: load itself makes the missing table.
        QVERIFY(!VoucherStore(sharedConnection()).tableExists());
        QVERIFY(openWindow());
        QVERIFY(VoucherStore(sharedConnection()).tableExists());
    }

    // A name the table cannot take: neither found nor made, the program ends after the notice,
    // without the rest of the load or the printer check.
    void tableThatCannotBeMadeEndsTheProgram() {
        db->exec(QStringLiteral("CREATE INDEX ORN_TK ON xxPARAM (ParamValue)"));
        // With both parameters and a printer set, any step after the table would add its own
        // notice, so a single notice shows the load stopped there.
        setParam("OUTLET", "001");
        setParam("HS_DBSource", "10.1.2.3");
        fakes->printers->name = QStringLiteral("P3");
        QVERIFY(!openWindow());
        QCOMPARE(dialogs->calls, QStringList{notice(QStringLiteral(" 資料庫未建立 "))});
        // load returns false and the gift grid is left empty.
        QCOMPARE(shownCount(window->giftVouchers()), 0);
    }

    // Without a database the parameter read fails: one entry, and the window still opens with
    // empty grids after the printer check.
    void withoutDatabaseTheWindowOpensEmpty() {
        // Closing the shared connection makes the parameter read fail.
        sharedConnection().close();
        fakes->printers->name = QStringLiteral("P3");
        QVERIFY(openWindow());
        // The failure is logged once under InitForm and shown in one message box, and the only
        // notice left is the printer check's.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (InitForm)")), 1);
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QCOMPARE(
            dialogs->callsStartingWith(QStringLiteral("notice")),
            QStringList{notice(QStringLiteral("系統預設印表機好像設錯了\r\nP3:不是A4印表機"))});
        QCOMPARE(shownCount(window->giftVouchers()), 0);
        QCOMPARE(shownCount(window->staffCoupons()), 0);
    }

    // The printer check is the load's last step.
    void printerCheckRunsLast() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        // Naming printer P3 makes the printer check give its notice, which must come after both
        // parameter notices.
        fakes->printers->name = QStringLiteral("P3");
        QVERIFY(openWindow());
        QCOMPARE(
            dialogs->calls,
            (QStringList{kOutletNotice, kHostNotice,
                         notice(QStringLiteral("系統預設印表機好像設錯了\r\nP3:不是A4印表機"))}));
    }

    void exitQuestion_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void exitQuestion() {
        QFETCH(bool, answer);
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        window->show();
        window->statusPanel().setCaption(QStringLiteral("訊息"));
        // Notices from the load are cleared so only the exit question is recorded.
        dialogs->calls.clear();
        // The queued answer is what the recorder gives the question: yes closes the window, no
        // keeps it shown.
        dialogs->questionAnswers.enqueue(answer);
        child<QPushButton>("cmdExit")->click();
        QCOMPARE(dialogs->calls, QStringList{kExitQuestion});
        // The caption is cleared whichever answer is given.
        QCOMPARE(window->statusPanel().caption(), QString());
        QCOMPARE(window->isVisible(), !answer);
    }

    void closeRequestAsksFirst_data() { exitQuestion_data(); }

    void closeRequestAsksFirst() {
        QFETCH(bool, answer);
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        window->show();
        dialogs->calls.clear();
        dialogs->questionAnswers.enqueue(answer);
        // close() returns true only when the question is answered yes.
        QCOMPARE(window->close(), answer);
        QCOMPARE(dialogs->calls, QStringList{kExitQuestion});
        QCOMPARE(window->isVisible(), !answer);
    }

    // While a long action runs the window takes no input, a close request included.
    void closeRequestRefusedWhileBusy() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        window->show();
        dialogs->calls.clear();
        // A disabled window refuses the close without asking anything.
        window->setEnabled(false);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(dialogs->calls.isEmpty());
    }

    void statusPanelClickClearsIt() {
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        QVERIFY(openWindow());
        window->show();
        window->statusPanel().setCaption(QStringLiteral("上傳完成"));
        // Clicking the panel clears its caption.
        QTest::mouseClick(&window->statusPanel(), Qt::LeftButton);
        QCOMPARE(window->statusPanel().caption(), QString());
    }
};

QTEST_MAIN(FmRozavTest)
#include "tst_fmrozav.moc"
