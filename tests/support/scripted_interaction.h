#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "app/interaction.h"

namespace tarn::test {

// What the user sets in a find or replace dialog before pressing OK.
struct SearchDialogInput {
    QString searchFor{};
    QString replaceWith{};  // in the replace dialog
    bool caseSensitive = false;
    bool wholeWords = false;
    bool fromCaret = false;
    bool selectedOnly = false;
    bool regularExpression = false;
    bool backward = false;
};

// What a find or replace dialog showed when it opened.
struct SearchDialogState {
    QString caption;
    SearchDialogInput shown;
    QStringList searchHistory;
    QStringList replaceHistory;
};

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
    // Fills in the next find or replace dialog as the user would and presses OK.
    void fillSearchDialog(const SearchDialogInput& input) {
        replies_.push_back({Reply::Kind::SearchDialog, Answer::Cancel, {}, input});
    }
    // Presses OK in the next find or replace dialog without changing anything.
    void acceptSearchDialog() {
        replies_.push_back({Reply::Kind::SearchDialog, Answer::Cancel, {}, std::nullopt});
    }
    void confirm(ReplaceAnswer answer) {
        replies_.push_back({Reply::Kind::Confirm, Answer::Cancel, {}, std::nullopt, answer});
    }

    bool allRepliesUsed() const { return replies_.empty(); }

    // What was asked, in order: question texts, "open dialog", "save dialog", "search dialog",
    // "replace dialog", "error", the information texts and the confirmation labels.
    QStringList asked;
    QStringList errors;
    QStringList information;
    FileDialogRequest lastFileDialog;
    SearchDialogState lastSearchDialog;
    QList<QRect> confirmationPlaces;  // where each confirmation stood on the screen

    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    std::optional<OpenChoice> chooseFileToOpen(QWidget* parent,
                                               const FileDialogRequest& request) override;
    std::optional<QString> chooseFileToSave(QWidget* parent,
                                            const FileDialogRequest& request) override;
    void showError(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text) override;
    bool runSearchDialog(app::TextSearchDialog& dialog) override;
    ReplaceAnswer confirmReplace(app::ConfirmReplaceDialog& dialog) override;

private:
    struct Reply {
        enum class Kind { Answer, File, CancelDialog, SearchDialog, Confirm } kind;
        Answer answer;
        OpenChoice file;
        std::optional<SearchDialogInput> searchInput = std::nullopt;
        ReplaceAnswer replaceAnswer = ReplaceAnswer::Cancel;
    };
    // The next reply when it is of the kind asked for; anything else fails the test.
    std::optional<Reply> next(Reply::Kind kind, const QString& question);

    std::deque<Reply> replies_;
};

}  // namespace tarn::test
