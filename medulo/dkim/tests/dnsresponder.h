// A small DNS server for tests: answers TXT queries from a table, over UDP and TCP on port 53 of
// a loopback address, so that QDnsLookup runs for real without the machine's own resolver.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class QTcpServer;
class QUdpSocket;

class DnsResponder : public QObject
{
    Q_OBJECT
public:
    enum ResponseCode : quint8
    {
        NoError = 0,
        ServerFailure = 2,
        NameError = 3,
        Refused = 5,
    };

    explicit DnsResponder(QObject *parent = nullptr);
    ~DnsResponder() override;

    // Binds preferred, else the next loopback addresses after it (another test may hold one).
    // False when none could be bound, for instance without the right to use port 53.
    bool start(const QHostAddress &preferred);
    [[nodiscard]] QHostAddress address() const;

    // Names compare without case, as in the DNS. Each record is a list of character strings.
    void setTxtRecords(const QString &name, const QList<QList<QByteArray>> &records);
    // One record; text longer than 255 bytes is split into several strings, as publishers do.
    void setTxtRecord(const QString &name, const QByteArray &text);
    // Answers queries for name with this code and no records.
    void setResponseCode(const QString &name, ResponseCode code);
    // Leaves queries for name unanswered, as an unreachable server would: the look-up times out.
    void setUnanswered(const QString &name);
    void clear();

    // Names asked for so far, in order.
    [[nodiscard]] QStringList queries() const;
    void clearQueries();

private:
    QByteArray answer(const QByteArray &query, bool overUdp);
    void readDatagrams();
    void acceptConnection();

    QUdpSocket *mUdp = nullptr;
    QTcpServer *mTcp = nullptr;
    QHostAddress mAddress;
    QHash<QString, QList<QList<QByteArray>>> mRecords;
    QHash<QString, ResponseCode> mCodes;
    QSet<QString> mUnanswered;
    QStringList mQueries;
};
