#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "app/interaction.h"

namespace tarn::test {

// Answers the windows' questions from a queue and records what was asked. A question without a
// queued answer of the right kind fails the test and answers Cancel.
class ScriptedInteraction final : public app::Interaction {
public:
    void answer(Answer answer) { replies_.push_back({Reply::Kind::Answer, answer, {}}); }
    void chooseFile(const QString& path) { chooseFileToOpen(path, false); }
    void chooseFileToOpen(const QString& path, bool readOnly) {
        replies_.push_back({Reply::Kind::File, Answer::Cancel, {path, readOnly}});
    }
    void cancelDialog() { replies_.push_back({Reply::Kind::CancelDialog, Answer::Cancel, {}}); }

    bool allRepliesUsed() const { return replies_.empty(); }

    // What was asked, in order: question texts, "open dialog", "save dialog" and error texts.
    QStringList asked;
    QStringList errors;
    FileDialogRequest lastFileDialog;

    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    std::optional<OpenChoice> chooseFileToOpen(QWidget* parent,
                                               const FileDialogRequest& request) override;
    std::optional<QString> chooseFileToSave(QWidget* parent,
                                            const FileDialogRequest& request) override;
    void showError(QWidget* parent, const QString& text) override;

private:
    struct Reply {
        enum class Kind { Answer, File, CancelDialog } kind;
        Answer answer;
        OpenChoice file;
    };
    // The next reply when it is of the kind asked for; anything else fails the test.
    std::optional<Reply> next(Reply::Kind kind, const QString& question);

    std::deque<Reply> replies_;
};

}  // namespace tarn::test
