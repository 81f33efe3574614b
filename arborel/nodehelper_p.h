// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "attachmenttemporaryfilesdirs.h"
#include "nodehelper.h"
#include "partmetadata.h"

#include "zuvomime/content.h"
#include "zuvomime/contentindex.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <map>
#include <memory>
#include <vector>

namespace Arborel
{
class NodeHelperPrivate
{
public:
    explicit NodeHelperPrivate(NodeHelper *qq)
        : q(qq)
    { }

    QString mLinkSecret;

    struct ExtraContentOwner
    {
        const ZuvoMime::Content *key = nullptr;
        int position = 0;
    };

    // Drops what is kept for the node and everything below it, extra contents of those nodes
    // included: their pointers die with them, and a new node at the same address must start clean.
    void forgetSubtree(const ZuvoMime::Content *node);
    void forgetNodeState(const ZuvoMime::Content *node);
    // Deletes the node's extra contents; with keepEntry an empty list stays behind.
    void deleteExtraContents(const ZuvoMime::Content *node, bool keepEntry);

    // The node's position in its message, as ZuvoMime::Content::index() gives it, without a
    // search through the siblings for each node.
    ZuvoMime::ContentIndex contentIndex(const ZuvoMime::Content *node) const;

    AttachmentTemporaryFilesDirs *currentHolder();
    void resetTempFileIndex();
    static QString indexFromTempPath(const QString &path);
    // The current holder's private folder, made on first use; empty when it cannot be made.
    QString messageDir();

    template <typename State>
    State overallState(
        ZuvoMime::Content *node, const QHash<const ZuvoMime::Content *, State> &states) const;

    NodeHelper *const q;

    // Counts, so a node marked twice is still one look-up away and one unmark removes both.
    QHash<const ZuvoMime::Content *, int> mProcessedNodes;
    QHash<const ZuvoMime::Content *, PelorinMsgEncryptionState> mEncryptionStates;
    QHash<const ZuvoMime::Content *, PelorinMsgSignatureState> mSignatureStates;
    QHash<const ZuvoMime::Content *, PartMetaData> mPartMetaDatas;
    QSet<const ZuvoMime::Content *> mDisplayEmbeddedNodes;
    QSet<const ZuvoMime::Content *> mDisplayHiddenNodes;
    QHash<const ZuvoMime::Content *, QByteArray> mOverrideCodecs;
    QHash<QString, QHash<QByteArray, Interface::BodyPartMemento *>> mBodyPartMementoMap;
    // Ordered by pointer, as walks over it are.
    std::map<const ZuvoMime::Content *, std::vector<std::unique_ptr<ZuvoMime::Content>>>
        mExtraContents;
    // Which node an extra content belongs to: persistent indexes are asked for often, so the owner
    // is found without walking the table.
    QHash<const ZuvoMime::Content *, ExtraContentOwner> mExtraContentOwners;
    QHash<const ZuvoMime::Content *, QList<QSharedPointer<MessagePart>>> mHeaderOverwrite;

    // Where each child stands in its parent's list. The list kept here shares its data with the
    // parent's own as long as the parent's children do not change: any change gives the parent a
    // new buffer, so a different buffer means the positions are stale. Pointers in it are
    // compared, never followed.
    struct ChildPositions
    {
        QList<ZuvoMime::Content *> children;
        QHash<const ZuvoMime::Content *, qsizetype> positions;
    };
    mutable QHash<const ZuvoMime::Content *, ChildPositions> mChildPositions;

    QPointer<AttachmentTemporaryFilesDirs> mAttachmentFilesDir;
    QList<QPointer<AttachmentTemporaryFilesDirs>> mListAttachmentTemporaryDirs;
    // Persistent index → first file registered for it with the current holder.
    QHash<QString, QString> mTempFileByIndex;
    // The parts whose file is promised and written when asked for, by persistent index.
    QSet<QString> mPromisedTempFiles;
    // One private folder holds the node folders of the current holder's render, so a message of
    // thousands of parts leaves one entry in the system's temporary directory, not one a part.
    QPointer<AttachmentTemporaryFilesDirs> mMessageDirHolder;
    QString mMessageDir;
    quint64 mNodeDirSerial = 0;
};
}
