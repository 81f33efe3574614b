#include "messagefactoryjobs_p.h"

#include "scrivel/assembly/scrivelsettings.h"
#include "stencilor/stencilorjob.h"
#include "zuvomime/message.h"

using namespace Scrivel;

MessageFactoryReplyJob::MessageFactoryReplyJob(QObject *parent)
    : QObject(parent)
{
}

MessageFactoryReplyJob::~MessageFactoryReplyJob() = default;

void MessageFactoryReplyJob::start()
{
    auto parser = new Stencilor::StencilorJob(
        mMsg, mReplyAll ? Stencilor::StencilorJob::ReplyAll : Stencilor::StencilorJob::Reply, this);
    // A failed template still delivers the reply as far as it was built.
    connect(parser, &Stencilor::StencilorJob::parsingDone, this, &MessageFactoryReplyJob::slotReplyDone);
    connect(parser, &Stencilor::StencilorJob::parsingFailed, this, &MessageFactoryReplyJob::slotReplyDone);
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

void MessageFactoryReplyJob::slotReplyDone()
{
    Q_EMIT replyDone(mMsg, mReplyAll);
    deleteLater();
}

MessageFactoryForwardJob::MessageFactoryForwardJob(QObject *parent)
    : QObject(parent)
{
}

MessageFactoryForwardJob::~MessageFactoryForwardJob() = default;

void MessageFactoryForwardJob::start()
{
    auto parser = new Stencilor::StencilorJob(mMsg, Stencilor::StencilorJob::Forward, this);
    connect(parser, &Stencilor::StencilorJob::parsingDone, this, &MessageFactoryForwardJob::slotParsingDone);
    connect(parser, &Stencilor::StencilorJob::parsingFailed, this, &MessageFactoryForwardJob::slotParsingDone);
    parser->setIdentityManager(mIdentityManager);
    parser->setSelection(mSelection);
    if (!mTemplate.isEmpty()) {
        parser->process(mTemplate, mOrigMsg, -1);
    } else {
        parser->process(mOrigMsg, mCollection.id());
    }
}

void MessageFactoryForwardJob::slotParsingDone()
{
    Q_EMIT forwardDone(mMsg);
    deleteLater();
}

#include "moc_messagefactoryjobs_p.cpp"
