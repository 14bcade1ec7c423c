#include "base/msgcatalogue.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/settings.h"
#include "base/utils.h"
#include "ports/dialogsport.h"

#include <QFile>
#include <mdbtools.h>

namespace {

// Jet's "unrecognised database format" and "cannot find the input table" errors.
constexpr int kUnrecognisedFile = -2147467259;
constexpr int kNoSuchTable = -2147217865;

} // namespace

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
        throw Failure{kUnrecognisedFile, QStringLiteral("無法開啟 Access 資料庫: ") + path};
    if (!mdb_read_catalog(handles->file, MDB_TABLE))
        throw Failure{kUnrecognisedFile, QStringLiteral("無法讀取 Access 資料庫的目錄: ") + path};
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
        throw Failure{kNoSuchTable, QStringLiteral("找不到資料表 ") + table};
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
        throw Failure{kNoSuchTable,
                      QStringLiteral("資料表 %1 沒有文字欄位 %2").arg(table, keyColumn)};
    }
    if (handles->lookupTable)
        mdb_free_tabledef(handles->lookupTable);
    handles->lookupTable = found;
}

bool AccessFile::isLookupPrepared() const {
    return handles->lookupTable != nullptr;
}

QString catalogueFile() {
    QString name = ReadIni(globals().IniFile, QStringLiteral("PARAM"), QStringLiteral("IDMSG"));
    if (name.isEmpty())
        name = QStringLiteral("IDMSG.MDB");
    return joinPath(globals().ProgramFolder, name);
}

bool InitMsgDB() {
    static AccessFile catalogue; // held open for the whole run
    const QString path = catalogueFile();
    if (!FileExists(path)) {
        dialogs().messageBox(QStringLiteral("Error Open MSGDB:") + path,
                             DialogsPort::Icon::Information, kProgramTitle);
        return false;
    }
    try {
        catalogue.open(path);
        catalogue.prepareLookup(QStringLiteral("Msg"), QStringLiteral("MsgID"));
        return true;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("InitMsgDB"), failure);
        return false;
    }
}
