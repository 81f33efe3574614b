// The list item of one message. It is also the handle of its storage row, keeps a copy of the
// storage item, the threading keys and crypto states, and builds its shown tags lazily through the
// tag cache; from them and from its status it chooses its colours and font.
#pragma once

#include "item.h"
#include "modelinvariantindex.h"
#include "rostrel/rostrel_export.h"
#include "theme.h"

#include <olvenda/item.h>

#include <QColor>
#include <QFont>
#include <QPixmap>

#include <array>

namespace Rostrel
{
namespace Core
{
class MessageItemPrivate;
class FakeItemPrivate;

// An MD5 digest; all zero means "no key".
using ThreadingKey = std::array<quint8, 16>;

class ROSTREL_EXPORT MessageItem : public Item, public ModelInvariantIndex
{
public:
    class ROSTREL_EXPORT Tag
    {
    public:
        Tag(const QPixmap &pixmap, const QString &name, const QString &id);
        ~Tag();

        [[nodiscard]] QPixmap pixmap() const;
        [[nodiscard]] QString name() const;
        [[nodiscard]] QString id() const;
        [[nodiscard]] QColor textColor() const;
        void setTextColor(const QColor &color);
        [[nodiscard]] QColor backgroundColor() const;
        void setBackgroundColor(const QColor &color);
        [[nodiscard]] QFont font() const;
        void setFont(const QFont &font);
        // Lower numbers win when one tag stands for the message.
        [[nodiscard]] int priority() const;
        void setPriority(int priority);

    private:
        Q_DISABLE_COPY(Tag)
        class Private;
        std::unique_ptr<Private> const d;
    };

    enum ThreadingStatus
    {
        PerfectParentFound = 0,
        ImperfectParentFound = 1,
        ParentMissing = 2,
        NonThreadable = 3,
    };

    enum EncryptionState
    {
        NotEncrypted = 0,
        PartiallyEncrypted = 1,
        FullyEncrypted = 2,
        EncryptionStateUnknown = 3,
    };

    enum SignatureState
    {
        NotSigned = 0,
        PartiallySigned = 1,
        FullySigned = 2,
        SignatureStateUnknown = 3,
    };

    MessageItem();
    ~MessageItem() override;

    // The first request only starts building the list and answers empty.
    [[nodiscard]] virtual QList<Tag *> tagList() const;
    [[nodiscard]] Tag *findTag(const QString &id) const;
    [[nodiscard]] QString tagListDescription() const;
    void invalidateTagCache();
    [[nodiscard]] bool tagListInitialized() const;

    [[nodiscard]] QColor textColor() const;
    [[nodiscard]] QColor backgroundColor() const;
    [[nodiscard]] QFont font() const;

    static void setUnreadMessageColor(const QColor &color);
    static void setImportantMessageColor(const QColor &color);
    static void setTodoMessageColor(const QColor &color);
    static void setGeneralFont(const QFont &font);
    static void setUnreadMessageFont(const QFont &font);
    static void setImportantMessageFont(const QFont &font);
    static void setTodoMessageFont(const QFont &font);

    [[nodiscard]] ThreadingKey messageIdKey() const;
    void setMessageIdKey(ThreadingKey key);
    [[nodiscard]] ThreadingKey inReplyToKey() const;
    void setInReplyToKey(ThreadingKey key);
    [[nodiscard]] ThreadingKey referencesKey() const;
    void setReferencesKey(ThreadingKey key);
    // The keys of every id of References, oldest first: the last one names the parent, the ones
    // before it the parent's ancestors.
    [[nodiscard]] const QList<ThreadingKey> &referenceChain() const;
    void setReferenceChain(const QList<ThreadingKey> &keys);
    [[nodiscard]] ThreadingKey subjectKey() const;
    void setSubjectKey(ThreadingKey key);
    [[nodiscard]] bool subjectHadPrefix() const;
    void setSubjectHadPrefix(bool hadPrefix);
    [[nodiscard]] ThreadingStatus threadingStatus() const;
    void setThreadingStatus(ThreadingStatus status);
    [[nodiscard]] EncryptionState encryptionState() const;
    void setEncryptionState(EncryptionState state);
    [[nodiscard]] SignatureState signatureState() const;
    void setSignatureState(SignatureState state);
    [[nodiscard]] bool aboutToBeRemoved() const;
    void setAboutToBeRemoved(bool aboutToBeRemoved);

    [[nodiscard]] Olvenda::Item storageItem() const;
    void setStorageItem(const Olvenda::Item &item);
    [[nodiscard]] Olvenda::Item::Id storageItemId() const;

    // The thread leader: the last message met while climbing message parents.
    [[nodiscard]] MessageItem *topmostMessage();
    // Pre-order: this item, then each child with its subtree.
    void collectSubtree(QList<MessageItem *> &list) const;

    // What assistive technology reads for one content item, and for a whole column of a theme in
    // visual order.
    [[nodiscard]] QString accessibleTextForField(Theme::ContentItem::Type field) const;
    [[nodiscard]] QString accessibleText(const Theme *theme, int columnIndex) const;

protected:
    explicit MessageItem(MessageItemPrivate *dd);

private:
    friend class MessageItemPrivate;
    MessageItemPrivate *dptr() const;
};

// A message with a fixed list of tags, for previews.
class ROSTREL_EXPORT FakeItem : public MessageItem
{
public:
    FakeItem();
    ~FakeItem() override;

    [[nodiscard]] QList<Tag *> tagList() const override;
    // The tags listed before are not deleted here; the item deletes the tags it holds when it dies.
    void setFakeTags(const QList<Tag *> &tagList);

private:
    FakeItemPrivate *fdptr() const;
};
}
}
