/*
 * Implements the voucher-entry prompts. Each prompt runs inside guarded, which turns a thrown
 * Failure into a logged false. A prompt reads a keypad or the company list, trims and checks the
 * text, and writes its out-parameter only on success. The two sequences chain the prompts with
 * short-circuit ||, so the first cancelled or refused prompt ends the sequence. They fill a fresh
 * VoucherEntry that replaces the caller's only when every prompt succeeded. The file also holds
 * the character-counting helpers and the amount rule.
 */
#include "workstation/recordprompts.h"

#include "base/errorlog.h"
#include "base/utils.h"
#include "ports/dialogsport.h"
#include "pos/companies.h"
#include "vouchers/voucher.h"
#include "widgets/dispelamsg.h"

namespace {

// A shorter bill number is refused and a longer one is cut to this length.
constexpr int kBillLength = 10;
// The exact length of a staff code and of a BE coupon number: shorter and longer are both refused.
constexpr int kCodeLength = 6;
// The whole units of the largest amount the money column of ORN_TK holds on every kind of
// database; a larger amount could be entered but never stored.
constexpr double kLargestAmount = 922337203685477.0;

// Runs one prompt or sequence; a failure in it is logged under its name and makes it false.
template <typename Step> bool guarded(const QString& logName, Step&& step) {
    // Prompts nest: a sequence's guarded wraps prompts that are themselves guarded, so an inner
    // failure is logged under the inner prompt's name and the sequence only sees false.
    try {
        return step();
    } catch (const Failure& failure) {
        ErrLogMsg(logName, failure);
        return false;
    }
}

// The keypad writes into a local, so on cancel the caller's text keeps its old value.
bool alphaKeypad(QString& text, const QString& header, const QString& defaultText) {
    QString typed;
    if (!dialogs().alphaKeyInput(typed, header, defaultText))
        return false;
    text = typed.trimmed();
    return true;
}

} // namespace

// toUcs4 turns a surrogate pair into one code point, so "A😀" has QString size 3 but counts as 2.
int characterCount(const QString& text) {
    return int(text.toUcs4().size());
}

// Cuts by code points, so a surrogate pair is never split; qBound turns a negative count into an
// empty result and an oversized count into the whole text.
QString leftCharacters(const QString& text, int count) {
    const QList<uint> characters = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                             qBound(0, count, int(characters.size())));
}

// Only ASCII digits and '.' pass the loop: "12.50" passes; "." fails for lack of a digit; "1.2.3"
// fails on points; "-5", "" and full-width digits fail.
bool isAmountText(const QString& text) {
    int digits = 0;
    int points = 0;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ++digits;
        else if (ch == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    // The size limit is tested last, so leadingNumber only ever sees text made of digits and at
    // most one point.
    return digits > 0 && points <= 1 && leadingNumber(text) <= kLargestAmount;
}

RecordPrompts::RecordPrompts(StatusPanel& panel, Connection& connection)
    : panel(panel)
    , cnt(connection) {}

// Returns false so that a prompt can end with return refuse(...) after showing the text.
bool RecordPrompts::refuse(const QString& text) {
    DispElaMsg(panel, text);
    return false;
}

bool RecordPrompts::InputCheckNo(QString& bill, const QString& defaultBill) {
    return guarded(QStringLiteral("fmROZAV_InputCheckNo"), [&] {
        QString text;
        if (!alphaKeypad(text, QStringLiteral("請輸入帳單號"), defaultBill))
            return false;
        // Example: "AB12345678XY" gives "AB12345678"; a 9-character entry is refused.
        if (characterCount(text) < kBillLength)
            return refuse(QStringLiteral("帳單號輸入錯誤"));
        bill = leftCharacters(text, kBillLength);
        return true;
    });
}

bool RecordPrompts::InputAmt(QString& amount, const QString& defaultAmount) {
    return guarded(QStringLiteral("fmROZAV_InputAmt"), [&] {
        QString text;
        if (!dialogs().numKeyInput(text, QStringLiteral("請輸入金額"), defaultAmount))
            return false;
        text = text.trimmed();
        if (!isAmountText(text))
            return refuse(QStringLiteral("金額一定要是數字"));
        // The returned amount is Money's text form, not the typed text; should parsing fail
        // despite the check, a default Money is used.
        amount = Money::parse(text).value_or(Money()).toString();
        return true;
    });
}

bool RecordPrompts::pickCompany(QString& code) {
    return guarded(QStringLiteral("fmROZAV_InputDeptNo"), [&] {
        // The company codes are queried afresh on every pick; an empty result means no codes are
        // configured.
        ResultSet companies = queryCompanies(cnt);
        if (companies.eof())
            return refuse(QStringLiteral("未設定公司簡碼(xxCode.ORNGroup)"));
        QString pickCode;
        QString pickDscp;
        if (!dialogs().pickRst(companies, QStringLiteral("簡碼"), QStringLiteral("公司名稱"),
                               pickCode, pickDscp))
            return false;
        // pickRst also yields the description, which is not kept.
        code = pickCode;
        return true;
    });
}

bool RecordPrompts::InputCoworker(QString& staff, const QString& defaultStaff) {
    return guarded(QStringLiteral("fmROZAV_InputCoworker"), [&] {
        QString text;
        if (!alphaKeypad(text, QStringLiteral("請輸入人事代碼"), defaultStaff))
            return false;
        if (characterCount(text) != kCodeLength)
            return refuse(QStringLiteral("人事代碼最多六碼"));
        staff = PadRightB(text, kCodeLength);
        return true;
    });
}

bool RecordPrompts::InputPay_Ref(QString& coupon, const QString& payCode,
                                 const QString& defaultCoupon) {
    return guarded(QStringLiteral("fmROZAV_InputPay_Ref"), [&] {
        QString text;
        if (!alphaKeypad(text, QStringLiteral("請輸入券號"), defaultCoupon))
            return false;
        // Compared case-insensitively, so "be" counts too; for other pay codes any text, even an
        // empty one, is taken unchecked.
        if (payCode.compare(QLatin1String("BE"), Qt::CaseInsensitive) != 0) {
            coupon = text;
            return true;
        }
        if (characterCount(text) != kCodeLength)
            return refuse(QStringLiteral("券號最多六碼"));
        coupon = PadRightB(text, kCodeLength);
        return true;
    });
}

bool RecordPrompts::InputData_BE(VoucherEntry& entry) {
    return guarded(QStringLiteral("fmROZAV_InputData_BE"), [&] {
        VoucherEntry entered;
        // The order is the prompt order on screen; the company prompt gets no default, since
        // pickCompany takes none.
        if (!InputCheckNo(entered.bill, entry.bill) || !InputAmt(entered.amount, entry.amount) ||
            !pickCompany(entered.company) || !InputCoworker(entered.staff, entry.staff) ||
            !InputPay_Ref(entered.coupon, QStringLiteral("BE"), entry.coupon))
            return false;
        entered.rowKey = voucherKey(entered.bill, entered.coupon);
        // Because entered is a fresh entry, a cancel at any step leaves the caller's entry exactly
        // as it was.
        entry = entered;
        return true;
    });
}

bool RecordPrompts::InputData_VR(VoucherEntry& entry) {
    return guarded(QStringLiteral("fmROZAV_InputData_VR"), [&] {
        VoucherEntry entered;
        // Pay code "BE" is passed, so the voucher number must also be exactly six characters. The
        // company and staff fields of entered stay empty and replace the caller's on success.
        if (!InputCheckNo(entered.bill, entry.bill) || !InputAmt(entered.amount, entry.amount) ||
            !InputPay_Ref(entered.coupon, QStringLiteral("BE"), entry.coupon))
            return false;
        entered.rowKey = voucherKey(entered.bill, entered.coupon);
        entry = entered;
        return true;
    });
}
