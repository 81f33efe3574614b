/*
 * Helpers for a message on its way from the editor to the outbox. Links to answered messages are
 * kept as two comma-separated headers that belong together by position: addLinkInformation()
 * extends them, linkPairs() parses them, and the status and sent-action functions build on its
 * pairs. The remaining functions clean up addresses and headers, search a MIME tree, look for a
 * forgotten attachment and check the mail dispatcher. Apart from two translation-independent
 * regular expressions and the agent manager, they work on their arguments alone.
 */
#include "util.h"

#include "scrivel_debug.h"

#include "medulo/core/stringutil.h"
#include "olvenda/agentmanager.h"
#include "olvenda/messagequeuejob.h"
#include "olvenda/outboxattributes.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvoguiitem.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

using namespace ZuvoMime;

namespace Scrivel::Util
{

// The translated text is split at commas without trimming, so a space typed after a comma would
// become part of the keyword.
QStringList AttachmentKeywords()
{
    return zuvoi18nc("comma-separated list of keywords that are used to detect whether "
                     "the user forgot to attach his attachment. Do not add space between words.",
        "attachment,attached")
        .split(u',');
}

// Carriage returns go first, so "a\r\nb" becomes "a b" with one space instead of two. Trimming
// comes last because a trailing line feed has by then become a space.
QString cleanedUpHeaderString(const QString &s)
{
    QString res(s);
    res.remove(u'\r');
    res.replace(u'\n', u' ');
    return res.trimmed();
}

namespace
{
// An absent header and an empty one both give an empty string; a caller that must tell them apart
// has to ask hasHeader().
QString headerValue(const Message &msg, const char *name)
{
    const Headers::Base *header = msg.headerByType(name);
    return header ? header->asUnicodeString() : QString();
}

// The new header is handed to the message by setHeader(), and nothing here deletes it afterwards.
void setGenericHeader(Message &msg, const char *name, const QString &value)
{
    Headers::Base *header = Headers::createHeader(name);
    header->fromUnicodeString(value);
    msg.setHeader(header);
}

// Pairs of identifier and type word, by position; a missing word is empty.
bool linkPairs(const Message &msg, QList<std::pair<qint64, QString>> &pairs)
{
    // Both headers are required, because an identifier without its type list, or the reverse,
    // cannot be interpreted. When false is returned, nothing has been added to pairs.
    if (!msg.hasHeader("X-Pelorin-Link-Message") || !msg.hasHeader("X-Pelorin-Link-Type")) {
        return false;
    }
    const QStringList idParts
        = headerValue(msg, "X-Pelorin-Link-Message").split(u',', Qt::SkipEmptyParts);
    const QStringList typeParts = headerValue(msg, "X-Pelorin-Link-Type").split(u',');
    QStringList nonEmptyTypes = typeParts;
    // Used for the emptiness test alone: a type header of "," has two empty parts and counts as
    // holding nothing. The loop reads typeParts, which still has its empty places.
    nonEmptyTypes.removeAll(QString());
    if (idParts.isEmpty() || nonEmptyTypes.isEmpty()) {
        return false;
    }
    // Type words stand at the position of their identifier; empty parts keep a place for a link
    // recorded without a type word (a trailing one as well).
    for (qsizetype i = 0; i < idParts.size(); ++i) {
        // For "12,x,15" with "reply,forward,reply", the part "x" is skipped together with
        // "forward", leaving (12, reply) and (15, reply). The index counts skipped parts too,
        // which keeps later types in place.
        bool ok = false;
        const qint64 id = idParts.at(i).trimmed().toLongLong(&ok);
        if (!ok || id <= 0) {
            qCWarning(SCRIVEL_LOG) << "Ignoring a link to an invalid item" << idParts.at(i);
            continue;
        }
        // value() returns an empty string past the end of the list, so a type list shorter than
        // the identifier list is no error.
        pairs.append({ id, typeParts.value(i).trimmed() });
    }
    return true;
}
}

// Appends to both lists without clearing them, so a caller that reuses its lists keeps the earlier
// entries.
bool getLinkInformation(const std::shared_ptr<Message> &msg, QList<qint64> &ids,
    QList<Olvenda::MessageStatus> &statuses)
{
    QList<std::pair<qint64, QString>> pairs;
    if (!msg || !linkPairs(*msg, pairs)) {
        return false;
    }
    for (const auto &[id, type] : std::as_const(pairs)) {
        ids.append(id);
        if (type == QLatin1String("forward")) {
            statuses.append(Olvenda::MessageStatus::statusForwarded());
        } else if (type == QLatin1String("reply")) {
            statuses.append(Olvenda::MessageStatus::statusReplied());
        }
    }
    return true;
}

// Extends both headers by one position. With "12" and "reply" present, adding 15 as forwarded
// gives "12,15" and "reply,forward". The message must not be null, and the identifier is not
// checked here but when it is read back.
void addLinkInformation(
    const std::shared_ptr<Message> &msg, qint64 id, Olvenda::MessageStatus status)
{
    QString message = headerValue(*msg, "X-Pelorin-Link-Message");
    if (!message.isEmpty()) {
        message += u',';
    }
    QString type = headerValue(*msg, "X-Pelorin-Link-Type");
    if (!type.isEmpty()) {
        type += u',';
    }
    message += QString::number(id);
    // Replied is tested first, so a status that carries both flags is recorded as a reply.
    if (status.isReplied()) {
        type += QLatin1String("reply");
    } else if (status.isForwarded()) {
        type += QLatin1String("forward");
    }
    setGenericHeader(*msg, "X-Pelorin-Link-Message", message);
    setGenericHeader(*msg, "X-Pelorin-Link-Type", type);
}

QList<std::pair<SentAction, qint64>> linkedItemSentActions(const std::shared_ptr<Message> &msg)
{
    QList<std::pair<SentAction, qint64>> actions;
    QList<std::pair<qint64, QString>> pairs;
    if (!msg || !linkPairs(*msg, pairs)) {
        return actions;
    }
    // A link with another type word, or with none, yields no action, so the result can be shorter
    // than the list of links.
    for (const auto &[id, type] : std::as_const(pairs)) {
        if (type == QLatin1String("reply")) {
            actions.append({ SentAction::MarkAsReplied, id });
        } else if (type == QLatin1String("forward")) {
            actions.append({ SentAction::MarkAsForwarded, id });
        }
    }
    return actions;
}

void addLinkedItemSentActions(const std::shared_ptr<Message> &msg, Olvenda::MessageQueueJob *job)
{
    if (!job) {
        return;
    }
    // A null message gives an empty list of actions, so only the job needs a check of its own.
    for (const auto &[action, id] : linkedItemSentActions(msg)) {
        job->sentActionAttribute().addAction(action == SentAction::MarkAsReplied
                ? Olvenda::SentActionAttribute::Action::MarkAsReplied
                : Olvenda::SentActionAttribute::Action::MarkAsForwarded,
            QVariant(id));
    }
}

// True means that the dispatcher was online or has just been told to go online; each refusal gives
// false. The call can block on a question to the user.
bool sendMailDispatcherIsOnline(QWidget *parent)
{
    const QString dispatcher = QStringLiteral("olvenda_maildispatcher_agent");
    Olvenda::AgentInstance instance = Olvenda::AgentManager::self()->instance(dispatcher);
    if (instance.isValid()) {
        if (instance.isOnline()) {
            return true;
        }
        const int answer = ZuvoMessageBox::warningTwoActions(parent,
            zuvoi18n("The mail dispatcher is offline, so mails cannot be sent. Do you want to "
                     "make it online?"),
            zuvoi18nc("@title:window", "Mail dispatcher offline."),
            ZuvoGuiItem(zuvoi18nc("@action:button", "Set Online"), QStringLiteral("user-online")),
            ZuvoStandardGuiItem::cancel(), QStringLiteral("maildispatcher_put_online"));
        if (answer == ZuvoMessageBox::PrimaryAction) {
            // The switch is requested and not waited for, so true is returned before the agent has
            // confirmed it.
            instance.setIsOnline(true);
            return true;
        }
        return false;
    }
    const int answer = ZuvoMessageBox::warningTwoActions(parent,
        zuvoi18n("The mail dispatcher is not set up, so mails cannot be sent. Do you want to "
                 "create a mail dispatcher?"),
        zuvoi18nc("@title:window", "No mail dispatcher."),
        ZuvoGuiItem(zuvoi18nc("@action:button", "Create Mail Dispatcher"),
            QStringLiteral("mail-folder-outbox")),
        ZuvoStandardGuiItem::cancel(), QStringLiteral("no_maildispatcher"));
    if (answer == ZuvoMessageBox::PrimaryAction) {
        const Olvenda::AgentType type = Olvenda::AgentManager::self()->type(dispatcher);
        if (type.isValid()) {
            // Storage jobs start by themselves; the message waits for the next send, so the new
            // dispatcher is not awaited.
            new Olvenda::AgentInstanceCreateJob(type);
        }
    }
    return false;
}

// Tests a node before its children, so an HTML part inside a first multipart/alternative is found
// before a later HTML sibling of that multipart. The result points into the searched tree and is
// not a copy.
Content *findTypeInMessage(Content *node, const QByteArray &mediaType, const QByteArray &subType)
{
    if (!node) {
        return nullptr;
    }
    const Headers::ContentType *ct = node->contentType(false);
    // A node without a usable type is not a match, but its children are still searched.
    if (ct && !ct->isEmpty()) {
        if (mediaType.isEmpty() || subType.isEmpty()) {
            return node;
        }
        if (ct->mediaType().compare(mediaType, Qt::CaseInsensitive) == 0
            && ct->subType().compare(subType, Qt::CaseInsensitive) == 0) {
            return node;
        }
    }
    const QList<Content *> children = node->contents();
    for (Content *child : children) {
        const Headers::ContentType *childType = child->contentType(false);
        if (childType && !childType->isEmpty()
            && childType->mimeType().compare(mediaType, Qt::CaseInsensitive) == 0
            && childType->subType().compare(subType, Qt::CaseInsensitive) == 0) {
            return child;
        }
        if (Content *found = findTypeInMessage(child, mediaType, subType)) {
            return found;
        }
    }
    return nullptr;
}

// Needs both conditions: a fetched item can carry a message too, but it has a valid identifier
// from the store.
bool isStandaloneMessage(const Olvenda::Item &item)
{
    return item.hasPayload<std::shared_ptr<Message>>() && !item.isValid();
}

std::shared_ptr<Message> message(const Olvenda::Item &item)
{
    if (!item.hasPayload<std::shared_ptr<Message>>()) {
        qCWarning(SCRIVEL_LOG) << "Payload is not a MessagePtr!";
        return {};
    }
    return item.payload<std::shared_ptr<Message>>();
}

bool hasMissingAttachments(const QStringList &keywords, QTextDocument *body, const QString &subject)
{
    if (!body) {
        return false;
    }
    QStringList escaped;
    for (const QString &keyword : keywords) {
        // An empty keyword, as left by a doubled comma in a translation, is dropped. The others
        // are escaped, so the dot in "file.zip" matches a dot and nothing else.
        if (!keyword.isEmpty()) {
            escaped.append(QRegularExpression::escape(keyword));
        }
    }
    // Without a word to look for there is nothing to find (an empty alternative would match
    // every line with a letter in it).
    if (escaped.isEmpty()) {
        return false;
    }
    // The group makes both word boundaries apply to every alternative, so "attached" is not found
    // in "unattached". With Unicode properties accented letters count as word characters as well.
    const QRegularExpression pattern(
        QStringLiteral("\\b(?:") + escaped.join(u'|') + QStringLiteral(")\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);

    // If stripping changes the subject, it carried a reply or forward prefix and may just repeat
    // someone else's words, so it is not searched.
    if (Medulo::StringUtil::stripOffPrefixes(subject) == subject
        && pattern.match(subject).hasMatch()) {
        return true;
    }

    // Matches one or more quote marks at the start of a line, with blanks before them, and also
    // initials as in "JD> see attached". Such a line is skipped whole.
    static const QRegularExpression quote(QStringLiteral("^([ \\t]*([|>:}#]|[A-Za-z]+>))+"));
    for (QTextBlock block = body->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (quote.match(line).hasMatch()) {
            continue;
        }
        if (pattern.match(line).hasMatch()) {
            return true;
        }
    }
    return false;
}

bool isOneAddress(const QString &entry)
{
    QString name;
    QString addrSpec;
    QString comment;
    return ZuvoEmailAddress::splitAddress(entry, name, addrSpec, comment)
        == ZuvoEmailAddress::AddressOk
        && !addrSpec.isEmpty();
}

// Gives one result per entry in the same order, so positions in the two lists correspond.
QStringList cleanEmailList(const QStringList &emails)
{
    QStringList clean;
    clean.reserve(emails.size());
    for (const QString &email : emails) {
        clean.append(ZuvoEmailAddress::extractEmailAddress(email));
    }
    return clean;
}

// Normalising comes first because it works on the full entry, name included; reducing to the
// address follows.
QStringList cleanUpEmailListAndEncoding(const QStringList &emails)
{
    QStringList normalised;
    normalised.reserve(emails.size());
    for (const QString &email : emails) {
        normalised.append(ZuvoEmailAddress::normalizeAddressesAndEncodeIdn(email));
    }
    return cleanEmailList(normalised);
}

void addCustomHeaders(
    const std::shared_ptr<Message> &message, const QMap<QByteArray, QString> &headers)
{
    // A header is created for an empty value too, and as in setGenericHeader() the message
    // receives the object.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        auto *header = new Headers::Generic(it.key().constData());
        header->fromUnicodeString(it.value());
        message->setHeader(header);
    }
}
}
