/*
 * Stamps one identity onto a message's head and clears what that identity leaves empty, so that a
 * head taken over from another message keeps none of the old sender's values. initFromSource
 * builds on initHeader, which builds on fillIdentityHeaders, and the source's transport is written
 * last so that it wins over the identity's. No state is kept between calls: the functions change
 * the message they are given and need a non-null message and identity manager. extractAddrSpecs
 * only reads, and supplies the sender with its envelope addresses.
 */
#include "messagehelper.h"

#include "medulo/core/stringutil.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QDateTime>

using namespace Scrivel;

namespace
{
// The header is allocated here and handed to the message, so callers have nothing to delete.
void setGenericHeader(ZuvoMime::Message *msg, const char *name, const QString &value)
{
    auto header = new ZuvoMime::Headers::Generic(name);
    header->fromUnicodeString(value);
    msg->setHeader(header);
}

// The sender asks whether these headers exist before it reads them, so an empty value has to
// remove the header: an empty one left behind would be taken as a choice and then fail to parse as
// a number.
void setOrRemove(ZuvoMime::Message *msg, const char *name, const QString &value)
{
    if (value.isEmpty()) {
        msg->removeHeader(name);
    } else {
        setGenericHeader(msg, name, value);
    }
}
}

void MessageHelper::fillIdentityHeaders(const std::shared_ptr<ZuvoMime::Message> &message,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, uint id)
{
    const ZuvoIdentityManagementCore::Identity &ident = identMan->identityForUoidOrDefault(id);
    ZuvoMime::Message *msg = message.get();

    if (!ident.fullEmailAddr().isEmpty()) {
        // Replaced, not added to: a forward starts from the original's head, and its author
        // must not stay a sender (nor its Reply-To, Cc and Bcc recipients of the new message).
        msg->from()->clear();
        msg->from()->addAddress(ident.primaryEmailAddress().toUtf8(), ident.fullName());
    } else {
        msg->removeHeader("From");
    }
    if (!ident.replyToAddr().isEmpty()) {
        msg->replyTo()->clear();
        msg->replyTo()->addAddress(ident.replyToAddr().toUtf8());
    } else {
        msg->removeHeader("Reply-To");
    }
    if (!ident.bcc().isEmpty()) {
        msg->bcc()->clear();
        // The identity keeps its Bcc as one string that can name several mailboxes, so it is
        // parsed and added one by one.
        for (const auto &mbox : ZuvoMime::Types::Mailbox::listFromUnicodeString(ident.bcc())) {
            msg->bcc()->addAddress(mbox);
        }
    } else {
        msg->removeHeader("Bcc");
    }
    if (!ident.cc().isEmpty()) {
        msg->cc()->clear();
        for (const auto &mbox : ZuvoMime::Types::Mailbox::listFromUnicodeString(ident.cc())) {
            msg->cc()->addAddress(mbox);
        }
    } else {
        msg->removeHeader("Cc");
    }
    if (!ident.organization().isEmpty()) {
        auto organization = new ZuvoMime::Headers::Organization;
        organization->fromUnicodeString(ident.organization());
        msg->setHeader(organization);
    } else {
        msg->removeHeader("Organization");
    }
    // The default identity is expressed by the absence of this header. A number left over from a
    // reused head would tie the message to the wrong identity.
    if (ident.isDefault()) {
        msg->removeHeader("X-Pelorin-Identity");
    } else {
        setGenericHeader(msg, "X-Pelorin-Identity", QString::number(ident.uoid()));
    }
    setOrRemove(msg, "X-Pelorin-Transport", ident.transport());
    setOrRemove(msg, "X-Pelorin-Fcc", ident.fcc());
    // The sender tests only whether this header is present, so even the text "false" would discard
    // the sent copy. It must be removed when copies are wanted.
    setOrRemove(
        msg, "X-Pelorin-FccDisabled", ident.disabledFcc() ? QStringLiteral("true") : QString());
}

void MessageHelper::initHeader(const std::shared_ptr<ZuvoMime::Message> &message,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, uint id)
{
    fillIdentityHeaders(message, identMan, id);
    // The identity step does not touch these two, so a reused head would otherwise keep the old
    // recipients and subject.
    message->removeHeader("To");
    message->removeHeader("Subject");
    message->date()->setDateTime(QDateTime::currentDateTime());
    message->contentType()->setMimeType("text/plain");
}

void MessageHelper::initFromSource(const std::shared_ptr<ZuvoMime::Message> &message,
    const std::shared_ptr<ZuvoMime::Message> &origMsg,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, uint id)
{
    initHeader(message, identMan, id);
    if (auto transport = origMsg->headerByType("X-Pelorin-Transport")) {
        setGenericHeader(message.get(), "X-Pelorin-Transport", transport->asUnicodeString());
    }
}

void MessageHelper::setAutomaticMimeFields(
    const std::shared_ptr<ZuvoMime::Message> &message, bool isMultipart)
{
    message->mimeVersion()->from7BitString("1.0");
    // One part with isMultipart false leaves the content type as it was; two parts, or isMultipart
    // true with none yet, make it multipart/mixed.
    if (isMultipart || message->contents().size() > 1) {
        auto ct = message->contentType();
        ct->setMimeType("multipart/mixed");
        ct->setBoundary(ZuvoMime::multiPartBoundary());
    }
}

QList<ZuvoMime::Types::AddrSpec> MessageHelper::extractAddrSpecs(
    const std::shared_ptr<const ZuvoMime::Message> &message, const QByteArray &header)
{
    QList<ZuvoMime::Types::AddrSpec> result;
    const ZuvoMime::Headers::Base *h = message->headerByType(header.constData());
    if (!h) {
        return result;
    }
    const auto addresses = Medulo::StringUtil::splitAddressField(h->as7BitString(false));
    for (const auto &address : addresses) {
        // One address can be a group, hence the inner loop: a group of two mailboxes followed by a
        // single mailbox gives three entries. Duplicates are kept.
        for (const auto &mbox : address.mailboxes()) {
            result.append(mbox.addrSpec());
        }
    }
    return result;
}
