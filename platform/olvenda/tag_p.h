// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/attributefactory_p.h"
#include "olvenda/tag.h"

namespace Olvenda
{
class TagPrivate : public QSharedData
{
public:
    static TagPrivate *get(Tag &t) { return t.d.data(); }
    static const TagPrivate *get(const Tag &t) { return t.d.constData(); }

    Tag::Id id = -1;
    QString name;
    QByteArray gid;
    QByteArray remoteId;
    AttributeStorage attributes;
};
}
