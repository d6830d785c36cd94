#include "app/file_io.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace tarn::app {

namespace {

QString describe(const char* action, const QString& path, const QString& reason) {
    return QStringLiteral("Cannot %1 file \"%2\". %3")
        .arg(QLatin1String(action), QDir::toNativeSeparators(path), reason);
}

}  // namespace

FileResult readFileBytes(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(describe("open", path, file.errorString()));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileResult::failure(describe("read", path, file.errorString()));
    bytes = std::move(content);
    return FileResult::success();
}

FileResult writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(describe("save", path, file.errorString()));
    // commit() can report success after a failed final flush, so both the write and the flush
    // are checked before it is called. The reason comes from the failing call itself: the file's
    // own error text after a failed flush is "Unknown error".
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int failure = errno;
        const QString reason =
            failure ? QString::fromLocal8Bit(std::strerror(failure)) : file.errorString();
        file.cancelWriting();
        return FileResult::failure(describe("save", path, reason));
    }
    if (!file.commit()) return FileResult::failure(describe("save", path, file.errorString()));
    return FileResult::success();
}

}  // namespace tarn::app
