#include "messagefactoryjobs_p.h"

#include "scrivel/assembly/scrivelsettings.h"
#include "stencilor/stencilorjob.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"

using namespace Scrivel;

namespace
{
// What the user is told when the template could not be applied: the job's own texts, or a
// general one when it gave none.
QString templateFailure(const QStringList &errors)
{
    const QString what = errors.isEmpty()
        ? zuvoi18n("The template could not be applied to the original message.")
        : errors.join(QLatin1Char('\n'));
    return zuvoi18n("The original message could not be quoted: %1", what);
}

// Empty when the template was applied.
QString outcomeOf(const Stencilor::StencilorJob *job)
{
    return job->error() ? templateFailure(job->errorMessages()) : QString();
}
}

MessageFactoryReplyJob::MessageFactoryReplyJob(QObject *parent)
    : QObject(parent)
{ }

MessageFactoryReplyJob::~MessageFactoryReplyJob() = default;

void MessageFactoryReplyJob::start()
{
    auto parser = new Stencilor::StencilorJob(
        mMsg, mReplyAll ? Stencilor::StencilorJob::ReplyAll : Stencilor::StencilorJob::Reply, this);
    // A failed template still delivers the reply as far as it was built, but with what went
    // wrong: a reply that lost its quote must never look like a finished one.
    connect(parser, &ZuvoJob::result, this,
        [this, parser] { slotReplyDone(parser->originalWasEncrypted(), outcomeOf(parser)); });
    parser->setIdentityManager(mIdentityManager);
    parser->setWordWrap(ScrivelSettings::wordWrap(), ScrivelSettings::lineWrapWidth());
    parser->setReplyAsHtml(mReplyAsHtml);
    if (ScrivelSettings::quoteSelectionOnly()) {
        parser->setSelection(mSelection);
    }
    parser->setAllowDecryption(true);
    if (!mTemplate.isEmpty()) {
        parser->process(mTemplate, mOrigMsg, -1);
    } else {
        parser->process(mOrigMsg, mCollection.id());
    }
}

void MessageFactoryReplyJob::slotReplyDone(bool originalWasEncrypted, const QString &error)
{
    Q_EMIT replyDone(mMsg, mReplyAll, originalWasEncrypted, error);
    deleteLater();
}

MessageFactoryForwardJob::MessageFactoryForwardJob(QObject *parent)
    : QObject(parent)
{ }

MessageFactoryForwardJob::~MessageFactoryForwardJob() = default;

void MessageFactoryForwardJob::start()
{
    auto parser = new Stencilor::StencilorJob(mMsg, Stencilor::StencilorJob::Forward, this);
    connect(parser, &ZuvoJob::result, this,
        [this, parser] { slotParsingDone(parser->originalWasEncrypted(), outcomeOf(parser)); });
    parser->setIdentityManager(mIdentityManager);
    parser->setSelection(mSelection);
    // A forward carries the original's text on: an encrypted one is forwarded decrypted, and
    // the flag it reports lets the composer default to encrypting the forward.
    parser->setAllowDecryption(true);
    if (!mTemplate.isEmpty()) {
        parser->process(mTemplate, mOrigMsg, -1);
    } else {
        parser->process(mOrigMsg, mCollection.id());
    }
}

void MessageFactoryForwardJob::slotParsingDone(bool originalWasEncrypted, const QString &error)
{
    Q_EMIT forwardDone(mMsg, originalWasEncrypted, error);
    deleteLater();
}

#include "moc_messagefactoryjobs_p.cpp"
