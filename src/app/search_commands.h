#pragma once

#include <QObject>
#include <memory>

#include "app/editor_search.h"
#include "app/search_options.h"

class QMainWindow;

namespace tarn::app {

class ConfirmReplaceDialog;
class Interaction;
class SourceEditor;

enum class SearchKind { Find, Replace };
enum class SearchDirection { Forward, Backward };

// The main window's find and replace commands: the dialogs, what they remember between uses,
// "Find Next" and "Find Prev.", and the question before each replacement.
class SearchCommands : public QObject {
    Q_OBJECT

public:
    SearchCommands(QMainWindow& window, SourceEditor& editor, Interaction& interaction);
    ~SearchCommands() override;

    // "Find..." and "Replace...": the dialog, then the first search with its options.
    void openSearchDialog(SearchKind kind);
    // Searches (or replaces) with the remembered options in the given direction.
    void executeSearch(SearchKind kind, SearchDirection direction);

    const SearchOptions& options() const { return options_; }
    // The next search starts at the caret rather than covering the whole scope.
    bool continueFromCaret() const { return continueFromCaret_; }

private:
    ReplaceAction editorReplaceText(const ReplaceQuestion& question);
    QRect clientAreaOnScreen() const;
    void collapseSelection(SearchDirection direction);

    QMainWindow& window_;
    SourceEditor& editor_;
    Interaction& interaction_;
    SearchOptions options_;
    bool continueFromCaret_ = false;
    // Made at the first question of a command and gone when the command ends.
    std::unique_ptr<ConfirmReplaceDialog> confirmDialog_;
};

}  // namespace tarn::app
