// Modal questions and notices. Every modal question of the platform — these boxes and the file,
// input and rename dialogs of other layers — passes through ask(), so that a stored
// don't-ask-again answer, a scripted test answer or the real dialog gives the result.
#pragma once

#include "zuvowidgetsaddons/zuvoguiitem.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"
#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QFileDialog>
#include <QFlags>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace ZuvoMessageBox
{
enum ButtonCode
{
    Ok = 1,
    Cancel = 2,
    PrimaryAction = 3,
    SecondaryAction = 4,
    Continue = 5,
    Yes = PrimaryAction,
    No = SecondaryAction,
};

enum Option
{
    NoOption = 0,
    Notify = 1,
    AllowLink = 2,
    // The secondary (or cancel) button is the default, so Return does not confirm by accident.
    Dangerous = 4,
    // createZuvoMessageBox only lays the dialog out; the caller runs it.
    NoExec = 16,
};
Q_DECLARE_FLAGS(Options, Option)

// What kind of modal question is being asked.
enum class QuestionType
{
    Error,
    Information,
    QuestionTwoActions,
    QuestionTwoActionsCancel,
    WarningTwoActions,
    WarningTwoActionsCancel,
    WarningContinueCancel,
    MessageBox, // createZuvoMessageBox
    OpenFileName,
    OpenFileNames,
    SaveFileName,
    ExistingDirectory,
    InputText,
    Rename,
    Custom, // any other dialog of another layer
};

// A modal question as the user would see it.
struct ZUVOWIDGETSADDONS_EXPORT Question
{
    QuestionType type = QuestionType::Custom;
    QPointer<QWidget> parent;
    QString text;
    QString title;
    QStringList buttons; // button texts in display order
    QString dontAskAgainName;
    Options options = Notify;
    QStringList details;
    QString checkBoxText;
    QString directory; // start directory or file of a file dialog
    QString filter; // name filter of a file dialog
    QString value; // preset value of an input or rename dialog
    int fileDialogOptions = 0; // QFileDialog::Options of a file dialog
};

// What the user answered. For file and input dialogs `code` is Ok or Cancel and `text` (or
// `values` for several files) holds the choice.
struct ZUVOWIDGETSADDONS_EXPORT Answer
{
    Answer(int code = Cancel) // NOLINT: an answer is often just a code
        : code(code)
    { }
    int code = Cancel;
    bool checkBoxChecked = false;
    QString text;
    QStringList values;
};

// The seam: a scripted answer when a test supplied one, otherwise the result of `show`, which
// runs the real dialog. In test mode (QStandardPaths test mode or Testing::setStrict) a missing
// scripted answer logs an error and answers Cancel instead of blocking. Stored don't-ask-again
// answers are the caller's business (see the box functions below).
ZUVOWIDGETSADDONS_EXPORT Answer ask(const Question &question, const std::function<Answer()> &show);

ZUVOWIDGETSADDONS_EXPORT void error(
    QWidget *parent, const QString &text, const QString &title = {}, Options options = Notify);
ZUVOWIDGETSADDONS_EXPORT void information(QWidget *parent, const QString &text,
    const QString &title = {}, const QString &dontShowAgainName = {}, Options options = Notify);
ZUVOWIDGETSADDONS_EXPORT ButtonCode questionTwoActions(QWidget *parent, const QString &text,
    const QString &title, const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const QString &dontAskAgainName = {}, Options options = Notify);
ZUVOWIDGETSADDONS_EXPORT ButtonCode questionTwoActionsCancel(QWidget *parent, const QString &text,
    const QString &title, const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const ZuvoGuiItem &cancelAction = ZuvoStandardGuiItem::cancel(),
    const QString &dontAskAgainName = {}, Options options = Notify);
ZUVOWIDGETSADDONS_EXPORT ButtonCode warningTwoActions(QWidget *parent, const QString &text,
    const QString &title, const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const QString &dontAskAgainName = {}, Options options = Options(Notify | Dangerous));
ZUVOWIDGETSADDONS_EXPORT ButtonCode warningTwoActionsCancel(QWidget *parent, const QString &text,
    const QString &title, const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const ZuvoGuiItem &cancelAction = ZuvoStandardGuiItem::cancel(),
    const QString &dontAskAgainName = {}, Options options = Notify);
ZUVOWIDGETSADDONS_EXPORT ButtonCode warningContinueCancel(QWidget *parent, const QString &text,
    const QString &title = {}, const ZuvoGuiItem &continueItem = ZuvoStandardGuiItem::cont(),
    const ZuvoGuiItem &cancelItem = ZuvoStandardGuiItem::cancel(),
    const QString &dontAskAgainName = {}, Options options = Notify);

// Lays out `dialog` as a message box around `buttons` (icon, text, details, an optional check
// box) and, unless NoExec is given, runs it and returns its result: the standard button code of
// a clicked standard button, otherwise the code the dialog finished with. The check box state is
// written to *checkBoxChecked.
ZUVOWIDGETSADDONS_EXPORT int createZuvoMessageBox(QDialog *dialog, QDialogButtonBox *buttons,
    QMessageBox::Icon icon, const QString &text, const QStringList &details,
    const QString &checkBoxText, bool *checkBoxChecked, Options options);

// Don't-ask-again answers: group "Notification Messages" of the application's main
// configuration, key = the name, value = the result code. Cancel is never stored.
ZUVOWIDGETSADDONS_EXPORT bool storedAnswer(const QString &dontAskAgainName, int *code);
ZUVOWIDGETSADDONS_EXPORT void storeAnswer(const QString &dontAskAgainName, int code);
ZUVOWIDGETSADDONS_EXPORT void forgetAnswer(const QString &dontAskAgainName);
ZUVOWIDGETSADDONS_EXPORT void forgetAllAnswers();

// File and text dialogs of the platform, through the same seam. An empty result means cancelled.
ZUVOWIDGETSADDONS_EXPORT QString getSaveFileName(QWidget *parent, const QString &caption = {},
    const QString &dir = {}, const QString &filter = {});
ZUVOWIDGETSADDONS_EXPORT QString getOpenFileName(QWidget *parent, const QString &caption = {},
    const QString &dir = {}, const QString &filter = {});
ZUVOWIDGETSADDONS_EXPORT QStringList getOpenFileNames(QWidget *parent, const QString &caption = {},
    const QString &dir = {}, const QString &filter = {});
ZUVOWIDGETSADDONS_EXPORT QString getExistingDirectory(
    QWidget *parent, const QString &caption = {}, const QString &dir = {});
// The same by URL, for callers that may save to remote places. A scripted answer's text is a URL
// or, without a scheme, a local path.
ZUVOWIDGETSADDONS_EXPORT QUrl getSaveFileUrl(QWidget *parent, const QString &caption = {},
    const QUrl &dir = {}, const QString &filter = {}, QFileDialog::Options options = {});
ZUVOWIDGETSADDONS_EXPORT QUrl getExistingDirectoryUrl(QWidget *parent, const QString &caption = {},
    const QUrl &dir = {}, QFileDialog::Options options = QFileDialog::ShowDirsOnly);
// *ok tells a cancelled dialog from an empty answer.
ZUVOWIDGETSADDONS_EXPORT QString getText(QWidget *parent, const QString &title,
    const QString &label, const QString &value = {}, bool *ok = nullptr);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoMessageBox::Options)
