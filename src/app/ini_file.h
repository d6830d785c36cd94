#pragma once

#include <QString>

#include "app/file_io.h"
#include "app/ini_document.h"

namespace tarn::app {

enum class IniFileState { Missing, Loaded, Unreadable };

struct LoadedIniFile {
    IniDocument document;
    IniFileState state = IniFileState::Missing;
    QString message;  // why an unreadable file could not be read
};

// A missing or unreadable file gives an empty document, so every read falls back to its default.
LoadedIniFile loadIniFile(const QString& path);

// Reads the file as it is now, lets `change` alter it and writes it back, so that keys written
// meanwhile by another copy of the program survive. A file that exists but cannot be read is not
// overwritten: that would lose the parts of it that nobody changed.
template <typename Change>
FileResult updateIniFile(const QString& path, Change&& change) {
    LoadedIniFile file = loadIniFile(path);
    if (file.state == IniFileState::Unreadable) return FileResult::failure(file.message);
    change(file.document);
    const std::string bytes = file.document.toBytes();
    return writeFileAtomically(path, QByteArray(bytes.data(), qsizetype(bytes.size())));
}

}  // namespace tarn::app
