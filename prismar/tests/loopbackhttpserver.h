// A tiny HTTP server on 127.0.0.1 for the remote content of a test page: it answers every GET
// with a small body chosen by the path's extension and records the paths it was asked for.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Needs a running event loop: each new connection is tied to handle(), which gathers bytes per
// socket until the request's headers are complete, answers once and closes. start() must have
// succeeded before url() is used, because the system picks the port.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer()
    {
        QObject::connect(&mServer, &QTcpServer::newConnection, &mServer, [this]() {
            // One signal can stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket]() { handle(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool start() { return mServer.listen(QHostAddress::LocalHost); }

    QUrl url(const QString &path) const
    {
        // `path` must bring its own leading slash. It is filled in last, so percent signs in it
        // are not taken for placeholders.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path));
    }

    // In order of arrival, with repeats and query strings kept.
    QStringList requestedPaths() const { return mPaths; }

    void clear() { mPaths.clear(); }

private:
    void handle(QTcpSocket *socket)
    {
        QByteArray &buffer = mPending[socket];
        buffer += socket->readAll();
        // A request may arrive in pieces; what has come so far stays in mPending until the blank
        // line that ends the headers.
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        // The parts are copied out before the entry is removed, since `buffer` refers into
        // mPending. "GET /a.png HTTP/1.1" splits into three parts, the path being the second.
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        mPending.remove(socket);
        const QString path
            = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
        mPaths.append(path);
        QByteArray body;
        QByteArray type = "text/html";
        if (path.contains(QLatin1String(".png"))) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer out(&body);
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
            type = "image/png";
        } else if (path.contains(QLatin1String(".css"))) {
            body = "body { color: black; }";
            type = "text/css";
        } else {
            body = "<html><body>remote</body></html>";
        }
        // no-store keeps the browser from answering a repeated load out of its cache, which would
        // leave it unrecorded.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body);
        // The socket closes only after the pending bytes are written.
        socket->disconnectFromHost();
    }

    QTcpServer mServer;
    QStringList mPaths;
    QHash<QTcpSocket *, QByteArray> mPending;
};
