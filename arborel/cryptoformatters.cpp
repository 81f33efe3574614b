// Formatters for signed and encrypted data: PGP/MIME, S/MIME and OpenPGP leaves.
#include "bodypartformatters_p.h"

#include "arborel_debug.h"
#include "attachmentmessagepart.h"
#include "bodypart.h"
#include "certmessagepart.h"
#include "decodedbody_p.h"
#include "decodetext_p.h"
#include "encryptedmessagepart.h"
#include "messagepartlist.h"
#include "mimemessagepart.h"
#include "nodehelper.h"
#include "objecttreeparser.h"
#include "objecttreesource.h"
#include "partmetadata.h"
#include "processresult.h"
#include "signedmessagepart.h"
#include "textcontent_p.h"

#include "qgpgme/protocol.h"
#include "qgpgme/qbytearraydataprovider.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

#include <gpgme++/data.h>

using namespace Arborel;

namespace
{
// Searches the direct children in order and returns the first whose MIME type equals type; deeper
// levels are not searched, and a child that yields no content type is skipped. An empty type gives
// the node itself, and null means that no child matched.
ZuvoMime::Content *childOfType(ZuvoMime::Content *node, const QByteArray &type)
{
    if (type.isEmpty()) {
        return node;
    }
    const auto children = node->contents();
    for (ZuvoMime::Content *child : children) {
        const auto ct = child->contentType(false);
        if (ct && ct->mimeType() == type) {
            return child;
        }
    }
    return nullptr;
}

// A missing source counts as a no, so a parse without one leaves encrypted parts undecrypted.
bool decryptFlag(Interface::BodyPart &part)
{
    return part.source() && part.source()->decryptMessage();
}

// Marks the part as encrypted before any decryption has run, because callers return it as it is
// when the source does not ask for decryption.
EncryptedMessagePart::Ptr encryptedPart(Interface::BodyPart &part, const QString &text,
    const QGpgME::Protocol *backend, const QString &from, ZuvoMime::Content *node)
{
    auto mp = EncryptedMessagePart::Ptr::create(part.objectTreeParser(), text, backend, from, node);
    mp->setIsEncrypted(true);
    mp->setDecryptMessage(decryptFlag(part));
    return mp;
}

// A signed part past the bound of one parse: shown as sent, the first of them after a notice.
QSharedPointer<MessagePart> unverifiedPart(ObjectTreeParser::SignedPartTurn turn,
    ObjectTreeParser *otp, const QSharedPointer<MessagePart> &shown)
{
    if (turn != ObjectTreeParser::SignedPartTurn::FirstUnverified) {
        return shown;
    }
    auto list = QSharedPointer<MessagePartList>::create(otp);
    list->appendSubPart(
        QSharedPointer<MessagePart>::create(otp, ObjectTreeParser::signedPartsNotice()));
    // With nothing to show, the notice stands alone in the list.
    if (shown) {
        list->appendSubPart(shown);
    }
    return list;
}

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

// The encrypted part for the data child of a PGP/MIME or S/MIME multipart, decrypted when the
// source asks for it; a decryption done before is shown by its decrypted tree instead.
QSharedPointer<MessagePart> decryptedDataPart(Interface::BodyPart &part, ZuvoMime::Content *data,
    const QGpgME::Protocol *backend, bool decryptedNodeOnly)
{
    NodeHelper *helper = part.nodeHelper();
    // Set ahead of the early returns, so the state holds even when nothing gets decrypted. It goes
    // on the formatter's own node, which is the multipart for one caller and the control part for
    // the other, while the processed flag and the decrypted tree belong to the data child.
    helper->setEncryptionState(part.content(), PelorinMsgFullyEncrypted);
    auto mp = encryptedPart(
        part, data->decodedText(), backend, helper->fromAsString(data), part.content());
    if (!decryptFlag(part)) {
        helper->setNodeProcessed(data, false);
        return mp;
    }
    // A decrypted tree that is already there saves a second decryption. The new part is then not
    // returned; it is registered for the parent's override headers and nothing else.
    if (ZuvoMime::Content *decrypted = helper->decryptedNodeForContent(data)) {
        helper->registerOverrideHeader(data->parent(), mp);
        return QSharedPointer<MimeMessagePart>::create(
            part.objectTreeParser(), decrypted, decryptedNodeOnly);
    }
    mp->startDecryption(data);
    qCDebug(ARBOREL_LOG) << "decrypted, signed?:" << boolText(mp->partMetaData()->isSigned);
    // While the job still runs, neither the override headers nor the processed flag is set; that
    // is left to a parse that finds the decryption finished.
    if (!mp->partMetaData()->inProgress) {
        helper->registerOverrideHeader(data->parent(), mp);
        helper->setNodeProcessed(data, false);
    }
    return mp;
}
}

// Takes the first child as the signed data and the second as its signature. The protocol parameter
// picks the backend, with the signature's own type as fallback. A wrong number of children or a
// protocol without a backend leads to a plain MIME part starting at the first child, with no
// verification; null comes back only when there are no children at all.
QSharedPointer<MessagePart> MultiPartSignedBodyPartFormatter::process(
    Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    const auto children = node->contents();
    if (children.size() != 2) {
        qCDebug(ARBOREL_LOG) << "multipart/signed must have exactly two child parts!"
                             << "\n"
                             << "processing as multipart/mixed";
        if (children.isEmpty()) {
            return {};
        }
        return QSharedPointer<MimeMessagePart>::create(
            part.objectTreeParser(), children.first(), false);
    }
    ZuvoMime::Content *signedData = children.at(0);
    ZuvoMime::Content *signature = children.at(1);

    QString protocolName;
    if (const auto ct = node->contentType(false)) {
        // Lower-cased, like the fallback below, because the comparisons that follow are exact:
        // "application/PGP-Signature" would otherwise match no backend.
        protocolName = ct->parameter(QStringLiteral("protocol")).toLower();
    }
    if (protocolName.isEmpty()) {
        const auto sigCt = signature->contentType(false);
        const QByteArray sigType = sigCt ? sigCt->mimeType().toLower() : QByteArray();
        qCWarning(ARBOREL_LOG) << "Message doesn't set the protocol for the multipart/signed "
                                  "content-type, using content-type of the signature:"
                               << sigType;
        protocolName = QString::fromLatin1(sigType);
    }

    // A protocol parameter, once present, decides alone: "application/pgp-signature" selects
    // OpenPGP even if the second child is typed differently. The pointer stays null for an unknown
    // protocol.
    const QGpgME::Protocol *backend = nullptr;
    if (protocolName == QLatin1String("application/pkcs7-signature")
        || protocolName == QLatin1String("application/x-pkcs7-signature")) {
        backend = QGpgME::smime();
    } else if (protocolName == QLatin1String("application/pgp-signature")
        || protocolName == QLatin1String("application/x-pgp-signature")) {
        backend = QGpgME::openpgp();
    }
    if (!backend) {
        return QSharedPointer<MimeMessagePart>::create(part.objectTreeParser(), signedData, false);
    }
    // The turn is taken after the structure and the backend have been checked, so a part that
    // could not be verified anyway does not use up one of the turns of this parse.
    if (const auto turn = part.objectTreeParser()->takeSignedPartTurn();
        turn != ObjectTreeParser::SignedPartTurn::Verify) {
        return unverifiedPart(turn, part.objectTreeParser(),
            QSharedPointer<MimeMessagePart>::create(part.objectTreeParser(), signedData, false));
    }

    NodeHelper *helper = part.nodeHelper();
    helper->setNodeProcessed(signature, true);
    helper->setSignatureState(node, PelorinMsgFullySigned);

    // MIME signatures are made over the CRLF form of the signed part, headers included, so the
    // same form has to be rebuilt here; with bare LF line ends the bytes would differ and a good
    // signature would fail. The displayed text is decoded from these very bytes.
    const QByteArray cleartext = signedData->encodedContent(ZuvoMime::NewlineType::CRLF);
    ObjectTreeParser *otp = part.objectTreeParser();
    const QString text = decodeText(otp->codecNameForNode(signedData), cleartext);

    auto mp = SignedMessagePart::Ptr::create(
        otp, text, backend, helper->fromAsString(node), signedData);
    mp->startVerificationDetached(cleartext, signedData, signature->decodedBody());
    helper->registerOverrideHeader(node, mp);
    return mp;
}

// The types of the children choose the backend, not the multipart's protocol parameter: an
// octet-stream child means OpenPGP and is looked for first, a pkcs7-mime child means S/MIME.
// Searching by type also steps over the PGP/MIME control part, which precedes the data. With
// neither child present the content is shown undecrypted.
QSharedPointer<MessagePart> MultiPartEncryptedBodyPartFormatter::process(
    Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    const auto children = node->contents();
    if (children.isEmpty()) {
        return {};
    }
    const QGpgME::Protocol *backend = QGpgME::openpgp();
    ZuvoMime::Content *data = childOfType(node, "application/octet-stream");
    if (!data) {
        backend = QGpgME::smime();
        data = childOfType(node, "application/pkcs7-mime");
    }
    if (!data) {
        return QSharedPointer<MimeMessagePart>::create(
            part.objectTreeParser(), children.first(), false);
    }

    return decryptedDataPart(part, data, backend, true);
}

// Starts at the control part of a PGP/MIME pair and reaches its octet-stream sibling through the
// parent, so it also works when the control part is what gets processed. Null is returned if there
// is no parent or no such sibling.
QSharedPointer<MessagePart> ApplicationPGPEncryptedBodyPartFormatter::process(
    Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    const QByteArray body = decodedBody(node);
    const QByteArray version = body.trimmed();
    // A different version is logged and no more; decryption goes ahead regardless. The body was
    // trimmed first, so "Version: 1" followed by a line end still matches.
    if (version != "Version: 1") {
        qCWarning(ARBOREL_LOG) << "Unknown PGP Version String:" << version;
    }
    // An armoured OpenPGP message is data, not a control part: such an attachment is typed
    // application/pgp-encrypted by content sniffing, and taking it for a control part would show
    // its octet-stream sibling in its place and lose the sibling from the tree.
    if (body.contains("-----BEGIN PGP ")) {
        return {};
    }
    ZuvoMime::Content *parent = node->parent();
    if (!parent) {
        return {};
    }
    ZuvoMime::Content *data = childOfType(parent, "application/octet-stream");
    if (!data) {
        return {};
    }

    const QSharedPointer<MessagePart> result
        = decryptedDataPart(part, data, QGpgME::openpgp(), false);
    // Both flags come from a finished decryption only: not from one still running or not asked
    // for, nor from the tree of an earlier one.
    if (const PartMetaData *md = result->partMetaData(); md->isSigned && md->isDecryptable) {
        part.nodeHelper()->setSignatureState(node, PelorinMsgFullySigned);
    }
    return result;
}

EncryptedBodyPartFormatter::EncryptedBodyPartFormatter(Mode mode)
    : mMode(mode)
{ }

// Handles a leaf whose own body is the OpenPGP data. It declines with null when the node has
// children, when the body is empty, or when the type check or the decryption finds no encrypted
// data. After a finished decryption the plain text is rebuilt as a MIME node, attached to the
// encrypted node as extra content, and parsed into the part that is returned.
QSharedPointer<MessagePart> EncryptedBodyPartFormatter::process(Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    if (!node->contents().isEmpty()) {
        return {};
    }
    const QByteArray data = decodedBody(node);
    if (data.isEmpty()) {
        return {};
    }
    if (mMode == Detect) {
        // Binary OpenPGP data starts with a byte whose top bit is set and is declined in this
        // mode; armoured text starts with '-' (0x2D) and goes on to GpgME's own type check. The
        // cast matters where char is signed: 0x85 would be negative there and slip under the
        // bound.
        if (static_cast<unsigned char>(data.at(0)) >= 0x80) {
            return {};
        }
        QGpgME::QByteArrayDataProvider provider(data);
        GpgME::Data gpgData(&provider);
        if (gpgData.type() == GpgME::Data::Unknown) {
            return {};
        }
    }

    NodeHelper *helper = part.nodeHelper();
    helper->setEncryptionState(node, PelorinMsgFullyEncrypted);
    auto mp = encryptedPart(
        part, node->decodedText(), QGpgME::openpgp(), helper->fromAsString(node), nullptr);
    // Decrypted from its bytes, the data has no node of its own to key the memento by; the
    // node's link keeps two such attachments of one message apart.
    mp->setMementoName(mp->mementoName() + '-' + helper->asHREF(node).toLocal8Bit());
    if (!decryptFlag(part)) {
        helper->setNodeProcessed(node, false);
        return mp;
    }
    // A decrypted tree already kept for the node ends the work here, so neither the decryption nor
    // the rebuilding below runs again.
    if (ZuvoMime::Content *decrypted = helper->decryptedNodeForContent(node)) {
        return QSharedPointer<MimeMessagePart>::create(part.objectTreeParser(), decrypted, true);
    }
    // The decryption gets bare bytes and no node to read a charset from, so one is passed along:
    // the source's override if it has one, otherwise utf-8.
    QByteArray charset("utf-8");
    if (part.source() && !part.source()->overrideCodecName().isEmpty()) {
        charset = part.source()->overrideCodecName();
    }
    mp->startDecryption(data, charset);
    const PartMetaData *md = mp->partMetaData();
    qCDebug(ARBOREL_LOG) << "decrypted, signed?:" << boolText(md->isSigned);
    // Has to come before the isEncrypted check and the rebuilding: the flags and the text of a
    // running job are not final, and a node built from them would hold incomplete content.
    if (md->inProgress) {
        return mp;
    }
    if (!md->isEncrypted) {
        // Not encrypted after all: the next formatter of the list takes the node.
        return {};
    }

    auto replacement = std::make_unique<ZuvoMime::Content>();
    replacement->setBody(ZuvoMime::CRLFtoLF(mp->text().toUtf8()));
    replacement->parse();
    // Must agree with the toUtf8() above, whatever charset the decryption was given. Under a
    // single-byte label an "é", two bytes in UTF-8, would show as two characters.
    replacement->contentType()->setCharset("utf-8");
    NodeHelper::magicSetType(replacement.get(), true);
    const auto disposition = node->contentDisposition(false);
    // The disposition and file name carry over when the node is not the one textContentOf() picks
    // and the decrypted content brings no disposition itself. An attachment named notes.txt thus
    // keeps its name after decryption, while the message's main text is not turned into an
    // attachment.
    if (textContentOf(node) != node && disposition && !replacement->contentDisposition(false)) {
        replacement->contentDisposition()->setDisposition(disposition->disposition());
        if (!disposition->filename().isEmpty()) {
            replacement->contentDisposition()->setFilename(disposition->filename());
        }
    }
    if (!replacement->head().isEmpty()) {
        replacement->contentDescription()->from7BitString("decrypted data");
    }
    // Comes after the last header change, so that the assembled form includes the charset,
    // disposition and description set above.
    replacement->assemble();

    // Extra content from an earlier pass goes first, so the node ends up with this replacement
    // alone. The sub-parts the decryption gave the part are cleared as well; otherwise the text
    // would appear twice, once from them and once from parseInternal().
    helper->cleanExtraContent(node);
    mp->clearSubParts();
    // Taken before the move, which leaves the unique pointer null. From then on the helper owns
    // the node, and parseInternal() works on it through this pointer.
    ZuvoMime::Content *raw = replacement.get();
    helper->attachExtraContent(node, std::move(replacement));
    mp->parseInternal(raw, false);
    helper->setNodeProcessed(node, false);
    return mp;
}

// Sorts S/MIME data by its smime-type parameter into certificates, signed data and encrypted data.
// If the parameter is missing or unknown it finds out by trial: decrypt first, and if that shows
// no encryption, verify the same node as opaque signed data. Null is returned for a node without a
// head, without an S/MIME backend, or with a type or file name that does not fit.
QSharedPointer<MessagePart> ApplicationPkcs7MimeBodyPartFormatter::process(
    Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    const QGpgME::Protocol *backend = QGpgME::smime();
    if (node->head().isEmpty() || !backend) {
        return {};
    }
    ZuvoMime::Headers::ContentType *ct = node->contentType();
    const QByteArray mimeType = ct->mimeType();
    // The generic type is accepted on the strength of the file name alone: smime.p7m passes,
    // report.pdf is declined.
    if (mimeType == "application/octet-stream") {
        const QString name = ct->name();
        if (!name.endsWith(QLatin1String("p7m")) && !name.endsWith(QLatin1String("p7s"))
            && !name.endsWith(QLatin1String("p7c"))) {
            return {};
        }
    } else if (mimeType != "application/pkcs7-mime" && mimeType != "application/x-pkcs7-mime") {
        return {};
    }

    const QString smimeType = ct->parameter(QStringLiteral("smime-type")).toLower();
    NodeHelper *helper = part.nodeHelper();
    ObjectTreeParser *otp = part.objectTreeParser();
    // Certificates are settled before the trial below and use up no turn for signed parts. They
    // are imported only if a source exists and asks for it.
    if (smimeType == QLatin1String("certs-only")) {
        if (ProcessResult *result = part.processResult()) {
            result->setNeverDisplayInline(true);
        }
        return QSharedPointer<CertMessagePart>::create(
            otp, node, backend, part.source() && part.source()->autoImportKeys());
    }

    // Non-null marks a node that may hold opaque signed data: set for signed-data and for a
    // missing or unknown smime-type, left null for enveloped-data.
    ZuvoMime::Content *signTestNode = nullptr;
    bool isSignedData = false;
    bool expectEncrypted = false;
    QSharedPointer<MessagePart> result;
    if (smimeType == QLatin1String("signed-data")) {
        qCDebug(ARBOREL_LOG) << "pkcs7 mime     ==      S/MIME TYPE: opaque signed data";
        signTestNode = node;
        isSignedData = true;
    } else {
        if (smimeType == QLatin1String("enveloped-data")) {
            qCDebug(ARBOREL_LOG)
                << "pkcs7 mime     ==      S/MIME TYPE: enveloped (encrypted) data";
            expectEncrypted = true;
        } else {
            qCDebug(ARBOREL_LOG) << "pkcs7 mime  -  type unknown  -  enveloped (encrypted) data ?";
            signTestNode = node;
        }

        auto mp
            = encryptedPart(part, node->decodedText(), backend, helper->fromAsString(node), node);
        result = mp;
        // Without a decryption attempt, data of unknown type cannot be told from encrypted data;
        // it is counted as encrypted and returned, and the signature check is not reached.
        if (!decryptFlag(part)) {
            helper->setEncryptionState(node, PelorinMsgFullyEncrypted);
            return mp;
        }
        mp->startDecryption();
        const PartMetaData *md = mp->partMetaData();
        if (md->isDecryptable) {
            qCDebug(ARBOREL_LOG)
                << "pkcs7 mime  -  encryption found  -  enveloped (encrypted) data !";
            helper->setEncryptionState(node, PelorinMsgFullyEncrypted);
            return mp;
        }
        // Decides whether a failed decryption still means encrypted data: yes after a passphrase
        // error, for a declared enveloped-data, or if the parameter is missing and the metadata
        // reports encryption. With no smime-type and isEncrypted false, none of these holds and
        // the node moves on to the signature check.
        if (mp->passphraseError() || expectEncrypted || (smimeType.isEmpty() && md->isEncrypted)) {
            qCDebug(ARBOREL_LOG) << "pkcs7 mime  -  ERROR: COULD NOT DECRYPT enveloped data !";
            helper->setEncryptionState(node, PelorinMsgFullyEncrypted);
            return mp;
        }
        qCDebug(ARBOREL_LOG) << "pkcs7 mime  -  NO encryption found";
        qCDebug(ARBOREL_LOG) << "pkcs7 mime  -  type unknown  -  opaque signed data ?";
    }

    if (!signTestNode) {
        return result;
    }
    // Asked for only once the node was declared signed or the trial found no encryption, so
    // encrypted nodes do not count against the bound on signed parts.
    if (const auto turn = otp->takeSignedPartTurn();
        turn != ObjectTreeParser::SignedPartTurn::Verify) {
        // Opaque signed data is readable only through GnuPG: unverified, it is an attachment.
        return unverifiedPart(
            turn, otp, QSharedPointer<AttachmentMessagePart>::create(otp, node, decryptFlag(part)));
    }
    const QByteArray data = signTestNode->decodedBody();
    const QString text = decodeText(otp->codecNameForNode(signTestNode), data);
    auto mp = SignedMessagePart::Ptr::create(
        otp, text, backend, helper->fromAsString(signTestNode), signTestNode);
    // Opaque data carries its content and signature in one block, hence no separate signed node
    // and an empty signature.
    mp->startVerificationDetached(data, nullptr, QByteArray());
    // Affects the debug output alone; the signed part is returned even if no signature was found,
    // in place of the encrypted part tried before.
    if (mp->isSigned()) {
        if (!isSignedData) {
            qCDebug(ARBOREL_LOG) << "pkcs7 mime  -  signature found  -  opaque signed data !";
        }
    } else {
        qCDebug(ARBOREL_LOG) << "pkcs7 mime  -  NO signature found   :-(";
    }
    return mp;
}
