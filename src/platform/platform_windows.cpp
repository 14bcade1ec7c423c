// The parts of the real platform services that are Windows' own (see platformos.h).
#include "base/big5.h"
#include "base/failure.h"
#include "base/msgcatalogue.h"
#include "db/connectionstring.h"
#include "platform/platform.h"
#include "platform/platformos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <string>
#include <windows.h>
// After windows.h, whose types the ODBC headers take.
#include <odbcinst.h>

namespace os {

// Where the suite's other programs keep their values in the registry:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
std::unique_ptr<QSettings> suiteSettings(const QString& app) {
    return std::make_unique<QSettings>(QStringLiteral("VB and VBA Program Settings"), app);
}

// The temporary folder is the user's own on Windows.
QString instanceLockPath(const QString& name) {
    return QDir::temp().filePath(name + QStringLiteral(".lock"));
}

QString logonUserName() {
    return qEnvironmentVariable("USERNAME");
}

void setWindowStyle(QProcess& process, int windowStyle) {
    process.setCreateProcessArgumentsModifier(
        [windowStyle](QProcess::CreateProcessArguments* arguments) {
            arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            arguments->startupInfo->wShowWindow = WORD(windowStyle);
        });
}

// Qt Serial Port takes COMn as it is; a parallel port is the device \\.\LPTn.
QString devicePath(const QString& device) {
    if (device.startsWith(QLatin1String("COM")))
        return device;
    return QStringLiteral("\\\\.\\") + device;
}

bool canOpenParallel(const QString& path) {
    QFile port(path);
    return port.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
}

// The device keeps its state while a second handle of it stays open past Qt's closing; that
// handle gives the device the settings again, as MODE COMn would.
bool closeKeepingLine(QSerialPort& port) {
    const HANDLE handle = HANDLE(port.handle());
    DCB line{};
    line.DCBlength = sizeof(DCB);
    if (!GetCommState(handle, &line))
        return false;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return false;
    port.close();
    const bool kept = SetCommState(copy, &line);
    CloseHandle(copy);
    return kept;
}

} // namespace os

// Windows opens through a link with no flag to stop it: the name is looked at first.
AppendOpening openForAppending(QFile& file) {
    const QFileInfo info(file.fileName());
    if (info.isSymbolicLink() || info.isJunction())
        return AppendOpening::IsLink;
    return file.open(QIODevice::WriteOnly | QIODevice::Append) ? AppendOpening::Opened
                                                               : AppendOpening::Failed;
}

QString executableSuffix() {
    return QStringLiteral(".exe");
}

void shareNewFilesWithGroup() {}

bool hasDisplay() {
    return true;
}

void useUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

// The driver every Windows has (sqlsrv32); Qt's ODBC driver talks Unicode to it.
SqlServerDriver sqlServerDriver() {
    return {QStringLiteral("SQL Server"), QStringLiteral("Windows 的 sqlsrv32"), false, QString()};
}

QStringList installedOdbcDrivers() {
    wchar_t buffer[16384] = {};
    if (!SQLGetInstalledDriversW(buffer, WORD(std::size(buffer) - 1), nullptr))
        return {};
    // The names are separated by NULs and end with an empty name.
    QStringList drivers;
    for (const wchar_t* name = buffer; *name; name += wcslen(name) + 1)
        drivers << QString::fromWCharArray(name);
    return drivers;
}

// Code page 950 through the system's own conversion. Windows would map a character without a
// Big5 form to a look-alike and take the bytes 80 and FF as characters; both are refused here,
// so that the files hold the same bytes as on POSIX systems.
namespace {

constexpr UINT kBig5 = 950;

// One Big5 character, or nothing when the bytes are no valid character.
std::optional<QChar> decodePair(const char* pair) {
    wchar_t wide[2];
    if (MultiByteToWideChar(kBig5, MB_ERR_INVALID_CHARS, pair, 2, wide, 2) != 1)
        return std::nullopt;
    return QChar(char16_t(wide[0]));
}

} // namespace

namespace os {

QByteArray big5FromUnicode(const QString& text) {
    // Big5 has no character beyond the Basic Multilingual Plane: a surrogate pair is one '?'.
    std::wstring wide;
    wide.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        wide.push_back(c.isSurrogate() ? L'?' : wchar_t(c.unicode()));
    }
    if (wide.empty())
        return {};
    const int length = int(wide.size());
    const int size = WideCharToMultiByte(kBig5, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr,
                                         0, "?", nullptr);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(kBig5, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(), size, "?",
                        nullptr);
    return bytes;
}

QString big5ToUnicode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte < 0x80) {
            text.append(QLatin1Char(char(byte)));
            ++i;
        } else if (byte == 0x80 || byte == 0xFF) {
            text.append(QChar::ReplacementCharacter);
            ++i;
        } else if (i + 1 == bytes.size()) {
            break; // a character cut off at the end
        } else if (const auto c = decodePair(bytes.constData() + i)) {
            text.append(*c);
            i += 2;
        } else {
            text.append(QChar::ReplacementCharacter);
            ++i;
        }
    }
    return text;
}

} // namespace os

// The Access catalogue read through the system's ODBC Access driver, as the suite's other
// programs read it.
struct AccessFile::Handles {
    QString connection; // the name of the open Qt connection, empty when none
    std::optional<QSqlQuery> lookup;

    ~Handles() {
        lookup.reset();
        if (connection.isEmpty())
            return;
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
};

AccessFile::AccessFile()
    : handles(std::make_unique<Handles>()) {}

AccessFile::~AccessFile() = default;

namespace {

// The Access driver installed for 64-bit programs: the Access Database Engine's, or the same
// engine under Jet's older name. Windows' own Jet driver serves 32-bit programs only.
QString accessDriver() {
    const QStringList installed = installedOdbcDrivers();
    for (const char* name :
         {"Microsoft Access Driver (*.mdb, *.accdb)", "Microsoft Access Driver (*.mdb)"})
        if (installed.contains(QLatin1String(name), Qt::CaseInsensitive))
            return QLatin1String(name);
    return QString();
}

} // namespace

void AccessFile::open(const QString& path) {
    handles = std::make_unique<Handles>();
    const QString driver = accessDriver();
    if (driver.isEmpty())
        throw Failure{kUnrecognisedFile,
                      QStringLiteral("未安裝 Access 的 ODBC 驅動程式 (Microsoft Access Database "
                                     "Engine)，無法開啟 Access 資料庫: ") +
                          path};
    const QString name = QStringLiteral("AccessFile-%1").arg(quintptr(this));
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        file.setDatabaseName(QStringLiteral("DRIVER={%1};DBQ=%2;ReadOnly=1;")
                                 .arg(driver, QDir::toNativeSeparators(path)));
        if (!file.open()) {
            file = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw Failure{kUnrecognisedFile, QStringLiteral("無法開啟 Access 資料庫: ") + path};
        }
    }
    handles->connection = name;
}

bool AccessFile::isOpen() const {
    return !handles->connection.isEmpty();
}

void AccessFile::prepareLookup(const QString& table, const QString& keyColumn) {
    if (handles->connection.isEmpty())
        throw Failure{3704, QStringLiteral("Access 資料庫未開啟")};
    const QSqlDatabase file = QSqlDatabase::database(handles->connection, false);
    const QSqlRecord columns = file.record(table);
    if (columns.isEmpty())
        throw Failure{kNoSuchTable, QStringLiteral("找不到資料表 ") + table};
    const int key = columns.indexOf(keyColumn);
    if (key < 0 || columns.field(key).metaType().id() != QMetaType::QString)
        throw Failure{kNoSuchTable,
                      QStringLiteral("資料表 %1 沒有文字欄位 %2").arg(table, keyColumn)};
    QSqlQuery lookup(file);
    if (!lookup.prepare(QStringLiteral("SELECT * FROM [%1] WHERE [%2] = ?").arg(table, keyColumn)))
        throw Failure{kNoSuchTable, lookup.lastError().text()};
    handles->lookup = std::move(lookup);
}

bool AccessFile::isLookupPrepared() const {
    return handles->lookup.has_value();
}
