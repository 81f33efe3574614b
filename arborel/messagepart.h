// The common base of every part of a parsed message's part tree.
#pragma once

#include "arborel/arborel_export.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace ZuvoMime
{
class Content;
namespace Headers
{
class Base;
}
}

namespace Arborel
{
class MessagePartPrivate;
class NodeHelper;
class ObjectTreeParser;
class PartMetaData;

namespace Interface
{
class BodyPartMemento;
class ObjectTreeSource;
}

// Parts are shared: a parent holds its children, the parser holds the root; parts get no Qt
// parent. The renderer's templates read them through the properties below, by name.
class ARBOREL_EXPORT MessagePart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString plaintextContent READ plaintextContent)
    Q_PROPERTY(QString htmlContent READ htmlContent)
    Q_PROPERTY(bool isAttachment READ isAttachment)
    Q_PROPERTY(bool root READ isRoot)
    Q_PROPERTY(bool isHtml READ isHtml)
    Q_PROPERTY(bool isImage READ isImage)
    Q_PROPERTY(bool neverDisplayInline READ neverDisplayInline)
    Q_PROPERTY(QString attachmentIndex READ attachmentIndex)
    Q_PROPERTY(QString link READ attachmentLink)

public:
    using Ptr = QSharedPointer<MessagePart>;

    MessagePart(ObjectTreeParser *otp, const QString &text);
    ~MessagePart() override;

    virtual QString text() const;
    virtual QString plaintextContent() const;
    virtual QString htmlContent() const;
    virtual bool isHtml() const;
    // Called once on the root after a parse; this is how HTML bodies reach the parser's extract.
    virtual void fix() const;
    // Let a part answer for the headers of the (possibly decrypted) message it stands for.
    virtual bool hasHeader(const char *headerType) const;
    virtual ZuvoMime::Headers::Base *header(const char *headerType) const;
    virtual QList<ZuvoMime::Headers::Base *> headers(const char *headerType) const;

    void setText(const QString &text);

    MessagePart *parentPart() const;
    void setParentPart(MessagePart *parentPart);

    ZuvoMime::Content *content() const;
    void setContent(ZuvoMime::Content *node);

    ZuvoMime::Content *attachmentContent() const;
    void setAttachmentContent(ZuvoMime::Content *node);
    bool isAttachment() const;
    // The attachment node's position in its message, as "2.1"; empty without an attachment node.
    QString attachmentIndex() const;
    // "attachment:<persistent index>?place=body".
    QString attachmentLink() const;
    // "x-pelorin:/bodypart/<serial>/<attachment link>/<path>", with "#" and the node helper's
    // link secret when it has one; empty for an empty path.
    QString makeLink(const QString &path) const;

    bool isRoot() const;
    void setIsRoot(bool root);

    bool isImage() const;
    void setIsImage(bool image);

    bool neverDisplayInline() const;
    void setNeverDisplayInline(bool neverDisplayInline);

    Interface::ObjectTreeSource *source() const;
    NodeHelper *nodeHelper() const;
    ObjectTreeParser *objectTreeParser() const;

    PartMetaData *partMetaData() const;

    // The node's memento under "__plugin__", shared with the formatter plug-in that built the part.
    Interface::BodyPartMemento *memento() const;
    // The node helper takes ownership and deletes a memento stored before.
    void setMemento(Interface::BodyPartMemento *memento);

    const QList<Ptr> &subParts() const;
    bool hasSubParts() const;
    void clearSubParts();
    void appendSubPart(const Ptr &messagePart);

    // Parses the node (and, without onlyThisNode, its following siblings) into this part's
    // children.
    void parseInternal(ZuvoMime::Content *node, bool onlyThisNode);
    // The children's texts, concatenated.
    QString renderInternalText() const;

private:
    // The parser hands over what its walk knows about the node, which the part would otherwise
    // find again by walking the tree.
    friend class ObjectTreeParser;
    std::unique_ptr<MessagePartPrivate> const d;
};
}
