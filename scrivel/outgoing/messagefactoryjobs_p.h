// Private to Scrivel: not installed, not part of its API (tests may include it).
// The two one-shot jobs that run the reply and forward templates for the message factory; each
// has no parent, reports once and deletes itself.
#pragma once

#include "olvenda/collection.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
// Works on the message the factory has begun: start runs the template on mMsg and hands that same
// message back through replyDone. The setters only store values that start reads, so they have to
// be called before it.
class MessageFactoryReplyJob : public QObject
{
    Q_OBJECT
public:
    explicit MessageFactoryReplyJob(QObject *parent = nullptr);
    ~MessageFactoryReplyJob() override;

    void start();

    // The message to fill, already carrying its recipients and subject; the message being answered
    // goes to setSourceMessage.
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &msg) { mMsg = msg; }
    void setReplyAll(bool replyAll) { mReplyAll = replyAll; }
    void setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *m)
    {
        mIdentityManager = m;
    }
    void setSelection(const QString &selection) { mSelection = selection; }
    void setTemplate(const QString &templ) { mTemplate = templ; }
    void setSourceMessage(const std::shared_ptr<ZuvoMime::Message> &m) { mOrigMsg = m; }
    void setCollection(const Olvenda::Collection &c) { mCollection = c; }
    void setReplyAsHtml(bool b) { mReplyAsHtml = b; }

Q_SIGNALS:
    // error: empty when the template was applied, else the text to show the user.
    void replyDone(const std::shared_ptr<ZuvoMime::Message> &msg, bool replyAll,
        bool originalWasEncrypted, const QString &error);

private:
    // Emits replyDone before it schedules the deletion, so the job still exists while directly
    // connected receivers run.
    void slotReplyDone(bool originalWasEncrypted, const QString &error);

    // Passed to the parser only when the settings ask to quote the selection alone.
    QString mSelection;
    // When empty, the parser is started with the collection's id instead of a template text.
    QString mTemplate;
    std::shared_ptr<ZuvoMime::Message> mMsg;
    std::shared_ptr<ZuvoMime::Message> mOrigMsg;
    Olvenda::Collection mCollection;
    // Selects the ReplyAll or the Reply mode of the parser and is reported back unchanged.
    bool mReplyAll = false;
    bool mReplyAsHtml = false;
    // Not owned: the job hands the pointer on and never deletes it.
    ZuvoIdentityManagementCore::IdentityManager *mIdentityManager = nullptr;
};

// Counterpart for forwards, with the same order of calls: setters, start, one signal. There is no
// reply-all or HTML choice to carry.
class MessageFactoryForwardJob : public QObject
{
    Q_OBJECT
public:
    explicit MessageFactoryForwardJob(QObject *parent = nullptr);
    ~MessageFactoryForwardJob() override;

    void start();

    void setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *m)
    {
        mIdentityManager = m;
    }
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &msg) { mMsg = msg; }
    void setSelection(const QString &selection) { mSelection = selection; }
    void setTemplate(const QString &templ) { mTemplate = templ; }
    void setSourceMessage(const std::shared_ptr<ZuvoMime::Message> &m) { mOrigMsg = m; }
    void setCollection(const Olvenda::Collection &c) { mCollection = c; }

Q_SIGNALS:
    void forwardDone(const std::shared_ptr<ZuvoMime::Message> &msg, bool originalWasEncrypted,
        const QString &error);

private:
    void slotParsingDone(bool originalWasEncrypted, const QString &error);

    // Unlike in the reply job, this goes to the parser whatever the settings say.
    QString mSelection;
    QString mTemplate;
    std::shared_ptr<ZuvoMime::Message> mMsg;
    std::shared_ptr<ZuvoMime::Message> mOrigMsg;
    Olvenda::Collection mCollection;
    ZuvoIdentityManagementCore::IdentityManager *mIdentityManager = nullptr;
};
}
