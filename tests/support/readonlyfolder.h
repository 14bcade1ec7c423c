#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder no one can write to, root included, holding the files it was given: for other users
// its permissions are enough; for root a small file system is mounted over it and made read-only
// once its files are in.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QMap<QString, QByteArray>& files);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    QString path() const { return folder.path(); }
    QString filePath(const QString& name) const { return folder.filePath(name); }
    QStringList entries() const; // the names of its files
    bool isReadOnly() const;     // true when a file cannot be made in it

private:
    QTemporaryDir folder;
    bool mounted = false;
};
