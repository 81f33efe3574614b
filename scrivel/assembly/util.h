// Free functions around a message being composed: header text and address clean-up, the links of
// a reply or forward to the stored messages it answers, MIME look-ups, storage items, the
// forgotten-attachment check and custom headers.
#pragma once

#include "scrivel/scrivel_export.h"

#include "olvenda/item.h"
#include "olvenda/messagestatus.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QTextDocument;
class QWidget;

namespace Olvenda
{
class MessageQueueJob;
}

namespace ZuvoMime
{
class Content;
class Message;
}

namespace Scrivel::Util
{
// The translated keywords of the forgotten-attachment check ("attachment", "attached").
SCRIVEL_EXPORT QStringList AttachmentKeywords();
// Without carriage returns, line feeds as spaces, trimmed.
SCRIVEL_EXPORT QString cleanedUpHeaderString(const QString &s);

// Reads the link headers of a reply or forward: the identifiers of the answered stored messages
// and, for each, whether it was replied to or forwarded. An identifier that is not a positive
// number is left out together with its own type word, so the two lists stay paired. False when a
// header is missing or holds nothing.
SCRIVEL_EXPORT bool getLinkInformation(const std::shared_ptr<ZuvoMime::Message> &msg,
    QList<qint64> &ids, QList<Olvenda::MessageStatus> &statuses);
// Records one answered message (replied or forwarded status) in the link headers.
SCRIVEL_EXPORT void addLinkInformation(
    const std::shared_ptr<ZuvoMime::Message> &msg, qint64 id, Olvenda::MessageStatus status);

// What the storage service is to do with each answered message once this one was sent.
enum class SentAction
{
    MarkAsReplied = 1,
    MarkAsForwarded = 2,
};
// One action per link whose identifier and type word are both usable, each with its own type.
SCRIVEL_EXPORT QList<std::pair<SentAction, qint64>> linkedItemSentActions(
    const std::shared_ptr<ZuvoMime::Message> &msg);

// Adds to the queue job the actions that mark the answered messages as replied or forwarded once
// this message has been sent.
void addLinkedItemSentActions(
    const std::shared_ptr<ZuvoMime::Message> &msg, Olvenda::MessageQueueJob *job);

// Whether the mail dispatcher is set up and online; an offline one is put online when the user
// agrees, a missing one is created when the user agrees (false: this message is not sent now).
SCRIVEL_EXPORT bool sendMailDispatcherIsOnline(QWidget *parent = nullptr);

// The first node, depth first from `node`, of the media type and subtype (either empty: the
// first node with a Content-Type); null when none matches.
SCRIVEL_EXPORT ZuvoMime::Content *findTypeInMessage(
    ZuvoMime::Content *node, const QByteArray &mediaType, const QByteArray &subType);

// An item built in memory around a message, not one from the store.
SCRIVEL_EXPORT bool isStandaloneMessage(const Olvenda::Item &item);
// The item's message; empty (with a warning) when it holds none.
SCRIVEL_EXPORT std::shared_ptr<ZuvoMime::Message> message(const Olvenda::Item &item);

// Whether the text speaks of an attachment: a keyword, as a whole word and in any case, in the
// subject of a message that is no reply or forward, or in a body line that is not quoted.
// Keywords are plain words, never patterns; without keywords nothing matches.
SCRIVEL_EXPORT bool hasMissingAttachments(
    const QStringList &keywords, QTextDocument *body, const QString &subject);

// Each entry reduced to its bare address.
// Whether the entry reads as exactly one address (a name and an address, or an address). An
// entry that does not would be mangled or dropped on its way to the header and the envelope.
SCRIVEL_EXPORT bool isOneAddress(const QString &entry);
SCRIVEL_EXPORT QStringList cleanEmailList(const QStringList &emails);
// Each entry normalised (international domain names in ASCII), then reduced to its address.
SCRIVEL_EXPORT QStringList cleanUpEmailListAndEncoding(const QStringList &emails);

// Sets one header per entry, in key order, replacing a header of that name.
SCRIVEL_EXPORT void addCustomHeaders(
    const std::shared_ptr<ZuvoMime::Message> &message, const QMap<QByteArray, QString> &headers);
}
