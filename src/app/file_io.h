#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarn::app {

// The outcome of reading or writing a file: on failure, a message that names the file and the
// system's reason, ready to show to the user.
struct FileResult {
    bool ok = true;
    QString message;

    static FileResult success() { return {}; }
    static FileResult failure(QString text) { return {false, std::move(text)}; }
};

FileResult readFileBytes(const QString& path, QByteArray& bytes);

// Writes a temporary file beside the target and renames it over the target only when every byte
// reached the disk, so a failed save never destroys the previous file.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace tarn::app
