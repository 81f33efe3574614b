/*
 * Merges the Authentication-Results fields of one message into a single info object, and
 * separately converts such an object into the records the signature check takes. The header parser
 * has to be set, and already parsed, before start() runs. That call drains the parser, keeps the
 * fields whose server id is in the server list and emits the merged info before it returns. The
 * conversion is a free function that needs nothing but the info.
 */
#include "dkimcheckauthenticationstatusjob.h"
#include "dkimheaderparser.h"
#include "dkimmanagerauthenticationserver.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include <algorithm>

using namespace Medulo;

class Medulo::DKIMCheckAuthenticationStatusJobPrivate
{
public:
    // start() takes fields out of this parser until none is left, so a second run on the same copy
    // would find nothing.
    DKIMHeaderParser headerParser;
    QStringList servers;
    bool useRelaxedParsing = false;
};

DKIMCheckAuthenticationStatusJob::DKIMCheckAuthenticationStatusJob(QObject *parent)
    : QObject(parent)
    , d(new DKIMCheckAuthenticationStatusJobPrivate)
{
    d->servers = DKIMManagerAuthenticationServer::self()->serverList();
    // Registering the type lets the argument of result() travel through queued connections.
    qRegisterMetaType<DKIMAuthenticationStatusInfo>("Medulo::DKIMAuthenticationStatusInfo");
}

DKIMCheckAuthenticationStatusJob::~DKIMCheckAuthenticationStatusJob() = default;

void DKIMCheckAuthenticationStatusJob::start()
{
    DKIMAuthenticationStatusInfo info;
    if (!d->headerParser.wasAlreadyParsed()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to start job";
        // Deletion waits for the event loop, so the job is still alive while directly connected
        // slots handle the empty info.
        deleteLater();
        Q_EMIT result(info);
        return;
    }
    // Bottom-most first: the order in which the servers on the way added them.
    QStringList fields;
    // Each call hands over one field and removes it. Only a null string ends the loop; an empty
    // field is still collected.
    for (QString value = d->headerParser.headerType(QStringLiteral("authentication-results"));
         !value.isNull();
         value = d->headerParser.headerType(QStringLiteral("authentication-results"))) {
        fields.append(value);
    }
    // Only servers the user named are trusted (RFC 8601 section 5): a sender can write any
    // field into the message before sending it, the name of our own receiving server included.
    // With no server named, no field counts.
    for (const QString &value : std::as_const(fields)) {
        // A field of an unknown server, an empty one included, neither adds results nor ends
        // the reading of the trusted ones.
        DKIMAuthenticationStatusInfo fieldInfo;
        // The return value matters only once the server has matched below.
        const bool goOn = fieldInfo.parseAuthenticationStatus(value, d->useRelaxedParsing);
        const QString id = fieldInfo.authservId().trimmed();
        const bool trusted = !id.isEmpty()
            && std::any_of(d->servers.cbegin(), d->servers.cend(), [&id](const QString &s) {
                   // Whole names are compared after trimming: " MX.example.org " in the list
                   // matches mx.example.org, but example.org does not.
                   return s.trimmed().compare(id, Qt::CaseInsensitive) == 0;
               });
        if (!trusted) {
            qCDebug(MEDULO_DKIMCHECKER_LOG)
                << "Authentication-Results of an untrusted server ignored:" << id;
            continue;
        }
        // With several matching fields the id and version of the last one read remain, while the
        // entries add up: fields with two and one entries give a list of three.
        info.setAuthservId(fieldInfo.authservId());
        info.setAuthVersion(fieldInfo.authVersion());
        info.setListAuthStatusInfo(info.listAuthStatusInfo() + fieldInfo.listAuthStatusInfo());
        // Checked after the merge, so the field that ends the reading still contributes its own
        // entries.
        if (!goOn) {
            break;
        }
    }
    deleteLater();
    Q_EMIT result(info);
}

void DKIMCheckAuthenticationStatusJob::setHeaderParser(const DKIMHeaderParser &headerParser)
{
    d->headerParser = headerParser;
}

bool DKIMCheckAuthenticationStatusJob::useRelaxedParsing() const
{
    return d->useRelaxedParsing;
}

void DKIMCheckAuthenticationStatusJob::setUseRelaxedParsing(bool relaxed)
{
    d->useRelaxedParsing = relaxed;
}

QStringList DKIMCheckAuthenticationStatusJob::authenticationServers() const
{
    return d->servers;
}

void DKIMCheckAuthenticationStatusJob::setAuthenticationServers(const QStringList &servers)
{
    d->servers = servers;
}

QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult>
Medulo::convertAuthenticationStatusInfo(const DKIMAuthenticationStatusInfo &info)
{
    using Status = DKIMCheckSignatureJob::DKIMStatus;
    QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult> list;
    const auto infos = info.listAuthStatusInfo();
    for (const DKIMAuthenticationStatusInfo::AuthStatusInfo &entry : infos) {
        DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult converted;
        converted.method = DKIMUtil::convertAuthenticationMethodStringToEnum(entry.method);
        // Lowered because the comparisons below are case-sensitive; "Pass" counts as "pass".
        converted.infoResult = entry.result.toLower();
        const QString &keyword = converted.infoResult;
        if (keyword == QLatin1String("none")) {
            converted.status = Status::EmailNotSigned;
        } else if (keyword == QLatin1String("pass")) {
            converted.status = Status::Valid;
            QString sdid;
            QString auid;
            for (const auto &property : entry.header) {
                // When a property is repeated, the last value wins.
                if (property.property == QLatin1String("d")) {
                    sdid = property.value;
                } else if (property.property == QLatin1String("i")) {
                    auid = property.value;
                }
            }
            // One identity is derived from the other: with only d=example.org the auid becomes
            // @example.org, and with only i= the sdid is the domain of that address. If both are
            // missing, both stay empty.
            if (sdid.isEmpty() && !auid.isEmpty()) {
                sdid = DKIMUtil::emailDomain(auid);
            } else if (auid.isEmpty() && !sdid.isEmpty()) {
                auid = QLatin1Char('@') + sdid;
            }
            converted.sdid = sdid;
            converted.auid = auid;
        } else if (keyword == QLatin1String("fail") || keyword == QLatin1String("policy")
            || keyword == QLatin1String("neutral") || keyword == QLatin1String("softfail")
            || keyword == QLatin1String("temperror") || keyword == QLatin1String("permerror")) {
            // Temporary errors and soft failures end up here as well; infoResult keeps the keyword
            // that tells them apart.
            converted.status = Status::Invalid;
            if (!entry.reason.isEmpty()) {
                converted.errorStr = entry.reason;
            }
        } else {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "Invalid result type " << entry.result;
            // The entry is left out, so positions in the returned list need not match those in the
            // info.
            continue;
        }
        list.append(converted);
    }
    return list;
}
