// Everything the parser and the viewer remember about one message across repeated parses of it.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/enums.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace ZuvoMime
{
class Content;
class Message;
namespace Headers
{
class Base;
namespace Generics
{
class AddressList;
}
}
}

namespace Arborel
{
class MessagePart;
class NodeHelperPrivate;
class PartMetaData;

namespace Interface
{
class BodyPartMemento;
}

// Nodes are identified by pointer; the helper owns no node except the extra contents (decrypted
// and digest sub-trees that stand for a node). State kept for an extra content, or for anything
// inside one, goes with it when it is deleted.
class ARBOREL_EXPORT NodeHelper : public QObject
{
    Q_OBJECT
public:
    NodeHelper();
    ~NodeHelper() override;

    // Ends the state of the old message; part metadata, override headers and temporary files stay.
    void clear();

    void setNodeProcessed(const ZuvoMime::Content *node, bool recursive);
    // Also deletes the node's extra contents, so they are rebuilt by the next parse.
    void setNodeUnprocessed(const ZuvoMime::Content *node, bool recursive);
    bool nodeProcessed(const ZuvoMime::Content *node) const;

    void setEncryptionState(const ZuvoMime::Content *node, PelorinMsgEncryptionState state);
    void setSignatureState(const ZuvoMime::Content *node, PelorinMsgSignatureState state);
    PelorinMsgEncryptionState encryptionState(const ZuvoMime::Content *node) const;
    PelorinMsgSignatureState signatureState(const ZuvoMime::Content *node) const;
    // The state of the node and its following siblings, descending into children and extra
    // contents.
    PelorinMsgEncryptionState overallEncryptionState(ZuvoMime::Content *node) const;
    PelorinMsgSignatureState overallSignatureState(ZuvoMime::Content *node) const;

    PartMetaData partMetaData(const ZuvoMime::Content *node);
    void setPartMetaData(const ZuvoMime::Content *node, const PartMetaData &metaData);

    void setNodeDisplayedEmbedded(const ZuvoMime::Content *node, bool displayedEmbedded);
    bool isNodeDisplayedEmbedded(const ZuvoMime::Content *node) const;
    void setNodeDisplayedHidden(const ZuvoMime::Content *node, bool displayedHidden);
    bool isNodeDisplayedHidden(const ZuvoMime::Content *node) const;

    // An empty name stays stored and counts as no override.
    void setOverrideCodec(const ZuvoMime::Content *node, const QByteArray &codec);
    QByteArray codecName(const ZuvoMime::Content *node) const;
    static QByteArray charset(const ZuvoMime::Content *node);
    static QString encodingForName(const QString &descriptiveName);
    static QString fixEncoding(const QString &encoding);
    static QStringList supportedEncodings();

    // Looked up by the node's persistent index, so a memento is found again for the node at the
    // same position after the message was parsed anew. Names are case-insensitive.
    Interface::BodyPartMemento *bodyPartMemento(
        const ZuvoMime::Content *node, const QByteArray &name) const;
    // Takes ownership; deletes a memento stored before under the name. Null removes the entry.
    void setBodyPartMemento(
        const ZuvoMime::Content *node, const QByteArray &name, Interface::BodyPartMemento *memento);

    void attachExtraContent(
        const ZuvoMime::Content *node, std::unique_ptr<ZuvoMime::Content> &&content);
    void cleanExtraContent(const ZuvoMime::Content *node);
    QList<ZuvoMime::Content *> extraContents(const ZuvoMime::Content *node) const;
    // The node's only extra content; null when it has none or several.
    ZuvoMime::Content *decryptedNodeForContent(const ZuvoMime::Content *node) const;
    QList<ZuvoMime::Content *> attachmentsOfExtraContents() const;
    // A new message with the extra contents hung under their nodes; the caller owns it. The tree it
    // was given is not changed.
    ZuvoMime::Message *messageWithExtraContent(ZuvoMime::Content *topLevelNode);
    // The message with encrypted parts replaced by their plain text; null when nothing was
    // decrypted.
    std::shared_ptr<ZuvoMime::Message> unencryptedMessage(
        const std::shared_ptr<ZuvoMime::Message> &originalMessage);

    void registerOverrideHeader(
        const ZuvoMime::Content *node, const QSharedPointer<MessagePart> &part);
    void clearOverrideHeaders();
    bool hasMailHeader(const char *header, const ZuvoMime::Content *node) const;
    QList<QSharedPointer<MessagePart>> messagePartsOfMailHeader(
        const char *header, const ZuvoMime::Content *node) const;
    QList<ZuvoMime::Headers::Base *> headers(const char *header, const ZuvoMime::Content *node);
    ZuvoMime::Headers::Base *mailHeaderAsBase(
        const char *header, const ZuvoMime::Content *node) const;
    QSharedPointer<ZuvoMime::Headers::Generics::AddressList> mailHeaderAsAddressList(
        const char *header, const ZuvoMime::Content *node) const;
    QDateTime dateHeader(const ZuvoMime::Content *node) const;

    // The node's address that stays valid across parses, also inside extra contents ("2.1:e0:1").
    QString persistentIndex(const ZuvoMime::Content *node) const;
    ZuvoMime::Content *contentFromIndex(
        ZuvoMime::Content *node, const QString &persistentIndex) const;

    QString fromAsString(const ZuvoMime::Content *node) const;
    static QString fileName(const ZuvoMime::Content *node);
    static void magicSetType(ZuvoMime::Content *node, bool autoDecode = true);
    static bool isInEncapsulatedMessage(const ZuvoMime::Content *node);
    // A multipart or an attached message that the MIME layer left as bytes: nested past its depth
    // or part limits, or a multipart without its boundary. The parser shows it as an attachment.
    static bool isUnparsedContainer(ZuvoMime::Content *node);

    // Temporary files, one directory per node, named after its persistent index, inside one
    // private directory for the files of the current render.
    QString writeNodeToTempFile(const ZuvoMime::Content *node);
    // Promises the part's file without writing it yet: tempFileUrlFromNode writes it when it is
    // first asked for. A message of thousands of parts pays for the files that are used only.
    void promiseTempFile(const ZuvoMime::Content *node);
    QString writeFileToTempFile(const ZuvoMime::Content *node, const QString &fileName);
    QUrl tempFileUrlFromNode(const ZuvoMime::Content *node);
    QString createTempDir(const QString &param = QString());
    void addTempFile(const QString &file);
    // Hands the current files to delayed removal and starts collecting in a fresh holder.
    void removeTempFiles();
    void forceCleanTempFiles();

    QString asHREF(const ZuvoMime::Content *node, const QString &place) const;
    QString asHREF(const ZuvoMime::Content *node) const;
    ZuvoMime::Content *fromHREF(
        const std::shared_ptr<ZuvoMime::Message> &message, const QUrl &url) const;
    QString extractAttachmentIndex(const QString &path) const;

    // The secret of the page being shown; MessagePart::makeLink appends it to the links it
    // makes, so that the viewer can tell them from the same links written by a message.
    void setLinkSecret(const QString &secret);
    [[nodiscard]] QString linkSecret() const;

Q_SIGNALS:
    // Re-emitted from asynchronous crypto mementos when they finish; the host parses again.
    void update(Arborel::UpdateMode mode);

private:
    friend class NodeHelperPrivate;
    std::unique_ptr<NodeHelperPrivate> const d;
};
}
