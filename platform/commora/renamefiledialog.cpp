/*
 * Builds a dialog with one button per possible answer and turns the outcome into a result code
 * and, for a rename, a target URL. The buttons close the dialog with their code; exec() runs it
 * through ZuvoMessageBox::ask(), which may supply a scripted answer instead, then checks and
 * narrows what comes back. Both ways carry the new name as text, so exec() has the last word on
 * newName().
 */
#include "renamefiledialog.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Commora
{
class RenameFileDialogPrivate
{
public:
    QUrl url;
    QUrl newName;
    bool multipleFiles = false;
    QLineEdit *nameEdit = nullptr;
    QPushButton *renameButton = nullptr;
    QStringList buttonTexts;
};

RenameFileDialog::RenameFileDialog(const QUrl &url, bool multipleFiles, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<RenameFileDialogPrivate>())
{
    d->url = url;
    d->multipleFiles = multipleFiles;
    setWindowTitle(zuvoi18n("File Already Exists"));
    auto layout = new QVBoxLayout(this);
    auto label = new QLabel(
        zuvoi18n(
            "A file named <filename>%1</filename> already exists. Do you want to overwrite it?",
            url.toDisplayString(QUrl::PreferLocalFile)),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    d->nameEdit = new QLineEdit(url.fileName(), this);
    d->nameEdit->setObjectName(QStringLiteral("nameEdit"));
    layout->addWidget(d->nameEdit);
    auto suggest = new QPushButton(zuvoi18n("Suggest New &Name"), this);
    layout->addWidget(suggest);
    connect(suggest, &QPushButton::clicked, this, [this]() {
        // Starts from the original name, not the typed one, so repeated clicks do not pile up
        // numbers as in "a_1_1.txt".
        d->nameEdit->setText(suggestName(d->url.adjusted(QUrl::RemoveFilename), d->url.fileName()));
    });

    auto buttons = new QDialogButtonBox(this);
    auto add = [this, buttons](const QString &text, int code) {
        // A button with ActionRole does not accept or reject the dialog, so the click handler has
        // to end it with done().
        auto button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        d->buttonTexts.append(text);
        connect(button, &QPushButton::clicked, this, [this, code]() {
            if (code == RENAMEFILE_RENAME) {
                d->newName = d->url.adjusted(QUrl::RemoveFilename);
                d->newName.setPath(d->newName.path() + d->nameEdit->text());
            }
            done(code);
        });
        return button;
    };
    d->renameButton = add(zuvoi18n("&Rename"), RENAMEFILE_RENAME);
    add(zuvoi18n("&Skip"), RENAMEFILE_IGNORE);
    if (multipleFiles) {
        add(zuvoi18n("Ignore All"), RENAMEFILE_IGNOREALL);
    }
    add(zuvoi18n("&Overwrite"), RENAMEFILE_OVERWRITE);
    if (multipleFiles) {
        add(zuvoi18n("O&verwrite All"), RENAMEFILE_OVERWRITEALL);
    }
    layout->addWidget(buttons);
    // Renaming to the same name would overwrite after all.
    connect(d->nameEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        d->renameButton->setEnabled(!text.trimmed().isEmpty() && text != d->url.fileName());
    });
    // The field starts with the existing file's name and no textChanged has been handled yet, so
    // the first state is set by hand.
    d->renameButton->setEnabled(false);
}

RenameFileDialog::~RenameFileDialog() = default;

int RenameFileDialog::exec()
{
    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Rename;
    question.parent = parentWidget();
    question.title = windowTitle();
    question.text = d->url.toDisplayString(QUrl::PreferLocalFile);
    question.value = d->url.fileName();
    question.buttons = d->buttonTexts;
    // Forgets the name from an earlier exec(), which would otherwise survive a later skip or
    // overwrite.
    d->newName.clear();
    // The dialog can be deleted while its event loop runs, for instance along with its parent;
    // after that, d must not be touched.
    QPointer<RenameFileDialog> guard(this);
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [this, guard]() {
        const int code = QDialog::exec();
        ZuvoMessageBox::Answer r(code);
        if (guard) {
            r.text = d->newName.toString();
        }
        return r;
    });
    if (!guard) {
        return RENAMEFILE_IGNORE;
    }
    int code = answer.code;
    // Codes outside 0 to 4 count as a skip, the answer that leaves the existing file alone: 17
    // becomes 0.
    if (code < RENAMEFILE_IGNORE || code > RENAMEFILE_OVERWRITEALL) {
        code = RENAMEFILE_IGNORE;
    }
    // A single file has no "all" buttons, but a scripted answer can still carry those codes: 1
    // becomes 0 and 4 becomes 3.
    if (!d->multipleFiles && code == RENAMEFILE_IGNOREALL) {
        code = RENAMEFILE_IGNORE;
    } else if (!d->multipleFiles && code == RENAMEFILE_OVERWRITEALL) {
        code = RENAMEFILE_OVERWRITE;
    }
    if (code == RENAMEFILE_RENAME) {
        const QString text = answer.text.trimmed();
        if (text.isEmpty()) {
            code = RENAMEFILE_IGNORE;
        } else {
            QUrl url(text);
            // Text with a scheme, as the dialog itself passes on for a file URL, is taken as the
            // whole address.
            if (url.scheme().isEmpty()) {
                // A bare name stays in the folder of the original.
                url = d->url.adjusted(QUrl::RemoveFilename);
                url.setPath(url.path() + text);
            }
            d->newName = url;
        }
    }
    // Keeps result() in step with the corrected code, which may differ from the one given to
    // done().
    setResult(code);
    return code;
}

QUrl RenameFileDialog::newName() const
{
    return d->newName;
}

QString RenameFileDialog::suggestName(const QUrl &baseURL, const QString &oldName)
{
    const QFileInfo info(oldName);
    // A name such as ".profile" has an empty base name, so it is used whole and gets no suffix:
    // ".profile_1".
    const QString base = info.completeBaseName().isEmpty() ? oldName : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
        ? QString()
        : QLatin1Char('.') + info.completeSuffix();
    const QString dir = baseURL.isLocalFile() ? baseURL.toLocalFile() : QString();
    // Counts up to the first unused name: with a_1.txt present, "a.txt" gives "a_2.txt". Without a
    // local folder nothing can be looked up, so number 1 is returned at once.
    for (int i = 1;; ++i) {
        const QString candidate = base + QLatin1Char('_') + QString::number(i) + suffix;
        if (dir.isEmpty() || !QFileInfo::exists(QDir(dir).filePath(candidate))) {
            return candidate;
        }
    }
}
}
