// The parts of the real platform services that are the POSIX system's own (see platformos.h).
#include "base/big5.h"
#include "base/failure.h"
#include "base/msgcatalogue.h"
#include "db/connectionstring.h"
#include "platform/platform.h"
#include "platform/platformos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <mdbtools.h>
#include <odbcinst.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace os {

// One INI file per application in the user's configuration folder
// (~/.config/POS/<application>.ini).
std::unique_ptr<QSettings> suiteSettings(const QString& app) {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("POS"), app);
}

// The user's runtime folder ($XDG_RUNTIME_DIR) belongs to the user's session; without one, a
// file of the user's own in the temporary folder.
QString instanceLockPath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    return QDir::temp().filePath(QStringLiteral("%1-%2.lock").arg(name).arg(geteuid()));
}

QString logonUserName() {
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Windows alone has show modes for a command's window.
void setWindowStyle(QProcess&, int) {}

// COMn is the serial device ttyS(n-1), LPTn the parallel one lp(n-1).
QString devicePath(const QString& device) {
    const int number = device.mid(3).toInt();
    if (device.startsWith(QLatin1String("COM")))
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    return QStringLiteral("/dev/lp%1").arg(number - 1);
}

bool canOpenParallel(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The line settings belong to the device, not to the descriptor: a second descriptor of the
// device, kept past Qt's closing, gives the device the settings again.
bool closeKeepingLine(QSerialPort& port) {
    termios line{};
    if (::tcgetattr(int(port.handle()), &line) != 0)
        return false;
    const int copy = ::dup(int(port.handle()));
    port.close();
    if (copy < 0)
        return false;
    const bool kept = ::tcsetattr(copy, TCSANOW, &line) == 0;
    ::close(copy);
    return kept;
}

} // namespace os

QString executableSuffix() {
    return {};
}

void shareNewFilesWithGroup() {
    ::umask(0007);
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

AppendOpening openForAppending(QFile& file) {
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == ELOOP ? AppendOpening::IsLink : AppendOpening::Failed;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return AppendOpening::Failed;
    }
    return AppendOpening::Opened;
}

// A POSIX terminal takes the locale's encoding, UTF-8.
void useUtf8Console() {}

// FreeTDS speaks the protocol version of SQL Server 2008 on and hands the text over as UTF-8.
SqlServerDriver sqlServerDriver() {
    return {QStringLiteral("FreeTDS"), QStringLiteral("tdsodbc"), true,
            QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;")};
}

// unixODBC's driver manager.
QStringList installedOdbcDrivers() {
    char buffer[16384] = {};
    if (!SQLGetInstalledDrivers(buffer, sizeof buffer - 1, nullptr))
        return {};
    // The names are separated by NULs and end with an empty name.
    QStringList drivers;
    for (const char* name = buffer; *name; name += qstrlen(name) + 1)
        drivers << QString::fromLocal8Bit(name);
    return drivers;
}

// Code page 950 through iconv, the POSIX system's character set conversion.
namespace {

class Converter {
public:
    Converter(const char* to, const char* from)
        : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as fits; (size_t)-1 with errno set when it had to stop early.
    size_t convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        return iconv(handle, &in, &inLeft, &out, &outLeft);
    }
    // Forgets anything a conversion that stopped early left behind.
    void reset() { iconv(handle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t handle;
};

// Runs iconv over the whole input; `onInvalid` steps over an unconvertible sequence and
// writes what stands for it. A converter is kept per thread: opening one costs more than most
// of the texts it converts.
template <typename OnInvalid>
QByteArray run(Converter& converter, QByteArray input, OnInvalid onInvalid) {
    QByteArray output;
    if (!converter.valid() || input.isEmpty())
        return output;
    converter.reset();
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    QByteArray buffer(int(inLeft) * 4 + 16, Qt::Uninitialized);
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t result = converter.convert(in, inLeft, out, outLeft);
        output.append(buffer.constData(), int(buffer.size() - int(outLeft)));
        if (result != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL) // incomplete sequence at the end
            break;
        onInvalid(in, inLeft, output);
    }
    return output;
}

} // namespace

namespace os {

QByteArray big5FromUnicode(const QString& text) {
    thread_local Converter toBig5("CP950", "UTF-8");
    return run(toBig5, text.toUtf8(), [](char*& in, size_t& inLeft, QByteArray& out) {
        // Skip one whole UTF-8 character and write '?' for it.
        const auto lead = static_cast<unsigned char>(*in);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        length = std::min(length, inLeft);
        in += length;
        inLeft -= length;
        out.append('?');
    });
}

QString big5ToUnicode(const QByteArray& bytes) {
    thread_local Converter fromBig5("UTF-8", "CP950");
    const QByteArray utf8 = run(fromBig5, bytes, [](char*& in, size_t& inLeft, QByteArray& out) {
        // iconv calls a lone last byte of the user-defined lead ranges (81-A0, FA-FE)
        // invalid, not incomplete; it is a character cut off all the same.
        const auto byte = static_cast<unsigned char>(*in);
        const bool cutLeadByte = inLeft == 1 && byte >= 0x81 && byte <= 0xFE;
        ++in;
        --inLeft;
        if (!cutLeadByte)
            out.append("\xEF\xBF\xBD");
    });
    return QString::fromUtf8(utf8);
}

} // namespace os

// The Access catalogue read through libmdb.
struct AccessFile::Handles {
    MdbHandle* file = nullptr;
    MdbTableDef* lookupTable = nullptr;

    ~Handles() {
        if (lookupTable)
            mdb_free_tabledef(lookupTable);
        if (file)
            mdb_close(file);
    }
};

AccessFile::AccessFile()
    : handles(std::make_unique<Handles>()) {}

AccessFile::~AccessFile() = default;

void AccessFile::open(const QString& path) {
    handles = std::make_unique<Handles>();
    // Without MDB_WRITABLE libmdb opens the file read-only.
    handles->file = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handles->file)
        throw Failure{AccessFile::kUnrecognisedFile,
                      QStringLiteral("無法開啟 Access 資料庫: ") + path};
    if (!mdb_read_catalog(handles->file, MDB_TABLE))
        throw Failure{AccessFile::kUnrecognisedFile,
                      QStringLiteral("無法讀取 Access 資料庫的目錄: ") + path};
}

bool AccessFile::isOpen() const {
    return handles->file != nullptr;
}

void AccessFile::prepareLookup(const QString& table, const QString& keyColumn) {
    if (!handles->file)
        throw Failure{3704, QStringLiteral("Access 資料庫未開啟")};
    QByteArray name = table.toUtf8();
    MdbTableDef* found = mdb_read_table_by_name(handles->file, name.data(), MDB_TABLE);
    if (!found)
        throw Failure{AccessFile::kNoSuchTable, QStringLiteral("找不到資料表 ") + table};
    bool hasKey = false;
    if (mdb_read_columns(found))
        for (guint i = 0; i < found->num_cols; ++i) {
            const auto* column =
                static_cast<const MdbColumn*>(g_ptr_array_index(found->columns, i));
            hasKey = hasKey || (keyColumn.compare(QString::fromUtf8(column->name),
                                                  Qt::CaseInsensitive) == 0 &&
                                column->col_type == MDB_TEXT);
        }
    if (!hasKey) {
        mdb_free_tabledef(found);
        throw Failure{AccessFile::kNoSuchTable,
                      QStringLiteral("資料表 %1 沒有文字欄位 %2").arg(table, keyColumn)};
    }
    if (handles->lookupTable)
        mdb_free_tabledef(handles->lookupTable);
    handles->lookupTable = found;
}

bool AccessFile::isLookupPrepared() const {
    return handles->lookupTable != nullptr;
}
