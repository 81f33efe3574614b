// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "alternativemessagepart.h"

#include <QMap>
#include <QSharedPointer>

namespace Arborel
{
class AlternativeMessagePartPrivate
{
public:
    Util::HtmlMode mPreferredMode = Util::Normal;
    QMap<Util::HtmlMode, ZuvoMime::Content *> mChildNodes;
    QMap<Util::HtmlMode, QSharedPointer<MimeMessagePart>> mChildParts;
};
}
