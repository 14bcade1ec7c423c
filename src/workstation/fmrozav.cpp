#include "workstation/fmrozav.h"

#include "base/clock.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/utils.h"
#include "base/version.h"
#include "dialogs/dialogsport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// The window's layout is kept in twips, as the suite's windows are drawn.
constexpr double kWidthTwips = 10440;
constexpr double kHeightTwips = 7155;

const QColor kButtonGrey(192, 192, 192);

// The program file as Windows names it: the folder, the executable's name and ".exe".
QString programFile() {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return joinPath(globals().ProgramFolder, globals().ExeName + suffix);
}

QFrame* makePanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* makeHeaderLabel(QWidget* parent, const QString& text, const QFont& font,
                        const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter); // no background of its own: the band shows through
    label->setGeometry(geometry);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setFont(QFont(QStringLiteral("細明體"), 12));
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, kButtonGrey);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    button->setGeometry(geometry);
    return button;
}

} // namespace

fmROZAV::fmROZAV(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fmROZAV"));
    setWindowTitle(QStringLiteral("fmROZAV"));
    setFont(QFont(QStringLiteral("新細明體"), 12));
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    buildHeader();
    buildStatusBand();
}

void fmROZAV::buildHeader() {
    elaHead = makePanel(this, rectFromTwips(0, 0, 10440, 495));
    elaHead->setObjectName(QStringLiteral("elaHead"));
    QFont times(QStringLiteral("Times New Roman"));
    times.setPointSizeF(15.75);
    lblHead[0] =
        makeHeaderLabel(elaHead, QStringLiteral("ROZAV"), times, rectFromTwips(90, 120, 1725, 330));
    lblHead[1] = makeHeaderLabel(elaHead, kProgramTitle, QFont(QStringLiteral("細明體"), 18),
                                 rectFromTwips(2820, 75, 3900, 405));
    lblHead[2] = makeHeaderLabel(elaHead, QStringLiteral("2000/00/00"), times,
                                 rectFromTwips(6825, 120, 3525, 330));
    for (int i = 0; i < int(lblHead.size()); ++i)
        lblHead[i]->setObjectName(QStringLiteral("lblHead%1").arg(i));
}

void fmROZAV::buildStatusBand() {
    elaSBar = makePanel(this, rectFromTwips(0, 6600, 10440, 555));
    elaSBar->setObjectName(QStringLiteral("elaSBar"));
    cmdExit = makeButton(elaSBar, QStringLiteral("&Z結束"), rectFromTwips(9270, 60, 1050, 450));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdExit, &QPushButton::clicked, this, &fmROZAV::cmdExit_Click);
}

bool fmROZAV::load() {
    try {
        showFileDate();
        showVersion();
        showToday();
        QCoreApplication::processEvents();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("Form_Load"), failure);
    }
    return true;
}

void fmROZAV::showFileDate() {
    const QString file = programFile();
    if (!FileExists(file))
        return;
    const QDateTime modified = QFileInfo(file).lastModified();
    lblHead[0]->setToolTip(QStringLiteral("檔案日期:") +
                           QLocale().toString(modified, QLocale::ShortFormat));
}

void fmROZAV::showVersion() {
    lblHead[1]->setToolTip(QStringLiteral("V%1.%2.%3")
                               .arg(Version::kMajor)
                               .arg(Version::kMinor)
                               .arg(Version::kRevision));
}

void fmROZAV::showToday() {
    lblHead[2]->setText(DBDateDisp(Clock::today()));
}

void fmROZAV::cmdExit_Click() {
    if (askExit())
        endProgram();
}

bool fmROZAV::askExit() {
    return dialogs().showMsg(QStringLiteral("確定要離開嗎?"), kProgramTitle, QStringLiteral("Y"),
                             nullptr, QStringLiteral("是"), QStringLiteral("否"), false);
}

void fmROZAV::endProgram() {
    ending = true;
    close();
}

void fmROZAV::closeEvent(QCloseEvent* event) {
    // A close request runs the exit question while the exit button is enabled; the window stays
    // open unless the answer is Yes.
    if (!ending && cmdExit->isEnabled() && !askExit()) {
        event->ignore();
        return;
    }
    ending = true;
    event->accept();
    QCoreApplication::quit();
}
