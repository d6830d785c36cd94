/*
 * Runs the main window's find and replace commands. openSearchDialog copies options_ into a find
 * or replace dialog, runs it through Interaction, copies the accepted values back and starts the
 * first search. executeSearch builds a SearchRequest from options_ and continueFromCaret_ for
 * searchReplace. For each proposed replacement, searchReplace asks editorReplaceText, which shows
 * a confirmation box beside the occurrence. options_ and continueFromCaret_ outlive each command,
 * so later searches repeat the last accepted one.
 */
#include "app/search_commands.h"

#include <QApplication>
#include <QMainWindow>

#include "app/confirm_replace_dialog.h"
#include "app/interaction.h"
#include "app/source_editor.h"
#include "app/text_replace_dialog.h"

namespace tarn::app {

SearchCommands::SearchCommands(QMainWindow& window, SourceEditor& editor, Interaction& interaction)
    : window_(window), editor_(editor), interaction_(interaction) {}

SearchCommands::~SearchCommands() = default;

void SearchCommands::openSearchDialog(SearchKind kind) {
    // The replace dialog is also kept through its own type while the owner holds it as a
    // TextSearchDialog, so the replace-only fields can be set and read without a cast.
    TextReplaceDialog* replaceDialog = nullptr;
    std::unique_ptr<TextSearchDialog> dialog;
    if (kind == SearchKind::Replace) {
        auto owned = std::make_unique<TextReplaceDialog>(&window_);
        replaceDialog = owned.get();
        dialog = std::move(owned);
    } else {
        dialog = std::make_unique<TextSearchDialog>(&window_);
    }
    dialog->setBackwards(options_.backwards);
    dialog->setMatchCase(options_.matchCase);
    dialog->setFromCaret(options_.fromCaret);
    dialog->setSelectionOnly(options_.selectionOnly);
    dialog->setSearchHistory(options_.searchHistory);
    dialog->setSearchFor(options_.searchText);
    dialog->setWholeWords(options_.wholeWords);
    dialog->setRegularExpression(options_.regularExpression);
    if (replaceDialog) {
        replaceDialog->setReplaceHistory(options_.replaceHistory);
        replaceDialog->setReplaceWith(options_.replaceText);
    }
    // A dismissed dialog returns here: options_ keep their earlier values and nothing is searched.
    if (!interaction_.runSearchDialog(*dialog)) return;

    options_.backwards = dialog->backwards();
    options_.matchCase = dialog->matchCase();
    options_.fromCaret = dialog->fromCaret();
    options_.selectionOnly = dialog->selectionOnly();
    options_.wholeWords = dialog->wholeWords();
    options_.regularExpression = dialog->regularExpression();
    options_.searchText = dialog->searchFor();
    options_.searchHistory = dialog->searchHistory();
    if (replaceDialog) {
        options_.replaceText = replaceDialog->replaceWith();
        options_.replaceHistory = replaceDialog->replaceHistory();
    }
    // The dialog is destroyed before the search, so it is gone before any confirmation box or
    // message appears.
    dialog.reset();

    // The first search honours "Search from caret"; every later one continues from the caret.
    continueFromCaret_ = options_.fromCaret;
    // Example: with "Search from caret" off, the first search covers the entire scope and each
    // later one starts at the caret. An empty search text runs nothing and leaves the flag as the
    // dialog set it.
    if (!options_.searchText.isEmpty()) {
        executeSearch(kind,
                      options_.backwards ? SearchDirection::Backward : SearchDirection::Forward);
        continueFromCaret_ = true;
    }
}

void SearchCommands::executeSearch(SearchKind kind, SearchDirection direction) {
    SearchRequest request;
    request.searchText = options_.searchText;
    request.replaceText = options_.replaceText;
    request.pattern = {
        options_.regularExpression ? PatternSyntax::RegularExpression : PatternSyntax::PlainText,
        options_.matchCase, options_.wholeWords};
    request.backwards = direction == SearchDirection::Backward;
    request.entireScope = !continueFromCaret_;
    request.selectedOnly = options_.selectionOnly;
    request.replace = kind == SearchKind::Replace;

    // searchReplace calls back for each occurrence it would replace and acts on the ReplaceAction
    // returned.
    const SearchOutcome outcome = searchReplace(
        editor_, request,
        [this](const ReplaceQuestion& question) { return editorReplaceText(question); });
    // The confirmation box made by the first question is dropped once the command ends, whatever
    // the outcome.
    confirmDialog_.reset();
    if (!outcome.error.isEmpty()) {
        interaction_.showError(&window_, outcome.error);
        return;
    }
    if (outcome.found == 0) {
        QApplication::beep();
        interaction_.showInformation(&window_, tr("Text Not Found"));
        collapseSelection(direction);
    }
}

void SearchCommands::collapseSelection(SearchDirection direction) {
    // A backward search collapses the selection to its start and a forward one to its end.
    const long position = editor_.SendScintilla(direction == SearchDirection::Backward
                                                    ? QsciScintillaBase::SCI_GETSELECTIONSTART
                                                    : QsciScintillaBase::SCI_GETSELECTIONEND);
    editor_.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                          static_cast<unsigned long>(position));
}

ReplaceAction SearchCommands::editorReplaceText(const ReplaceQuestion& question) {
    // An occurrence the replacement would leave unchanged is skipped without asking.
    if (question.foundText == question.replacement) return ReplaceAction::Skip;
    const auto position = static_cast<unsigned long>(question.position);
    // The occurrence's point in the viewport, mapped to the screen below; with the line height it
    // gives the top and bottom of its line for placing the box.
    const QPoint inEditor(static_cast<int>(editor_.SendScintilla(
                              QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, question.position)),
                          static_cast<int>(editor_.SendScintilla(
                              QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, question.position)));
    const QPoint onScreen = editor_.viewport()->mapToGlobal(inEditor);
    const long line = editor_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const int lineHeight =
        static_cast<int>(editor_.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));

    // Made once per command and reused for every later question until executeSearch drops it.
    if (!confirmDialog_) confirmDialog_ = std::make_unique<ConfirmReplaceDialog>(&window_);
    confirmDialog_->placeNear(clientAreaOnScreen(), onScreen.x(), onScreen.y(),
                              onScreen.y() + lineHeight, question.foundText);
    switch (interaction_.confirmReplace(*confirmDialog_)) {
        case Interaction::ReplaceAnswer::Yes:
            return ReplaceAction::Replace;
        case Interaction::ReplaceAnswer::No:
            return ReplaceAction::Skip;
        case Interaction::ReplaceAnswer::YesToAll:
            return ReplaceAction::ReplaceAll;
        case Interaction::ReplaceAnswer::Cancel:
            break;
    }
    // Cancel, and any value outside the four answers, stops the command.
    return ReplaceAction::Cancel;
}

// The window below its menu bar, as the area the confirmation must stay within.
QRect SearchCommands::clientAreaOnScreen() const {
    const QWidget* menu = window_.menuWidget();
    // A hidden or missing menu bar takes no room, so the area then starts at the window's top.
    const int top = menu && menu->isVisible() ? menu->height() : 0;
    return {window_.mapToGlobal(QPoint(0, top)), QSize(window_.width(), window_.height() - top)};
}

}  // namespace tarn::app
