/*
 * Lets the user pick an application or type a command and turns the answer into a service. The
 * constructor detects the type, gathers the offers and builds the widgets. exec wraps the real
 * dialog in a question whose answer is a desktop ID or a text, and choose resolves that into the
 * service and command the getters return. Until exec has been accepted both of these are empty.
 */
#include "zuvoopenwithdialog.h"

#include "zuvoio/desktopexecparser.h"
#include "zuvoio/zuvoapplicationtrader.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QVBoxLayout>

class ZuvoOpenWithDialogPrivate
{
public:
    void choose(const QString &storageId, const QString &command);

    QList<QUrl> urls;
    QString label;
    QString mimeType;
    QList<ZuvoService::Ptr> offers;
    QListWidget *list = nullptr;
    QLineEdit *edit = nullptr;
    ZuvoService::Ptr service;
    QString command;
};

// An ID takes precedence over typed text and leaves the command empty. Both results are cleared
// first, so a second exec does not keep the earlier choice.
void ZuvoOpenWithDialogPrivate::choose(const QString &storageId, const QString &typed)
{
    service.reset();
    command.clear();
    if (!storageId.isEmpty()) {
        for (const ZuvoService::Ptr &offer : std::as_const(offers)) {
            if (offer->storageId() == storageId) {
                service = offer;
            }
        }
        if (!service) {
            // Reached when the answer names an application that was not offered. It reads the
            // desktop entries again and may give null.
            service = ZuvoApplicationTrader::serviceByStorageId(storageId);
        }
        return;
    }
    command = typed.trimmed();
    if (command.isEmpty()) {
        return;
    }
    const QStringList words = ZuvoIO::DesktopExecParser::splitExec(command);
    // The program's file name serves as the application name: "/usr/bin/foo --bar" gives "foo". If
    // splitting yields no words, the whole command is used.
    const QString name = words.isEmpty() ? command : words.first().section(QLatin1Char('/'), -1);
    service = ZuvoService::Ptr::create(name, command, QString());
}

ZuvoOpenWithDialog::ZuvoOpenWithDialog(
    const QList<QUrl> &urls, const QString &text, const QString &value, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ZuvoOpenWithDialogPrivate>())
{
    d->urls = urls;
    d->label = text;
    setWindowTitle(zuvoi18nc("@title:window", "Choose Application"));
    // The type comes from the data, not from a name or a label a sender chose.
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        d->mimeType = QMimeDatabase()
                          .mimeTypeForFile(urls.first().toLocalFile(), QMimeDatabase::MatchContent)
                          .name();
    }
    // The applications for the type first, then every other one: the user may know better.
    if (!d->mimeType.isEmpty()) {
        // Without a local first file the type is empty, and the list is made up of the general
        // applications alone.
        d->offers = ZuvoApplicationTrader::queryByMimeType(d->mimeType);
    }
    for (const ZuvoService::Ptr &service : ZuvoApplicationTrader::allServices()) {
        // Compared by ID, since the two queries create separate objects for the same application
        // and their pointers would differ.
        const bool known = std::any_of(d->offers.cbegin(), d->offers.cend(),
            [&](const ZuvoService::Ptr &o) { return o->storageId() == service->storageId(); });
        if (!known && !service->noDisplay()) {
            d->offers.append(service);
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    d->list = new QListWidget(this);
    for (const ZuvoService::Ptr &offer : std::as_const(d->offers)) {
        auto *item = new QListWidgetItem(offer->name(), d->list);
        // The ID is what exec reports for a chosen row and what choose looks up.
        item->setData(Qt::UserRole, offer->storageId());
    }
    layout->addWidget(d->list);
    d->edit = new QLineEdit(value, this);
    d->edit->setPlaceholderText(zuvoi18n("Or enter a command"));
    layout->addWidget(d->edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(d->list, &QListWidget::itemActivated, this, &QDialog::accept);
    // Selecting an application clears the command, a preset one included, because exec prefers any
    // text that is not blank over the selected row. The item is null when there is no current row.
    connect(d->list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item) {
            d->edit->clear();
        }
    });
}

ZuvoOpenWithDialog::~ZuvoOpenWithDialog() = default;

int ZuvoOpenWithDialog::exec()
{
    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Custom;
    question.parent = parentWidget();
    question.title = windowTitle();
    question.text = d->label;
    question.value = d->edit->text();
    question.buttons = { zuvoi18n("OK"), zuvoi18n("Cancel") };
    for (const ZuvoService::Ptr &offer : std::as_const(d->offers)) {
        question.details.append(offer->storageId());
    }
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [this]() {
        // QDialog::exec is named in full, as a plain exec() would call this override again.
        ZuvoMessageBox::Answer real(
            QDialog::exec() == QDialog::Accepted ? ZuvoMessageBox::Ok : ZuvoMessageBox::Cancel);
        const QListWidgetItem *item = d->list->currentItem();
        // With a row selected and "foo" typed afterwards, the answer is the command "foo". With
        // neither, the text is blank and choose leaves the service null.
        if (item && d->edit->text().trimmed().isEmpty()) {
            real.values.append(item->data(Qt::UserRole).toString());
        } else {
            real.text = d->edit->text();
        }
        return real;
    });
    if (answer.code != ZuvoMessageBox::Ok) {
        // Set by hand so that result() agrees with the return value even when the answer did not
        // come from the real dialog.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    // value(0) of an empty list is an empty string, which sends choose to the typed command.
    d->choose(answer.values.value(0), answer.text);
    setResult(QDialog::Accepted);
    return QDialog::Accepted;
}

ZuvoService::Ptr ZuvoOpenWithDialog::service() const
{
    return d->service;
}

QString ZuvoOpenWithDialog::text() const
{
    return d->command;
}

QString ZuvoOpenWithDialog::mimeType() const
{
    return d->mimeType;
}
