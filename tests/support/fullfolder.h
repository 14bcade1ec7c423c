#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <sys/resource.h>

// A folder on a disk with no room left, or only `room` bytes, holding the files it was given: for
// root a small file system mounted over it and filled, so a write that needs more blocks than
// are left is refused as a full disk refuses it, part of it taken first. Where mounting is not
// allowed, the process (and the programs it starts) may write no file larger than the largest
// one given, or than `room`, which refuses the same writes with a like error; SIGXFSZ is ignored
// meanwhile, so the refusal is an error, not an end.
class FullFolder {
public:
    // `files` are written in, `copies` (name and the file to copy) copied in, before it fills.
    explicit FullFolder(const QMap<QString, QByteArray>& files,
                        const QMap<QString, QString>& copies = {}, qint64 room = 0);
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    QString path() const { return folder.path(); }
    QString filePath(const QString& name) const { return folder.filePath(name); }
    bool isMounted() const { return mounted; } // a real full file system, not the size limit

private:
    QTemporaryDir folder;
    bool mounted = false;
    std::optional<rlimit> savedLimit;
};
