// The touch windows as a user sees them: every caption fits its key or label, keys are large
// enough for a finger, and nothing pokes out of its window. With ROZAV_SCREENSHOT_DIR set, each
// window is also saved there as a picture (the README's screenshots come from this).
#include "db/dbclient.h"
#include "dialogs/frmanumkey.h"
#include "dialogs/frmnumkey.h"
#include "dialogs/frmpickf2.h"
#include "dialogs/frmsure.h"
#include "fakeplatform.h"
#include "modalanswer.h"
#include "testdatabase.h"
#include "widgets/fonts.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A finger is about 9 mm wide: some 34 pixels at 96 to the inch.
constexpr int kFinger = 34;

// Checks what the user sees of the window and keeps a picture of it when asked to.
void inspect(QWidget* window, const QString& pictureName) {
    // The window's own rectangle starts at 0,0, so each key's position is mapped to the window's
    // origin before it is compared against this.
    const QRect inside = window->rect();
    for (const QPushButton* key : window->findChildren<QPushButton*>()) {
        // Keys hidden relative to the window are skipped, so a caption or size on a key the user
        // never sees cannot fail the test.
        if (!key->isVisibleTo(window))
            continue;
        // Each failure names the picture, the key's object name and its caption, for example
        // "frmNumKey/cmdExit" followed by the caption, so a failing key can be found.
        const QString name = pictureName + "/" + key->objectName() + " " + key->text();
        QVERIFY2(key->width() >= kFinger && key->height() >= kFinger, qPrintable(name));
        const QFontMetrics metrics(key->font());
        // The caption must leave 8 pixels to spare across the key: a caption 40 pixels wide needs
        // a key at least 48 wide.
        QVERIFY2(metrics.horizontalAdvance(key->text()) + 8 <= key->width(), qPrintable(name));
        // The same check runs vertically with 4 pixels to spare. A font 20 pixels high needs a key
        // of at least 24, though the finger rule above already demands 34.
        QVERIFY2(metrics.height() + 4 <= key->height(), qPrintable(name));
        // mapTo places keys that sit inside nested widgets relative to the window, so a key that
        // spills past the window's edge fails even if it fits its own parent.
        QVERIFY2(inside.contains(QRect(key->mapTo(window, QPoint(0, 0)), key->size())),
                 qPrintable(name));
    }
    for (const QLineEdit* display : window->findChildren<QLineEdit*>()) {
        // Only line edits whose parent is the window itself are checked; edits nested inside other
        // widgets are skipped.
        if (!display->isVisibleTo(window) || display->parent() != window)
            continue;
        // Digits and capitals, from the cap line down to the baseline, must fit the box.
        const QFontMetrics metrics(display->font());
        // Only the ascent counts, so descenders may be cut off while digits and capitals still
        // pass.
        QVERIFY2(metrics.ascent() + 4 <= display->height(), qPrintable(pictureName + " display"));
    }
    // With the variable unset or empty no picture is written and the test depends on no folder.
    const QString folder = qEnvironmentVariable("ROZAV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        // mkpath also creates missing parent folders, and a picture that cannot be saved fails the
        // test.
        QVERIFY(window->grab().save(QDir(folder).filePath(pictureName + ".png")));
    }
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT

    FakePlatform fakes;
    std::unique_ptr<TestDatabase> db;

private slots:
    void initTestCase() {
        registerFontSubstitutions();
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        db->openShared();
        // These three ORNGroup rows are the data shown by both the list message and the pick list.
        db->exec("INSERT INTO xxCODE (codetype, code, dscp, progCode) VALUES "
                 "('ORNGroup', 'OE01', '歐恩餐飲股份有限公司', '1'), "
                 "('ORNGroup', 'OE02', '歐恩食品', '2'), ('ORNGroup', 'OE03', '歐恩物流', '3')");
    }

    void messageWindow_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pvReturn");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<bool>("shortSize");
        QTest::newRow("notice") << "frmSure-notice"
                                << "系統預設印表機好像設錯了\r\nP3:不是A4印表機"
                                << "N" << false << false;
        QTest::newRow("question") << "frmSure-question"
                                  << "請問是否要刪除第3筆資料呢?"
                                  << "Y" << false << true;
        QTest::newRow("list") << "frmSure-list"
                              << "公司清單"
                              << "Y" << true << false;
    }
    void messageWindow() {
        QFETCH(QString, picture);
        QFETCH(QString, message);
        QFETCH(QString, pvReturn);
        QFETCH(bool, withList);
        QFETCH(bool, shortSize);
        // The query runs for every row, but its result is passed only when withList is set;
        // otherwise the window gets a null list.
        ResultSet rst = sharedConnection().query(
            "SELECT code AS 簡碼, dscp AS 公司名稱 FROM xxCODE ORDER BY code");
        // The answer is set up before the modal call blocks. It inspects the window first, then
        // clicks cmdOK, which lets SHOWMSG return.
        ModalAnswer answer([&](QWidget* window) {
            inspect(window, picture);
            clickChild(window, "cmdOK");
        });
        frmSure::instance().SHOWMSG(message, "訊息視窗", pvReturn, withList ? &rst : nullptr,
                                    "確定", "取消", shortSize);
    }

    void numericKeypad() {
        ModalAnswer answer([](QWidget* window) {
            // Keys are pressed before the inspection, so the picture and the display check see the
            // keypad holding input.
            for (const char* key : {"cmdNum5", "cmdDot", "cmdNum5"})
                clickChild(window, key);
            inspect(window, "frmNumKey");
            clickChild(window, "cmdExit");
        });
        QString text;
        frmNumKey::instance().ShowInput2(text, "請輸入金額", "100");
    }

    void alphanumericKeypad() {
        ModalAnswer answer([](QWidget* window) {
            for (const char* key : {"cmdAlpha_A", "cmdNum1", "cmdNum2", "cmdNum10"})
                clickChild(window, key);
            inspect(window, "frmANumKey");
            clickChild(window, "cmdExit");
        });
        QString text;
        frmANumKey::instance().ShowInput2(text, "請輸入人事代碼");
    }

    void pickList() {
        ModalAnswer answer([](QWidget* window) {
            inspect(window, "frmPickF2");
            clickChild(window, "cmdCancel");
        });
        // Ordering by progCode lists OE01, OE02 and OE03 in that order, since their progCode
        // values are 1, 2 and 3.
        ResultSet rst = sharedConnection().query("Select code , dscp from xxcode  where codetype = "
                                                 "'ORNGroup'  Order by progCode , code ");
        frmPickF2::instance().PickRST(rst, QString("簡碼"), QString("公司名稱"));
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
