/*
 * Fills the one shared PosSettings snapshot. loadPosSettings resets it and then runs loadSnapshot.
 * loadSnapshot reads the stored settings, the xxPARAM parameters, the ini file and xxCode in a
 * fixed order. A Failure from any step ends the load there and is logged, so every later field
 * keeps its default. Loading has side effects: it can rewrite OPDATE, store a default POSID, set
 * up the customer display's COM line and show a warning.
 */
#include "pos/qd3.h"

#include "base/clock.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/settings.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "db/params.h"
#include "platform/platform.h"
#include "ports/dialogsport.h"

namespace {

const QString kNo = QStringLiteral("N");

// One parameter of xxPARAM. A missing row and an empty value both count as absent; the
// fallback then applies. A failing query throws and so ends the load.
QString textParam(const QString& key, const QString& fallback = QString()) {
    QString value;
    return getParamValue(key, value) ? value : fallback;
}

// A found value is uppercased, so later tests such as UseNatecCard against FLM hold whatever case
// is stored. The fallback is returned as given.
QString switchParam(const QString& key, const QString& fallback = QString()) {
    QString value;
    return getParamValue(key, value) ? value.toUpper() : fallback;
}

// A value that is found is passed to leadingNumber and never replaced by the fallback, whatever
// leadingNumber makes of it.
double numberParam(const QString& key, double fallback) {
    QString value;
    return getParamValue(key, value) ? leadingNumber(value) : fallback;
}

QString storedSetting(const QString& app, const QString& section, const QString& key) {
    return platform().settings->value(app, section, key);
}

// The value of one hexadecimal digit, or -1.
int hexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    const QChar lower = c.toLower();
    if (lower >= QLatin1Char('a') && lower <= QLatin1Char('f'))
        return lower.unicode() - 'a' + 10;
    return -1;
}

// The customer display's line: 9600 baud, 8 data bits, no parity, one stop bit.
constexpr int kDisplayBaudRate = 9600;

// Normalises the type and port so that both are set or both are empty. A type of exactly SCREEN
// forces the port to SCREEN; for example, type SCREEN with port COM2 ends with port SCREEN.
void loadCustomerDisplay(PosSettings& pos) {
    pos.CDtype = trimBlanks(
        storedSetting(QStringLiteral("QD3"), QStringLiteral("CD"), QStringLiteral("CDtype")));
    pos.CDport = trimBlanks(
        storedSetting(QStringLiteral("QD3"), QStringLiteral("CD"), QStringLiteral("CDport")));
    if (pos.CDtype == QLatin1String("SCREEN"))
        pos.CDport = QStringLiteral("SCREEN");
    // The two clears run in this order, so an empty port empties the type, and an empty type then
    // empties the port.
    if (pos.CDport.isEmpty())
        pos.CDtype.clear();
    if (pos.CDtype.isEmpty())
        pos.CDport.clear();
    // Only a COM port is checked and set up; SCREEN and LPT ports return here. A port from COM7 up
    // passes CheckPort, but ResetComPort answers it with a warning box.
    if (!pos.CDport.startsWith(QLatin1String("COM")))
        return;
    if (CheckPort(pos.CDport))
        ResetComPort(pos.CDport);
    else
        WriteLog(QStringLiteral("CD連接埠:") + pos.CDport + QStringLiteral("無法開啟"));
}

// parseDateText decides what counts as a date. A readable value is normalised to yyyy/MM/dd in the
// snapshot only. An unreadable one is also replaced in xxPARAM. The warning goes through
// dialogs(), so it is silent before the windows install their port.
void loadBusinessDate(PosSettings& pos) {
    const QString stored = textParam(QStringLiteral("OPDATE"));
    QDateTime parsed;
    QDate date;
    if (parseDateText(stored, parsed)) {
        date = parsed.date();
        pos.BusinessDate = date.toString(QStringLiteral("yyyy/MM/dd"));
    } else {
        // Not a date: the POS would run on a wrong day. Today replaces it, for the POS too.
        date = Clock::today();
        pos.BusinessDate = date.toString(QStringLiteral("yyyy/MM/dd"));
        SetParamValue(QStringLiteral("OPDATE"), pos.BusinessDate);
        dialogs().messageBox(QStringLiteral("營業日期設定錯誤\r\n重設為: ") + pos.BusinessDate,
                             DialogsPort::Icon::Warning, kProgramTitle);
    }
    pos.BusinessDateDigits = date.toString(QStringLiteral("yyyyMMdd"));
}

// An empty POSID stores WS01 back under QD3/SYS, so later runs read the same id.
void loadPosId(PosSettings& pos) {
    pos.POSID =
        storedSetting(QStringLiteral("QD3"), QStringLiteral("SYS"), QStringLiteral("POSID"));
    if (pos.POSID.isEmpty()) {
        pos.POSID = QStringLiteral("WS01");
        platform().settings->setValue(QStringLiteral("QD3"), QStringLiteral("SYS"),
                                      QStringLiteral("POSID"), pos.POSID);
    }
}

void loadLogoPath(PosSettings& pos) {
    pos.LogoFile = textParam(QStringLiteral("LogoFile"));
    if (pos.LogoFile.isEmpty())
        return;
    // The logo is looked for in a DAT folder beside the program folder. With no LogoFile, LogoPath
    // keeps the globals' value that loadPosSettings copied in first.
    pos.LogoPath = joinPath(globals().ProgramFolder, QStringLiteral("..\\DAT\\") + pos.LogoFile);
    globals().LogoPath = pos.LogoPath;
}

// The pay type is matched by its description. The first matching row's code is taken; with no
// match, EasyCardPayType stays empty.
void loadEasyCardPayType(PosSettings& pos) {
    ResultSet rst = sharedConnection().query(
        QStringLiteral(" Select * From xxCode Where CodeType = 'PayType' ") +
        QStringLiteral(" And Dscp = '悠遊卡' "));
    if (!rst.eof())
        pos.EasyCardPayType = rst.value(QStringLiteral("Code")).toString();
}

// The deduction kind named by the customer-check type; empty for a type that names none.
QString customerCheckLabel(const QString& custCheckType) {
    if (custCheckType == QLatin1String("2"))
        return QStringLiteral("紅利抵扣");
    if (custCheckType == QLatin1String("3"))
        return QStringLiteral("寄款抵扣");
    if (custCheckType == QLatin1String("4"))
        return QStringLiteral("會員抵扣");
    if (custCheckType == QLatin1String("8") || custCheckType == QLatin1String("9"))
        return QStringLiteral("IC卡抵扣");
    return {};
}

// The stored batch key is hexadecimal text of the key scrambled with a key of the suite. That
// decoding key lives in the settings file, not in the program. Without it, or with a stored
// value that is no hexadecimal text, the batch key cannot be known: it is held empty, and the
// trace log says why, so the card reader is not driven with a wrong key.
QString decodeBatchKey(const QString& stored) {
    const QString code = ReadIni(globals().IniFile, QStringLiteral("PARAM"), kBatchKeyCodeKey);
    if (code.isEmpty()) {
        WriteLog(QStringLiteral("設定檔未設定") + kBatchKeyCodeKey +
                 QStringLiteral(", BatchKey無法解碼"));
        return {};
    }
    bool ok = false;
    const QString scrambled = HexToStr(stored, &ok);
    if (!ok) {
        WriteLog(QStringLiteral("BatchKey不是十六進位文字, 無法解碼"));
        return {};
    }
    return Encrypt(scrambled, code);
}

// Relies on UseNatecCard having been read earlier in loadSnapshot. For any card but FLM, the key
// stays in its stored hexadecimal form and NatecPort is not read.
void loadBatchKey(PosSettings& pos) {
    pos.BatchKey = textParam(QStringLiteral("BatchKey"));
    if (pos.UseNatecCard != QLatin1String("FLM"))
        return;
    if (!pos.BatchKey.isEmpty())
        pos.BatchKey = decodeBatchKey(pos.BatchKey);
    pos.NatecPort =
        ReadIni(globals().IniFile, QStringLiteral("PARAM"), QStringLiteral("NatecPort"));
}

// The load's steps in their fixed order; the order of the parameter queries is the order here.
void loadSnapshot(PosSettings& pos) {
    pos.IDMENUTITLE =
        storedSetting(QStringLiteral("SYS"), QStringLiteral("ID"), QStringLiteral("IDMENUTITLE"));
    pos.VIPPointRate = numberParam(QStringLiteral("VIPPointRate"), 0);
    pos.ICPointRate = numberParam(QStringLiteral("ICPointRate"), 0);
    pos.KPPrintPrice = switchParam(QStringLiteral("KPPrintPrice"));
    pos.ReturnPassword = trimBlanks(textParam(QStringLiteral("ReturnPassword")));
    pos.CheckLOITEM = switchParam(QStringLiteral("CheckLOITEM"), kNo);
    pos.InvAdjustIA = switchParam(QStringLiteral("InvAdjustIA"), kNo);
    pos.SetOrderItemCode = switchParam(QStringLiteral("SetOrderItemCode"), kNo);
    pos.PrintCheckSort = switchParam(QStringLiteral("PrintCheckSort"), kNo);
    pos.OpenTableFirst = switchParam(QStringLiteral("OpenTableFirst"), kNo);
    pos.HideTimeMark = switchParam(QStringLiteral("HideTimeMark"), kNo);
    pos.CasherNeedCard = switchParam(QStringLiteral("CasherNeedCard"), kNo);
    pos.CalcCashDrawerAmt = numberParam(QStringLiteral("CalcCashDrawerAmt"), 0);

    loadCustomerDisplay(pos);
    loadBusinessDate(pos);

    // The store id and the slip remark fall back to the customer and corporation names in globals
    // when the parameter is missing or empty.
    pos.StoreID = textParam(QStringLiteral("StoreID"), globals().CustName);
    pos.InputCustCount = textParam(QStringLiteral("InputCustCount"), kNo);
    pos.ShowTableTime = textParam(QStringLiteral("ShowTableTime"), kNo);
    pos.SlipRemark = textParam(QStringLiteral("SlipRemark"), globals().CorpName);

    loadPosId(pos);

    pos.ImgFilePath = textParam(QStringLiteral("ImgFilePath"), QStringLiteral(".\\ImgFile"));
    loadLogoPath(pos);
    pos.PrintRptSum = switchParam(QStringLiteral("PrintRptSum"), kNo);
    pos.ProdAPP = switchParam(QStringLiteral("ProdAPP"), kNo);
    pos.KTVAPP = switchParam(QStringLiteral("KTVAPP"), kNo);
    pos.KPSplitS1item = switchParam(QStringLiteral("KPSplitS1item"), kNo);
    pos.KPSplitS2item = switchParam(QStringLiteral("KPSplitS2item"), kNo);

    loadEasyCardPayType(pos);

    pos.UseNatecCard = switchParam(QStringLiteral("UseNatecCard"), kNo);
    // The FLM label is set first, so a customer-check type that names a label (2, 3, 4, 8 or 9)
    // replaces it; any other type keeps it.
    if (pos.UseNatecCard == QLatin1String("FLM"))
        pos.DeductLabel = QStringLiteral("Ｖ卡抵扣");
    pos.CustCheckType = textParam(QStringLiteral("CustCheckType"));
    if (const QString label = customerCheckLabel(pos.CustCheckType); !label.isEmpty())
        pos.DeductLabel = label;

    pos.CheckTblTime = switchParam(QStringLiteral("CheckTblTime"));
    pos.InputServID = switchParam(QStringLiteral("InputServID"), kNo);
    pos.S2ItemDeductAmt = numberParam(QStringLiteral("S2ItemDeductAmt"), 0);
    pos.InputCardType = switchParam(QStringLiteral("InputCardType"), kNo);
    pos.InputCardNo = switchParam(QStringLiteral("InputCardNo"), kNo);
    pos.PrintOrderNoAmt = switchParam(QStringLiteral("PrintOrderNoAmt"), kNo);
    pos.KPPrintMenuRemark = switchParam(QStringLiteral("KPPrintMenuRemark"), kNo);
    pos.CashDrawerPassword = textParam(QStringLiteral("CashDrawerPassword"));
    pos.InputSignID = switchParam(QStringLiteral("InputSignID"), kNo);
    pos.InputCustCheck = switchParam(QStringLiteral("InputCustCheck"), kNo);
    pos.KPFontSize = numberParam(QStringLiteral("KPFontSize"), 14);
    // Any other TakeOutPriceType, empty included, becomes 1.
    const QString priceType = textParam(QStringLiteral("TakeOutPriceType"));
    pos.TakeOutPriceType = priceType == QLatin1String("2") || priceType == QLatin1String("3")
                               ? priceType
                               : QStringLiteral("1");

    loadBatchKey(pos);

    pos.TakeOutNS = switchParam(QStringLiteral("TakeOutNS"), kNo);
    pos.TakeOutND = switchParam(QStringLiteral("TakeOutND"), kNo);
    pos.UseXPay = switchParam(QStringLiteral("UseXPay"), kNo);
    pos.InvNoPrintS2 = switchParam(QStringLiteral("InvNoPrintS2"), kNo);
    pos.CheckSetS2 = switchParam(QStringLiteral("CheckSetS2"), kNo);
    pos.CheckLastOrderTime = numberParam(QStringLiteral("CheckLastOrderTime"), 0);
    pos.UseItemReturn = switchParam(QStringLiteral("UseItemReturn"), kNo);
    pos.CalcWeekDayNS = switchParam(QStringLiteral("CalcWeekDayNS"), kNo);
    pos.CustApp = switchParam(QStringLiteral("CustApp"));
    pos.AutoAddS2item = switchParam(QStringLiteral("AutoAddS2item"));
    pos.AutoSet = switchParam(QStringLiteral("AutoSet"));
}

} // namespace

// One snapshot shared by every caller; it stays default-constructed until loadPosSettings fills
// it.
PosSettings& posSettings() {
    static PosSettings snapshot;
    return snapshot;
}

void loadPosSettings() {
    PosSettings& pos = posSettings();
    // Reset first, so a reload keeps no field from the previous load. The globals' logo path is
    // then copied in as the value kept when no LogoFile is set.
    pos = PosSettings{};
    pos.LogoPath = globals().LogoPath;
    // Only Failure is caught. Fields set before the failing step keep their values, and the call
    // returns normally.
    try {
        loadSnapshot(pos);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fdQD3_InitQD3"), failure);
    }
}

// Names that start with neither LPT nor COM, SCREEN and an empty name among them, pass without a
// check. The name is uppercased first, so com1 is tried as COM1.
bool CheckPort(const QString& device) {
    const QString name = device.toUpper();
    if (!name.startsWith(QLatin1String("LPT")) && !name.startsWith(QLatin1String("COM")))
        return true;
    return platform().serialPorts->canOpen(name);
}

// The list is compared exactly, so a lower-case com1, which CheckPort accepts, is refused here
// with a warning box. A failure to set the line is only logged.
bool ResetComPort(const QString& port) {
    static const QStringList resettable = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                                           QStringLiteral("COM3"), QStringLiteral("COM4"),
                                           QStringLiteral("COM5"), QStringLiteral("COM6")};
    if (!resettable.contains(port)) {
        dialogs().messageBox(QStringLiteral("(ResetComPort)只能重設COM1-COM6通訊埠"),
                             DialogsPort::Icon::Warning, kProgramTitle);
        return false;
    }
    if (platform().serialPorts->setLine(port, kDisplayBaudRate))
        return true;
    WriteLog(QStringLiteral("(ResetComPort)重設COM通訊埠失敗"));
    return false;
}

// Reads the text two characters at a time, and ok may be null. An odd last character is dropped
// without touching ok. A pair with a non-hexadecimal digit still gives one character, NUL, and
// clears ok. For example, "41" gives 'A', while "4G" gives NUL and sets ok to false.
QString HexToStr(const QString& text, bool* ok) {
    QString result;
    bool allHex = true;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text.at(i));
        const int low = hexDigit(text.at(i + 1));
        allHex = allHex && high >= 0 && low >= 0;
        result.append(QChar(high >= 0 && low >= 0 ? high * 16 + low : 0));
    }
    if (ok)
        *ok = allHex;
    return result;
}
