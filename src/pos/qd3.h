#pragma once

#include <QString>

// The POS settings snapshot: the outlet-wide switches and values of the POS suite, read once at
// start from the parameter table xxPARAM, the per-user settings store and the code table xxCODE.
// Of it this program reads afterwards only BusinessDate and LogoPath; the other values are held
// under their keys for the suite's routines.
//
// loadPosSettings fills the snapshot. It is guarded as a whole: the first failure writes one
// error-log entry "fdQD3_InitQD3" with its warning and ends the load; the values of the steps not
// reached stay empty (0 for numbers).

struct PosSettings {
    // The business date "YYYY/MM/DD", and the same date as "YYYYMMDD".
    QString BusinessDate;
    QString BusinessDateDigits;
    // Full path of the report logo: the settings-file value unless the parameter LogoFile names
    // one.
    QString LogoPath;

    // Per-user settings store
    QString IDMENUTITLE;
    QString CDtype; // customer display kind and port, after the display rules
    QString CDport;
    QString POSID;

    // Parameters, in the order they are read
    double VIPPointRate = 0;
    double ICPointRate = 0;
    QString KPPrintPrice;
    QString ReturnPassword;
    QString CheckLOITEM;
    QString InvAdjustIA;
    QString SetOrderItemCode;
    QString PrintCheckSort;
    QString OpenTableFirst;
    QString HideTimeMark;
    QString CasherNeedCard;
    double CalcCashDrawerAmt = 0;
    QString StoreID;
    QString InputCustCount;
    QString ShowTableTime;
    QString SlipRemark;
    QString ImgFilePath;
    QString LogoFile;
    QString PrintRptSum;
    QString ProdAPP;
    QString KTVAPP;
    QString KPSplitS1item;
    QString KPSplitS2item;
    QString EasyCardPayType; // Code of the xxCODE pay type whose description is 悠遊卡
    QString UseNatecCard;
    QString DeductLabel; // name of the deduction kind in use, or empty
    QString CustCheckType;
    QString CheckTblTime;
    QString InputServID;
    double S2ItemDeductAmt = 0;
    QString InputCardType;
    QString InputCardNo;
    QString PrintOrderNoAmt;
    QString KPPrintMenuRemark;
    QString CashDrawerPassword;
    QString InputSignID;
    QString InputCustCheck;
    double KPFontSize = 0;
    QString TakeOutPriceType;
    QString BatchKey; // decoded when UseNatecCard is "FLM"
    QString NatecPort;
    QString TakeOutNS;
    QString TakeOutND;
    QString UseXPay;
    QString InvNoPrintS2;
    QString CheckSetS2;
    double CheckLastOrderTime = 0;
    QString UseItemReturn;
    QString CalcWeekDayNS;
    QString CustApp;
    QString AutoAddS2item;
    QString AutoSet;
};

// The snapshot of this run.
PosSettings& posSettings();

// Loads the snapshot. Runs after the settings file and the shared connection are set up.
void loadPosSettings(); // fdQD3_InitQD3

// True when the device can be opened; names other than LPTn and COMn count as openable.
bool CheckPort(const QString& device);
// Sets COM1 to COM6 to 9600 baud, 8 data bits, no parity, one stop bit; false otherwise: a
// warning box for another port, a trace line for a port that cannot be set.
bool ResetComPort(const QString& port);
// Each pair of hexadecimal digits becomes the character of that code; an odd last digit is
// ignored. `ok` (when given) turns false when a pair is no hexadecimal number.
QString HexToStr(const QString& text, bool* ok = nullptr);

// The settings-file key (section PARAM) holding the key that decodes the parameter BatchKey.
inline const QString kBatchKeyCodeKey = QStringLiteral("BatchKeyCode");
