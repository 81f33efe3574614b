/*
 * Answers DNS queries from tables held in memory, with one reply builder behind both transports. A
 * UDP datagram or a length-prefixed TCP message goes to answer(), which notes the name, looks it
 * up and returns the reply bytes, or an empty array when nothing is to be sent. The setters keep a
 * name in only one of the three tables, so the last setting wins. start() has to succeed first,
 * and the sockets are served by the event loop, so a test that blocks it gets no replies.
 */
#include "dnsresponder.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

namespace
{
constexpr quint16 typeTxt = 16;
constexpr quint16 classIn = 1;
constexpr int udpLimit = 512;

// High byte first, the byte order of DNS messages: 0x8400 goes out as 0x84, then 0x00.
void appendUInt16(QByteArray &out, quint16 value)
{
    out += char(value >> 8);
    out += char(value & 0xff);
}

void appendUInt32(QByteArray &out, quint32 value)
{
    appendUInt16(out, quint16(value >> 16));
    appendUInt16(out, quint16(value & 0xffff));
}

quint16 readUInt16(const QByteArray &data, qsizetype pos)
{
    // Where char is signed, a byte such as 0x84 would turn negative without the quint8 casts and
    // spoil the high bits. The caller makes sure that pos + 1 lies inside the data.
    return quint16((quint8(data.at(pos)) << 8) | quint8(data.at(pos + 1)));
}
}

DnsResponder::DnsResponder(QObject *parent)
    : QObject(parent)
{ }

DnsResponder::~DnsResponder() = default;

bool DnsResponder::start(const QHostAddress &preferred)
{
    quint32 candidate = preferred.toIPv4Address();
    for (int attempt = 0; attempt < 32; ++attempt, ++candidate) {
        const QHostAddress address(candidate);
        auto udp = new QUdpSocket(this);
        // Exclusive: a responder of another test on the same address must make us move on,
        // not share its queries.
        if (!udp->bind(address, 53, QAbstractSocket::DontShareAddress)) {
            delete udp;
            continue;
        }
        auto tcp = new QTcpServer(this);
        if (!tcp->listen(address, 53)) {
            delete udp;
            delete tcp;
            continue;
        }
        mUdp = udp;
        mTcp = tcp;
        mAddress = address;
        connect(mUdp, &QUdpSocket::readyRead, this, &DnsResponder::readDatagrams);
        connect(mTcp, &QTcpServer::newConnection, this, &DnsResponder::acceptConnection);
        return true;
    }
    return false;
}

QHostAddress DnsResponder::address() const
{
    return mAddress;
}

void DnsResponder::setTxtRecords(const QString &name, const QList<QList<QByteArray>> &records)
{
    mCodes.remove(name.toLower());
    mUnanswered.remove(name.toLower());
    mRecords.insert(name.toLower(), records);
}

void DnsResponder::setTxtRecord(const QString &name, const QByteArray &text)
{
    QList<QByteArray> strings;
    // A text of 600 bytes becomes strings of 255, 255 and 90 bytes; the length of a string has to
    // fit the single byte that answer() writes before it.
    for (qsizetype pos = 0; pos < text.size(); pos += 255) {
        strings.append(text.mid(pos, 255));
    }
    // An empty text still gives one string, of length zero, because a TXT record holds at least
    // one.
    if (strings.isEmpty()) {
        strings.append(QByteArray());
    }
    setTxtRecords(name, { strings });
}

void DnsResponder::setResponseCode(const QString &name, ResponseCode code)
{
    mRecords.remove(name.toLower());
    mUnanswered.remove(name.toLower());
    mCodes.insert(name.toLower(), code);
}

void DnsResponder::setUnanswered(const QString &name)
{
    mRecords.remove(name.toLower());
    mCodes.remove(name.toLower());
    mUnanswered.insert(name.toLower());
}

void DnsResponder::clear()
{
    mRecords.clear();
    mCodes.clear();
    mUnanswered.clear();
}

QStringList DnsResponder::queries() const
{
    return mQueries;
}

void DnsResponder::clearQueries()
{
    mQueries.clear();
}

QByteArray DnsResponder::answer(const QByteArray &query, bool overUdp)
{
    // A DNS header takes 12 bytes; the fixed offsets read below rely on this check.
    if (query.size() < 12) {
        return {};
    }
    const quint16 id = readUInt16(query, 0);
    const quint16 flags = readUInt16(query, 2);
    // The top flag bit marks a response. Messages that are responses themselves, or do not carry
    // exactly one question, get no reply.
    if (flags & 0x8000 || readUInt16(query, 4) != 1) {
        return {};
    }
    // The question: a sequence of labels, then type and class.
    qsizetype pos = 12;
    QStringList labels;
    while (pos < query.size()) {
        const int length = quint8(query.at(pos));
        // Zero is the root label that ends a name, and a plain label has 63 bytes at most. The
        // check after the loop tells a proper end from a broken name.
        if (length == 0 || length > 63 || pos + 1 + length > query.size()) {
            break;
        }
        labels.append(QString::fromLatin1(query.mid(pos + 1, length)));
        pos += 1 + length;
    }
    // Five bytes must be left: the closing zero, two for the type and two for the class.
    if (pos + 5 > query.size() || query.at(pos) != 0) {
        return {};
    }
    const QByteArray question = query.mid(12, pos + 5 - 12);
    const quint16 type = readUInt16(query, pos + 1);
    const QString name = labels.join(QLatin1Char('.')).toLower();
    // Noted before any table is consulted, so queries() also shows names that are left unanswered,
    // and a repeated query appears again.
    mQueries.append(name);
    if (mUnanswered.contains(name)) {
        return {};
    }

    QList<QList<QByteArray>> records;
    quint8 code = NoError;
    if (mCodes.contains(name)) {
        code = mCodes.value(name);
    } else if (mRecords.contains(name)) {
        // A known name asked for another type gets NoError without records, while a name in no
        // table gets NameError.
        if (type == typeTxt) {
            records = mRecords.value(name);
        }
    } else {
        code = NameError;
    }

    QByteArray answers;
    for (const QList<QByteArray> &record : std::as_const(records)) {
        QByteArray data;
        for (const QByteArray &string : record) {
            data += char(string.size());
            data += string;
        }
        // The two top bits mark a compression pointer and the rest is the offset 12, where the
        // question starts right after the header.
        appendUInt16(answers, 0xc00c); // the name of the question
        appendUInt16(answers, typeTxt);
        appendUInt16(answers, classIn);
        appendUInt32(answers, 60);
        appendUInt16(answers, quint16(data.size()));
        answers += data;
    }
    QByteArray response;
    appendUInt16(response, id);
    // With a question of 30 bytes, up to 470 bytes of answers fit. Beyond that the records are
    // left out and the truncation bit is set, so that the client turns to TCP.
    bool truncated = overUdp && 12 + question.size() + answers.size() > udpLimit;
    // Response, authoritative, recursion desired copied and available.
    quint16 responseFlags = 0x8400 | (flags & 0x0100) | 0x0080 | code;
    if (truncated) {
        responseFlags |= 0x0200;
    }
    appendUInt16(response, responseFlags);
    appendUInt16(response, 1);
    appendUInt16(response, truncated ? 0 : quint16(records.size()));
    appendUInt16(response, 0);
    appendUInt16(response, 0);
    response += question;
    if (!truncated) {
        response += answers;
    }
    return response;
}

void DnsResponder::readDatagrams()
{
    while (mUdp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mUdp->receiveDatagram();
        const QByteArray response = answer(datagram.data(), true);
        if (!response.isEmpty()) {
            mUdp->writeDatagram(response, datagram.senderAddress(), quint16(datagram.senderPort()));
        }
    }
}

void DnsResponder::acceptConnection()
{
    while (QTcpSocket *socket = mTcp->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // TCP may deliver a query in pieces or several at once. The unfinished rest waits in a
        // property of the socket until more data comes, so connections do not mix their bytes.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            while (buffer.size() >= 2) {
                const quint16 length = readUInt16(buffer, 0);
                // Two length bytes come before the message: with a length of 40, nothing is taken
                // until 42 bytes are there.
                if (buffer.size() < 2 + length) {
                    break;
                }
                const QByteArray response = answer(buffer.mid(2, length), false);
                buffer.remove(0, 2 + length);
                if (!response.isEmpty()) {
                    QByteArray framed;
                    appendUInt16(framed, quint16(response.size()));
                    socket->write(framed + response);
                }
            }
            socket->setProperty("buffer", buffer);
        });
    }
}
