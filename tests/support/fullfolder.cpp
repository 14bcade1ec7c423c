/*
 * Builds a folder that refuses writes the way a full disk does. As root, the constructor sums
 * room, kSpareBytes and each given file's size plus a block into the size of a tmpfs mounted over
 * the temporary folder. It writes and copies the files in, then fills whatever is left. Otherwise
 * it lowers the process's file size limit to the largest given file or room. The destructor
 * unmounts the file system or puts the saved limit back.
 */
#include "fullfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace {

// Room for the given files, their blocks rounded up, and the file system's own bookkeeping.
constexpr qint64 kSpareBytes = 64 * 1024;

bool mountTmpfs(const QString& path, qint64 bytes) {
    // The size is given in KiB, one more than the whole KiB count, so a part KiB is not lost:
    // 70000 bytes gives size=69k.
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=%1k").arg(bytes / 1024 + 1),
                              QStringLiteral("rozav-full"), path}) == 0;
}

// Writes into one file until the file system refuses a byte more, then gives `room` back.
void fill(const QString& path, qint64 room) {
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    // Whole blocks first, then single bytes, so the last part block is used up too before resize
    // hands room back.
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("x", 1) == 1) {
    }
    if (room > 0)
        filler.resize(std::max<qint64>(0, filler.size() - room));
}

} // namespace

FullFolder::FullFolder(const QMap<QString, QByteArray>& files, const QMap<QString, QString>& copies,
                       qint64 room) {
    qint64 largest = room;
    qint64 total = kSpareBytes + room;
    for (const QByteArray& bytes : files) {
        largest = std::max<qint64>(largest, bytes.size());
        total += bytes.size() + 4096;
    }
    for (const QString& source : copies)
        total += QFileInfo(source).size() + 4096;
    mounted = ::geteuid() == 0 && mountTmpfs(folder.path(), total);
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QFile written(filePath(file.key()));
        if (written.open(QIODevice::WriteOnly))
            written.write(file.value());
    }
    for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy)
        QFile::copy(copy.value(), filePath(copy.key()));
    if (mounted) {
        fill(filePath(QStringLiteral("filler")), room);
        return;
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    savedLimit = limit;
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered and the hard one stays, which lets the destructor raise it
    // back with setrlimit.
    limit.rlim_cur = rlim_t(largest);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullFolder::~FullFolder() {
    if (mounted)
        QProcess::execute(QStringLiteral("umount"), {folder.path()});
    if (savedLimit) {
        setrlimit(RLIMIT_FSIZE, &*savedLimit);
        std::signal(SIGXFSZ, SIG_DFL);
    }
}
