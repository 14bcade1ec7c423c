/*
 * Builds a temporary folder holding the given files and then makes it unwritable. As root it
 * mounts a one-megabyte tmpfs over the folder, writes the files and remounts it read-only;
 * otherwise it only takes away the owner's write permission. The destructor undoes both so that
 * the temporary folder can be removed.
 */
#include "readonlyfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace {

bool mount(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QMap<QString, QByteArray>& files) {
    const bool root = ::geteuid() == 0;
    if (root)
        mounted =
            mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                   QStringLiteral("size=1m"), QStringLiteral("rozav-readonly"), folder.path()});
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QFile written(filePath(file.key()));
        if (written.open(QIODevice::WriteOnly))
            written.write(file.value());
    }
    // The files must already be written here, because nothing can be added after the remount or
    // the permission change.
    if (mounted)
        mount({QStringLiteral("-o"), QStringLiteral("remount,ro"), folder.path()});
    else
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (mounted)
        QProcess::execute(QStringLiteral("umount"), {folder.path()});
    // Write permission comes back so that QTemporaryDir can delete the folder and its files.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ReadOnlyFolder::entries() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

bool ReadOnlyFolder::isReadOnly() const {
    QFile probe(filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    // A successful open has created the probe, so it is removed to keep entries() unchanged.
    probe.remove();
    return false;
}
