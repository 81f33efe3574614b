/*
 * Gives a sequence of parts the joined text of its children, and leaves its own plain-text and
 * HTML contents empty.
 */
#include "messagepartlist.h"

using namespace Arborel;

MessagePartList::MessagePartList(ObjectTreeParser *otp)
    : MessagePart(otp, QString())
{ }

MessagePartList::~MessagePartList() = default;

QString MessagePartList::text() const
{
    return renderInternalText();
}

QString MessagePartList::plaintextContent() const
{
    return QString();
}

QString MessagePartList::htmlContent() const
{
    return QString();
}
