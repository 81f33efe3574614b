// The mailing list a message came from: its posting, subscription, help, archive and owner
// addresses from the RFC 2369, 2919 and 5064 headers, a short list name guessed from other
// headers, and its storage in a folder's configuration group.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QUrl>

#include <memory>

class ZuvoConfigGroup;

namespace ZuvoMime
{
class Message;
}

namespace Medulo
{
class MailingListPrivate;

class MEDULO_EXPORT MailingList
{
public:
    enum Feature
    {
        None = 0,
        HasPost = 1,
        HasSubscribe = 2,
        HasUnsubscribe = 4,
        HasHelp = 8,
        HasArchive = 16,
        HasId = 32,
        HasOwner = 64,
        HasArchivedAt = 128,
    };
    Q_DECLARE_FLAGS(Features, Feature)

    // The host decides what the values mean; the list only keeps, compares and stores one.
    enum Handler : quint8
    {
        Pelorin = 0,
        Browser = 1,
    };

    static MailingList detect(const std::shared_ptr<ZuvoMime::Message> &message);
    // The list name by a chain of header heuristics; headerName and headerValue receive the
    // header that gave it. A null string when no heuristic answers.
    static QString name(const std::shared_ptr<ZuvoMime::Message> &message, QByteArray &headerName,
        QString &headerValue);

    MailingList();
    MailingList(const MailingList &other);
    MailingList &operator=(const MailingList &other);
    ~MailingList();
    bool operator==(const MailingList &other) const;
    bool operator!=(const MailingList &other) const { return !(*this == other); }

    [[nodiscard]] Features features() const;

    void setHandler(Handler handler);
    [[nodiscard]] Handler handler() const;

    void setPostUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> postUrls() const;
    void setSubscribeUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> subscribeUrls() const;
    void setUnsubscribeUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> unsubscribeUrls() const;
    void setHelpUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> helpUrls() const;
    void setArchiveUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> archiveUrls() const;
    void setOwnerUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> ownerUrls() const;
    void setArchivedAtUrls(const QList<QUrl> &urls);
    [[nodiscard]] QList<QUrl> archivedAtUrls() const;
    void setId(const QString &id);
    [[nodiscard]] QString id() const;

    // The archived-at URLs belong to one message and are not stored.
    void writeConfig(ZuvoConfigGroup &group) const;
    void readConfig(const ZuvoConfigGroup &group);

private:
    QSharedDataPointer<MailingListPrivate> d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Medulo::MailingList::Features)
