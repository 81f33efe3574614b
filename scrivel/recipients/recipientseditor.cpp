/*
 * Grows, splits and counts the recipient lines of the composer. A new line passes through
 * slotLineAdded(), which connects its countChanged() to slotCalculateTotal(); that method moves
 * surplus addresses of a line to new lines, adds a blank line when none is left and reports the
 * totals to the side widget. Splitting and clearing set off the same signals again, so two flags
 * hold back nested runs. Key presses and focus changes arrive through a filter on the whole
 * application and are first matched to this editor's own lines.
 */
#include "recipientseditor.h"
#include "distributionlistdialog.h"
#include "recipientline.h"
#include "recipientseditorsidewidget.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"

#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>

using namespace Scrivel;

RecipientLineFactory::RecipientLineFactory(QObject *parent)
    : Vexa::MultiplyingLineFactory(parent)
{ }

// The line's addRecipient() signal is connected only if the factory's parent is the editor;
// otherwise the line is still returned, with a warning in the log. The cast picks the overload
// that takes a line.
Vexa::MultiplyingLine *RecipientLineFactory::newLine(QWidget *parent)
{
    auto *line = new RecipientLineNG(parent);
    if (auto *editor = qobject_cast<RecipientsEditor *>(this->parent())) {
        connect(line, &RecipientLineNG::addRecipient, editor,
            static_cast<void (RecipientsEditor::*)(RecipientLineNG *, const QString &)>(
                &RecipientsEditor::addRecipient));
    } else {
        qCWarning(SCRIVEL_LOG) << "RecipientLineFactory::newLine: We can't connect to new line"
                               << this->parent();
    }
    return line;
}

// The same setting at which setRecipientStrings() truncates, so the two limits agree.
int RecipientLineFactory::maximumRecipients()
{
    return ScrivelSettings::maximumRecipients();
}

class Scrivel::RecipientsEditorPrivate
{
public:
    ZuvoConfig *recentAddressConfig = nullptr;
    RecipientsEditorSideWidget *sideWidget = nullptr;
    // True while slotCalculateTotal() spreads a line's addresses, so the countChanged() this
    // causes does not start it again.
    bool splitting = false;
    // True during clear(), so that slotLineDeleted() ignores the removals.
    bool clearing = false;
};

RecipientsEditor::RecipientsEditor(QWidget *parent)
    : RecipientsEditor(new RecipientLineFactory(nullptr), parent)
{ }

RecipientsEditor::RecipientsEditor(RecipientLineFactory *lineFactory, QWidget *parent)
    : Vexa::MultiplyingLineEditor(lineFactory, parent)
    , d(std::make_unique<RecipientsEditorPrivate>())
{
    // Must come before addData() below, because newLine() looks for the editor as the factory's
    // parent. It also gives the editor ownership of the factory.
    lineFactory->setParent(this);
    d->sideWidget = new RecipientsEditorSideWidget(this, this);
    layout()->addWidget(d->sideWidget);
    qApp->installEventFilter(this);

    connect(d->sideWidget, &RecipientsEditorSideWidget::pickedRecipient, this,
        &RecipientsEditor::slotPickedRecipient);
    connect(d->sideWidget, &RecipientsEditorSideWidget::saveDistributionList, this,
        &RecipientsEditor::saveDistributionList);
    // Connected before the first line is added, since a line's countChanged() is hooked up only in
    // slotLineAdded().
    connect(this, &Vexa::MultiplyingLineEditor::lineAdded, this, &RecipientsEditor::slotLineAdded);
    connect(
        this, &Vexa::MultiplyingLineEditor::lineDeleted, this, &RecipientsEditor::slotLineDeleted);

    addData({}, true);
}

// d is destroyed once this body ends, but child widgets are deleted later, by the QWidget
// destructor; a slot run from there would read flags that are gone.
RecipientsEditor::~RecipientsEditor()
{
    qApp->removeEventFilter(this);
    // The lines outlive this part of the editor by a little; their signals must not reach it.
    const auto all = lines();
    for (Vexa::MultiplyingLine *line : all) {
        line->disconnect(this);
    }
    d->sideWidget->disconnect(this);
}

bool RecipientsEditor::addRecipient(const QString &text, Recipient::Type type)
{
    return addData(QSharedPointer<Recipient>::create(text, type), false);
}

void RecipientsEditor::addRecipient(RecipientLineNG *line, const QString &text)
{
    addRecipient(text, line->recipientType());
}

bool RecipientsEditor::setRecipientString(
    const QList<ZuvoMime::Types::Mailbox> &mailboxes, Recipient::Type type)
{
    QStringList entries;
    entries.reserve(mailboxes.size());
    for (const ZuvoMime::Types::Mailbox &mailbox : mailboxes) {
        // Quoting keeps a comma within a display name from being taken for a separator when
        // slotCalculateTotal() splits the text.
        entries.append(mailbox.prettyAddress(ZuvoMime::Types::Mailbox::QuoteWhenNecessary));
    }
    return setRecipientStrings(entries, type);
}

// Adds to the lines already there; true means that the editor is full or the list was cut. With a
// maximum of 2 and three entries, the counter reads 1, 2 and 3, and the third entry brings the
// message, unless addRecipient() reported a full editor before.
bool RecipientsEditor::setRecipientStrings(const QStringList &entries, Recipient::Type type)
{
    if (entries.isEmpty()) {
        return false;
    }
    const int maximum = ScrivelSettings::maximumRecipients();
    int count = 1;
    for (const QString &entry : entries) {
        if (count++ > maximum) {
            ZuvoMessageBox::error(this,
                zuvoi18ncp("@info:status", "Truncating recipients list to %2 of %1 entry.",
                    "Truncating recipients list to %2 of %1 entries.", entries.size(), maximum));
            return true;
        }
        const bool full = addRecipient(entry, type);
        // Comparing addresses, not text, finds the last element itself, so an equal entry earlier
        // in the list does not end the loop.
        if (full || &entry == &entries.constLast()) {
            return full;
        }
    }
    return false;
}

Recipient::List RecipientsEditor::recipients() const
{
    Recipient::List result;
    const auto all = allData();
    for (const Vexa::MultiplyingLineData::Ptr &data : all) {
        if (const auto recipient = data.dynamicCast<Recipient>()) {
            result.append(recipient);
        }
    }
    return result;
}

Recipient::Ptr RecipientsEditor::activeRecipient() const
{
    return activeData().dynamicCast<Recipient>();
}

QStringList RecipientsEditor::recipientStringList(Recipient::Type type) const
{
    QStringList result;
    const Recipient::List all = recipients();
    for (const Recipient::Ptr &recipient : all) {
        if (recipient->type() == type) {
            result.append(recipient->email());
        }
    }
    return result;
}

QString RecipientsEditor::recipientString(Recipient::Type type) const
{
    return recipientStringList(type).join(QStringLiteral(", "));
}

// Removes the first match only. recipient() brings in pending edits, and the whole text must be
// equal, letter case included.
void RecipientsEditor::removeRecipient(const QString &text, Recipient::Type type)
{
    const auto all = lines();
    for (Vexa::MultiplyingLine *line : all) {
        auto *recipientLine = qobject_cast<RecipientLineNG *>(line);
        if (!recipientLine) {
            continue;
        }
        const Recipient::Ptr recipient = recipientLine->recipient();
        if (recipient && recipient->email() == text && recipient->type() == type) {
            recipientLine->slotPropagateDeletion();
            return;
        }
    }
}

void RecipientsEditor::selectRecipients()
{
    d->sideWidget->pickRecipient();
}

RecipientsPicker *RecipientsEditor::picker() const
{
    return d->sideWidget->picker();
}

RecipientsEditorSideWidget *RecipientsEditor::sideWidget() const
{
    return d->sideWidget;
}

void RecipientsEditor::setRecentAddressConfig(ZuvoConfig *config)
{
    // Kept for slotLineAdded(), which hands it to later lines. Null stops that, while existing
    // lines keep what they have.
    d->recentAddressConfig = config;
    if (!config) {
        return;
    }
    const auto all = lines();
    for (Vexa::MultiplyingLine *line : all) {
        if (auto *recipientLine = qobject_cast<RecipientLineNG *>(line)) {
            recipientLine->setRecentAddressConfig(config);
        }
    }
}

void RecipientsEditor::saveDistributionList()
{
    auto *dialog = new DistributionListDialog(this);
    dialog->setRecipients(recipients());
    dialog->exec();
    delete dialog;
}

// Only text and type are taken, for a new record. The answer goes back through the reference, so
// the signal needs a direct connection, not a queued one. Undefined becomes To because the chooser
// has entries only for types 0 to 3.
void RecipientsEditor::slotPickedRecipient(const Recipient &recipient, bool &tooManyAddress)
{
    const Recipient::Type type
        = recipient.type() == Recipient::Undefined ? Recipient::To : recipient.type();
    tooManyAddress = addRecipient(recipient.email(), type);
    mModified = true;
}

void RecipientsEditor::slotLineAdded(Vexa::MultiplyingLine *line)
{
    const QList<Vexa::MultiplyingLine *> all = lines();
    const int count = all.size() - 1;
    auto *recipientLine = qobject_cast<RecipientLineNG *>(line);
    if (!recipientLine) {
        return;
    }
    if (d->recentAddressConfig) {
        recipientLine->setRecentAddressConfig(d->recentAddressConfig);
    }
    // The second line starts as To. Later ones take the type of the last but one line in the list
    // (index 1 of three), except that Reply-To is followed by To.
    if (count > 0) {
        if (count == 1) {
            recipientLine->setRecipientType(Recipient::To);
        } else if (auto *previous = qobject_cast<RecipientLineNG *>(all.at(all.size() - 2))) {
            const Recipient::Type type = previous->recipientType();
            recipientLine->setRecipientType(type == Recipient::ReplyTo ? Recipient::To : type);
        }
        line->fixTabOrder(all.constLast()->tabOut());
    }
    connect(
        recipientLine, &RecipientLineNG::countChanged, this, &RecipientsEditor::slotCalculateTotal);
}

void RecipientsEditor::clear()
{
    // Without the flag, slotLineDeleted() would act on a half-emptied list and could turn a CC
    // line into To.
    d->clearing = true;
    Vexa::MultiplyingLineEditor::clear();
    d->clearing = false;
    slotCalculateTotal();
}

void RecipientsEditor::slotLineDeleted(int pos)
{
    Q_UNUSED(pos)
    if (d->clearing) {
        return;
    }
    // If no To line is left, the first CC takes over: deleting To from To, CC, CC gives To, CC.
    // BCC and Reply-To are not promoted, and an empty line set to To counts as a To line.
    bool hasTo = false;
    RecipientLineNG *firstCc = nullptr;
    const auto all = lines();
    for (Vexa::MultiplyingLine *line : all) {
        auto *recipientLine = qobject_cast<RecipientLineNG *>(line);
        if (!recipientLine) {
            continue;
        }
        if (recipientLine->recipientType() == Recipient::To) {
            hasTo = true;
        } else if (recipientLine->recipientType() == Recipient::CC && !firstCc) {
            firstCc = recipientLine;
        }
    }
    if (!hasTo && firstCc) {
        firstCc->setRecipientType(Recipient::To);
    }
    slotCalculateTotal();
}

void RecipientsEditor::slotCalculateTotal()
{
    if (d->splitting) {
        return;
    }
    int empty = 0;
    const auto all = lines();
    for (Vexa::MultiplyingLine *line : all) {
        auto *recipientLine = qobject_cast<RecipientLineNG *>(line);
        if (!recipientLine) {
            continue;
        }
        if (recipientLine->isEmpty()) {
            ++empty;
            continue;
        }
        if (recipientLine->recipientsCount() < 2) {
            continue;
        }
        d->splitting = true;
        // recipient() first writes the field into the record, so email() is the text that was
        // counted. For "a, b, c" the loop sends b and c to new lines and a stays here.
        const Recipient::Ptr recipient = recipientLine->recipient();
        const QStringList entries = ZuvoEmailAddress::splitAddressList(recipient->email());
        bool full = false;
        for (int i = 1; i < entries.size(); ++i) {
            if (addRecipient(entries.at(i), recipientLine->recipientType())) {
                full = true;
                break;
            }
        }
        // The record must be shortened before setData(), which copies its text into the field.
        // That change recounts the line, so the next run does not split it again.
        recipient->setEmail(entries.value(0));
        recipientLine->setData(recipient);
        setFocusBottom();
        d->splitting = false;
        if (full) {
            const int count = lines().size();
            d->sideWidget->setTotal(count, count);
            return;
        }
    }
    if (empty == 0) {
        addData({}, false);
    }
    int used = 0;
    // Listed again because splitting and the blank line change the set: a lone line with "a, b, c"
    // ends as 3 used of 4 lines if the maximum allows.
    const auto now = lines();
    for (Vexa::MultiplyingLine *line : now) {
        if (qobject_cast<RecipientLineNG *>(line) && !line->isEmpty()) {
            ++used;
        }
    }
    d->sideWidget->setTotal(used, now.size());
}

// The application-wide filter also sees address fields of other editors, so a field counts only if
// its parent is one of this editor's lines.
RecipientLineNG *RecipientsEditor::ownLineOf(QObject *object) const
{
    auto *edit = qobject_cast<RecipientLineEdit *>(object);
    if (!edit) {
        return nullptr;
    }
    auto *line = qobject_cast<RecipientLineNG *>(edit->parentWidget());
    if (!line || !lines().contains(line)) {
        return nullptr;
    }
    return line;
}

bool RecipientsEditor::eventFilter(QObject *object, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn) {
        return false;
    }
    RecipientLineNG *line = ownLineOf(object);
    if (!line) {
        return false;
    }
    if (type == QEvent::KeyPress) {
        // The key is seen before the field gets it, so a comma is added to a copy of the text to
        // ask the parser whether it would end an address. If so, it opens a blank line of the same
        // type and is swallowed; otherwise it is typed as usual.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Comma) {
            const QStringList entries
                = ZuvoEmailAddress::splitAddressList(line->rawData() + QStringLiteral(", "));
            if (entries.size() >= 2) {
                addRecipient(QString(), line->recipientType());
                setFocusBottom();
                return true;
            }
        }
        return false;
    }
    Q_EMIT focusInRecipientLineEdit();
    return false;
}
