#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tarn::app {

class ConfirmReplaceDialog;
class TextSearchDialog;

// Every question a window asks the user goes through this interface: the program passes the
// one that shows real dialogs, tests pass one that answers from a script.
class Interaction {
public:
    enum class Answer { Yes, No, Cancel };
    enum class ReplaceAnswer { Yes, No, Cancel, YesToAll };

    struct FileDialogRequest {
        QStringList nameFilters;  // in Qt's form, "HTML Files (*.html *.htm)"
        QString defaultSuffix;
        QString folder;
        bool offerReadOnly = false;  // show an "open as read-only" check box
    };

    struct OpenChoice {
        QString path;
        bool readOnly = false;
    };

    virtual ~Interaction() = default;

    // A question with the buttons Yes, No and Cancel; closing the box answers Cancel.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    virtual std::optional<OpenChoice> chooseFileToOpen(QWidget* parent,
                                                       const FileDialogRequest& request) = 0;
    virtual std::optional<QString> chooseFileToSave(QWidget* parent,
                                                    const FileDialogRequest& request) = 0;
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A message that asks nothing, such as "Text Not Found".
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    // The find or replace dialog, shown modally and filled in by the user; true for OK.
    virtual bool runSearchDialog(TextSearchDialog& dialog) = 0;
    // The question before one replacement, with the dialog already placed.
    virtual ReplaceAnswer confirmReplace(ConfirmReplaceDialog& dialog) = 0;
};

}  // namespace tarn::app
