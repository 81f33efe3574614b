#include "smtpjob.h"

#include "sendrix_debug.h"

#include "lazylibrary/lazylibrary_p.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QFile>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

using namespace Sendrix;

namespace
{
// The libcurl functions a delivery calls; the library is opened by the first one.
struct Curl
{
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

const Curl *curlFunctions(QString *error)
{
    static const LazyLibrary::Functions<Curl> functions(
        ZUVO_CURL_SONAME, [](LazyLibrary::Opened &lib, Curl &c) {
            return lib.resolve("curl_global_init", c.global_init)
                && lib.resolve("curl_easy_init", c.easy_init)
                && lib.resolve("curl_easy_setopt", c.easy_setopt)
                && lib.resolve("curl_easy_perform", c.easy_perform)
                && lib.resolve("curl_easy_getinfo", c.easy_getinfo)
                && lib.resolve("curl_easy_strerror", c.easy_strerror)
                && lib.resolve("curl_easy_cleanup", c.easy_cleanup)
                && lib.resolve("curl_slist_append", c.slist_append)
                && lib.resolve("curl_slist_free_all", c.slist_free_all);
        });
    return functions.get(error);
}

// Everything the thread needs, copied: it never touches the job.
struct Request
{
    QByteArray url;
    bool startTls = false;
    QByteArray trustedCertificates;
    bool authenticate = false;
    QByteArray userName;
    QByteArray password;
    QByteArray loginOptions;
    QByteArray from;
    QList<QByteArray> recipients;
    QByteArray data;
    long silenceSeconds = 60;
};

struct Outcome
{
    std::atomic_bool cancelled { false };
    CURLcode code = CURLE_OK;
    long responseCode = 0;
    QByteArray errorBuffer;
    // The server's last reply line and the last command sent. Only MAIL and RCPT commands are kept
    // whole; of every other command only its verb, so the login never lands here.
    QByteArray lastReply;
    QByteArray lastCommand;
    bool quitting = false;
    // Every byte of the message went out (the final dot included): from here on, silence means
    // the server has the message and did not say what it did with it.
    bool messageSent = false;
    // A login was asked for, and whether it was made (libcurl makes it before MAIL when the
    // server offers one). A server that offers none gets no message.
    bool authenticate = false;
    bool loggedIn = false;
    std::atomic_bool noLoginOffered { false };
    // Nothing was said either way for the silence limit.
    bool silent = false;
};

struct Transfer
{
    const Request *request;
    Outcome *outcome;
    // The connection's socket, as libcurl opened it.
    curl_socket_t socket = CURL_SOCKET_BAD;
    qsizetype offset = 0;
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
};

size_t readData(char *buffer, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const QByteArray &data = transfer->request->data;
    if (transfer->outcome->noLoginOffered) {
        return CURL_READFUNC_ABORT;
    }
    const size_t n = std::min(size * count, size_t(data.size() - transfer->offset));
    std::memcpy(buffer, data.constData() + transfer->offset, n);
    transfer->offset += qsizetype(n);
    if (transfer->offset == data.size()) {
        transfer->outcome->messageSent = true;
    }
    return n;
}

int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(userData);
    Outcome *outcome = transfer->outcome;
    // The silence is watched here rather than by libcurl's timeouts: after one of those it still
    // says QUIT and waits as long again for the answer. The connection is shut, so that the QUIT
    // libcurl still tries fails at once.
    if (!outcome->silent
        && std::chrono::steady_clock::now() - transfer->lastActivity
            > std::chrono::seconds(transfer->request->silenceSeconds)) {
        outcome->silent = true;
        if (transfer->socket != CURL_SOCKET_BAD) {
            ::shutdown(transfer->socket, SHUT_RDWR);
        }
    }
    return outcome->cancelled || outcome->noLoginOffered || outcome->silent ? 1 : 0;
}

int noteSocket(void *userData, curl_socket_t socket, curlsocktype)
{
    static_cast<Transfer *>(userData)->socket = socket;
    return CURL_SOCKOPT_OK;
}

int watchConversation(CURL *, curl_infotype type, char *data, size_t size, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    if (type != CURLINFO_TEXT) {
        transfer->lastActivity = std::chrono::steady_clock::now();
    }
    auto *outcome = transfer->outcome;
    // What is said after QUIT (the farewell) would hide the answer that ended the conversation.
    if (outcome->quitting) {
        return 0;
    }
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        if (!line.isEmpty()) {
            outcome->lastReply = line;
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        if (verb == "QUIT") {
            outcome->quitting = true;
        } else {
            outcome->lastCommand = (verb == "MAIL" || verb == "RCPT") ? line : verb;
        }
        if (verb == "AUTH") {
            outcome->loggedIn = true;
        } else if (verb == "MAIL" && outcome->authenticate && !outcome->loggedIn) {
            // libcurl goes on without a login when the server offers none; the transport asked
            // for one, so the message must not go. The next progress call or read stops it.
            outcome->noLoginOffered = true;
        }
    }
    return 0;
}

// SMTP carries lines that end in CRLF; stored messages mostly end theirs in LF alone.
QByteArray withCrlf(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size() + data.size() / 40 + 2);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\n' && (i == 0 || data.at(i - 1) != '\r')) {
            out += '\r';
        }
        out += c;
    }
    return out;
}

void wipe(QByteArray &secret)
{
    secret.fill('\0');
    secret.clear();
}

void runConversation(const Curl &c, Request request, Outcome *outcome)
{
    CURL *curl = c.easy_init();
    if (!curl) {
        outcome->code = CURLE_FAILED_INIT;
        wipe(request.password);
        return;
    }
    Transfer transfer { &request, outcome };
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist *recipients = nullptr;
    for (const QByteArray &recipient : std::as_const(request.recipients)) {
        recipients = c.slist_append(recipients, recipient.constData());
    }
    c.easy_setopt(curl, CURLOPT_URL, request.url.constData());
    c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // A server that stops answering is given up after a minute of silence: before it greets,
    // while the message goes out and while an answer is awaited (the final dot's included). The
    // progress callback watches it; libcurl's own limits only back it up. Its connect limit,
    // which covers the greeting, is the same minute: the error names the limit that was kept.
    c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.silenceSeconds);
    c.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    c.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.silenceSeconds + 5);
    c.easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, request.silenceSeconds + 5);
    c.easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (request.startTls) {
        // Required, not tried: a server (or someone in between) that hides STARTTLS must not get
        // the message and the login in the clear.
        c.easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    if (!request.trustedCertificates.isEmpty()) {
        c.easy_setopt(curl, CURLOPT_CAINFO, request.trustedCertificates.constData());
    }
    if (request.authenticate) {
        c.easy_setopt(curl, CURLOPT_USERNAME, request.userName.constData());
        c.easy_setopt(curl, CURLOPT_PASSWORD, request.password.constData());
        c.easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, request.loginOptions.constData());
    }
    c.easy_setopt(curl, CURLOPT_MAIL_FROM, request.from.constData());
    c.easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    c.easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    c.easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.data.size()));
    c.easy_setopt(curl, CURLOPT_READFUNCTION, readData);
    c.easy_setopt(curl, CURLOPT_READDATA, &transfer);
    c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    c.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // The conversation goes to our watcher only (never to stderr): it keeps the last reply to
    // tell the user what the server said.
    c.easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, noteSocket);
    c.easy_setopt(curl, CURLOPT_SOCKOPTDATA, &transfer);
    c.easy_setopt(curl, CURLOPT_DEBUGFUNCTION, watchConversation);
    c.easy_setopt(curl, CURLOPT_DEBUGDATA, &transfer);
    c.easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    outcome->code = c.easy_perform(curl);
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome->responseCode);
    outcome->errorBuffer = QByteArray(errorBuffer).trimmed();
    if (outcome->errorBuffer.isEmpty()) {
        outcome->errorBuffer = c.easy_strerror(outcome->code);
    }
    c.easy_cleanup(curl);
    c.slist_free_all(recipients);
    wipe(request.password);
}

// An envelope address goes into an SMTP command line: a line break would let the text add
// commands of its own, and angle brackets would end the path early. A quoted local part
// ("john doe"@example.com) may hold blanks, as RFC 5321 writes it; nothing else may.
bool usableAddress(const QString &address)
{
    if (address.trimmed().isEmpty()) {
        return false;
    }
    auto forbidden = [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'<' || c == u'>';
    };
    qsizetype i = 0;
    if (address.startsWith(u'"')) {
        for (i = 1; i < address.size() && address.at(i) != u'"'; ++i) {
            if (address.at(i) == u'\\') {
                ++i;
            }
            if (i >= address.size() || forbidden(address.at(i))) {
                return false;
            }
        }
        if (i >= address.size() || i + 1 >= address.size() || address.at(i + 1) != u'@') {
            return false;
        }
        ++i;
    }
    for (; i < address.size(); ++i) {
        const QChar c = address.at(i);
        if (forbidden(c) || c.isSpace() || c == u'"') {
            return false;
        }
    }
    return true;
}

// libcurl's functions, with the library set up once for the process; null with *error set when
// the library cannot be opened or lacks one of them.
const Curl *initialiseCurl(QString *error)
{
    const Curl *c = curlFunctions(error);
    if (c) {
        static std::once_flag once;
        std::call_once(once, [c] { c->global_init(CURL_GLOBAL_DEFAULT); });
    }
    return c;
}
}

class Sendrix::SmtpJobPrivate
{
public:
    Transport transport;
    QString sender;
    QStringList recipients;
    QByteArray data;
    QString serverResponse;
    int silenceSeconds = 60;
    std::shared_ptr<Outcome> outcome;
    bool started = false;

    QString server() const
    {
        return transport.host() + QLatin1Char(':') + QString::number(transport.port());
    }
    // The job's error code and text for what the conversation ended with; 0 when delivered.
    int classify(const Outcome &outcome, QString *text);
};

SmtpJob::SmtpJob(const Transport &transport, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<SmtpJobPrivate>(SmtpJobPrivate { transport }))
{ }

SmtpJob::~SmtpJob()
{
    if (d->outcome) {
        d->outcome->cancelled = true;
    }
}

void SmtpJob::setSender(const QString &address)
{
    d->sender = address;
}

void SmtpJob::setRecipients(const QStringList &addresses)
{
    d->recipients = addresses;
}

void SmtpJob::setData(const QByteArray &message)
{
    d->data = message;
}

void SmtpJob::setSilenceLimit(int seconds)
{
    d->silenceSeconds = std::max(1, seconds);
}

QString SmtpJob::serverResponse() const
{
    return d->serverResponse;
}

void SmtpJob::start()
{
    if (d->started) {
        return;
    }
    d->started = true;
    auto failNow = [this](int code, const QString &text) {
        setError(code);
        setErrorText(text);
        QMetaObject::invokeMethod(this, &SmtpJob::emitResult, Qt::QueuedConnection);
    };
    const Transport &transport = d->transport;
    if (transport.host().trimmed().isEmpty()) {
        failNow(InvalidRequest,
            zuvoi18n("The transport \"%1\" has no mail server set up.", transport.name()));
        return;
    }
    if (d->recipients.isEmpty()) {
        failNow(InvalidRequest, zuvoi18n("The message has no recipients."));
        return;
    }
    for (const QString &address : std::as_const(d->recipients) + QStringList { d->sender }) {
        if (!usableAddress(address)) {
            failNow(InvalidRequest,
                zuvoi18n("The address %1 cannot be used in the envelope.", address));
            return;
        }
    }

    QUrl url;
    url.setScheme(transport.encryption() == Transport::Tls ? QStringLiteral("smtps")
                                                           : QStringLiteral("smtp"));
    url.setHost(transport.host().trimmed());
    url.setPort(transport.port());
    if (!url.isValid() || url.host().isEmpty()) {
        failNow(InvalidRequest, zuvoi18n("\"%1\" is not a mail server name.", transport.host()));
        return;
    }
    Request request;
    request.url = url.toEncoded();
    request.startTls = transport.encryption() == Transport::StartTls;
    request.trustedCertificates = QFile::encodeName(transport.trustedCertificatesFile());
    request.authenticate = transport.requiresAuthentication();
    if (request.authenticate) {
        request.userName = transport.userName().toUtf8();
        request.password = transport.password().toUtf8();
        switch (transport.authenticationType()) {
        case Transport::Plain:
            request.loginOptions = "AUTH=PLAIN";
            break;
        case Transport::Login:
            request.loginOptions = "AUTH=LOGIN";
            break;
        case Transport::AnyAuthentication:
            request.loginOptions = "AUTH=*";
            break;
        }
    }
    request.from = '<' + d->sender.toUtf8() + '>';
    for (const QString &address : std::as_const(d->recipients)) {
        request.recipients.append('<' + address.toUtf8() + '>');
    }
    request.data = withCrlf(d->data);
    request.silenceSeconds = d->silenceSeconds;

    QString loadError;
    const Curl *curl = initialiseCurl(&loadError);
    if (!curl) {
        qCWarning(SENDRIX_LOG) << "Cannot open libcurl:" << loadError;
        failNow(LibraryMissing,
            zuvoi18n("Mail cannot be sent: the library %1 cannot be used. %2",
                QStringLiteral(ZUVO_CURL_SONAME), loadError));
        return;
    }
    auto outcome = std::make_shared<Outcome>();
    outcome->authenticate = request.authenticate;
    d->outcome = outcome;
    qCDebug(SENDRIX_LOG) << "Delivering" << request.data.size() << "bytes to" << d->server()
                         << "for" << request.recipients.size() << "recipients";
    // The thread owns its copy of the request and shares only the outcome: a job deleted meanwhile
    // marks it cancelled, libcurl stops at its next progress call and the thread cleans up.
    QThread *thread = QThread::create([curl, request = std::move(request), outcome]() mutable {
        runConversation(*curl, std::move(request), outcome.get());
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, outcome] {
        if (outcome->cancelled) {
            return;
        }
        QString text;
        if (const int code = d->classify(*outcome, &text)) {
            setError(code);
            setErrorText(text);
        }
        emitResult();
    });
    thread->start();
}

int SmtpJobPrivate::classify(const Outcome &outcome, QString *textOut)
{
    serverResponse = QString::fromUtf8(outcome.lastReply);
    if (outcome.noLoginOffered) {
        // Checked first: libcurl reports the stop as an abort of its own.
        const QString text = zuvoi18n("The mail server %1 offers no login, but the transport "
                                      "\"%2\" is set up to log in. The message was not sent.",
            server(), transport.name());
        qCDebug(SENDRIX_LOG) << "Delivery failed:" << text;
        *textOut = text;
        return SmtpJob::AuthenticationFailed;
    }
    if (outcome.code == CURLE_OK) {
        qCDebug(SENDRIX_LOG) << "The server took the message:" << serverResponse;
        return 0;
    }
    const bool silent = outcome.silent || outcome.code == CURLE_OPERATION_TIMEDOUT;
    if (silent && outcome.messageSent && outcome.lastCommand == "DATA"
        && outcome.responseCode < 400) {
        const QString text = zuvoi18n("The mail server %1 took the message but did not confirm "
                                      "it within %2 seconds: it may have been delivered.",
            server(), silenceSeconds);
        qCDebug(SENDRIX_LOG) << "Delivery unconfirmed:" << text << outcome.errorBuffer;
        *textOut = text;
        return SmtpJob::Unconfirmed;
    }
    if (silent) {
        const QString text = zuvoi18n(
            "The mail server %1 did not answer within %2 seconds.", server(), silenceSeconds);
        qCDebug(SENDRIX_LOG) << "Delivery failed:" << text << outcome.errorBuffer;
        *textOut = text;
        return SmtpJob::ConnectionFailed;
    }
    const QString detail = serverResponse.isEmpty() || outcome.responseCode < 400
        ? QString::fromUtf8(outcome.errorBuffer)
        : serverResponse;
    if (outcome.responseCode == 421) {
        // 421 to any command is the server closing the session (RFC 5321 3.8), not a verdict on
        // the recipient or the message: another try may well go through.
        const QString text = zuvoi18n("The mail server %1 is closing the session: %2. The message "
                                      "was not sent; it stays queued to be sent again.",
            server(), detail);
        qCDebug(SENDRIX_LOG) << "Delivery failed:" << text;
        *textOut = text;
        return SmtpJob::ConnectionLost;
    }
    int code = SmtpJob::ConnectionFailed;
    QString text;
    switch (outcome.code) {
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        code = SmtpJob::EncryptionFailed;
        text = zuvoi18n(
            "Could not set up an encrypted connection to the mail server %1: %2", server(), detail);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        text = zuvoi18n("Could not connect to the mail server %1: %2", server(), detail);
        break;
    case CURLE_LOGIN_DENIED:
        code = SmtpJob::AuthenticationFailed;
        text = zuvoi18n("The mail server %1 refused the login: %2", server(), detail);
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_UPLOAD_FAILED:
        if (outcome.responseCode >= 400) {
            code = SmtpJob::Refused;
            if (outcome.lastCommand.startsWith("RCPT")) {
                text = zuvoi18n("The mail server %1 refused the recipient %2: %3", server(),
                    QString::fromUtf8(outcome.lastCommand.mid(8).trimmed()), detail);
            } else if (outcome.lastCommand.startsWith("MAIL")) {
                text = zuvoi18n("The mail server %1 refused the sender %2: %3", server(),
                    QString::fromUtf8(outcome.lastCommand.mid(10).trimmed()), detail);
            } else {
                text = zuvoi18n("The mail server %1 refused the message: %2", server(), detail);
            }
        } else {
            code = SmtpJob::ConnectionLost;
            text = zuvoi18n(
                "The connection to the mail server %1 broke off before it took the message: %2",
                server(), detail);
        }
        break;
    default:
        text
            = zuvoi18n("Could not deliver the message to the mail server %1: %2", server(), detail);
        break;
    }
    qCDebug(SENDRIX_LOG) << "Delivery failed:" << text;
    *textOut = text;
    return code;
}

bool SmtpJob::doKill()
{
    if (d->outcome) {
        d->outcome->cancelled = true;
    }
    return true;
}
