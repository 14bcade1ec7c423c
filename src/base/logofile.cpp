#include "base/logofile.h"

#include "base/errorlog.h"

#include <QFile>
#include <QFileInfo>

QByteArray readLogoFile(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile()) {
        WriteLog(QStringLiteral("報表圖檔不是一般檔案, 不讀取: ") + path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read one byte past the limit, so a file that grew since the check is still refused.
    QByteArray bytes = file.read(kMaxLogoBytes + 1);
    if (bytes.size() > kMaxLogoBytes) {
        WriteLog(QStringLiteral("報表圖檔超過 %1 MB, 不讀取: ").arg(kMaxLogoBytes >> 20) + path);
        return {};
    }
    return bytes;
}
