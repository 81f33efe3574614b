/*
 * Runs one LDAP search on a worker thread and brings the answer back to the job's own thread.
 * start() copies the request, and runSearch() opens the libraries, connects, binds, searches and
 * decodes the entries in that order. Both sides share a SearchOutcome, which the worker fills and
 * the job reads after the thread has finished. Killing or deleting the job raises the outcome's
 * cancelled flag without waiting, so the worker may run on for a while and its answer is dropped.
 * A job searches once, and setters called after start() do not reach that search.
 */
#include "ldapsearchjob.h"

#include "lazylibrary/lazylibrary_p.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QThread>

#include <ldap.h>

#include <atomic>

using namespace ZuvoLdap;

namespace
{
constexpr int defaultTimeout = 30;

// The functions a search calls, of libldap and of liblber (which libldap links); both are opened
// by the first search.
struct Ldap
{
    // decltype takes the type from ldap.h without evaluating the name, so the table creates no
    // link-time reference to libldap.
    decltype(&::ldap_initialize) initialize = nullptr;
    decltype(&::ldap_err2string) err2string = nullptr;
    decltype(&::ldap_set_option) set_option = nullptr;
    decltype(&::ldap_unbind_ext_s) unbind_ext_s = nullptr;
    decltype(&::ldap_start_tls_s) start_tls_s = nullptr;
    decltype(&::ldap_sasl_bind_s) sasl_bind_s = nullptr;
    decltype(&::ldap_search_ext_s) search_ext_s = nullptr;
    decltype(&::ldap_msgfree) msgfree = nullptr;
    decltype(&::ldap_first_entry) first_entry = nullptr;
    decltype(&::ldap_next_entry) next_entry = nullptr;
    decltype(&::ldap_get_dn) get_dn = nullptr;
    decltype(&::ldap_memfree) memfree = nullptr;
    decltype(&::ldap_first_attribute) first_attribute = nullptr;
    decltype(&::ldap_next_attribute) next_attribute = nullptr;
    decltype(&::ldap_get_values_len) get_values_len = nullptr;
    decltype(&::ldap_value_free_len) value_free_len = nullptr;
};

struct Lber
{
    decltype(&::ber_free) free = nullptr;
};

// Both tables, or false with *error naming the library that is missing and why.
bool openLibraries(const Ldap **ldap, const Lber **lber, QString *error)
{
    // A function-local static is initialised once even when several workers arrive together, so
    // concurrent searches share one table.
    static const LazyLibrary::Functions<Lber> lberFunctions(ZUVO_LBER_SONAME,
        [](LazyLibrary::Opened &lib, Lber &b) { return lib.resolve("ber_free", b.free); });
    static const LazyLibrary::Functions<Ldap> ldapFunctions(
        ZUVO_LDAP_SONAME, [](LazyLibrary::Opened &lib, Ldap &l) {
            // The chain stops at the first function that does not resolve and yields false, so a
            // table counts as usable only when complete.
            return lib.resolve("ldap_initialize", l.initialize)
                && lib.resolve("ldap_err2string", l.err2string)
                && lib.resolve("ldap_set_option", l.set_option)
                && lib.resolve("ldap_unbind_ext_s", l.unbind_ext_s)
                && lib.resolve("ldap_start_tls_s", l.start_tls_s)
                && lib.resolve("ldap_sasl_bind_s", l.sasl_bind_s)
                && lib.resolve("ldap_search_ext_s", l.search_ext_s)
                && lib.resolve("ldap_msgfree", l.msgfree)
                && lib.resolve("ldap_first_entry", l.first_entry)
                && lib.resolve("ldap_next_entry", l.next_entry)
                && lib.resolve("ldap_get_dn", l.get_dn) && lib.resolve("ldap_memfree", l.memfree)
                && lib.resolve("ldap_first_attribute", l.first_attribute)
                && lib.resolve("ldap_next_attribute", l.next_attribute)
                && lib.resolve("ldap_get_values_len", l.get_values_len)
                && lib.resolve("ldap_value_free_len", l.value_free_len);
        });
    // liblber first: libldap links it, and a broken liblber opened through libldap would be
    // reported as a symbol libldap misses rather than as itself.
    QString why;
    // Follows the library being tried, so the message names the one that failed: if liblber opens
    // and libldap does not, it has moved on to libldap and the reason is libldap's.
    const char *library = ZUVO_LBER_SONAME;
    *lber = lberFunctions.get(&why);
    if (*lber) {
        library = ZUVO_LDAP_SONAME;
        *ldap = ldapFunctions.get(&why);
    }
    if (!*lber || !*ldap) {
        *error = zuvoi18nc("@info",
            "The directory cannot be searched: the library %1 cannot be used. %2",
            QString::fromLatin1(library), why);
        return false;
    }
    return true;
}

// What the worker hands back; shared so that a job deleted meanwhile leaves it to the worker.
struct SearchOutcome
{
    // Zero means success; otherwise an LdapSearchJob error code or KilledJobError.
    int error = 0;
    QString errorText;
    LdapObject::List objects;
    // Atomic because the job's thread sets it while the worker may be reading it. The other fields
    // need no lock, as the job reads them after the thread has finished.
    std::atomic_bool cancelled = false;
};

struct SearchRequest
{
    LdapServer server;
    QString filter;
    QStringList attributes;
    int scope = LDAP_SCOPE_SUBTREE;
};

// Blocks until the search has ended or failed, so it belongs on a worker thread. Every path after
// a successful initialize must release the connection, through fail() or the unbind at the end.
void runSearch(const SearchRequest &request, SearchOutcome *outcome)
{
    const Ldap *ldapTable = nullptr;
    const Lber *lber = nullptr;
    QString loadError;
    if (!openLibraries(&ldapTable, &lber, &loadError)) {
        outcome->error = LdapSearchJob::LibraryMissing;
        outcome->errorText = loadError;
        return;
    }
    const Ldap &ldap = *ldapTable;
    auto ldapText = [&ldap](int code) { return QString::fromUtf8(ldap.err2string(code)); };
    const LdapServer &server = request.server;
    LDAP *ld = nullptr;
    const QByteArray url = server.url().toString().toUtf8();
    // ldap_initialize() parses the URL and allocates the handle but does not contact the server.
    // An unreachable host therefore shows up at the first real operation, StartTLS or the bind.
    int rc = ldap.initialize(&ld, url.constData());
    if (rc != LDAP_SUCCESS || !ld) {
        outcome->error = LdapSearchJob::ConnectionError;
        outcome->errorText = zuvoi18nc(
            "@info", "Cannot connect to the directory server %1: %2", server.host(), ldapText(rc));
        return;
    }
    // Zero and negative limits both fall back to the default. The value bounds each step
    // separately, so a whole run can take longer than one limit.
    const int seconds = server.timeLimit() > 0 ? server.timeLimit() : defaultTimeout;
    // StartTLS is an LDAPv3 operation, so the version has to be set before it.
    int version = LDAP_VERSION3;
    ldap.set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    // With referrals off libldap does not follow a server's pointers to other servers; the entries
    // come from the configured host.
    ldap.set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    struct timeval timeout = { seconds, 0 };
    ldap.set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    ldap.set_option(ld, LDAP_OPT_TIMEOUT, &timeout);

    // Ends a failed run. The unbind also frees the handle, so the caller must release any search
    // result first and return straight afterwards.
    auto fail = [&](int error, const QString &text) {
        outcome->error = error;
        outcome->errorText = text;
        ldap.unbind_ext_s(ld, nullptr, nullptr);
    };

    // Has to precede the bind so that the password travels over the encrypted connection. SSL
    // needs no step here because the ldaps scheme encrypts from the start.
    if (server.security() == LdapServer::TLS) {
        rc = ldap.start_tls_s(ld, nullptr, nullptr);
        if (rc != LDAP_SUCCESS) {
            fail(LdapSearchJob::ConnectionError,
                zuvoi18nc("@info", "The directory server %1 refused a secure connection: %2",
                    server.host(), ldapText(rc)));
            return;
        }
    }

    const QByteArray bindDn = server.bindDn().toUtf8();
    QByteArray password = server.password().toUtf8();
    berval credentials;
    credentials.bv_val = password.data();
    credentials.bv_len = password.size();
    // An empty password would make a named bind "unauthenticated", which servers treat as
    // anonymous; then bind anonymously and say so plainly.
    const bool named = !bindDn.isEmpty() && !password.isEmpty();
    rc = ldap.sasl_bind_s(ld, named ? bindDn.constData() : nullptr, LDAP_SASL_SIMPLE, &credentials,
        nullptr, nullptr, nullptr);
    // Must wait until the bind has returned, since credentials points into this buffer.
    password.fill('\0');
    if (rc != LDAP_SUCCESS) {
        // These three codes concern the login itself. Anything else, such as a server that is
        // down, is reported as a connection error, because the bind is often the first contact.
        const bool refused = rc == LDAP_INVALID_CREDENTIALS || rc == LDAP_INAPPROPRIATE_AUTH
            || rc == LDAP_STRONG_AUTH_REQUIRED;
        fail(refused ? LdapSearchJob::AuthenticationError : LdapSearchJob::ConnectionError,
            zuvoi18nc("@info", "Cannot log in to the directory server %1: %2", server.host(),
                ldapText(rc)));
        return;
    }
    // The worker's one look at the flag: a job dropped by now saves the server the search. The
    // error set here is not reported, because the finished handler leaves early for a cancelled
    // outcome.
    if (outcome->cancelled) {
        fail(ZuvoJob::KilledJobError, QString());
        return;
    }

    QList<QByteArray> attributeNames;
    for (const QString &attribute : request.attributes) {
        attributeNames.append(attribute.toUtf8());
    }
    std::vector<char *> attrs;
    // The pointers refer to the arrays in attributeNames, which must stay alive and unchanged
    // until the search returns.
    for (QByteArray &name : attributeNames) {
        attrs.push_back(name.data());
    }
    // libldap reads up to a null pointer: "cn" and "mail" become three elements, the last one
    // null.
    attrs.push_back(nullptr);

    const QByteArray base = server.baseDn().toUtf8();
    const QByteArray filter = request.filter.toUtf8();
    LDAPMessage *result = nullptr;
    // A null filter makes libldap use (objectClass=*), so an empty filter matches every entry in
    // scope.
    rc = ldap.search_ext_s(ld, base.constData(), request.scope,
        filter.isEmpty() ? nullptr : filter.constData(),
        attributeNames.isEmpty() ? nullptr : attrs.data(), 0, nullptr, nullptr, &timeout,
        server.sizeLimit(), &result);
    // The two limit codes still come with the entries sent so far. With a size limit of 2 and five
    // matches, the loop below collects two entries and the error stays 0.
    if (rc != LDAP_SUCCESS && rc != LDAP_SIZELIMIT_EXCEEDED && rc != LDAP_ADMINLIMIT_EXCEEDED) {
        // A failed search can still return a message, which has to be freed as well.
        if (result) {
            ldap.msgfree(result);
        }
        const int error = (rc == LDAP_SERVER_DOWN || rc == LDAP_CONNECT_ERROR || rc == LDAP_TIMEOUT)
            ? LdapSearchJob::ConnectionError
            : LdapSearchJob::SearchError;
        fail(error,
            zuvoi18nc("@info", "The search on the directory server %1 failed: %2", server.host(),
                ldapText(rc)));
        return;
    }
    for (LDAPMessage *entry = ldap.first_entry(ld, result); entry;
         entry = ldap.next_entry(ld, entry)) {
        LdapObject object;
        if (char *dn = ldap.get_dn(ld, entry)) {
            object.dn = QString::fromUtf8(dn);
            ldap.memfree(dn);
        }
        BerElement *ber = nullptr;
        for (char *name = ldap.first_attribute(ld, entry, &ber); name;
             name = ldap.next_attribute(ld, entry, ber)) {
            QList<QByteArray> values;
            if (berval **vals = ldap.get_values_len(ld, entry, name)) {
                for (int i = 0; vals[i]; ++i) {
                    // Copied by length, since a value may be binary and contain NUL bytes.
                    values.append(QByteArray(vals[i]->bv_val, int(vals[i]->bv_len)));
                }
                ldap.value_free_len(vals);
            }
            // Servers may answer with mixed case such as "givenName"; the lower-case key is what
            // value() and values() look up.
            object.attributes.insert(QString::fromUtf8(name).toLower(), values);
            ldap.memfree(name);
        }
        if (ber) {
            // The 0 keeps ber_free() from freeing the buffer, which belongs to the result message
            // and goes with msgfree().
            lber->free(ber, 0);
        }
        outcome->objects.append(object);
    }
    ldap.msgfree(result);
    ldap.unbind_ext_s(ld, nullptr, nullptr);
}
}

QString LdapObject::value(const QString &attribute) const
{
    // An unknown attribute yields an empty list, so it looks the same as one without values.
    const QList<QByteArray> list = attributes.value(attribute.toLower());
    return list.isEmpty() ? QString() : QString::fromUtf8(list.constFirst());
}

QStringList LdapObject::values(const QString &attribute) const
{
    QStringList out;
    const QList<QByteArray> list = attributes.value(attribute.toLower());
    for (const QByteArray &value : list) {
        out.append(QString::fromUtf8(value));
    }
    return out;
}

class ZuvoLdap::LdapSearchJobPrivate
{
public:
    SearchRequest request;
    std::shared_ptr<SearchOutcome> outcome;
    LdapObject::List objects;
    // Set by start() and not reset, so a second start() does nothing.
    bool running = false;
};

LdapSearchJob::LdapSearchJob(QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<LdapSearchJobPrivate>())
{ }

LdapSearchJob::~LdapSearchJob()
{
    // Does not wait for the worker, which holds its own reference to the outcome and ends by
    // itself.
    if (d->outcome) {
        d->outcome->cancelled = true;
    }
}

void LdapSearchJob::setServer(const LdapServer &server)
{
    d->request.server = server;
}

LdapServer LdapSearchJob::server() const
{
    return d->request.server;
}

void LdapSearchJob::setFilter(const QString &filter)
{
    d->request.filter = filter;
}

void LdapSearchJob::setAttributes(const QStringList &attributes)
{
    d->request.attributes = attributes;
}

void LdapSearchJob::setScope(Scope scope)
{
    d->request.scope = scope == Base ? LDAP_SCOPE_BASE
        : scope == OneLevel          ? LDAP_SCOPE_ONELEVEL
                                     : LDAP_SCOPE_SUBTREE;
}

void LdapSearchJob::start()
{
    if (d->running) {
        return;
    }
    d->running = true;
    if (!d->request.server.isValid()) {
        setError(ConnectionError);
        setErrorText(zuvoi18nc("@info", "No directory server is configured."));
        // Queued so that result() comes after start() has returned, as it does for a real search.
        QMetaObject::invokeMethod(this, &LdapSearchJob::emitResult, Qt::QueuedConnection);
        return;
    }
    auto outcome = std::make_shared<SearchOutcome>();
    d->outcome = outcome;
    const SearchRequest request = d->request;
    // The thread owns nothing of the job: a job deleted meanwhile only marks the outcome as no
    // longer wanted, and the thread cleans up after itself.
    QThread *thread = QThread::create([request, outcome] { runSearch(request, outcome.get()); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // With the job as context the handler runs in the job's thread and is disconnected when the
    // job is destroyed, so the captured pointer is not used after that.
    connect(thread, &QThread::finished, this, [this, outcome] {
        // A killed job can still exist here; leaving early keeps it from reporting this answer.
        if (outcome->cancelled) {
            return;
        }
        d->objects = outcome->objects;
        if (outcome->error) {
            setError(outcome->error);
            setErrorText(outcome->errorText);
        }
        emitResult();
    });
    thread->start();
}

LdapObject::List LdapSearchJob::objects() const
{
    return d->objects;
}

bool LdapSearchJob::doKill()
{
    if (d->outcome) {
        d->outcome->cancelled = true;
    }
    return true;
}
