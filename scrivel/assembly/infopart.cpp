/*
 * Stores the envelope of a composition and lets observers follow it. Most setters hand the stored
 * field, the new value and the matching signal to PartSetter::assign; the references, the
 * transport and the extra headers are written directly. Nothing is parsed or validated here, so
 * readers get the values as they were set.
 */
#include "infopart.h"

#include "partsetter_p.h"

using namespace Scrivel;
using Scrivel::PartSetter::assign;

class Scrivel::InfoPartPrivate
{
public:
    // Plain pointers that are not deleted with this object; the headers must outlive every use of
    // the list.
    QList<ZuvoMime::Headers::Base *> extraHeaders;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QStringList replyTo;
    QString subject;
    QString from;
    QString fcc;
    QString userAgent;
    QString inReplyTo;
    QString references;
    // Stays 0 until a transport is set.
    int transportId = 0;
    bool urgent = false;
};

InfoPart::InfoPart(QObject *parent)
    : MessagePart(parent)
    , d(std::make_unique<InfoPartPrivate>())
{ }

// Defaulted where InfoPartPrivate is complete, as unique_ptr requires.
InfoPart::~InfoPart() = default;

QString InfoPart::from() const
{
    return d->from;
}

void InfoPart::setFrom(const QString &from)
{
    assign(this, d->from, from, &InfoPart::fromChanged);
}

QStringList InfoPart::to() const
{
    // Returns a copy, as the other list getters do: appending to it leaves the part unchanged, so
    // an edited list has to go back through the setter.
    return d->to;
}

void InfoPart::setTo(const QStringList &to)
{
    assign(this, d->to, to, &InfoPart::toChanged);
}

QStringList InfoPart::cc() const
{
    return d->cc;
}

void InfoPart::setCc(const QStringList &cc)
{
    assign(this, d->cc, cc, &InfoPart::ccChanged);
}

QStringList InfoPart::bcc() const
{
    return d->bcc;
}

void InfoPart::setBcc(const QStringList &bcc)
{
    assign(this, d->bcc, bcc, &InfoPart::bccChanged);
}

QStringList InfoPart::replyTo() const
{
    return d->replyTo;
}

void InfoPart::setReplyTo(const QStringList &replyTo)
{
    assign(this, d->replyTo, replyTo, &InfoPart::replyToChanged);
}

QString InfoPart::subject() const
{
    return d->subject;
}

void InfoPart::setSubject(const QString &subject)
{
    assign(this, d->subject, subject, &InfoPart::subjectChanged);
}

QString InfoPart::fcc() const
{
    return d->fcc;
}

void InfoPart::setFcc(const QString &fcc)
{
    assign(this, d->fcc, fcc, &InfoPart::fccChanged);
}

QString InfoPart::userAgent() const
{
    return d->userAgent;
}

void InfoPart::setUserAgent(const QString &userAgent)
{
    assign(this, d->userAgent, userAgent, &InfoPart::userAgentChanged);
}

bool InfoPart::urgent() const
{
    return d->urgent;
}

void InfoPart::setUrgent(bool urgent)
{
    assign(this, d->urgent, urgent, &InfoPart::urgentChanged);
}

QString InfoPart::inReplyTo() const
{
    return d->inReplyTo;
}

void InfoPart::setInReplyTo(const QString &inReplyTo)
{
    assign(this, d->inReplyTo, inReplyTo, &InfoPart::inReplyToChanged);
}

QString InfoPart::references() const
{
    return d->references;
}

void InfoPart::setReferences(const QString &references)
{
    // Has no change signal; code that depends on the references must read them when it needs them.
    d->references = references;
}

int InfoPart::transportId() const
{
    return d->transportId;
}

void InfoPart::setTransportId(int tid)
{
    d->transportId = tid;
}

QList<ZuvoMime::Headers::Base *> InfoPart::extraHeaders() const
{
    // The list is a copy but its pointers are shared, so editing a header through it affects every
    // holder.
    return d->extraHeaders;
}

void InfoPart::setExtraHeaders(const QList<ZuvoMime::Headers::Base *> &headers)
{
    // Replaces the whole list; headers dropped from it are not deleted.
    d->extraHeaders = headers;
}
