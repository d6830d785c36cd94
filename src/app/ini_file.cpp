/*
 * Loads an INI file into an IniDocument and tells a file that does not exist (Missing, empty
 * document) apart from one that exists but cannot be read (Unreadable, with the reader's message).
 */
#include "app/ini_file.h"

#include <QFileInfo>

namespace tarn::app {

LoadedIniFile loadIniFile(const QString& path) {
    LoadedIniFile file;
    if (!QFileInfo::exists(path)) return file;
    QByteArray bytes;
    const FileResult read = readFileBytes(path, bytes);
    if (!read.ok) {
        file.state = IniFileState::Unreadable;
        file.message = read.message;
        return file;
    }
    // The file's bytes are parsed as they are, without any text decoding.
    file.document = IniDocument::fromBytes(std::string_view(bytes.constData(), bytes.size()));
    file.state = IniFileState::Loaded;
    return file;
}

}  // namespace tarn::app
