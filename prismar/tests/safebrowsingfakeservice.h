// A stand-in for the Safe Browsing v4 service on 127.0.0.1: it speaks HTTP/1.1 with JSON
// bodies, records every request (method path, key and body) and answers each method from a
// queue of scripted replies, or with the method's default reply when the queue is empty.
#pragma once

#include "prismar/checkphishingurlutil.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

class SafeBrowsingFakeService
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Keeps the connection open without answering.
        bool hang = false;
    };

    struct Request
    {
        // The client state that an update request sends.
        [[nodiscard]] QString updateState() const
        {
            return body[QStringLiteral("listUpdateRequests")][0][QStringLiteral("state")]
                .toString();
        }

        QString method;
        QString key;
        QJsonObject body;
    };

    static constexpr const char *updateMethod = "threatListUpdates:fetch";
    static constexpr const char *fullHashMethod = "fullHashes:find";
    static constexpr const char *threatMatchesMethod = "threatMatches:find";
    static inline const QString apiKey = QStringLiteral("AIzaTestKey0123456789abcdefghijklmnopqr");

    SafeBrowsingFakeService()
    {
        QObject::connect(&mServer, &QTcpServer::newConnection, &mServer, [this]() {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket]() { handle(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Listens and points the client library at this service.
    bool start()
    {
        if (!mServer.listen(QHostAddress::LocalHost)) {
            return false;
        }
        Prismar::CheckPhishingUrlUtil::setServiceUrl(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(mServer.serverPort())));
        Prismar::CheckPhishingUrlUtil::setServiceApiKey(apiKey);
        return true;
    }

    void enqueue(const char *method, const Reply &reply)
    {
        mReplies[QString::fromLatin1(method)].append(reply);
    }

    void enqueue(const char *method, const QJsonObject &body)
    {
        enqueue(method, Reply { 200, QJsonDocument(body).toJson(QJsonDocument::Compact), false });
    }

    [[nodiscard]] QList<Request> requests(const char *method) const
    {
        QList<Request> result;
        std::copy_if(mRequests.cbegin(), mRequests.cend(), std::back_inserter(result),
            [method](const Request &request) { return request.method == QLatin1String(method); });
        return result;
    }

    [[nodiscard]] qsizetype requestCount() const { return mRequests.size(); }

    void clear()
    {
        mRequests.clear();
        mReplies.clear();
    }

    // The sorted concatenation that the service's checksum covers, as base64 of its SHA-256.
    static QByteArray checksumOf(QList<QByteArray> prefixes)
    {
        // QByteArray orders by unsigned bytes, a proper beginning first, as the service does.
        std::sort(prefixes.begin(), prefixes.end());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QByteArray &prefix : std::as_const(prefixes)) {
            hash.addData(prefix);
        }
        return hash.result().toBase64();
    }

    // An update answer with one RAW set of equally long prefixes; checksum over resultingList.
    static QJsonObject updateAnswer(const QString &responseType, const QList<QByteArray> &additions,
        const QList<quint32> &removals, const QString &newState,
        const QList<QByteArray> &resultingList, const QString &minimumWait = QString())
    {
        QJsonObject response;
        response.insert(QStringLiteral("threatType"), QStringLiteral("MALWARE"));
        response.insert(QStringLiteral("threatEntryType"), QStringLiteral("URL"));
        response.insert(QStringLiteral("platformType"), QStringLiteral("WINDOWS"));
        response.insert(QStringLiteral("responseType"), responseType);
        if (!additions.isEmpty()) {
            QJsonObject raw;
            raw.insert(QStringLiteral("prefixSize"), int(additions.first().size()));
            raw.insert(
                QStringLiteral("rawHashes"), QString::fromLatin1(additions.join().toBase64()));
            response.insert(QStringLiteral("additions"),
                QJsonArray {
                    QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RAW") },
                        { QStringLiteral("rawHashes"), raw } } });
        }
        if (!removals.isEmpty()) {
            QJsonArray indices;
            for (const quint32 index : removals) {
                indices.append(double(index));
            }
            response.insert(QStringLiteral("removals"),
                QJsonArray {
                    QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RAW") },
                        { QStringLiteral("rawIndices"),
                            QJsonObject { { QStringLiteral("indices"), indices } } } } });
        }
        response.insert(QStringLiteral("newClientState"), newState);
        response.insert(QStringLiteral("checksum"),
            QJsonObject {
                { QStringLiteral("sha256"), QString::fromLatin1(checksumOf(resultingList)) } });
        QJsonObject top;
        top.insert(QStringLiteral("listUpdateResponses"), QJsonArray { response });
        if (!minimumWait.isEmpty()) {
            top.insert(QStringLiteral("minimumWaitDuration"), minimumWait);
        }
        return top;
    }

    // A fullHashes:find answer listing the given full hashes as malware.
    static QJsonObject fullHashAnswer(const QList<QByteArray> &fullHashes)
    {
        QJsonArray matches;
        for (const QByteArray &hash : fullHashes) {
            QJsonObject match;
            match.insert(QStringLiteral("threatType"), QStringLiteral("MALWARE"));
            match.insert(QStringLiteral("platformType"), QStringLiteral("WINDOWS"));
            match.insert(QStringLiteral("threatEntryType"), QStringLiteral("URL"));
            match.insert(QStringLiteral("threat"),
                QJsonObject { { QStringLiteral("hash"), QString::fromLatin1(hash.toBase64()) } });
            match.insert(QStringLiteral("cacheDuration"), QStringLiteral("300s"));
            matches.append(match);
        }
        QJsonObject top;
        top.insert(QStringLiteral("matches"), matches);
        top.insert(QStringLiteral("minimumWaitDuration"), QStringLiteral("300s"));
        top.insert(QStringLiteral("negativeCacheDuration"), QStringLiteral("300s"));
        return top;
    }

private:
    void handle(QTcpSocket *socket)
    {
        QByteArray &buffer = mPending[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        qsizetype contentLength = 0;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:")) {
                contentLength = line.mid(15).trimmed().toLongLong();
            }
        }
        if (buffer.size() < headerEnd + 4 + contentLength) {
            return;
        }
        const QByteArray body = buffer.mid(headerEnd + 4, contentLength);
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        buffer.remove(0, headerEnd + 4 + contentLength);
        const QUrl url(QString::fromLatin1(requestLine.value(1)));
        Request request;
        request.method = url.path().section(QLatin1Char('/'), -1);
        request.key = QUrlQuery(url).queryItemValue(QStringLiteral("key"));
        request.body = QJsonDocument::fromJson(body).object();
        mRequests.append(request);

        Reply reply;
        QList<Reply> &queue = mReplies[request.method];
        if (!queue.isEmpty()) {
            reply = queue.takeFirst();
        } else if (request.key != apiKey) {
            reply = Reply { 400,
                R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT"}})",
                false };
        } else {
            reply = Reply { 200, "{}", false };
        }
        if (reply.hang) {
            return;
        }
        const QByteArray reason = reply.status == 200 ? "OK" : "Error";
        QByteArray response
            = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason + "\r\n";
        response += "Content-Type: application/json; charset=UTF-8\r\n";
        response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        response += "\r\n";
        response += reply.body;
        socket->write(response);
    }

    QTcpServer mServer;
    QHash<QTcpSocket *, QByteArray> mPending;
    QHash<QString, QList<Reply>> mReplies;
    QList<Request> mRequests;
};

Q_DECLARE_METATYPE(SafeBrowsingFakeService::Reply)
