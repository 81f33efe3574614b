// Header look-ups on one message that prefer the headers of its decrypted part to the outer ones,
// so the autocrypt processing sees what the sender put inside the encryption.
#pragma once

#include "medulo/medulo_export.h"

#include <QDateTime>
#include <QList>
#include <QSharedPointer>

namespace ZuvoMime
{
class Content;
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
class NodeHelper;
}

namespace Medulo
{
// Holds both pointers without owning them; the node helper must have parsed the message.
class MEDULO_EXPORT HeaderMixupNodeHelper
{
public:
    HeaderMixupNodeHelper(Arborel::NodeHelper *nodeHelper, const ZuvoMime::Content *node);

    QDateTime dateHeader() const;
    bool hasMailHeader(const char *header) const;
    ZuvoMime::Headers::Base *mailHeaderAsBase(const char *header) const;
    QSharedPointer<ZuvoMime::Headers::Generics::AddressList> mailHeaderAsAddressList(
        const char *header) const;
    QList<QSharedPointer<Arborel::MessagePart>> messagePartsOfMailHeader(const char *header) const;
    QList<ZuvoMime::Headers::Base *> headers(const char *header) const;

private:
    const ZuvoMime::Content *mNode = nullptr;
    Arborel::NodeHelper *mNodeHelper = nullptr;
};
}
