// The POS settings load on real databases, SQLite and the PostgreSQL test server, with the
// platform services and dialogs faked: the order of its parameter queries, the business date
// with its repair and write-back, the settings it holds, the customer display, the POS
// identifier, the batch key and the guarded-load rule.
#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Fed to Clock in init, so every date the tests expect comes from this day and not from the day of
// the run. "Yesterday" is 2024/05/05.
const QDate kToday(2024, 5, 6);

QString paramQuery(const QString& key) {
    // The exact statement the load sends for each parameter, including the doubled space, because
    // the recorded statements are compared as whole strings.
    return QStringLiteral("Select *  from xxPARAM WHERE ParamID = '%1'").arg(key);
}

// The held text values by key, so one table can check many settings.
QString held(const PosSettings& pos, const QString& key) {
    // Maps a key to a member pointer. A text member is returned as it is held, and a number goes
    // through QString::number: 1.5 gives "1.5" and 14.0 gives "14". The tables list every key the
    // heldValues rows use.
    static const QMap<QString, QString PosSettings::*> texts = {
        {QStringLiteral("KPPrintPrice"), &PosSettings::KPPrintPrice},
        {QStringLiteral("ReturnPassword"), &PosSettings::ReturnPassword},
        {QStringLiteral("CheckLOITEM"), &PosSettings::CheckLOITEM},
        {QStringLiteral("StoreID"), &PosSettings::StoreID},
        {QStringLiteral("InputCustCount"), &PosSettings::InputCustCount},
        {QStringLiteral("SlipRemark"), &PosSettings::SlipRemark},
        {QStringLiteral("ImgFilePath"), &PosSettings::ImgFilePath},
        {QStringLiteral("UseNatecCard"), &PosSettings::UseNatecCard},
        {QStringLiteral("CheckTblTime"), &PosSettings::CheckTblTime},
        {QStringLiteral("CashDrawerPassword"), &PosSettings::CashDrawerPassword},
        {QStringLiteral("TakeOutPriceType"), &PosSettings::TakeOutPriceType},
        {QStringLiteral("AutoSet"), &PosSettings::AutoSet},
    };
    static const QMap<QString, double PosSettings::*> numbers = {
        {QStringLiteral("VIPPointRate"), &PosSettings::VIPPointRate},
        {QStringLiteral("KPFontSize"), &PosSettings::KPFontSize},
        {QStringLiteral("CheckLastOrderTime"), &PosSettings::CheckLastOrderTime},
    };
    if (texts.contains(key))
        return pos.*texts.value(key);
    return QString::number(pos.*numbers.value(key));
}

// A scrambled batch key as the suite stores it: each character XOR the key, as hex digits.
QString scrambledHex(const QString& plain, const QString& key) {
    // Each character's code is XORed with the key character at i modulo the key length, then
    // written as two upper-case hex digits. For example, 'K' (0x4B) against 'W' (0x57) gives 0x1C,
    // which is written "1C".
    QString hex;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int code = plain.at(i).unicode() ^ key.at(i % key.size()).unicode();
        hex += QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

} // namespace

// Every test runs once per database kind. init builds a fresh temporary folder, globals, clock,
// database, fakes and dialog recorder for each test, and cleanup drops them again.
class Qd3Test : public QObject {
    Q_OBJECT

private slots:
    // The global data rows, one per database kind. init takes its row through FETCH_DATABASE_KIND.
    void initTestCase_data() { addDatabaseKindRows(); }

    void init() {
        FETCH_DATABASE_KIND(kind);
        folder = std::make_unique<QTemporaryDir>();
        globals().ProgramFolder = folder->path();
        globals().IniFile = folder->filePath(QStringLiteral("ROZAV.INI"));
        globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
        globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
        // These are the fallbacks the tests expect when StoreID, SlipRemark and LogoFile are
        // absent.
        globals().CustName = QStringLiteral("台北店");
        globals().CorpName = QStringLiteral("歐恩集團");
        globals().LogoPath = QStringLiteral("logo.bmp");
        Clock::setSource([] { return QDateTime(kToday, QTime(9, 30)); });
        db = std::make_unique<TestDatabase>(kind);
        // The load reads through the shared connection, which withoutConnectionTheLoadEndsAtOnce
        // closes.
        db->openShared();
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<RecordingDialogs>();
        // A valid business date and a set POSID by default, so tests that don't concern them see
        // no repair box and no POSID default.
        setParam(QStringLiteral("OPDATE"), QStringLiteral("2024/05/06"));
        fakes->settings->setValue("QD3", "SYS", "POSID", "WS02");
    }

    void cleanup() {
        dialogs.reset();
        fakes.reset();
        db.reset();
        folder.reset();
        Clock::setSource({});
    }

    void parameterQueriesGoOutInOrder() {
        // Records every statement sent while it is alive. The whole list is compared, so an extra,
        // missing or reordered query fails. The expected list is 24 parameter queries, then the
        // pay-type lookup, then 26 more parameter queries.
        StatementRecorder recorder;
        loadPosSettings();

        QStringList expected;
        for (const char* key :
             {"VIPPointRate",   "ICPointRate",  "KPPrintPrice",     "ReturnPassword",
              "CheckLOITEM",    "InvAdjustIA",  "SetOrderItemCode", "PrintCheckSort",
              "OpenTableFirst", "HideTimeMark", "CasherNeedCard",   "CalcCashDrawerAmt",
              "OPDATE",         "StoreID",      "InputCustCount",   "ShowTableTime",
              "SlipRemark",     "ImgFilePath",  "LogoFile",         "PrintRptSum",
              "ProdAPP",        "KTVAPP",       "KPSplitS1item",    "KPSplitS2item"})
            expected << paramQuery(QLatin1String(key));
        // The lookup of the card's pay type comes between KPSplitS2item and UseNatecCard.
        expected << QStringLiteral(
            " Select * From xxCode Where CodeType = 'PayType'  And Dscp = '悠遊卡' ");
        for (const char* key : {"UseNatecCard",       "CustCheckType",    "CheckTblTime",
                                "InputServID",        "S2ItemDeductAmt",  "InputCardType",
                                "InputCardNo",        "PrintOrderNoAmt",  "KPPrintMenuRemark",
                                "CashDrawerPassword", "InputSignID",      "InputCustCheck",
                                "KPFontSize",         "TakeOutPriceType", "BatchKey",
                                "TakeOutNS",          "TakeOutND",        "UseXPay",
                                "InvNoPrintS2",       "CheckSetS2",       "CheckLastOrderTime",
                                "UseItemReturn",      "CalcWeekDayNS",    "CustApp",
                                "AutoAddS2item",      "AutoSet"})
            expected << paramQuery(QLatin1String(key));
        QCOMPARE(recorder.statements, expected);
        QVERIFY(dialogs->calls.isEmpty());
    }

    void businessDate_data() {
        QTest::addColumn<QVariant>("stored"); // an invalid QVariant: no row at all
        QTest::addColumn<QString>("businessDate");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<bool>("warned");

        const QString today = kToday.toString(QStringLiteral("yyyy/MM/dd"));
        const QString yesterday = kToday.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
        // A missing, null, empty or unreadable date is reset to today, written back and warned
        // about. A date the load can read (with short parts or with dashes) is held in yyyy/MM/dd
        // form, but the stored text is left as it was.
        QTest::newRow("missing") << QVariant() << today << today << true;
        // A QVariant of string type with no value is valid but null, so setParam writes SQL NULL.
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << today << today << true;
        QTest::newRow("empty") << QVariant(QString("")) << today << today << true;
        QTest::newRow("not a date") << QVariant(QString("ABC")) << today << today << true;
        QTest::newRow("short form kept") << QVariant(QString("2009/6/3")) << "2009/06/03"
                                         << "2009/6/3" << false;
        QTest::newRow("dashes") << QVariant(QString("2009-06-03")) << "2009/06/03"
                                << "2009-06-03" << false;
        QTest::newRow("yesterday") << QVariant(yesterday) << yesterday << yesterday << false;
    }

    void businessDate() {
        QFETCH(QVariant, stored);
        QFETCH(QString, businessDate);
        QFETCH(QString, storedAfter);
        QFETCH(bool, warned);
        // The OPDATE row is removed, then written again only when the row gives a value, so
        // "missing" leaves no row at all.
        db->exec(QStringLiteral("DELETE FROM xxPARAM WHERE ParamID = 'OPDATE'"));
        if (stored.isValid())
            setParam(QStringLiteral("OPDATE"), stored);

        StatementRecorder recorder;
        loadPosSettings();

        QCOMPARE(posSettings().BusinessDate, businessDate);
        // The held date without its slashes, for example "2024/05/06" becomes "20240506".
        QCOMPARE(posSettings().BusinessDateDigits, QString(businessDate).remove('/'));
        QCOMPARE(db->scalar("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'OPDATE'").toString(),
                 storedAfter);
        // Exactly one OPDATE row afterwards, in every case, so the repair never adds a second one.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM xxPARAM WHERE ParamID = 'OPDATE'").toInt(), 1);
        const QStringList boxes = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        if (warned) {
            QCOMPARE(boxes,
                     QStringList{QStringLiteral("messageBox|歐恩票券上傳作業|營業日期設定錯誤\r\n"
                                                "重設為: ") +
                                 businessDate});
            // Update first; a missing row is then inserted.
            QStringList writes = {
                QStringLiteral("Update xxPARAM  Set ParamValue = '%1' , UpdDate = "
                               "%2 WHERE ParamID = 'OPDATE'")
                    .arg(businessDate, globals().DBNow)};
            if (!stored.isValid())
                writes << QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue, FileDate)  "
                                         "VALUES ( 'OPDATE' , '%1' , %2)")
                              .arg(businessDate, globals().DBNow);
            const qsizetype at = recorder.statements.indexOf(paramQuery("OPDATE"));
            QCOMPARE(recorder.statements.mid(at + 1, writes.size()), writes);
            QCOMPARE(recorder.statements.value(at + writes.size() + 1), paramQuery("StoreID"));
        } else {
            QVERIFY(boxes.isEmpty());
            QVERIFY(!recorder.statements.join('\n').contains(QLatin1String("Update xxPARAM")));
        }
    }

    void heldValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored"); // invalid: no row
        QTest::addColumn<QString>("expected");

        // TakeOutPriceType keeps only "2" and "3". Anything else, including " 2" or no row, falls
        // back to "1".
        QTest::newRow("price type 2") << "TakeOutPriceType" << QVariant("2") << "2";
        QTest::newRow("price type 3") << "TakeOutPriceType" << QVariant("3") << "3";
        QTest::newRow("price type 4") << "TakeOutPriceType" << QVariant("4") << "1";
        QTest::newRow("price type blank 2") << "TakeOutPriceType" << QVariant(" 2") << "1";
        QTest::newRow("price type absent") << "TakeOutPriceType" << QVariant() << "1";
        // Numbers take their leading digits: "12pt" gives 12, and a value with no leading number
        // gives 0. An absent font size gives 14.
        QTest::newRow("font size absent") << "KPFontSize" << QVariant() << "14";
        QTest::newRow("font size 12pt") << "KPFontSize" << QVariant("12pt") << "12";
        QTest::newRow("font size not a number") << "KPFontSize" << QVariant("big") << "0";
        QTest::newRow("rate") << "VIPPointRate" << QVariant("1.5") << "1.5";
        QTest::newRow("rate blank") << "VIPPointRate" << QVariant(" ") << "0";
        QTest::newRow("minutes") << "CheckLastOrderTime" << QVariant("30min") << "30";
        // Switches are upper-cased, and an absent or empty one becomes "N". CheckTblTime has no
        // such default, so it stays empty.
        QTest::newRow("switch lower case") << "CheckLOITEM" << QVariant("y") << "Y";
        QTest::newRow("switch absent") << "CheckLOITEM" << QVariant() << "N";
        QTest::newRow("switch empty value") << "CheckLOITEM" << QVariant("") << "N";
        QTest::newRow("switch without default") << "CheckTblTime" << QVariant() << "";
        QTest::newRow("late switch") << "AutoSet" << QVariant("y") << "Y";
        QTest::newRow("price switch") << "KPPrintPrice" << QVariant("n") << "N";
        // Text settings keep their case, except UseNatecCard, which is upper-cased.
        QTest::newRow("text not upper-cased") << "InputCustCount" << QVariant("y") << "y";
        QTest::newRow("card kind upper-cased") << "UseNatecCard" << QVariant("flm") << "FLM";
        // ReturnPassword is trimmed, while CashDrawerPassword keeps its blanks.
        QTest::newRow("password trimmed") << "ReturnPassword" << QVariant("  9 9  ") << "9 9";
        QTest::newRow("password kept") << "CashDrawerPassword" << QVariant(" 12 ") << " 12 ";
        // These fall back to the globals set in init, and ImgFilePath to its fixed folder.
        QTest::newRow("store absent") << "StoreID" << QVariant() << "台北店";
        QTest::newRow("store") << "StoreID" << QVariant("A01") << "A01";
        QTest::newRow("remark absent") << "SlipRemark" << QVariant() << "歐恩集團";
        QTest::newRow("image folder absent") << "ImgFilePath" << QVariant() << ".\\ImgFile";
    }

    void heldValues() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        if (stored.isValid())
            setParam(key, stored);
        loadPosSettings();
        QCOMPARE(held(posSettings(), key), expected);
        // No value in these rows counts as a failure.
        QVERIFY(errorLog().isEmpty());
    }

    void deductLabel_data() {
        QTest::addColumn<QVariant>("useNatecCard");
        QTest::addColumn<QVariant>("custCheckType");
        QTest::addColumn<QString>("label");

        // With an FLM card, the card label holds unless CustCheckType is 2 or 3, which win; 5
        // keeps the card label. Without a card, 4 gives the member label, 8 and 9 give the IC
        // label, and 5 or 6 alone give no label.
        QTest::newRow("card") << QVariant("FLM") << QVariant() << "Ｖ卡抵扣";
        QTest::newRow("card, bonus") << QVariant("FLM") << QVariant("2") << "紅利抵扣";
        QTest::newRow("card, deposit wins") << QVariant("FLM") << QVariant("3") << "寄款抵扣";
        QTest::newRow("card, 5 keeps card") << QVariant("FLM") << QVariant("5") << "Ｖ卡抵扣";
        QTest::newRow("member") << QVariant() << QVariant("4") << "會員抵扣";
        QTest::newRow("IC 8") << QVariant("N") << QVariant("8") << "IC卡抵扣";
        QTest::newRow("IC 9") << QVariant("N") << QVariant("9") << "IC卡抵扣";
        QTest::newRow("5 alone") << QVariant("N") << QVariant("5") << "";
        QTest::newRow("6 alone") << QVariant() << QVariant("6") << "";
    }

    void deductLabel() {
        QFETCH(QVariant, useNatecCard);
        QFETCH(QVariant, custCheckType);
        QFETCH(QString, label);
        // An invalid variant leaves that parameter with no row.
        if (useNatecCard.isValid())
            setParam(QStringLiteral("UseNatecCard"), useNatecCard);
        if (custCheckType.isValid())
            setParam(QStringLiteral("CustCheckType"), custCheckType);
        loadPosSettings();
        QCOMPARE(posSettings().DeductLabel, label);
    }

    void customerDisplay_data() {
        QTest::addColumn<QString>("cdType");
        QTest::addColumn<QString>("cdPort");
        QTest::addColumn<QStringList>("openable");
        QTest::addColumn<bool>("lineRefused");
        QTest::addColumn<QString>("heldType");
        QTest::addColumn<QString>("heldPort");
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<QStringList>("linesSet");
        QTest::addColumn<QString>("traceLine");
        QTest::addColumn<QStringList>("boxes");

        // Each row gives the CD settings, the ports the fake lets open, and whether it refuses a
        // line. It expects the held kind and port, the ports tried, the lines set, the last trace
        // line and the boxes shown.
        const QStringList none;
        // SCREEN needs no port: it is held as both kind and port, and nothing is opened.
        QTest::newRow("screen") << "SCREEN"
                                << "" << none << false << "SCREEN"
                                << "SCREEN" << none << none << "" << none;
        // An empty kind or an empty port clears both, and nothing is tried.
        QTest::newRow("no kind clears port") << ""
                                             << "COM1" << QStringList{"COM1"} << false << ""
                                             << "" << none << none << "" << none;
        QTest::newRow("no port clears kind") << "VFD"
                                             << "" << none << false << ""
                                             << "" << none << none << "" << none;
        // Blanks around the kind and the port are trimmed before use.
        QTest::newRow("COM1 opens")
            << " VFD "
            << " COM1 " << QStringList{"COM1"} << false << "VFD"
            << "COM1" << QStringList{"COM1"} << QStringList{"COM1 9600"} << "" << none;
        // A port that does not open is still held. The failure only goes to the trace log, and no
        // line is set.
        QTest::newRow("COM3 held elsewhere")
            << "VFD"
            << "COM3" << none << false << "VFD"
            << "COM3" << QStringList{"COM3"} << none << "CD連接埠:COM3無法開啟" << none;
        QTest::newRow("line not taken") << "VFD"
                                        << "COM6" << QStringList{"COM6"} << true << "VFD"
                                        << "COM6" << QStringList{"COM6"} << QStringList{"COM6 9600"}
                                        << "(ResetComPort)重設COM通訊埠失敗" << none;
        // COM7 opens, but only COM1 to COM6 take a line, so a box tells so and no line is set.
        QTest::newRow("COM7 opens")
            << "VFD"
            << "COM7" << QStringList{"COM7"} << false << "VFD"
            << "COM7" << QStringList{"COM7"} << none << ""
            << QStringList{"messageBox|歐恩票券上傳作業|(ResetComPort)只能重設COM1-COM6通訊埠"};
        // Lower-case names and parallel ports are held as stored and never tried, unlike
        // CheckPort, which upper-cases its device name.
        QTest::newRow("small letters untested") << "VFD"
                                                << "com1" << QStringList{"COM1"} << false << "VFD"
                                                << "com1" << none << none << "" << none;
        QTest::newRow("parallel port untested") << "VFD"
                                                << "LPT1" << none << false << "VFD"
                                                << "LPT1" << none << none << "" << none;
    }

    void customerDisplay() {
        QFETCH(QString, cdType);
        QFETCH(QString, cdPort);
        QFETCH(QStringList, openable);
        QFETCH(bool, lineRefused);
        fakes->settings->setValue("QD3", "CD", "CDtype", cdType);
        fakes->settings->setValue("QD3", "CD", "CDport", cdPort);
        fakes->serialPorts->openable = openable;
        fakes->serialPorts->lineRefused = lineRefused;

        // The line is set through the serial port service. The commands check below shows no
        // command is run to set it.
        loadPosSettings();

        QTEST(posSettings().CDtype, "heldType");
        QTEST(posSettings().CDport, "heldPort");
        QTEST(fakes->serialPorts->tried, "tried");
        QTEST(fakes->serialPorts->linesSet, "linesSet");
        QCOMPARE(fakes->processes->commands, QStringList()); // no command sets the line
        QFETCH(QString, traceLine);
        if (traceLine.isEmpty())
            QVERIFY(traceLog().isEmpty());
        else
            QVERIFY2(traceLog().endsWith(" => " + traceLine + "\r\n"), qPrintable(traceLog()));
        QTEST(dialogs->callsStartingWith(QStringLiteral("messageBox")), "boxes");
        // A port problem does not end the load.
        QVERIFY(!posSettings().BusinessDate.isEmpty()); // the load went on
    }

    void checkPort_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("tried");

        // A name that is not a port gives true without opening anything. A lower-case name is
        // upper-cased and tried. Since only COM2 opens here, COM9 and LPT1 both give false.
        QTest::newRow("not a port") << "SCREEN" << true << QStringList();
        QTest::newRow("small letters") << "com2" << true << QStringList{"COM2"};
        QTest::newRow("missing device") << "COM9" << false << QStringList{"COM9"};
        QTest::newRow("printer port") << "LPT1" << false << QStringList{"LPT1"};
    }

    void checkPort() {
        QFETCH(QString, device);
        fakes->serialPorts->openable = {QStringLiteral("COM2")};
        QTEST(CheckPort(device), "result");
        QTEST(fakes->serialPorts->tried, "tried");
    }

    void posIdentifier_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("held");

        // Only an empty POSID becomes WS01. A single blank counts as set.
        QTest::newRow("empty becomes WS01") << ""
                                            << "WS01";
        QTest::newRow("one blank stays") << " "
                                         << " ";
        QTest::newRow("set") << "WS07"
                             << "WS07";
    }

    void posIdentifier() {
        QFETCH(QString, stored);
        QFETCH(QString, held);
        fakes->settings->setValue("QD3", "SYS", "POSID", stored);
        loadPosSettings();
        QCOMPARE(posSettings().POSID, held);
        // The store holds the same value after the load, so the WS01 default is also written back.
        QCOMPARE(fakes->settings->value("QD3", "SYS", "POSID"), held);
    }

    void menuTitleAndLogo() {
        fakes->settings->setValue("SYS", "ID", "IDMENUTITLE", "歐恩POS");
        loadPosSettings();
        QCOMPARE(posSettings().IDMENUTITLE, QStringLiteral("歐恩POS"));
        // With no LogoFile parameter, the logo path stays the global set in init.
        QCOMPARE(posSettings().LogoPath, QStringLiteral("logo.bmp"));

        setParam(QStringLiteral("LogoFile"), QStringLiteral("店徽.bmp"));
        loadPosSettings();
        // A LogoFile name is placed in DAT beside the program folder, for example
        // <folder>/../DAT/店徽.bmp, and the global is changed as well.
        const QString expected = folder->path() + QStringLiteral("/../DAT/店徽.bmp");
        QCOMPARE(posSettings().LogoPath, expected);
        QCOMPARE(globals().LogoPath, expected);
    }

    void easyCardPayType() {
        // The pay type is the code of the PayType row whose description is the card's name. A row
        // with another description leaves it empty.
        db->exec("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('PayType', '07', '信用卡')");
        loadPosSettings();
        QCOMPARE(posSettings().EasyCardPayType, QString());

        db->exec("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('PayType', '12', '悠遊卡')");
        loadPosSettings();
        QCOMPARE(posSettings().EasyCardPayType, QStringLiteral("12"));
    }

    void batchKey_data() {
        QTest::addColumn<QString>("cardKind");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<QString>("batchKey");
        QTest::addColumn<QString>("natecPort");
        QTest::addColumn<QString>("traceLine");

        // The settings file gives the decoding key and the card's port. The stored BatchKey is
        // "K3y-2024" scrambled with that key.
        const QStringList ini = {"BatchKeyCode=WJOV", "NatecPort=COM2"};
        const QString hex = scrambledHex(QStringLiteral("K3y-2024"), QStringLiteral("WJOV"));
        QTest::newRow("decoded") << "FLM" << QVariant(hex) << ini << "K3y-2024"
                                 << "COM2"
                                 << "";
        // Both the card kind and the hex digits are read regardless of case. An extra odd digit at
        // the end is dropped.
        QTest::newRow("small letters decoded")
            << "flm" << QVariant(hex.toLower()) << ini << "K3y-2024"
            << "COM2"
            << "";
        QTest::newRow("odd length loses last digit")
            << "FLM" << QVariant(hex + "7") << ini << "K3y-2024"
            << "COM2"
            << "";
        // An absent key leaves BatchKey empty, but NatecPort is still read.
        QTest::newRow("absent, port still read") << "FLM" << QVariant() << ini << ""
                                                 << "COM2"
                                                 << "";
        // With no decoding key, or with text that is not hex, BatchKey stays empty and the reason
        // is traced.
        QTest::newRow("no decoding key")
            << "FLM" << QVariant(hex) << QStringList{"NatecPort=COM2"} << ""
            << "COM2"
            << "設定檔未設定BatchKeyCode, BatchKey無法解碼";
        QTest::newRow("not hexadecimal") << "FLM" << QVariant("XYZ123") << ini << ""
                                         << "COM2"
                                         << "BatchKey不是十六進位文字, 無法解碼";
        // Any card kind other than FLM keeps the stored text as it is and does not read NatecPort.
        QTest::newRow("other card kind keeps text") << "N" << QVariant(hex) << ini << hex << ""
                                                    << "";
    }

    void batchKey() {
        QFETCH(QString, cardKind);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, ini);
        // Replaces the settings file for this row, so the key and port come only from the row's
        // lines.
        writeIni(ini);
        setParam(QStringLiteral("UseNatecCard"), cardKind);
        if (stored.isValid())
            setParam(QStringLiteral("BatchKey"), stored);

        loadPosSettings();

        QTEST(posSettings().BatchKey, "batchKey");
        QTEST(posSettings().NatecPort, "natecPort");
        QFETCH(QString, traceLine);
        if (traceLine.isEmpty())
            QVERIFY(traceLog().isEmpty());
        else
            QVERIFY2(traceLog().endsWith(" => " + traceLine + "\r\n"), qPrintable(traceLog()));
        // The decoding key never appears in the trace. AutoSet empty and CalcWeekDayNS "N" show
        // the load reached its end, even after a decoding failure.
        QVERIFY(!traceLog().contains(QLatin1String("WJOV")));
        QCOMPARE(posSettings().AutoSet, QString()); // the load went on to its last step
        QCOMPARE(posSettings().CalcWeekDayNS, QStringLiteral("N"));
    }

    void hexToStr_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("ok");

        // Each pair of digits gives one character, in either case. An odd last digit is dropped,
        // and empty or one-digit text gives an empty result.
        QTest::newRow("pairs") << "414243"
                               << "ABC" << true;
        QTest::newRow("small letters") << "6a6B"
                                       << "jk" << true;
        QTest::newRow("odd last digit ignored") << "41424"
                                                << "AB" << true;
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("one digit") << "4"
                                   << "" << true;
        // A pair that is not hex gives character 0, and the conversion goes on: "4G41" gives
        // character 0, then "A", and reports failure. A sign is not accepted.
        QTest::newRow("not hexadecimal") << "4G41" << QString(QChar(0)) + "A" << false;
        QTest::newRow("no sign accepted") << "+1" << QString(QChar(0)) << false;
    }

    void hexToStr() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // It starts as the opposite of the expected report, so a call that never sets it fails the
        // comparison.
        bool reported = !ok; // the call must set it
        QTEST(HexToStr(text, &reported), "result");
        QCOMPARE(reported, ok);
    }

    // The first failure ends the load: one entry, one warning, nothing after it.
    void failureEndsLoad_data() {
        QTest::addColumn<QString>("dropTable");
        QTest::addColumn<bool>("businessDateSet");
        QTest::addColumn<QString>("lastStatement");

        // Dropping xxPARAM fails the very first query, before any date is held. Dropping xxCODE
        // fails the pay-type lookup, after OPDATE was handled.
        QTest::newRow("no parameter table") << "xxPARAM" << false << paramQuery("VIPPointRate");
        QTest::newRow("no code table")
            << "xxCODE" << true
            << " Select * From xxCode Where CodeType = 'PayType'  And Dscp = '悠遊卡' ";
    }

    void failureEndsLoad() {
        QFETCH(QString, dropTable);
        QFETCH(bool, businessDateSet);
        // UseNatecCard is set to FLM, so an empty held value after the load shows its query was
        // never reached.
        setParam(QStringLiteral("UseNatecCard"), QStringLiteral("FLM"));
        db->exec(QStringLiteral("DROP TABLE ") + dropTable);

        StatementRecorder recorder;
        loadPosSettings();

        QTEST(recorder.statements.last(), "lastStatement");
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fdQD3_InitQD3)")), 1);
        const QStringList boxes = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QLatin1String("fdQD3_InitQD3")));
        // A KPFontSize of 0.0 rather than its default of 14 shows the font-size step never ran.
        QCOMPARE(posSettings().BusinessDate.isEmpty(), !businessDateSet);
        QCOMPARE(posSettings().UseNatecCard, QString()); // not reached
        QCOMPARE(posSettings().KPFontSize, 0.0);
    }

    void withoutConnectionTheLoadEndsAtOnce() {
        fakes->settings->setValue("QD3", "SYS", "POSID", "");
        // With the connection closed, the load fails at once. BusinessDate stays empty, LogoPath
        // keeps the global value, and POSID is never defaulted or written back.
        sharedConnection().close();
        loadPosSettings();
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fdQD3_InitQD3)")), 1);
        QCOMPARE(posSettings().BusinessDate, QString());
        QCOMPARE(posSettings().LogoPath, QStringLiteral("logo.bmp"));
        QCOMPARE(fakes->settings->value("QD3", "SYS", "POSID"), QString()); // step not reached
    }

private:
    // Owned per test: created in init and released in cleanup.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;

    // Delete, then insert, so each key has at most one row. A null value becomes SQL NULL and any
    // other value quoted text, so ("OPDATE", "2024/05/06") inserts ('OPDATE', '2024/05/06').
    void setParam(const QString& key, const QVariant& value) {
        db->exec(QStringLiteral("DELETE FROM xxPARAM WHERE ParamID = '%1'").arg(key));
        const QString literal =
            value.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + value.toString() + '\'';
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('%1', %2)")
                     .arg(key, literal));
    }

    void writeIni(const QStringList& lines) {
        QFile file(globals().IniFile);
        // A failed open makes QVERIFY end this helper and mark the test failed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The settings file is written in Big5 with CRLF line ends, all under one PARAM section.
        file.write(Big5::fromUnicode(QStringLiteral("[PARAM]\r\n") + lines.join("\r\n") + "\r\n"));
    }

    static QString readBig5(const QString& path) {
        QFile file(path);
        // A missing file reads as an empty string, which the trace checks take to mean nothing was
        // logged.
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

    QString traceLog() const { return readBig5(globals().LogFile); }
    QString errorLog() const { return readBig5(globals().ErrFile); }
};

QTEST_MAIN(Qd3Test)
#include "tst_qd3.moc"
