/*
 * Keeps the data of one message row and turns its tags and status into the colours, font and
 * spoken text that a view shows. Tags arrive lazily: the first request hands the private object to
 * the tag cache, which calls back later to build the list, and invalidating that list makes the
 * next request start over. Once a list is built, the tag with the lowest priority number decides
 * the look ahead of the status. The colours and fonts for each status sit in one process-wide
 * style.
 */
#include "messageitem.h"
#include "messageitem_p.h"

#include "tagcache_p.h"

#include <olvenda/tagattribute.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QIcon>

#include <vector>

using namespace Rostrel::Core;

namespace
{
// Shared by every message item; set by the storage model when it reads the list settings.
struct MessageStyle
{
    QColor unreadColor;
    QColor importantColor;
    QColor todoColor;
    QFont generalFont;
    QFont unreadFont;
    QFont importantFont;
    QFont todoFont;
    // Nothing in this file writes the two defaults, so they stay invalid QColors and isValid() is
    // false for them.
    QColor defaultTextColor;
    QColor defaultBackgroundColor;
};
// Q_GLOBAL_STATIC creates the style at its first use, so no QFont is constructed while the library
// is being loaded.
Q_GLOBAL_STATIC(MessageStyle, s_style)
}

class MessageItem::Tag::Private
{
public:
    QPixmap pixmap;
    QString name;
    // The tag's URL as text, as set by fillTagList(); findTag() compares against it.
    QString id;
    QColor textColor;
    QColor backgroundColor;
    // Stays a default QFont unless the tag brings one that parses; MessageItem::font() takes that
    // value as "no font".
    QFont font;
    int priority = 0;
};

MessageItem::Tag::Tag(const QPixmap &pixmap, const QString &name, const QString &id)
    : d(new Private)
{
    d->pixmap = pixmap;
    d->name = name;
    d->id = id;
}

MessageItem::Tag::~Tag() = default;

QPixmap MessageItem::Tag::pixmap() const
{
    return d->pixmap;
}

QString MessageItem::Tag::name() const
{
    return d->name;
}

QString MessageItem::Tag::id() const
{
    return d->id;
}

QColor MessageItem::Tag::textColor() const
{
    return d->textColor;
}

void MessageItem::Tag::setTextColor(const QColor &color)
{
    d->textColor = color;
}

QColor MessageItem::Tag::backgroundColor() const
{
    return d->backgroundColor;
}

void MessageItem::Tag::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
}

QFont MessageItem::Tag::font() const
{
    return d->font;
}

void MessageItem::Tag::setFont(const QFont &font)
{
    d->font = font;
}

int MessageItem::Tag::priority() const
{
    return d->priority;
}

void MessageItem::Tag::setPriority(int priority)
{
    d->priority = priority;
}

// Bit-fields cannot have in-class initialisers before C++20, so they are set here. Each enum is
// kept in 4 unsigned bits, which hold the values 0 to 15.
MessageItemPrivate::MessageItemPrivate()
    : mThreadingStatus(MessageItem::ParentMissing)
    , mEncryptionState(MessageItem::NotEncrypted)
    , mSignatureState(MessageItem::NotSigned)
    , mAboutToBeRemoved(0)
    , mSubjectHadPrefix(0)
{ }

MessageItemPrivate::~MessageItemPrivate()
{
    // getTagList() gave the cache this pointer, so the request has to go first: an answer arriving
    // later would call fillTagList() on a deleted object.
    TagCache::instance()->cancelRequest(this);
    if (mTagList) {
        qDeleteAll(*mTagList);
        delete mTagList;
    }
}

// Copies only the list of pointers; the tags stay owned by this object and die with it or in
// MessageItem::invalidateTagCache().
QList<MessageItem::Tag *> MessageItemPrivate::getTagList() const
{
    if (mTagList) {
        return *mTagList;
    }
    // The cast drops const because the cache writes the list into this object later, through
    // fillTagList().
    TagCache::instance()->retrieveTags(mStorageItem.tags(), const_cast<MessageItemPrivate *>(this));
    return {};
}

// Turns storage tags into display tags, in the order given. Empty input still creates a list, so
// tagListInitialized() becomes true and getTagList() stops asking the cache.
void MessageItemPrivate::fillTagList(const Olvenda::Tag::List &tags)
{
    // A second fill would overwrite the pointer and leak the old list with its tags;
    // invalidateTagCache() has to come first.
    Q_ASSERT(!mTagList);
    mTagList = new QList<MessageItem::Tag *>;
    for (const Olvenda::Tag &tag : tags) {
        const auto *attribute = tag.attribute<Olvenda::TagAttribute>();
        QString iconName = QStringLiteral("mail-tagged");
        if (attribute && !attribute->iconName().isEmpty()) {
            iconName = attribute->iconName();
        }
        const QPixmap pixmap = QIcon::fromTheme(iconName).pixmap(16, 16, QIcon::Normal, QIcon::Off);
        auto *messageTag = new MessageItem::Tag(pixmap, tag.name(), tag.url().url());
        if (attribute) {
            messageTag->setTextColor(attribute->textColor());
            messageTag->setBackgroundColor(attribute->backgroundColor());
            // A font string that is empty or does not parse leaves the tag without a font, and the
            // message status then picks one.
            if (!attribute->font().isEmpty()) {
                QFont font;
                if (font.fromString(attribute->font())) {
                    messageTag->setFont(font);
                }
            }
            // A priority of -1 becomes 0xFFFF, that is 65535, because the lowest number wins: of
            // two tags with -1 and 5 the second is chosen, where a raw -1 would have beaten it.
            messageTag->setPriority(attribute->priority() == -1 ? 0xFFFF : attribute->priority());
        }
        mTagList->append(messageTag);
    }
}

// Null while no list is built and when the list is empty. The strict comparison keeps the first of
// equals: with priorities 5, 2 and 2 the second tag is returned. It starts no request, which
// font() relies on.
const MessageItem::Tag *MessageItemPrivate::bestTag() const
{
    const MessageItem::Tag *best = nullptr;
    if (!mTagList) {
        return best;
    }
    for (const MessageItem::Tag *tag : std::as_const(*mTagList)) {
        if (!best || tag->priority() < best->priority()) {
            best = tag;
        }
    }
    return best;
}

FakeItemPrivate::FakeItemPrivate() { }

MessageItem::MessageItem()
    : Item(Message, new MessageItemPrivate)
{ }

MessageItem::MessageItem(MessageItemPrivate *dd)
    : Item(Message, dd)
{ }

MessageItem::~MessageItem() = default;

// The cast holds because both constructors hand Item a MessageItemPrivate or a class derived from
// it.
MessageItemPrivate *MessageItem::dptr() const
{
    return static_cast<MessageItemPrivate *>(d_ptr);
}

QList<MessageItem::Tag *> MessageItem::tagList() const
{
    return dptr()->getTagList();
}

// Null can mean an unknown id as well as tags that have not arrived yet; tagListInitialized()
// tells the two apart.
MessageItem::Tag *MessageItem::findTag(const QString &id) const
{
    const QList<Tag *> tags = dptr()->getTagList();
    for (Tag *tag : tags) {
        if (tag->id() == id) {
            return tag;
        }
    }
    return nullptr;
}

// Goes through the virtual tagList(), so a fake item describes its fake tags.
QString MessageItem::tagListDescription() const
{
    QStringList names;
    const QList<Tag *> tags = tagList();
    for (const Tag *tag : tags) {
        names << tag->name();
    }
    return names.join(QStringLiteral(", "));
}

// Deletes the tags, so pointers taken from the list earlier dangle afterwards. The reset to null
// lets getTagList() ask the cache again and fillTagList() pass its assertion.
void MessageItem::invalidateTagCache()
{
    if (dptr()->mTagList) {
        qDeleteAll(*dptr()->mTagList);
        delete dptr()->mTagList;
        dptr()->mTagList = nullptr;
    }
}

bool MessageItem::tagListInitialized() const
{
    return dptr()->mTagList != nullptr;
}

// A valid colour of the best tag wins; after that the status is tested in the order unread,
// important, to-do.
QColor MessageItem::textColor() const
{
    // Called for its side effect: it starts a tag request when no list exists. bestTag() then
    // reads the list as it stands.
    dptr()->getTagList();
    const Tag *best = dptr()->bestTag();
    if (best && best->textColor().isValid()) {
        return best->textColor();
    }
    const Olvenda::MessageStatus &s = status();
    if (!s.isRead()) {
        return s_style()->unreadColor;
    }
    if (s.isImportant()) {
        return s_style()->importantColor;
    }
    if (s.isToAct()) {
        return s_style()->todoColor;
    }
    return s_style()->defaultTextColor;
}

QColor MessageItem::backgroundColor() const
{
    dptr()->getTagList();
    if (const Tag *best = dptr()->bestTag()) {
        return best->backgroundColor();
    }
    return s_style()->defaultBackgroundColor;
}

// Important is tested before unread here, while textColor() tests unread first: an unread,
// important message without tags gets the unread colour and the important font.
QFont MessageItem::font() const
{
    // Painting must not start fetches: only a list that is already built counts.
    if (const Tag *best = dptr()->bestTag()) {
        if (best->font() != QFont()) {
            return best->font();
        }
    }
    const Olvenda::MessageStatus &s = status();
    if (s.isImportant()) {
        return s_style()->importantFont;
    }
    if (!s.isRead()) {
        return s_style()->unreadFont;
    }
    if (s.isToAct()) {
        return s_style()->todoFont;
    }
    return s_style()->generalFont;
}

// This and the next setters only store a value. It takes effect when textColor() or font() is
// called again; no repaint is triggered here.
void MessageItem::setUnreadMessageColor(const QColor &color)
{
    s_style()->unreadColor = color;
}

void MessageItem::setImportantMessageColor(const QColor &color)
{
    s_style()->importantColor = color;
}

void MessageItem::setTodoMessageColor(const QColor &color)
{
    s_style()->todoColor = color;
}

void MessageItem::setGeneralFont(const QFont &font)
{
    s_style()->generalFont = font;
}

void MessageItem::setUnreadMessageFont(const QFont &font)
{
    s_style()->unreadFont = font;
}

void MessageItem::setImportantMessageFont(const QFont &font)
{
    s_style()->importantFont = font;
}

void MessageItem::setTodoMessageFont(const QFont &font)
{
    s_style()->todoFont = font;
}

ThreadingKey MessageItem::messageIdKey() const
{
    return dptr()->mMessageIdKey;
}

void MessageItem::setMessageIdKey(ThreadingKey key)
{
    dptr()->mMessageIdKey = key;
}

ThreadingKey MessageItem::inReplyToKey() const
{
    return dptr()->mInReplyToKey;
}

void MessageItem::setInReplyToKey(ThreadingKey key)
{
    dptr()->mInReplyToKey = key;
}

// The reference points into the private object: it is valid only while the item lives, and
// setReferenceChain() changes what it shows.
const QList<ThreadingKey> &MessageItem::referenceChain() const
{
    return dptr()->mReferenceChain;
}

// Does not touch referencesKey(), which is stored separately and has its own setter.
void MessageItem::setReferenceChain(const QList<ThreadingKey> &keys)
{
    dptr()->mReferenceChain = keys;
}

ThreadingKey MessageItem::referencesKey() const
{
    return dptr()->mReferencesKey;
}

void MessageItem::setReferencesKey(ThreadingKey key)
{
    dptr()->mReferencesKey = key;
}

ThreadingKey MessageItem::subjectKey() const
{
    return dptr()->mSubjectKey;
}

void MessageItem::setSubjectKey(ThreadingKey key)
{
    dptr()->mSubjectKey = key;
}

bool MessageItem::subjectHadPrefix() const
{
    return dptr()->mSubjectHadPrefix;
}

void MessageItem::setSubjectHadPrefix(bool hadPrefix)
{
    dptr()->mSubjectHadPrefix = hadPrefix;
}

MessageItem::ThreadingStatus MessageItem::threadingStatus() const
{
    return static_cast<ThreadingStatus>(dptr()->mThreadingStatus);
}

void MessageItem::setThreadingStatus(ThreadingStatus status)
{
    dptr()->mThreadingStatus = status;
}

MessageItem::EncryptionState MessageItem::encryptionState() const
{
    return static_cast<EncryptionState>(dptr()->mEncryptionState);
}

void MessageItem::setEncryptionState(EncryptionState state)
{
    dptr()->mEncryptionState = state;
}

MessageItem::SignatureState MessageItem::signatureState() const
{
    return static_cast<SignatureState>(dptr()->mSignatureState);
}

void MessageItem::setSignatureState(SignatureState state)
{
    dptr()->mSignatureState = state;
}

bool MessageItem::aboutToBeRemoved() const
{
    return dptr()->mAboutToBeRemoved;
}

void MessageItem::setAboutToBeRemoved(bool aboutToBeRemoved)
{
    dptr()->mAboutToBeRemoved = aboutToBeRemoved;
}

Olvenda::Item MessageItem::storageItem() const
{
    return dptr()->mStorageItem;
}

// Leaves a built tag list alone: tags made from the earlier item stay until invalidateTagCache()
// drops them.
void MessageItem::setStorageItem(const Olvenda::Item &item)
{
    dptr()->mStorageItem = item;
}

Olvenda::Item::Id MessageItem::storageItemId() const
{
    return dptr()->mStorageItem.id();
}

// The climb ends at a missing parent or one of another type, so a message directly below a
// non-message item is its own leader.
MessageItem *MessageItem::topmostMessage()
{
    MessageItem *item = this;
    while (item->parent() && item->parent()->type() == Item::Message) {
        item = static_cast<MessageItem *>(item->parent());
    }
    return item;
}

// Appends to the list without clearing it. The cast in the loop requires everything below a
// message to be a message item too.
void MessageItem::collectSubtree(QList<MessageItem *> &list) const
{
    // Depth first, parents before their replies, without a call for each level: a thread may be
    // nested thousands deep.
    std::vector<const Item *> pending { this };
    while (!pending.empty()) {
        const Item *item = pending.back();
        pending.pop_back();
        list.append(static_cast<MessageItem *>(const_cast<Item *>(item)));
        if (const QList<Item *> *children = item->childItems()) {
            // Pushed last to first, so that the first child ends on top of the stack. With
            // children A, which has a reply A1, and B, the result is this item, A, A1, B.
            for (auto it = children->crbegin(); it != children->crend(); ++it) {
                pending.push_back(*it);
            }
        }
    }
}

// Icons are put into words. A message that was not replied to gives an empty string for the
// replied icon, as do the fields without a case here.
QString MessageItem::accessibleTextForField(Theme::ContentItem::Type field) const
{
    switch (field) {
    case Theme::ContentItem::SenderOrReceiver:
        return senderOrReceiver();
    case Theme::ContentItem::Sender:
        return sender();
    case Theme::ContentItem::Receiver:
        return receiver();
    case Theme::ContentItem::Size:
        return formattedSize();
    case Theme::ContentItem::Date:
        return formattedDate();
    case Theme::ContentItem::Subject:
        return subject();
    case Theme::ContentItem::UnreadReadIcon:
        return status().isRead() ? zuvoi18nc("Status of an item", "Read")
                                 : zuvoi18nc("Status of an item", "Unread");
    case Theme::ContentItem::RepliedForwardedIcon:
        return status().isReplied() ? zuvoi18nc("Status of an item", "Replied") : QString();
    case Theme::ContentItem::CombinedStatusIcon:
        return accessibleTextForField(Theme::ContentItem::UnreadReadIcon)
            + accessibleTextForField(Theme::ContentItem::RepliedForwardedIcon);
    default:
        return {};
    }
}

// Empty without a theme or column. Only the message rows of the column are read, not its group
// header rows.
QString MessageItem::accessibleText(const Theme *theme, int columnIndex) const
{
    const Theme::Column *column = theme ? theme->column(columnIndex) : nullptr;
    if (!column) {
        return {};
    }
    QStringList rowTexts;
    for (const Theme::Row *row : column->messageRows()) {
        QStringList texts;
        for (const Theme::ContentItem *item : row->leftItems()) {
            texts << accessibleTextForField(item->type());
        }
        // Right items are laid out from the right edge inwards: reversed, they read as shown.
        const QList<Theme::ContentItem *> &right = row->rightItems();
        for (auto it = right.crbegin(); it != right.crend(); ++it) {
            texts << accessibleTextForField((*it)->type());
        }
        rowTexts << texts.join(QLatin1Char(' '));
    }
    return rowTexts.join(QLatin1Char(' '));
}

FakeItem::FakeItem()
    : MessageItem(new FakeItemPrivate)
{ }

// FakeItemPrivate does not delete these tags itself, so it has to happen here. A list built by the
// tag cache is separate and is freed by MessageItemPrivate.
FakeItem::~FakeItem()
{
    qDeleteAll(fdptr()->mFakeTags);
}

FakeItemPrivate *FakeItem::fdptr() const
{
    return static_cast<FakeItemPrivate *>(d_ptr);
}

QList<MessageItem::Tag *> FakeItem::tagList() const
{
    return fdptr()->mFakeTags;
}

// The item owns the tags from here on, so a tag may be listed once and in one item only; otherwise
// it would be deleted twice.
void FakeItem::setFakeTags(const QList<Tag *> &tagList)
{
    fdptr()->mFakeTags = tagList;
}
