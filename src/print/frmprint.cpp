#include "print/frmprint.h"

#include "base/errorlog.h"
#include "base/globals.h"
#include "base/utils.h"
#include "dialogs/dialogsport.h"
#include "platform/platform.h"
#include "print/posprinters.h"

#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>

frmPrint& frmPrint::instance() {
    static QPointer<frmPrint> slot;
    if (!slot)
        slot = new frmPrint;
    return *slot;
}

frmPrint::frmPrint() {
    setWindowTitle(QStringLiteral("報表預覽畫面"));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(rectFromTwips(0, 0, 480, 480));
    imgLogo->setScaledContents(true);
    imgLogo->hide();
    // A logo that is missing or cannot be read leaves the picture empty, without a word.
    const QString logoPath = globals().LogoPath;
    if (!logoPath.isEmpty() && FileExists(logoPath))
        imgLogo->setPixmap(QPixmap(logoPath));

    vsp = new QPrintPreviewWidget(this);
    QFont reportFont(QStringLiteral("標楷體"));
    reportFont.setPointSizeF(10);
    vsp->setFont(reportFont);
    vsp->setCurrentPage(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsp);
}

void frmPrint::CheckSysPrinter() {
    try {
        const QString name = platform().printers->defaultPrinterName();
        if (!isPosPrinterName(name))
            return;
        dialogs().showMsg(QStringLiteral("系統預設印表機好像設錯了\r\n") + name +
                              QStringLiteral(":不是A4印表機"),
                          QStringLiteral("訊息視窗"), QStringLiteral("N"), nullptr,
                          QStringLiteral("確定"), QStringLiteral("取消"), false);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("CheckSysPrinter"), failure);
    }
}
