/*
 * Reads mailing list data out of a message's headers and keeps it in an implicitly shared value
 * object. detect() turns the list headers into URL lists through the setters, which keep a feature
 * bit in step with each list. name() is separate and stateless: it runs a table of small header
 * tests in order and stops at the first non-null answer, so null against non-null is the signal
 * between them. writeConfig() and readConfig() carry the object through a configuration group,
 * where a missing key stands for the default value.
 */
#include "mailinglist.h"

#include "medulo/core/medulo_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvomime/message.h"

#include <QSharedData>
#include <QStringList>

using namespace Medulo;

// Held through QSharedDataPointer, so copies of a MailingList share one object until a non-const
// access to d gives the writer its own. A field added here also needs a place in operator==, and
// in writeConfig() and readConfig() if it is to be stored.
class Medulo::MailingListPrivate : public QSharedData
{
public:
    // One bit per non-empty list below, plus HasId for the id. The setters keep the bits in step,
    // while readConfig() takes them from the stored number and does not work them out again.
    MailingList::Features features;
    MailingList::Handler handler = MailingList::Pelorin;
    QList<QUrl> postUrls;
    QList<QUrl> subscribeUrls;
    QList<QUrl> unsubscribeUrls;
    QList<QUrl> helpUrls;
    QList<QUrl> archiveUrls;
    QList<QUrl> ownerUrls;
    QList<QUrl> archivedAtUrls;
    QString id;
};

namespace
{
QString headerText(const std::shared_ptr<ZuvoMime::Message> &message, const char *name)
{
    // A missing header gives a null string, which the detectors' isEmpty() tests catch, so they
    // need no separate case for it.
    const auto *header = message->headerByType(name);
    return header ? header->asUnicodeString() : QString();
}

// Every "<…>" stretch of a list header, in order.
QList<QUrl> headerToAddress(const QString &header)
{
    QStringList texts;
    if (header.isEmpty()) {
        return {};
    }
    qsizetype start = 0;
    for (;;) {
        start = header.indexOf(QLatin1Char('<'), start);
        if (start < 0) {
            break;
        }
        const qsizetype end = header.indexOf(QLatin1Char('>'), start + 1);
        // An unclosed '<' ends the search, but the stretches found before it are still returned.
        if (end < 0) {
            qCWarning(MEDULO_LOG) << "Serious mailing list header parsing error!";
            break;
        }
        texts.append(header.mid(start + 1, end - start - 1));
        // Moves just past this '<', so that indexOf() cannot find the same bracket again and the
        // loop comes to an end.
        ++start;
    }
    // No entry is dropped for being malformed, so the result can hold invalid URLs.
    return QUrl::fromStringList(texts);
}

// The heuristics of name(), tried in order. Each answers with a null string when its header
// does not apply.
using Detector = QString (*)(const std::shared_ptr<ZuvoMime::Message> &, QByteArray &, QString &);

// The text from position from up to the first '@' (empty when the '@' comes before from).
QString upToAt(const QString &value, qsizetype from)
{
    const qsizetype at = value.indexOf(QLatin1Char('@'));
    if (at < 0) {
        return value.mid(from);
    }
    // The result for an early '@' has to be non-null, because name() takes a null string to mean
    // that the header does not apply and would go on to the next detector.
    return at < from ? QString(QLatin1String("")) : value.mid(from, at - from);
}

// Takes the text between '<' and the first dot after it; a dot in the description before the
// bracket does not count. "Dev list <dev.lists.host>" has '<' at 9 and the dot at 13, so mid(10,
// 3) gives "dev", and headerValue becomes "<dev.lists.host>" without the description.
QString checkListId(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "List-Id");
    if (header.isEmpty()) {
        return {};
    }
    const qsizetype lAnglePos = header.indexOf(QLatin1Char('<'));
    if (lAnglePos < 0) {
        return {};
    }
    const qsizetype firstDotPos = header.indexOf(QLatin1Char('.'), lAnglePos);
    if (firstDotPos < 0) {
        return {};
    }
    headerName = "List-Id";
    headerValue = header.mid(lAnglePos);
    return header.mid(lAnglePos + 1, firstDotPos - lAnglePos - 1);
}

QString checkListPost(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "List-Post");
    if (header.isEmpty()) {
        return {};
    }
    const qsizetype leftAnglePos = header.indexOf(QLatin1String("<mailto:"));
    if (leftAnglePos < 0) {
        return {};
    }
    headerName = "List-Post";
    headerValue = header;
    // Skips the 8 characters of "<mailto:". In "<mailto:dev@host>" start is 8 and the '@' is at
    // 11, which gives "dev".
    const qsizetype start = leftAnglePos + 8;
    const qsizetype atPos = header.indexOf(QLatin1Char('@'), start);
    if (atPos < 0) {
        // Non-null, so name() stops at this header even though no '@' follows.
        return QLatin1String("");
    }
    return header.mid(start, atPos - start);
}

QString checkSender(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const auto *sender = message->sender(false);
    const QString header = sender ? sender->asUnicodeString() : QString();
    if (header.isEmpty()) {
        return {};
    }
    // The prefix must open the header. "owner-dev@host" has its '@' at 9, so upToAt() returns the
    // 3 characters from 6, "dev".
    if (header.startsWith(QLatin1String("owner-"))) {
        headerName = "Sender";
        headerValue = header;
        const qsizetype at = header.indexOf(QLatin1Char('@'));
        return at < 0 ? header.mid(6) : upToAt(header, 6);
    }
    const qsizetype index = header.indexOf(QLatin1String("-owner@ "));
    if (index >= 0) {
        headerName = "Sender";
        headerValue = header.left(index);
        return headerValue;
    }
    return {};
}

QString checkXMailingList(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "X-Mailing-List");
    if (header.isEmpty()) {
        return {};
    }
    const qsizetype at = header.indexOf(QLatin1Char('@'));
    // Rejects both a missing '@' (-1) and one at the very start (0), where no name would precede
    // it.
    if (at < 1) {
        return {};
    }
    headerName = "X-Mailing-List";
    headerValue = header;
    // "<dev@host>" has its '@' at 4; leaving out the bracket gives mid(1, 3), "dev".
    if (header.at(0) == QLatin1Char('<')) {
        return header.mid(1, at - 1);
    }
    return header.left(at);
}

QString checkMailingList(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "Mailing-List");
    if (header.isEmpty() || !header.startsWith(QLatin1String("list "))
        || !header.contains(QLatin1Char('@'))) {
        return {};
    }
    headerName = "Mailing-List";
    headerValue = header;
    // The test above made sure of an '@', so upToAt() cannot fall back to the whole rest of the
    // header. In "list dev@host" the '@' is at 8 and the 5 characters of "list " are skipped,
    // which leaves "dev".
    return upToAt(header, 5);
}

QString checkDeliveredTo(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "Delivered-To");
    if (header.isEmpty() || !header.startsWith(QLatin1String("mailing list"))
        || !header.contains(QLatin1Char('@'))) {
        return {};
    }
    headerName = "Delivered-To";
    headerValue = header;
    // 13 is the 12 characters of "mailing list" and the blank after them. "mailing list dev@host"
    // has its '@' at 16, which gives "dev".
    return upToAt(header, 13);
}

QString checkXBeenThere(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "X-BeenThere");
    if (header.isEmpty() || !header.contains(QLatin1Char('@'))) {
        return {};
    }
    headerName = "X-BeenThere";
    headerValue = header;
    return header.left(header.indexOf(QLatin1Char('@')));
}

QString checkXLoop(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "X-Loop");
    if (header.isEmpty()) {
        return {};
    }
    const qsizetype at = header.indexOf(QLatin1Char('@'));
    // At least two characters must stand before the '@': "a@host" is passed over, "dev@host" gives
    // "dev".
    if (at < 2) {
        return {};
    }
    headerName = "X-Loop";
    headerValue = header;
    return header.left(at);
}

QString checkXMLName(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    const QString header = headerText(message, "X-ML-Name");
    if (header.isEmpty()) {
        return {};
    }
    headerName = "X-ML-Name";
    headerValue = header;
    const qsizetype at = header.indexOf(QLatin1Char('@'));
    // Without an '@' the answer is still non-null, so X-ML-Name is reported to the caller as the
    // header that applied.
    return at < 0 ? QString(QLatin1String("")) : header.left(at);
}

// The order is the priority: a message with both List-Id and Sender is named after List-Id if that
// one parses. A new detector must write headerName and headerValue only once it is sure to answer,
// since name() does not clear them between attempts.
const Detector detectors[] = { checkListId, checkListPost, checkSender, checkXMailingList,
    checkMailingList, checkDeliveredTo, checkXBeenThere, checkXLoop, checkXMLName };

QStringList urlTexts(const QList<QUrl> &urls)
{
    return QUrl::toStringList(urls);
}

void writeOrDelete(ZuvoConfigGroup &group, const char *key, const QList<QUrl> &urls)
{
    // An empty list removes the key, so that addresses from an earlier write do not come back with
    // the next readConfig().
    if (urls.isEmpty()) {
        group.deleteEntry(QLatin1String(key));
    } else {
        group.writeEntry(QLatin1String(key), urlTexts(urls));
    }
}

QList<QUrl> readUrls(const ZuvoConfigGroup &group, const char *key)
{
    // A missing key falls back to an empty list, the counterpart of the deletion in
    // writeOrDelete().
    return QUrl::fromStringList(group.readEntry(QLatin1String(key), QStringList()));
}
}

// Goes through the setters, so the features follow from what was found: a List-Post header without
// any "<…>" gives an empty list and leaves HasPost unset. A null message gives an empty object.
MailingList MailingList::detect(const std::shared_ptr<ZuvoMime::Message> &message)
{
    MailingList mlist;
    if (!message) {
        return mlist;
    }
    if (const auto *header = message->headerByType("List-Post")) {
        mlist.setPostUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("List-Help")) {
        mlist.setHelpUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("List-Subscribe")) {
        mlist.setSubscribeUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("List-Unsubscribe")) {
        mlist.setUnsubscribeUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("List-Archive")) {
        mlist.setArchiveUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("List-Owner")) {
        mlist.setOwnerUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("Archived-At")) {
        mlist.setArchivedAtUrls(headerToAddress(header->asUnicodeString()));
    }
    if (const auto *header = message->headerByType("List-Id")) {
        // Kept as the whole header text, description and brackets included; the short form comes
        // from name().
        mlist.setId(header->asUnicodeString());
    }
    return mlist;
}

QString MailingList::name(
    const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName, QString &headerValue)
{
    // Both outputs are reset before the null check, so the caller never gets values left from an
    // earlier message.
    headerName = QByteArray();
    headerValue.clear();
    if (!message) {
        return {};
    }
    for (const Detector detector : detectors) {
        const QString mlist = detector(message, headerName, headerValue);
        // Tests isNull(), not isEmpty(): a header that applies but yields no text ends the search
        // too.
        if (!mlist.isNull()) {
            return mlist;
        }
    }
    return {};
}

// d is set from the start, so the other methods use it without a null check.
MailingList::MailingList()
    : d(new MailingListPrivate)
{ }

// Defaulted here rather than in the header because the shared pointer needs the complete
// MailingListPrivate to copy and delete it.
MailingList::MailingList(const MailingList &other) = default;
MailingList &MailingList::operator=(const MailingList &other) = default;
MailingList::~MailingList() = default;

bool MailingList::operator==(const MailingList &other) const
{
    // The archived-at URLs take part, so the lists detected from two messages of one mailing list
    // can differ. Both sides are const, so comparing does not detach the shared data.
    return d->features == other.d->features && d->handler == other.d->handler
        && d->postUrls == other.d->postUrls && d->subscribeUrls == other.d->subscribeUrls
        && d->unsubscribeUrls == other.d->unsubscribeUrls && d->helpUrls == other.d->helpUrls
        && d->archiveUrls == other.d->archiveUrls && d->ownerUrls == other.d->ownerUrls
        && d->archivedAtUrls == other.d->archivedAtUrls && d->id == other.d->id;
}

MailingList::Features MailingList::features() const
{
    return d->features;
}

void MailingList::setHandler(Handler handler)
{
    d->handler = handler;
}

MailingList::Handler MailingList::handler() const
{
    return d->handler;
}

// Defines the setter and getter for one URL list. The first use of d in the setter detaches, so
// copies made earlier keep their old list, and setting an empty list clears the feature bit again.
// bit can be an unqualified enumerator because it is looked up inside a member function of
// MailingList.
#define MEDULO_MAILINGLIST_URLS(getter, setter, member, bit)                                       \
    void MailingList::setter(const QList<QUrl> &urls)                                              \
    {                                                                                              \
        d->features.setFlag(bit, !urls.isEmpty());                                                 \
        d->member = urls;                                                                          \
    }                                                                                              \
    QList<QUrl> MailingList::getter() const                                                        \
    {                                                                                              \
        return d->member;                                                                          \
    }

MEDULO_MAILINGLIST_URLS(postUrls, setPostUrls, postUrls, HasPost)
MEDULO_MAILINGLIST_URLS(subscribeUrls, setSubscribeUrls, subscribeUrls, HasSubscribe)
MEDULO_MAILINGLIST_URLS(unsubscribeUrls, setUnsubscribeUrls, unsubscribeUrls, HasUnsubscribe)
MEDULO_MAILINGLIST_URLS(helpUrls, setHelpUrls, helpUrls, HasHelp)
MEDULO_MAILINGLIST_URLS(archiveUrls, setArchiveUrls, archiveUrls, HasArchive)
MEDULO_MAILINGLIST_URLS(ownerUrls, setOwnerUrls, ownerUrls, HasOwner)
MEDULO_MAILINGLIST_URLS(archivedAtUrls, setArchivedAtUrls, archivedAtUrls, HasArchivedAt)

void MailingList::setId(const QString &id)
{
    d->features.setFlag(HasId, !id.isEmpty());
    d->id = id;
}

QString MailingList::id() const
{
    return d->id;
}

void MailingList::writeConfig(ZuvoConfigGroup &group) const
{
    if (d->features) {
        // The flags go in as one number: a list with a posting address and an id is stored as 1 +
        // 32 = 33.
        group.writeEntry(QStringLiteral("MailingListFeatures"), int(d->features));
    } else {
        group.deleteEntry(QStringLiteral("MailingListFeatures"));
    }
    // Pelorin is 0, the value readConfig() assumes without an entry, so nothing is lost by
    // deleting the key.
    if (d->handler != 0) {
        group.writeEntry(QStringLiteral("MailingListHandler"), int(d->handler));
    } else {
        group.deleteEntry(QStringLiteral("MailingListHandler"));
    }
    if (!d->id.isEmpty()) {
        group.writeEntry(QStringLiteral("MailingListId"), d->id);
    } else {
        group.deleteEntry(QStringLiteral("MailingListId"));
    }
    writeOrDelete(group, "MailingListPostingAddress", d->postUrls);
    writeOrDelete(group, "MailingListSubscribeAddress", d->subscribeUrls);
    writeOrDelete(group, "MailingListUnsubscribeAddress", d->unsubscribeUrls);
    writeOrDelete(group, "MailingListArchiveAddress", d->archiveUrls);
    writeOrDelete(group, "MailingListOwnerAddress", d->ownerUrls);
    writeOrDelete(group, "MailingListHelpAddress", d->helpUrls);
}

void MailingList::readConfig(const ZuvoConfigGroup &group)
{
    // Sets the fields directly, since the setters would derive the bits from the lists and
    // override the stored number. With an empty group the fields read here go back to their
    // defaults.
    d->features = Features(group.readEntry(QStringLiteral("MailingListFeatures"), 0));
    d->handler = Handler(group.readEntry(QStringLiteral("MailingListHandler"), 0));
    d->id = group.readEntry(QStringLiteral("MailingListId"), QString());
    d->postUrls = readUrls(group, "MailingListPostingAddress");
    d->subscribeUrls = readUrls(group, "MailingListSubscribeAddress");
    d->unsubscribeUrls = readUrls(group, "MailingListUnsubscribeAddress");
    d->archiveUrls = readUrls(group, "MailingListArchiveAddress");
    d->ownerUrls = readUrls(group, "MailingListOwnerAddress");
    d->helpUrls = readUrls(group, "MailingListHelpAddress");
}
