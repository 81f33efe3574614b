// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "objecttreeparser.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <optional>

namespace Arborel
{
class ObjectTreeParserPrivate
{
public:
    Interface::ObjectTreeSource *mSource = nullptr;
    NodeHelper *mNodeHelper = nullptr;
    bool mDeleteNodeHelper = false;
    QString mPlainTextContent;
    QString mHtmlContent;
    ZuvoMime::Content *mTopLevelContent = nullptr;
    QSharedPointer<MessagePart> mParsedPart;
    bool mHasPendingAsyncJobs = false;
    bool mAllowAsync = false;
    // Hostile mail can nest parts without end; the walk gives up below this depth instead of
    // running out of stack.
    int mDepth = 0;
    // Each inline OpenPGP block costs a GnuPG run: a message of thousands of blocks would take
    // minutes. The blocks of one parse past this many are shown as text, with a notice.
    static constexpr int maxInlineCryptoBlocks = 100;
    int mInlineCryptoBlocks = 0;
    // Likewise each signed MIME part (multipart/signed, opaque S/MIME).
    static constexpr int maxSignedParts = 100;
    int mSignedParts = 0;

    // The nodes being formatted, outermost first, with their indexes in the MIME tree. The walk
    // knows each node's position among its siblings, so a child's index is its parent's and
    // one more step; asking the node would look it up among its siblings at every level.
    struct WalkStep
    {
        const ZuvoMime::Content *node;
        QString index;
    };
    QList<WalkStep> mWalk;
    // The index of the node whose children the walk is about to format: "" for a top-level
    // node, nothing when the node is not held by its parent (nor are its children then).
    std::optional<QString> walkIndexOf(const ZuvoMime::Content *node) const;
};
}
