// The envelope of a composition: addresses, subject, sent-mail folder, transport, threading and
// further headers, read by the skeleton message job.
#pragma once

#include "scrivel/assembly/messagepart.h"
#include "scrivel/scrivel_export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace ZuvoMime::Headers
{
class Base;
}

namespace Scrivel
{
class InfoPartPrivate;

class SCRIVEL_EXPORT InfoPart : public MessagePart
{
    Q_OBJECT
    Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY fromChanged)
    Q_PROPERTY(QStringList to READ to WRITE setTo NOTIFY toChanged)
    Q_PROPERTY(QStringList cc READ cc WRITE setCc NOTIFY ccChanged)
    Q_PROPERTY(QStringList bcc READ bcc WRITE setBcc NOTIFY bccChanged)
    Q_PROPERTY(QStringList replyTo READ replyTo WRITE setReplyTo NOTIFY replyToChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString fcc READ fcc WRITE setFcc NOTIFY fccChanged)
    Q_PROPERTY(QString userAgent READ userAgent WRITE setUserAgent NOTIFY userAgentChanged)
    Q_PROPERTY(bool urgent READ urgent WRITE setUrgent NOTIFY urgentChanged)
    Q_PROPERTY(QString inReplyTo READ inReplyTo WRITE setInReplyTo NOTIFY inReplyToChanged)
public:
    explicit InfoPart(QObject *parent = nullptr);
    ~InfoPart() override;

    QString from() const;
    void setFrom(const QString &from);
    QStringList to() const;
    void setTo(const QStringList &to);
    QStringList cc() const;
    void setCc(const QStringList &cc);
    QStringList bcc() const;
    void setBcc(const QStringList &bcc);
    QStringList replyTo() const;
    void setReplyTo(const QStringList &replyTo);
    QString subject() const;
    void setSubject(const QString &subject);
    // Identifier of the sent-mail folder.
    QString fcc() const;
    void setFcc(const QString &fcc);
    // Stored only; no job writes it into a message.
    QString userAgent() const;
    void setUserAgent(const QString &userAgent);
    bool urgent() const;
    void setUrgent(bool urgent);
    QString inReplyTo() const;
    void setInReplyTo(const QString &inReplyTo);

    // The following store without comparing and emit nothing.
    QString references() const;
    void setReferences(const QString &references);
    int transportId() const;
    void setTransportId(int tid);
    // The header objects stay the caller's: the part neither copies nor deletes them.
    QList<ZuvoMime::Headers::Base *> extraHeaders() const;
    void setExtraHeaders(const QList<ZuvoMime::Headers::Base *> &headers);

Q_SIGNALS:
    void toChanged();
    void fromChanged();
    void ccChanged();
    void bccChanged();
    void replyToChanged();
    void subjectChanged();
    void urgentChanged();
    void userAgentChanged();
    void inReplyToChanged();
    void fccChanged();

private:
    std::unique_ptr<InfoPartPrivate> const d;
};
}
