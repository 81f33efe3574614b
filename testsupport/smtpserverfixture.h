// A throw-away SMTP server for tests: Debian's aiosmtpd (testsupport/smtpserver.py run by
// /usr/bin/python3) on a free port of 127.0.0.1, plain, with STARTTLS or with TLS from the first
// byte (a self-signed certificate for 127.0.0.1 made with openssl at start), optionally asking
// for a login, refusing chosen recipients (or closing the session at them), breaking the connection
// off when the message comes or holding its answer back. Every message it takes is kept with its
// envelope for the test to read. Stopped when the fixture goes (and by itself when the test process
// dies).
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace ZuvoTest
{
class ZUVOTESTSUPPORT_EXPORT SmtpServerFixture
{
public:
    enum Mode
    {
        Plain,
        StartTls,
        Tls,
    };
    struct Options
    {
        Mode mode = Plain;
        // Asks for a login with these when the user name is not empty.
        QString userName;
        QString password;
        QStringList refusedRecipients;
        // Answered 421 (the server is closing the session), after which it hangs up.
        QStringList closingRecipients;
        bool dropOnData = false;
        // Takes the message but keeps its answer back until release().
        bool holdData = false;
    };
    struct Message
    {
        // The DATA bytes as they arrived (CRLF line ends, dots unstuffed).
        QByteArray data;
        QString from;
        QStringList recipients;
        QStringList mailOptions;
        // "PLAIN", "LOGIN" or empty, and the user that logged in.
        QString authMechanism;
        QString authLogin;
        bool tls = false;
    };

    SmtpServerFixture();
    ~SmtpServerFixture();

    // True when /usr/bin/python3 has aiosmtpd and openssl is on this machine.
    static bool toolsAvailable();
    // The helper script, for tests that run the server themselves.
    static QString scriptPath();

    // False (and errorString()) when the server does not come up.
    bool start();
    bool start(const Options &options);
    void stop();
    [[nodiscard]] int port() const;
    // The server's certificate (PEM) in TLS modes, for a client to trust.
    [[nodiscard]] QString certificateFile() const;
    [[nodiscard]] QString errorString() const;

    // With holdData: whether a message came and waits for its answer, and the answer let go.
    [[nodiscard]] bool isHolding() const;
    void release();

    // The messages taken so far, in order.
    [[nodiscard]] QList<Message> messages() const;

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
