/*
 * Runs the platform's modal boxes and its file and text dialogs through ask(), which decides
 * whether a script or the real dialog answers. The box functions pass a button list to askBox(),
 * which looks for a stored answer, then asks, then stores a ticked answer; runBox() is the real
 * dialog behind it. The file and text functions wrap the Qt dialogs and turn an empty or rejected
 * result into Cancel. The script, the record of questions and the strict flag live in one static
 * state behind seam(), which the Testing functions fill and clear.
 */
#include "zuvomessagebox.h"
#include "zuvomessageboxtesting.h"
#include "zuvowidgetsaddons_debug.h"

#include "zuvocoreaddons/zuvotesthooks.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
struct SeamState
{
    // Used up first in, first out; while one is left, the answerer is not called.
    QQueue<ZuvoMessageBox::Answer> answers;
    std::function<ZuvoMessageBox::Answer(const ZuvoMessageBox::Question &)> answerer;
    // The parent inside each question is a QPointer, so it reads null once that widget is gone and
    // the record may outlive it.
    QList<ZuvoMessageBox::Question> questions;
    bool strict = false;
};

// Both statics are set up on the first call, so the state is ready whoever asks first and the
// reset hook is registered just once.
SeamState &seam()
{
    static SeamState state;
    // A test's reset of process-wide state also drops unused answers and the record.
    static const bool registered = []() {
        ZuvoTestHooks::registerReset([]() { ZuvoMessageBox::Testing::reset(); });
        return true;
    }();
    Q_UNUSED(registered)
    return state;
}

// A caller's own title wins; the translated default fills in only for an empty one.
QString titleFor(ZuvoMessageBox::QuestionType type, const QString &title)
{
    if (!title.isEmpty()) {
        return title;
    }
    switch (type) {
    case ZuvoMessageBox::QuestionType::Error:
        return zuvoi18nc("@title:window", "Error");
    case ZuvoMessageBox::QuestionType::Information:
        return zuvoi18nc("@title:window", "Information");
    case ZuvoMessageBox::QuestionType::WarningTwoActions:
    case ZuvoMessageBox::QuestionType::WarningTwoActionsCancel:
    case ZuvoMessageBox::QuestionType::WarningContinueCancel:
        return zuvoi18nc("@title:window", "Warning");
    default:
        return zuvoi18nc("@title:window", "Question");
    }
}

QMessageBox::Icon iconFor(ZuvoMessageBox::QuestionType type)
{
    switch (type) {
    case ZuvoMessageBox::QuestionType::Error:
        return QMessageBox::Critical;
    case ZuvoMessageBox::QuestionType::Information:
        return QMessageBox::Information;
    case ZuvoMessageBox::QuestionType::WarningTwoActions:
    case ZuvoMessageBox::QuestionType::WarningTwoActionsCancel:
    case ZuvoMessageBox::QuestionType::WarningContinueCancel:
        return QMessageBox::Warning;
    default:
        return QMessageBox::Question;
    }
}

// Pairs a button's look with the code the box returns for it. The order in the list matters: it is
// the order of adding, defaultIndex counts in it, and the last entry answers for a closed window.
struct BoxButton
{
    ZuvoGuiItem item;
    int code;
};

// Builds and runs one of the standard boxes; `defaultIndex` names the default button.
ZuvoMessageBox::Answer runBox(
    const ZuvoMessageBox::Question &q, const QList<BoxButton> &buttons, int defaultIndex)
{
    QDialog dialog(q.parent);
    dialog.setWindowTitle(q.title);
    dialog.setObjectName(QStringLiteral("zuvomessagebox"));
    auto box = new QDialogButtonBox(&dialog);
    for (int i = 0; i < buttons.size(); ++i) {
        auto button = new QPushButton(&dialog);
        ZuvoGuiItem::assign(button, buttons.at(i).item);
        // These are not standard buttons, so the handler in createZuvoMessageBox() ignores them
        // and the connection below has to end the dialog.
        box->addButton(button, QDialogButtonBox::ActionRole);
        const int code = buttons.at(i).code;
        QObject::connect(
            button, &QPushButton::clicked, &dialog, [&dialog, code]() { dialog.done(code); });
        if (i == defaultIndex) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    bool checked = false;
    // NoExec is essential: without it the layout function would call ask() again from inside the
    // running question, recording it twice and running the dialog there.
    ZuvoMessageBox::createZuvoMessageBox(&dialog, box, iconFor(q.type), q.text, q.details,
        q.checkBoxText, &checked, q.options | ZuvoMessageBox::NoExec);
    ZuvoMessageBox::Answer answer(dialog.exec());
    // Rejected is 0 and the button codes start at 1, so no click is mistaken for a closed window.
    // With primary and secondary buttons, closing gives SecondaryAction; with only an OK button it
    // gives Ok.
    if (answer.code == QDialog::Rejected) {
        // Escape or the window's close button: the safe answer of the box.
        answer.code = buttons.isEmpty() ? ZuvoMessageBox::Cancel : buttons.constLast().code;
    }
    answer.checkBoxChecked = checked;
    return answer;
}

// Common path of the box functions: stored answer, question, store. The options and the default
// index only matter to the dialog, while the name controls both the lookup and the check box.
ZuvoMessageBox::ButtonCode askBox(ZuvoMessageBox::QuestionType type, QWidget *parent,
    const QString &text, const QString &title, const QList<BoxButton> &buttons, int defaultIndex,
    const QString &dontAskAgainName, ZuvoMessageBox::Options options)
{
    if (!dontAskAgainName.isEmpty()) {
        int stored = 0;
        // A stored answer returns before ask() is reached, so the question is neither recorded nor
        // does it use up a scripted answer. A stored 3, for example, comes back as PrimaryAction.
        if (ZuvoMessageBox::storedAnswer(dontAskAgainName, &stored)) {
            return static_cast<ZuvoMessageBox::ButtonCode>(stored);
        }
    }
    ZuvoMessageBox::Question q;
    q.type = type;
    q.parent = parent;
    q.text = text;
    q.title = titleFor(type, title);
    for (const BoxButton &b : buttons) {
        // These texts keep their & markers, so a script that compares them has to expect "&Save"
        // rather than "Save".
        q.buttons << b.item.text();
    }
    q.dontAskAgainName = dontAskAgainName;
    q.options = options;
    // Without a name the text stays empty, and createZuvoMessageBox() then adds no check box.
    if (!dontAskAgainName.isEmpty()) {
        q.checkBoxText = type == ZuvoMessageBox::QuestionType::Information
            ? zuvoi18n("Do not show this message again")
            : zuvoi18n("Do not ask again");
    }
    // The lambda holds references to locals, which works because ask() calls it before returning
    // or not at all.
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(
        q, [&q, &buttons, defaultIndex]() { return runBox(q, buttons, defaultIndex); });
    // This applies to scripted answers too: one with checkBoxChecked set is written to the
    // configuration like a real one.
    if (!dontAskAgainName.isEmpty() && answer.checkBoxChecked
        && answer.code != ZuvoMessageBox::Cancel) {
        ZuvoMessageBox::storeAnswer(dontAskAgainName, answer.code);
    }
    return static_cast<ZuvoMessageBox::ButtonCode>(answer.code);
}

// Fills in what the file dialogs have in common; the URL variants add their dialog options
// afterwards.
ZuvoMessageBox::Question fileQuestion(ZuvoMessageBox::QuestionType type, QWidget *parent,
    const QString &caption, const QString &dir, const QString &filter)
{
    ZuvoMessageBox::Question q;
    q.type = type;
    q.parent = parent;
    q.title = caption;
    q.directory = dir;
    q.filter = filter;
    return q;
}

// Asks for one file or folder name; the platform dialog answers an empty name when cancelled.
QString askName(const ZuvoMessageBox::Question &q, const std::function<QString()> &dialog)
{
    // Only the real dialog's result is translated here. A scripted answer needs both a text and a
    // code other than Cancel, because Answer starts out as Cancel and its text is then dropped.
    const ZuvoMessageBox::Answer a = ZuvoMessageBox::ask(q, [&dialog]() {
        const QString name = dialog();
        ZuvoMessageBox::Answer r(name.isEmpty() ? ZuvoMessageBox::Cancel : ZuvoMessageBox::Ok);
        r.text = name;
        return r;
    });
    return a.code == ZuvoMessageBox::Cancel ? QString() : a.text;
}
}

namespace ZuvoMessageBox
{
// Tries the sources in a fixed order: queued answer, answerer, refusal in strict or test mode,
// real dialog. Moving the refusal up would stop scripted answers from working in test mode.
Answer ask(const Question &question, const std::function<Answer()> &show)
{
    SeamState &state = seam();
    // Recorded before an answer is chosen, so questions() also lists those that were refused.
    state.questions.append(question);
    if (!state.answers.isEmpty()) {
        return state.answers.dequeue();
    }
    if (state.answerer) {
        return state.answerer(question);
    }
    // A modal dialog nobody can click would hang a test run, so the missing answer is logged and
    // becomes Cancel.
    if (state.strict || QStandardPaths::isTestModeEnabled()) {
        qCCritical(ZUVOWIDGETSADDONS_LOG)
            << "Unanswered modal question, answering Cancel:" << question.title << question.text;
        return Answer(Cancel);
    }
    // A caller without a real dialog may pass an empty function and gets Cancel.
    return show ? show() : Answer(Cancel);
}

void error(QWidget *parent, const QString &text, const QString &title, Options options)
{
    // No name is passed, so an error has no check box and cannot be silenced.
    askBox(QuestionType::Error, parent, text, title, { { ZuvoStandardGuiItem::ok(), Ok } }, 0, {},
        options);
}

void information(QWidget *parent, const QString &text, const QString &title,
    const QString &dontShowAgainName, Options options)
{
    askBox(QuestionType::Information, parent, text, title, { { ZuvoStandardGuiItem::ok(), Ok } }, 0,
        dontShowAgainName, options);
}

ButtonCode questionTwoActions(QWidget *parent, const QString &text, const QString &title,
    const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const QString &dontAskAgainName, Options options)
{
    // The last number is a position in the button list, not a code: with Dangerous it is 1, the
    // secondary button, whose code is 4. Either answer can be remembered.
    return askBox(QuestionType::QuestionTwoActions, parent, text, title,
        { { primaryAction, PrimaryAction }, { secondaryAction, SecondaryAction } },
        options.testFlag(Dangerous) ? 1 : 0, dontAskAgainName, options);
}

ButtonCode questionTwoActionsCancel(QWidget *parent, const QString &text, const QString &title,
    const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const ZuvoGuiItem &cancelAction, const QString &dontAskAgainName, Options options)
{
    // With Dangerous, position 2 makes the cancel button the default. It also stands last, so
    // Escape gives Cancel.
    return askBox(QuestionType::QuestionTwoActionsCancel, parent, text, title,
        { { primaryAction, PrimaryAction }, { secondaryAction, SecondaryAction },
            { cancelAction, Cancel } },
        options.testFlag(Dangerous) ? 2 : 0, dontAskAgainName, options);
}

ButtonCode warningTwoActions(QWidget *parent, const QString &text, const QString &title,
    const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const QString &dontAskAgainName, Options options)
{
    return askBox(QuestionType::WarningTwoActions, parent, text, title,
        { { primaryAction, PrimaryAction }, { secondaryAction, SecondaryAction } },
        options.testFlag(Dangerous) ? 1 : 0, dontAskAgainName, options);
}

ButtonCode warningTwoActionsCancel(QWidget *parent, const QString &text, const QString &title,
    const ZuvoGuiItem &primaryAction, const ZuvoGuiItem &secondaryAction,
    const ZuvoGuiItem &cancelAction, const QString &dontAskAgainName, Options options)
{
    return askBox(QuestionType::WarningTwoActionsCancel, parent, text, title,
        { { primaryAction, PrimaryAction }, { secondaryAction, SecondaryAction },
            { cancelAction, Cancel } },
        options.testFlag(Dangerous) ? 2 : 0, dontAskAgainName, options);
}

ButtonCode warningContinueCancel(QWidget *parent, const QString &text, const QString &title,
    const ZuvoGuiItem &continueItem, const ZuvoGuiItem &cancelItem, const QString &dontAskAgainName,
    Options options)
{
    // Cancel is never stored, so Continue is the only one of the two buttons that can be
    // remembered.
    return askBox(QuestionType::WarningContinueCancel, parent, text, title,
        { { continueItem, Continue }, { cancelItem, Cancel } }, options.testFlag(Dangerous) ? 1 : 0,
        dontAskAgainName, options);
}

// Serves two kinds of caller: runBox() uses it for layout alone, others let it ask as well. The
// dialog must not have a layout yet, since one is installed here.
int createZuvoMessageBox(QDialog *dialog, QDialogButtonBox *buttons, QMessageBox::Icon icon,
    const QString &text, const QStringList &details, const QString &checkBoxText,
    bool *checkBoxChecked, Options options)
{
    auto mainLayout = new QVBoxLayout(dialog);
    auto top = new QHBoxLayout;
    mainLayout->addLayout(top);
    // Information is the fallback picture; for NoIcon it is chosen but not used.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case QMessageBox::Warning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        break;
    }
    if (icon != QMessageBox::NoIcon) {
        auto iconLabel = new QLabel(dialog);
        iconLabel->setPixmap(dialog->style()->standardIcon(pixmap).pixmap(48, 48));
        top->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto label = new QLabel(text, dialog);
    label->setObjectName(QStringLiteral("messageLabel"));
    label->setWordWrap(true);
    label->setOpenExternalLinks(options.testFlag(AllowLink));
    // With AllowLink, links can be followed by mouse and keyboard and open outside the
    // application; otherwise the text can only be selected.
    label->setTextInteractionFlags(
        options.testFlag(AllowLink) ? Qt::TextBrowserInteraction : Qt::TextSelectableByMouse);
    top->addWidget(label, 1);
    if (!details.isEmpty()) {
        auto list = new QTextBrowser(dialog);
        // One detail per line, set as plain text so that markup in a detail shows literally.
        list->setPlainText(details.join(QLatin1Char('\n')));
        mainLayout->addWidget(list);
    }
    QCheckBox *checkBox = nullptr;
    if (!checkBoxText.isEmpty()) {
        checkBox = new QCheckBox(checkBoxText, dialog);
        // The caller's value is the starting state; a null pointer starts unticked.
        checkBox->setChecked(checkBoxChecked && *checkBoxChecked);
        mainLayout->addWidget(checkBox);
        if (checkBoxChecked) {
            // Keeps the caller's variable current while the dialog runs, which is how runBox()
            // learns the state after NoExec. The variable has to live as long as the box can be
            // toggled.
            QObject::connect(checkBox, &QCheckBox::toggled, dialog,
                [checkBoxChecked](bool on) { *checkBoxChecked = on; });
        }
    }
    buttons->setParent(dialog);
    mainLayout->addWidget(buttons);
    QObject::connect(
        buttons, &QDialogButtonBox::clicked, dialog, [dialog, buttons](QAbstractButton *button) {
            const QDialogButtonBox::StandardButton standard = buttons->standardButton(button);
            // Only buttons the box made from its standard set end the dialog here, with their
            // QDialogButtonBox value as result. Other buttons need a connection of their own.
            if (standard != QDialogButtonBox::NoButton) {
                dialog->done(standard);
            }
        });
    // This 0 is no answer; the caller gets the result from its own exec().
    if (options.testFlag(NoExec)) {
        return 0;
    }

    Question q;
    // All boxes asked from here have the type MessageBox, whatever their icon, so a script has to
    // tell them apart by text or title.
    q.type = QuestionType::MessageBox;
    q.parent = dialog->parentWidget();
    q.text = text;
    q.title = dialog->windowTitle();
    const QList<QAbstractButton *> allButtons = buttons->buttons();
    for (QAbstractButton *b : allButtons) {
        q.buttons << b->text();
    }
    q.options = options;
    q.details = details;
    q.checkBoxText = checkBoxText;
    const Answer answer = ask(q, [dialog, checkBox]() {
        Answer a(dialog->exec());
        a.checkBoxChecked = checkBox && checkBox->isChecked();
        return a;
    });
    // Writes the state once more because a scripted answer never toggles the real check box.
    if (checkBoxChecked) {
        *checkBoxChecked = answer.checkBoxChecked;
    }
    return answer.code;
}

QString getSaveFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return askName(fileQuestion(QuestionType::SaveFileName, parent, caption, dir, filter),
        [&]() { return QFileDialog::getSaveFileName(parent, caption, dir, filter); });
}

QString getOpenFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return askName(fileQuestion(QuestionType::OpenFileName, parent, caption, dir, filter),
        [&]() { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QStringList getOpenFileNames(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    const Answer a
        = ask(fileQuestion(QuestionType::OpenFileNames, parent, caption, dir, filter), [&]() {
              // The list travels in values, not text, so a scripted answer for several files has
              // to fill values.
              const QStringList names = QFileDialog::getOpenFileNames(parent, caption, dir, filter);
              Answer r(names.isEmpty() ? Cancel : Ok);
              r.values = names;
              return r;
          });
    return a.code == Cancel ? QStringList() : a.values;
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return askName(fileQuestion(QuestionType::ExistingDirectory, parent, caption, dir, {}),
        [&]() { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

namespace
{
// Turns real and scripted answers into a URL by the same rule, giving an empty one for Cancel or
// for Ok without text.
QUrl urlFromAnswer(const Answer &a)
{
    if (a.code == Cancel || a.text.isEmpty()) {
        return QUrl();
    }
    const QUrl url(a.text);
    // The text "/tmp/a.txt" has no scheme and becomes a local file URL, while text starting with
    // "sftp:" is kept as it is.
    return url.scheme().isEmpty() ? QUrl::fromLocalFile(a.text) : url;
}
}

QUrl getSaveFileUrl(QWidget *parent, const QString &caption, const QUrl &dir, const QString &filter,
    QFileDialog::Options options)
{
    // The question shows a local start folder as a plain path and a remote one as URL text; the
    // dialog itself gets the unchanged URL.
    Question q = fileQuestion(QuestionType::SaveFileName, parent, caption,
        dir.isLocalFile() ? dir.toLocalFile() : dir.toString(), filter);
    q.fileDialogOptions = int(options);
    return urlFromAnswer(ask(q, [&]() {
        const QUrl url
            = QFileDialog::getSaveFileUrl(parent, caption, dir, filter, nullptr, options);
        Answer r(url.isEmpty() ? Cancel : Ok);
        // The choice goes back as text because Answer has no URL field; urlFromAnswer() parses it
        // again.
        r.text = url.toString();
        return r;
    }));
}

QUrl getExistingDirectoryUrl(
    QWidget *parent, const QString &caption, const QUrl &dir, QFileDialog::Options options)
{
    Question q = fileQuestion(QuestionType::ExistingDirectory, parent, caption,
        dir.isLocalFile() ? dir.toLocalFile() : dir.toString(), {});
    q.fileDialogOptions = int(options);
    return urlFromAnswer(ask(q, [&]() {
        const QUrl url = QFileDialog::getExistingDirectoryUrl(parent, caption, dir, options);
        Answer r(url.isEmpty() ? Cancel : Ok);
        r.text = url.toString();
        return r;
    }));
}

QString getText(
    QWidget *parent, const QString &title, const QString &label, const QString &value, bool *ok)
{
    Question q;
    q.type = QuestionType::InputText;
    q.parent = parent;
    q.title = title;
    q.text = label;
    q.value = value;
    const Answer a = ask(q, [&]() {
        bool accepted = false;
        const QString text
            = QInputDialog::getText(parent, title, label, QLineEdit::Normal, value, &accepted);
        // The accepted flag sets the code, not the text, so confirming an empty line is Ok with an
        // empty string.
        Answer r(accepted ? Ok : Cancel);
        r.text = text;
        return r;
    });
    // ok is optional, but without it a cancelled dialog and an empty entry look the same.
    if (ok) {
        *ok = a.code != Cancel;
    }
    return a.code == Cancel ? QString() : a.text;
}
}

namespace ZuvoMessageBox::Testing
{
// Queue one answer for each question expected, in the order they will be asked; questions settled
// by a stored answer need none.
void pushAnswer(const Answer &answer)
{
    seam().answers.enqueue(answer);
}

// The answerer stays in place for any number of questions until it is replaced or reset() is
// called; an empty function removes it.
void setAnswerer(const std::function<Answer(const Question &)> &answerer)
{
    seam().answerer = answerer;
}

QList<Question> questions()
{
    return seam().questions;
}

// A count above 0 at the end of a test means that fewer questions were asked than it had scripted.
int pendingAnswers()
{
    return seam().answers.size();
}

// Clears the script and the record but leaves strict mode as it was; that is changed through
// setStrict().
void reset()
{
    SeamState &state = seam();
    state.answers.clear();
    state.answerer = {};
    state.questions.clear();
}

void setStrict(bool strict)
{
    seam().strict = strict;
}
}
