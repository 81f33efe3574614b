// Turns a parsed MIME message into a tree of message parts, with formatters chosen by MIME type.
#pragma once

#include "arborel/arborel_export.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Arborel
{
class MessagePart;
class NodeHelper;
class ObjectTreeParserPrivate;
class ProcessResult;

namespace Interface
{
class ObjectTreeSource;
}

// Built for one parse. Parts hold a plain pointer to their parser, so whoever keeps parsedPart()
// must keep the parser alive while it uses the parts.
class ARBOREL_EXPORT ObjectTreeParser
{
public:
    // Without a node helper the parser makes and owns one.
    explicit ObjectTreeParser(
        Interface::ObjectTreeSource *source, NodeHelper *nodeHelper = nullptr);
    // A parser for a sub-tree sharing the given parser's source, node helper, top-level content and
    // allow-async flag.
    explicit ObjectTreeParser(const ObjectTreeParser *topLevelParser);
    // Never owns the node helper.
    ObjectTreeParser(const ObjectTreeParser &other);
    virtual ~ObjectTreeParser();

    // With onlyThisNode only the node is parsed, else the node and its following siblings.
    void parseObjectTree(ZuvoMime::Content *node, bool onlyThisNode = false);

    QSharedPointer<MessagePart> parsedPart() const;
    // Text of the first text part. Neither extract is cleared by a new parse.
    QString plainTextContent() const;
    // The HTML bodies of the tree, concatenated.
    QString htmlContent() const;

    NodeHelper *nodeHelper() const;
    Interface::ObjectTreeSource *source() const;
    ZuvoMime::Content *topLevelContent() const;

    // Must be set before parseObjectTree.
    void setAllowAsync(bool allow);
    bool allowAsync() const;
    bool hasPendingAsyncJobs() const;

    // Used by the message parts and formatters while the tree is built.
    QSharedPointer<MessagePart> buildPartTree(ZuvoMime::Content *node, bool onlyThisNode);
    QSharedPointer<MessagePart> formatNode(
        ZuvoMime::Content *node, ProcessResult *processResult, const QString &mimeType);
    QByteArray codecNameForNode(const ZuvoMime::Content *node) const;
    static QSharedPointer<MessagePart> topLevelTextPart(const QSharedPointer<MessagePart> &root);
    void setHasPendingAsyncJobs(bool pending);
    void appendHtmlContent(const QString &html);
    // Each signed MIME part costs a GnuPG run, and a message may hold thousands: one parse
    // verifies the first 100. A formatter asks before it verifies; the parts past the bound are
    // shown as sent, not verified, the first of them after a notice (signedPartsNotice()).
    enum class SignedPartTurn
    {
        Verify,
        FirstUnverified,
        Unverified,
    };
    SignedPartTurn takeSignedPartTurn();
    static QString signedPartsNotice();

private:
    friend class TextMessagePart;
    // Once the walk is over every node has its final type: tells each text part of the tree
    // whether it is its message's text content, asking each message once.
    static void settleFirstTextParts(const QSharedPointer<MessagePart> &root);

    std::unique_ptr<ObjectTreeParserPrivate> const d;
    ObjectTreeParser &operator=(const ObjectTreeParser &) = delete;
};
}
