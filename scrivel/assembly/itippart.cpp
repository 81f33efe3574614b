/*
 * Stores the four values of a calendar invitation behind a private object and passes each write
 * through assign(), which compares, stores and then emits the matching signal. Writing a value
 * already held therefore stays silent, and a slot that reads the getter sees the new value.
 */
#include "itippart.h"

#include "partsetter_p.h"

using namespace Scrivel;
using Scrivel::PartSetter::assign;

class Scrivel::ItipPartPrivate
{
public:
    QString invitation;
    QString invitationBody;
    // Set from construction on, so setMethod("request") on a fresh part emits nothing.
    QString method = QStringLiteral("request");
    bool outlookConformInvitation = false;
};

ItipPart::ItipPart(QObject *parent)
    : MessagePart(parent)
    , d(std::make_unique<ItipPartPrivate>())
{ }

ItipPart::~ItipPart() = default;

QString ItipPart::invitation() const
{
    return d->invitation;
}

void ItipPart::setInvitation(const QString &invitation)
{
    assign(this, d->invitation, invitation, &ItipPart::invitationChanged);
}

QString ItipPart::invitationBody() const
{
    return d->invitationBody;
}

void ItipPart::setInvitationBody(const QString &body)
{
    assign(this, d->invitationBody, body, &ItipPart::invitationBodyChanged);
}

bool ItipPart::outlookConformInvitation() const
{
    return d->outlookConformInvitation;
}

void ItipPart::setOutlookConformInvitation(bool outlookConform)
{
    assign(this, d->outlookConformInvitation, outlookConform,
        &ItipPart::outlookConformInvitationChanged);
}

QString ItipPart::method() const
{
    return d->method;
}

void ItipPart::setMethod(const QString &method)
{
    assign(this, d->method, method, &ItipPart::methodChanged);
}
