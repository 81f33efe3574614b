#include "skeletonmessagejob.h"

#include "globalpart.h"
#include "infopart.h"
#include "jobbase_p.h"
#include "util.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::SkeletonMessageJobPrivate : public JobBasePrivate
{
public:
    SkeletonMessageJobPrivate(SkeletonMessageJob *qq, InfoPart *info, GlobalPart *global)
        : JobBasePrivate(qq)
        , infoPart(info)
        , globalPart(global)
    { }

    void doStart();

    InfoPart *infoPart;
    GlobalPart *globalPart;
    std::unique_ptr<Message> message;

    Q_DECLARE_PUBLIC(SkeletonMessageJob)
};

namespace
{

// Printable ASCII and blanks.
bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// An entry as typed, in quotes where it holds what would join it with the next entry or end the
// field's reading early (an angle bracket that is never closed, a quote, a comment, a comma).
QByteArray typedEntry(const QByteArray &text)
{
    static const QByteArray specials = QByteArrayLiteral("<>()\"\\,;:[]");
    if (std::none_of(text.cbegin(), text.cend(), [](char c) { return specials.contains(c); })) {
        return text;
    }
    QByteArray quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

// Each entry is read as one mailbox from its text; the header gets the mailboxes' encoded forms
// joined by ", " (encoded words in UTF-8, international domains in ACE form). The blank after
// each comma is where the header is folded: without it sixty addresses make one line of
// thousands of characters, past the 998 a line may hold.
// An entry that is no address (only a draft holds one: a send stops at it) is written as it was
// typed where it can be, so the draft gives back what the user wrote instead of what a reading as
// an address would make of it.
template <typename Header> void setAddressList(Message *message, const QStringList &entries)
{
    auto *header = new Header;
    // The first entry shares its line with "Name: ", which its first encoded word makes room for.
    const qsizetype column = qsizetype(qstrlen(header->type())) + 2;
    QByteArray value;
    for (const QString &entry : entries) {
        if (!value.isEmpty()) {
            value += ", ";
        }
        if (!Util::isOneAddress(entry) && isPrintableAscii(entry)) {
            value += typedEntry(entry.trimmed().toLatin1());
            continue;
        }
        Types::Mailbox mailbox;
        mailbox.fromUnicodeString(entry);
        value += mailbox.as7BitString("utf-8", value.isEmpty() ? column : 0);
    }
    header->from7BitString(value);
    message->setHeader(header);
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The first entry whose local part is not ASCII: such an address can go neither into a 7-bit
// header nor to a server that does not speak SMTPUTF8, which we do not; empty when none is.
QString firstUnsendableAddress(const QStringList &entries)
{
    for (const QString &entry : entries) {
        Types::Mailbox mailbox;
        mailbox.fromUnicodeString(entry);
        const Types::AddrSpec spec = mailbox.addrSpec();
        if (!isAscii(spec.localPart)) {
            // As the user wrote it: the quoting of the header form would only confuse.
            return spec.domain.isEmpty() ? spec.localPart : spec.localPart + u'@' + spec.domain;
        }
    }
    return QString();
}

void setGeneric(Message *message, const char *name, const QString &text)
{
    auto *header = new Headers::Generic(name);
    header->fromUnicodeString(text);
    message->setHeader(header);
}
}

void SkeletonMessageJobPrivate::doStart()
{
    Q_Q(SkeletonMessageJob);
    message.reset();
    for (const QStringList &entries : { QStringList { infoPart->from() }, infoPart->to(),
             infoPart->cc(), infoPart->bcc(), infoPart->replyTo() }) {
        if (const QString address = firstUnsendableAddress(entries); !address.isEmpty()) {
            q->setError(JobBase::InputError);
            q->setErrorText(zuvoi18n("The address \"%1\" cannot be used: its part before the "
                                     "\"@\" holds characters that are not ASCII, which mail "
                                     "servers do not accept here.",
                address));
            q->emitResult();
            return;
        }
    }
    message = std::make_unique<Message>();
    Message *msg = message.get();

    Types::Mailbox fromMailbox;
    fromMailbox.fromUnicodeString(infoPart->from());
    {
        auto *from = new Headers::From;
        from->from7BitString(fromMailbox.as7BitString("utf-8"));
        msg->setHeader(from);
    }

    setAddressList<Headers::To>(msg, infoPart->to());
    if (!infoPart->replyTo().isEmpty()) {
        setAddressList<Headers::ReplyTo>(msg, infoPart->replyTo());
    }
    setAddressList<Headers::Cc>(msg, infoPart->cc());
    setAddressList<Headers::Bcc>(msg, infoPart->bcc());

    {
        auto *subject = new Headers::Subject;
        subject->fromUnicodeString(infoPart->subject());
        msg->setHeader(subject);
    }
    {
        auto *date = new Headers::Date;
        date->setDateTime(QDateTime::currentDateTime());
        msg->setHeader(date);
    }

    if (!infoPart->fcc().isEmpty()) {
        setGeneric(msg, "X-Pelorin-Fcc", infoPart->fcc());
    }
    if (infoPart->transportId() >= 0) {
        setGeneric(msg, "X-Pelorin-Transport", QString::number(infoPart->transportId()));
    }

    {
        const QString domain = fromMailbox.addrSpec().domain;
        QByteArray fqdn = QUrl::toAce(domain);
        if (fqdn.isEmpty()) {
            fqdn = domain.toUtf8();
        }
        auto *messageId = new Headers::MessageID;
        messageId->generate(fqdn);
        msg->setHeader(messageId);
    }

    const QList<Headers::Base *> extraHeaders = infoPart->extraHeaders();
    for (const Headers::Base *extra : extraHeaders) {
        if (!extra) {
            continue;
        }
        // A copy: the part's header objects stay the caller's. The factory gives a generic
        // header for a name it has no class for, so every entry is kept.
        Headers::Base *copy = Headers::createHeader(QByteArray(extra->type()));
        copy->from7BitString(extra->as7BitString(false));
        msg->setHeader(copy);
    }

    const QString receiptAddress
        = infoPart->replyTo().isEmpty() ? infoPart->from() : infoPart->replyTo().first();
    if (globalPart->requestDeleveryConfirmation()) {
        setGeneric(msg, "Return-Receipt-To", receiptAddress);
    }
    if (globalPart->MDNRequested()) {
        setGeneric(msg, "Disposition-Notification-To", receiptAddress);
    }

    if (infoPart->urgent()) {
        setGeneric(msg, "X-PRIORITY", QStringLiteral("2 (High)"));
        setGeneric(msg, "Priority", QStringLiteral("urgent"));
    }

    if (!infoPart->inReplyTo().isEmpty()) {
        auto *inReplyTo = new Headers::InReplyTo;
        inReplyTo->fromUnicodeString(infoPart->inReplyTo());
        msg->setHeader(inReplyTo);
    }
    if (!infoPart->references().isEmpty()) {
        auto *references = new Headers::References;
        references->fromUnicodeString(infoPart->references());
        msg->setHeader(references);
    }

    // Every finished message takes its top-level head from here, and the content nodes below it
    // never carry one, so this is the one place a message gets its MIME-Version. Set last so an
    // extra header cannot replace it with another version.
    {
        auto *version = new Headers::MIMEVersion;
        version->from7BitString("1.0");
        msg->setHeader(version);
    }

    q->emitResult();
}

SkeletonMessageJob::SkeletonMessageJob(InfoPart *infoPart, GlobalPart *globalPart, QObject *parent)
    : JobBase(*new SkeletonMessageJobPrivate(this, infoPart, globalPart), parent)
{ }

SkeletonMessageJob::~SkeletonMessageJob() = default;

InfoPart *SkeletonMessageJob::infoPart() const
{
    Q_D(const SkeletonMessageJob);
    return d->infoPart;
}

void SkeletonMessageJob::setInfoPart(InfoPart *part)
{
    Q_D(SkeletonMessageJob);
    d->infoPart = part;
}

GlobalPart *SkeletonMessageJob::globalPart() const
{
    Q_D(const SkeletonMessageJob);
    return d->globalPart;
}

void SkeletonMessageJob::setGlobalPart(GlobalPart *part)
{
    Q_D(SkeletonMessageJob);
    d->globalPart = part;
}

void SkeletonMessageJob::start()
{
    Q_D(SkeletonMessageJob);
    d->doStart();
}

std::unique_ptr<Message> SkeletonMessageJob::takeMessage()
{
    Q_D(SkeletonMessageJob);
    return std::move(d->message);
}

#include "moc_skeletonmessagejob.cpp"
