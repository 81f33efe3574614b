/*
 * Lets the user tick image formats in a list and keeps the choice as one string of MIME types
 * joined by ";". The read-only line holds that string and is the widget's only state: the button
 * opens a dialog seeded from the line, and an accepted answer goes back through setFormat(). The
 * line's change signal is passed on as the widget's own, so a format set from code and one chosen
 * in the dialog notify the owner alike.
 */
#include "imagescalingselectformat.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Scrivel;

namespace
{
// The MIME type is kept apart from the item's shown text, which may be translated.
constexpr int MimeTypeRole = Qt::UserRole + 1;
}

ImageScalingSelectFormatDialog::ImageScalingSelectFormatDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(zuvoi18nc("@title:window", "Select Image Format"));
    auto *layout = new QVBoxLayout(this);
    mListWidget = new QListWidget(this);
    layout->addWidget(mListWidget);
    const std::pair<const char *, const char *> formats[] = { { "PNG", "image/png" },
        { "JPEG", "image/jpeg" }, { "GIF", "image/gif" }, { "BMP", "image/bmp" } };
    for (const auto &[text, type] : formats) {
        auto *item = new QListWidgetItem(zuvoi18n(text), mListWidget);
        item->setData(MimeTypeRole, QString::fromLatin1(type));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setShortcut(Qt::CTRL | Qt::Key_Return);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ImageScalingSelectFormatDialog::~ImageScalingSelectFormatDialog() = default;

// Adds check marks and clears none, so it suits a freshly built dialog. Pieces are compared
// untrimmed and unlisted ones are dropped: "image/png;image/webp" checks PNG alone, and format()
// then returns "image/png".
void ImageScalingSelectFormatDialog::setFormat(const QString &format)
{
    const QStringList pieces = format.split(QLatin1Char(';'));
    for (int i = 0; i < mListWidget->count(); ++i) {
        QListWidgetItem *item = mListWidget->item(i);
        if (pieces.contains(item->data(MimeTypeRole).toString())) {
            item->setCheckState(Qt::Checked);
        }
    }
}

QString ImageScalingSelectFormatDialog::format() const
{
    QStringList types;
    for (int i = 0; i < mListWidget->count(); ++i) {
        const QListWidgetItem *item = mListWidget->item(i);
        if (item->checkState() == Qt::Checked) {
            types.append(item->data(MimeTypeRole).toString());
        }
    }
    return types.join(QLatin1Char(';'));
}

ImageScalingSelectFormat::ImageScalingSelectFormat(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    mFormat = new QLineEdit(this);
    mFormat->setReadOnly(true);
    layout->addWidget(mFormat);
    auto *button = new QPushButton(zuvoi18nc("@action:button", "Select Format..."), this);
    button->setObjectName(QStringLiteral("selectFormatButton"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &ImageScalingSelectFormat::slotSelectFormat);
    // QLineEdit reports a change only when the text differs, so setting the same format again
    // emits nothing.
    connect(mFormat, &QLineEdit::textChanged, this, &ImageScalingSelectFormat::textChanged);
}

ImageScalingSelectFormat::~ImageScalingSelectFormat() = default;

void ImageScalingSelectFormat::setFormat(const QString &format)
{
    mFormat->setText(format);
}

QString ImageScalingSelectFormat::format() const
{
    return mFormat->text();
}

void ImageScalingSelectFormat::slotSelectFormat()
{
    QPointer<ImageScalingSelectFormatDialog> dialog = new ImageScalingSelectFormatDialog(this);
    dialog->setFormat(format());
    // Through the question seam: a scripted answer's text is the format chosen.
    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Custom;
    question.parent = this;
    question.title = dialog->windowTitle();
    question.value = format();
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [&dialog]() {
        ZuvoMessageBox::Answer real(
            dialog->exec() == QDialog::Accepted ? ZuvoMessageBox::Ok : ZuvoMessageBox::Cancel);
        // The dialog is a child of this widget and may be destroyed while exec() runs its event
        // loop. The QPointer is then null and the text stays empty.
        if (dialog) {
            real.text = dialog->format();
        }
        return real;
    });
    // Cancel leaves the line as it was, while Ok with nothing checked sets an empty string.
    if (answer.code == ZuvoMessageBox::Ok) {
        setFormat(answer.text);
    }
    delete dialog;
}
