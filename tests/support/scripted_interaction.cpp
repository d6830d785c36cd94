#include "support/scripted_interaction.h"

#include <gtest/gtest.h>

namespace tarn::test {

std::optional<ScriptedInteraction::Reply> ScriptedInteraction::next(Reply::Kind kind,
                                                                    const QString& question) {
    asked << question;
    const bool isFileDialog = question.endsWith(QLatin1String(" dialog"));
    if (!replies_.empty()) {
        const Reply reply = replies_.front();
        if (reply.kind == kind || (isFileDialog && reply.kind == Reply::Kind::CancelDialog)) {
            replies_.pop_front();
            if (reply.kind == Reply::Kind::CancelDialog)
                return std::nullopt;
            return reply;
        }
    }
    ADD_FAILURE() << "Unexpected: " << question.toStdString();
    return std::nullopt;
}

app::Interaction::Answer ScriptedInteraction::askYesNoCancel(QWidget*, const QString& text) {
    const auto reply = next(Reply::Kind::Answer, text);
    return reply ? reply->answer : Answer::Cancel;
}

std::optional<app::Interaction::OpenChoice> ScriptedInteraction::chooseFileToOpen(
    QWidget*, const FileDialogRequest& request) {
    lastFileDialog = request;
    const auto reply = next(Reply::Kind::File, QStringLiteral("open dialog"));
    if (!reply)
        return std::nullopt;
    return reply->file;
}

std::optional<QString> ScriptedInteraction::chooseFileToSave(QWidget*,
                                                             const FileDialogRequest& request) {
    lastFileDialog = request;
    const auto reply = next(Reply::Kind::File, QStringLiteral("save dialog"));
    if (!reply)
        return std::nullopt;
    return reply->file.path;
}

void ScriptedInteraction::showError(QWidget*, const QString& text) {
    asked << QStringLiteral("error");
    errors << text;
}

}  // namespace tarn::test
