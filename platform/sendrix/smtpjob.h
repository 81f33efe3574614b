// Delivers one message to a transport's SMTP server: the envelope sender and recipients as given,
// the message's bytes as they are (line ends made CRLF, as SMTP needs; lines that start with a dot
// are escaped on the wire and arrive as they were). The conversation runs through libcurl on a
// thread of its own, so the GUI thread never waits on the network; the job reports once through
// result() with one of the codes below and a text for the user that holds the server's answer.
#pragma once

#include "sendrix/sendrix_export.h"
#include "sendrix/transport.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QStringList>

#include <memory>

namespace Sendrix
{
class SmtpJobPrivate;

class SENDRIX_EXPORT SmtpJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        // The transport names no server, or the envelope cannot be written (no recipient, an
        // address with line breaks or angle brackets).
        InvalidRequest = UserDefinedError,
        // The server could not be reached, or did not answer in time.
        ConnectionFailed,
        // TLS could not be set up: no STARTTLS, a certificate that is not trusted.
        EncryptionFailed,
        // The server refused the login, or offers none though the transport is set up to log in.
        AuthenticationFailed,
        // The server refused the sender, a recipient or the message.
        Refused,
        // The connection broke off before the server took the message.
        ConnectionLost,
        // The server took the whole message and then said nothing in time: it may have been
        // delivered.
        Unconfirmed,
        // libcurl, which the process opens for its first delivery, could not be opened or lacks a
        // function the job calls. Nothing was sent.
        LibraryMissing,
    };
    Q_ENUM(Error)

    explicit SmtpJob(const Transport &transport, QObject *parent = nullptr);
    ~SmtpJob() override;

    void setSender(const QString &address);
    void setRecipients(const QStringList &addresses);
    void setData(const QByteArray &message);
    // How long a silent server is waited for, at any step of the conversation; a minute unless
    // set.
    void setSilenceLimit(int seconds);

    // The server's last reply line (for a refusal, the reason it gave).
    [[nodiscard]] QString serverResponse() const;

    void start() override;

protected:
    bool doKill() override;

private:
    std::unique_ptr<SmtpJobPrivate> const d;
};
}
