// The sender side of every message the factory makes: From, Reply-To, Cc, Bcc, Organization and
// the private headers that name the identity, transport and sent-mail folder, all from one
// identity; and the address specs of an address header.
#pragma once

#include "scrivel/scrivel_export.h"

#include "zuvomime/types.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

namespace ZuvoMime
{
class Message;
}

namespace Scrivel::MessageHelper
{
// Identity headers (an unknown id means the default identity), no To and no Subject, Date now
// and Content-Type text/plain.
SCRIVEL_EXPORT void initHeader(const std::shared_ptr<ZuvoMime::Message> &message,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, uint id = 0);

// The local part and domain of every mailbox of the header, groups opened, in order; empty when
// the message has no such header.
SCRIVEL_EXPORT QList<ZuvoMime::Types::AddrSpec> extractAddrSpecs(
    const std::shared_ptr<const ZuvoMime::Message> &message, const QByteArray &header);

// From, Reply-To, Bcc, Cc, Organization and the private identity, transport, sent-mail and
// sent-copy headers of the identity; what the identity leaves empty is removed.
SCRIVEL_EXPORT void fillIdentityHeaders(const std::shared_ptr<ZuvoMime::Message> &message,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, uint id);

// initHeader(), then the transport the original named, when it named one.
SCRIVEL_EXPORT void initFromSource(const std::shared_ptr<ZuvoMime::Message> &message,
    const std::shared_ptr<ZuvoMime::Message> &origMsg,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, uint id = 0);

// MIME-Version 1.0; multipart/mixed with a fresh boundary when asked for or when the message
// already has two or more parts.
SCRIVEL_EXPORT void setAutomaticMimeFields(
    const std::shared_ptr<ZuvoMime::Message> &message, bool isMultipart);
}
