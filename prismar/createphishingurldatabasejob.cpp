/*
 * Fetches an update of the malware URL list and parses the JSON answer into an UpdateDataBaseInfo.
 * start() checks connection and configuration and posts jsonRequest(); the reply goes through
 * slotDownloadDataBaseFinished() to parseResult(), which hands the nested lists to the private
 * class's static parsers. They share one ok flag: once a number is out of range it stays false and
 * the answer is dropped. The outcome leaves through report(), which emits finished() once and
 * schedules deletion. State, download type and compression have to be set before start(), which
 * reads them while building the body.
 */
#include "createphishingurldatabasejob.h"

#include "checkphishingurlutil.h"
#include "prismar_debug.h"
#include "safebrowsingrequest_p.h"

#include "commora/networkmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cmath>
#include <limits>
#include <optional>

using namespace Prismar;

// Affects only the white space of the request body; read on each jsonRequest() call.
bool prismar_useCompactJson_CreatePhishingUrlDataBaseJob = true;

namespace Prismar
{
// Holds the request settings next to the parsers. The parsers are static because they work from
// the JSON alone, so they cannot change the job.
class CreatePhishingUrlDataBaseJobPrivate
{
public:
    // Each sets ok to false on a number out of range: such an answer is refused as a whole.
    static RiceDeltaEncoding parseRiceDeltaEncoding(const QJsonObject &object, bool &ok);
    // Has no ok flag: an unfamiliar name yields UnknownCompression and does not by itself refuse
    // the answer.
    static UpdateDataBaseInfo::CompressionType parseCompressionType(const QString &text);
    static QList<Addition> parseAdditions(const QJsonArray &list, bool &ok);
    static QList<Removal> parseRemovals(const QJsonArray &list, bool &ok);

    // Sent only for a partial update. With the defaults below, the job asks for a full list in raw
    // form and leaves this unused.
    QString mDataBaseState;
    CreatePhishingUrlDataBaseJob::ContraintsCompressionType mContraintsCompressionType
        = CreatePhishingUrlDataBaseJob::RawCompression;
    CreatePhishingUrlDataBaseJob::DataBaseDownloadType mDataBaseDownloadNeeded
        = CreatePhishingUrlDataBaseJob::FullDataBase;
    QNetworkAccessManager *mNetworkAccessManager = nullptr;
    bool mReported = false;
};
}

namespace
{
// A JSON number or a decimal string (the service writes 64-bit numbers as strings) that is a
// whole number from 0 to maximum. Anything else, a fraction, an infinity or a number too large to
// cast, is refused rather than converted.
std::optional<quint64> wholeNumber(const QJsonValue &value, quint64 maximum)
{
    if (value.isDouble()) {
        // The tests have to precede the cast, since converting a double outside the target's range
        // is undefined. 3.0 passes, while 3.5, -1 and NaN are refused.
        const double number = value.toDouble();
        // 2^64 is the first double above every quint64.
        if (!std::isfinite(number) || number < 0 || number >= 18446744073709551616.0
            || std::floor(number) != number) {
            return std::nullopt;
        }
        const auto whole = static_cast<quint64>(number);
        return whole <= maximum ? std::optional<quint64>(whole) : std::nullopt;
    }
    if (value.isString()) {
        const QString text = value.toString();
        bool ok = false;
        const quint64 whole = text.toULongLong(&ok);
        // The first character must be a digit because toULongLong() would also take a leading
        // space or plus sign: "42" passes, "+42" does not. The empty test keeps at(0) within the
        // text.
        if (!ok || text.isEmpty() || !text.at(0).isDigit() || whole > maximum) {
            return std::nullopt;
        }
        return whole;
    }
    // Reached for booleans, null, arrays and objects.
    return std::nullopt;
}

// Both limits lie far below 2^53, up to which a double holds whole numbers exactly, so a JSON
// number right at a limit is still judged correctly.
constexpr quint64 maximumInt = std::numeric_limits<int>::max();
constexpr quint64 maximumUInt32 = std::numeric_limits<quint32>::max();
}

RiceDeltaEncoding CreatePhishingUrlDataBaseJobPrivate::parseRiceDeltaEncoding(
    const QJsonObject &object, bool &ok)
{
    RiceDeltaEncoding encoding;
    // Walks the keys instead of looking them up, so unknown ones can be logged without failing the
    // answer. Missing ones leave the defaults, which the caller tests with isValid().
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("firstValue")) {
            // A 32-bit hash prefix or an index: a 64-bit value beyond that is no first value.
            const std::optional<quint64> value = wholeNumber(it.value(), maximumUInt32);
            if (!value) {
                qCWarning(PRISMAR_LOG) << "Safe Browsing update: first value out of range";
                ok = false;
                return {};
            }
            // Stored as decimal text again, so the number 1234 and the string "1234" end up the
            // same. 4294967296, one above the limit, has already been refused.
            encoding.firstValue = QByteArray::number(*value);
        } else if (key == QLatin1String("encodedData")) {
            encoding.encodingData = QByteArray::fromBase64(it.value().toString().toLatin1());
        } else if (key == QLatin1String("riceParameter")) {
            // toInt() gives 0 for anything but a whole number in range, which no set is valid
            // with.
            encoding.riceParameter = it.value().toInt();
        } else if (key == QLatin1String("numEntries")) {
            const std::optional<quint64> value = wholeNumber(it.value(), maximumInt);
            if (!value) {
                qCWarning(PRISMAR_LOG) << "Safe Browsing update: entry count out of range";
                ok = false;
                return {};
            }
            // The cast loses nothing, as wholeNumber() was given the largest int as its limit.
            encoding.numberEntries = int(*value);
        } else {
            qCDebug(PRISMAR_LOG) << " CreatePhishingUrlDataBaseJob::parseRiceDeltaEncoding unknown "
                                    "riceDeltaEncoding key "
                                 << key;
        }
    }
    return encoding;
}

UpdateDataBaseInfo::CompressionType CreatePhishingUrlDataBaseJobPrivate::parseCompressionType(
    const QString &text)
{
    if (text == QLatin1String("RAW")) {
        return UpdateDataBaseInfo::RawEncoding;
    } else if (text == QLatin1String("RICE")) {
        return UpdateDataBaseInfo::RiceEncoding;
    } else if (text == QLatin1String("COMPRESSION_TYPE_UNSPECIFIED")) {
        // A name the service defines, so it gives the same result as an unknown one but without
        // the warning.
        return UpdateDataBaseInfo::UnknownCompression;
    }
    qCWarning(PRISMAR_LOG)
        << "CreatePhishingUrlDataBaseJob::parseCompressionType unknown compression type " << text;
    return UpdateDataBaseInfo::UnknownCompression;
}

QList<Addition> CreatePhishingUrlDataBaseJobPrivate::parseAdditions(
    const QJsonArray &list, bool &ok)
{
    QList<Addition> result;
    for (const QJsonValue &element : list) {
        // A stray element is passed over and leaves ok alone; only numbers out of range refuse the
        // answer.
        if (!element.isObject()) {
            qCDebug(PRISMAR_LOG)
                << " CreatePhishingUrlDataBaseJob::parseAdditions not parsing type "
                << element.type();
            continue;
        }
        const QJsonObject object = element.toObject();
        Addition addition;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString key = it.key();
            // The outer object and the field inside it share this name. The inner string is Base64
            // for prefixes laid end to end: a prefixSize of 4 with 8 decoded bytes means two
            // prefixes, which CreateDatabaseFileJob splits later.
            if (key == QLatin1String("rawHashes")) {
                const QJsonObject raw = it.value().toObject();
                for (auto rawIt = raw.constBegin(); rawIt != raw.constEnd(); ++rawIt) {
                    if (rawIt.key() == QLatin1String("prefixSize")) {
                        addition.prefixSize = rawIt.value().toInt();
                    } else if (rawIt.key() == QLatin1String("rawHashes")) {
                        addition.hashString
                            = QByteArray::fromBase64(rawIt.value().toString().toLatin1());
                    } else {
                        qCDebug(PRISMAR_LOG) << " CreatePhishingUrlDataBaseJob::parseAdditions "
                                                "unknown rawHashes key "
                                             << rawIt.key();
                    }
                }
            } else if (key == QLatin1String("riceHashes")) {
                const RiceDeltaEncoding encoding
                    = parseRiceDeltaEncoding(it.value().toObject(), ok);
                // The flag may also have been cleared by a list parsed earlier. Stopping is right
                // then too, because parseResult() discards everything once it is false.
                if (!ok) {
                    return {};
                }
                if (encoding.isValid()) {
                    addition.riceDeltaEncoding = encoding;
                }
            } else if (key == QLatin1String("compressionType")) {
                addition.compressionType = parseCompressionType(it.value().toString());
            } else {
                qCDebug(PRISMAR_LOG)
                    << " CreatePhishingUrlDataBaseJob::parseAdditions unknown mapIt.key() " << key;
            }
        }
        // Asked after the loop, when the fields have been gathered whatever their order. An
        // addition that fails the test is left out without clearing ok.
        if (addition.isValid()) {
            result.append(addition);
        }
    }
    return result;
}

QList<Removal> CreatePhishingUrlDataBaseJobPrivate::parseRemovals(const QJsonArray &list, bool &ok)
{
    QList<Removal> result;
    for (const QJsonValue &element : list) {
        if (!element.isObject()) {
            qCDebug(PRISMAR_LOG) << " CreatePhishingUrlDataBaseJob::parseRemovals not parsing type "
                                 << element.type();
            continue;
        }
        const QJsonObject object = element.toObject();
        Removal removal;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString key = it.key();
            if (key == QLatin1String("rawIndices")) {
                const QJsonObject raw = it.value().toObject();
                for (auto rawIt = raw.constBegin(); rawIt != raw.constEnd(); ++rawIt) {
                    if (rawIt.key() == QLatin1String("indices")) {
                        // A value that is not an array gives an empty one, so no index is added.
                        const QJsonArray indices = rawIt.value().toArray();
                        for (const QJsonValue &index : indices) {
                            // Indices into the sorted list of at most INT_MAX prefixes.
                            const std::optional<quint64> value = wholeNumber(index, maximumInt);
                            // Dropping just the bad index would keep a prefix the service removed
                            // and shift the positions that later updates refer to, so the whole
                            // answer is refused.
                            if (!value) {
                                qCWarning(PRISMAR_LOG)
                                    << "Safe Browsing update: removal index out of range";
                                ok = false;
                                return {};
                            }
                            // Kept in the order received; CreateDatabaseFileJob sorts the indices
                            // and checks them for repeats and against the size of the old list.
                            removal.indexes.append(quint32(*value));
                        }
                    } else {
                        qCDebug(PRISMAR_LOG) << "rawIndicesIt.key() unknown " << rawIt.key();
                    }
                }
            } else if (key == QLatin1String("riceIndices")) {
                const RiceDeltaEncoding encoding
                    = parseRiceDeltaEncoding(it.value().toObject(), ok);
                if (!ok) {
                    return {};
                }
                if (encoding.isValid()) {
                    removal.riceDeltaEncoding = encoding;
                }
            } else if (key == QLatin1String("compressionType")) {
                removal.compressionType = parseCompressionType(it.value().toString());
            } else {
                qCDebug(PRISMAR_LOG)
                    << " CreatePhishingUrlDataBaseJob::parseRemovals unknown mapIt.key() " << key;
            }
        }
        if (removal.isValid()) {
            result.append(removal);
        }
    }
    return result;
}

CreatePhishingUrlDataBaseJob::CreatePhishingUrlDataBaseJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<CreatePhishingUrlDataBaseJobPrivate>())
{
    // A child of the job, so it is destroyed with it. It belongs to this job alone, so the slot
    // sees no replies to requests made elsewhere.
    d->mNetworkAccessManager = new QNetworkAccessManager(this);
    SafeBrowsingRequest::setupNetworkAccessManager(d->mNetworkAccessManager);
    connect(d->mNetworkAccessManager, &QNetworkAccessManager::finished, this,
        &CreatePhishingUrlDataBaseJob::slotDownloadDataBaseFinished);
}

CreatePhishingUrlDataBaseJob::~CreatePhishingUrlDataBaseJob() = default;

void CreatePhishingUrlDataBaseJob::setDataBaseState(const QString &value)
{
    d->mDataBaseState = value;
}

void CreatePhishingUrlDataBaseJob::setDataBaseDownloadNeeded(
    CreatePhishingUrlDataBaseJob::DataBaseDownloadType type)
{
    d->mDataBaseDownloadNeeded = type;
}

void CreatePhishingUrlDataBaseJob::setContraintsCompressionType(
    CreatePhishingUrlDataBaseJob::ContraintsCompressionType type)
{
    d->mContraintsCompressionType = type;
}

// The first call decides the outcome and later ones are ignored. Deletion is deferred, so the job
// outlives the slots called directly by finished() and the code that called report().
void CreatePhishingUrlDataBaseJob::report(
    const UpdateDataBaseInfo &info, DataBaseDownloadResult status)
{
    if (d->mReported) {
        return;
    }
    d->mReported = true;
    Q_EMIT finished(info, status);
    deleteLater();
}

void CreatePhishingUrlDataBaseJob::start()
{
    // Tested before the configuration, so an offline host gets BrokenNetwork even when no key is
    // set. Both early exits emit finished() before start() returns, so receivers must already be
    // connected.
    if (!Commora::NetworkManager::self()->isOnline()) {
        report(UpdateDataBaseInfo(), BrokenNetwork);
        return;
    }
    const QUrl url
        = CheckPhishingUrlUtil::serviceMethodUrl(QStringLiteral("threatListUpdates:fetch"));
    if (!url.isValid()) {
        qCWarning(PRISMAR_LOG) << "Safe Browsing service or API key not configured";
        report(UpdateDataBaseInfo(), UnknownError);
        return;
    }
    const QByteArray body = jsonRequest();
    Q_EMIT debugJson(body);
    qCDebug(PRISMAR_LOG) << " postData.toJson()" << body;
    // Returns at once; the answer arrives later through the manager's finished signal.
    d->mNetworkAccessManager->post(SafeBrowsingRequest::request(url), body);
}

QByteArray CreatePhishingUrlDataBaseJob::jsonRequest() const
{
    QJsonObject constraints;
    // Names exactly one format, so a setting other than RiceCompression asks for raw data.
    constraints.insert(QStringLiteral("supportedCompressions"),
        QJsonArray { d->mContraintsCompressionType == RiceCompression ? QStringLiteral("RICE")
                                                                      : QStringLiteral("RAW") });
    QJsonObject update;
    update.insert(QStringLiteral("threatType"), QStringLiteral("MALWARE"));
    update.insert(QStringLiteral("platformType"), QStringLiteral("WINDOWS"));
    update.insert(QStringLiteral("threatEntryType"), QStringLiteral("URL"));
    update.insert(QStringLiteral("constraints"), constraints);
    QString state;
    if (d->mDataBaseDownloadNeeded == FullDataBase) {
        qCDebug(PRISMAR_LOG) << " full update";
    } else {
        qCDebug(PRISMAR_LOG) << " update database";
        // The request still goes out: with an empty state its body is the same as that of a full
        // download.
        if (d->mDataBaseState.isEmpty()) {
            qCWarning(PRISMAR_LOG) << "Partial Download asked but database set is empty";
        }
        state = d->mDataBaseState;
    }
    update.insert(QStringLiteral("state"), state);

    QJsonObject top;
    top.insert(QStringLiteral("client"), SafeBrowsingRequest::clientObject());
    // One list is requested, which is why parseResult() accepts exactly one response.
    top.insert(QStringLiteral("listUpdateRequests"), QJsonArray { update });
    return QJsonDocument(top).toJson(prismar_useCompactJson_CreatePhishingUrlDataBaseJob
            ? QJsonDocument::Compact
            : QJsonDocument::Indented);
}

void CreatePhishingUrlDataBaseJob::slotDownloadDataBaseFinished(QNetworkReply *reply)
{
    // Deferred, because the error, the attribute and the body are still read from the reply below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // An error page of the service or a broken connection is no answer: the body must not be
        // taken for one.
        SafeBrowsingRequest::logError(reply);
        // A status code shows that a server answered: a 403 gives UnknownError, while a refused
        // connection has no code and gives BrokenNetwork.
        const bool httpError = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        report(UpdateDataBaseInfo(), httpError ? UnknownError : BrokenNetwork);
        return;
    }
    // Reading empties the reply, so the body is kept for both the debug signal and the parser.
    const QByteArray body = reply->readAll();
    Q_EMIT debugJsonResult(body);
    parseResult(body);
}

void CreatePhishingUrlDataBaseJob::parseResult(const QByteArray &value)
{
    UpdateDataBaseInfo info;
    const QJsonDocument document = QJsonDocument::fromJson(value);
    // Covers text that is not JSON, a top-level array and an empty object; the receiver then gets
    // a default-constructed info.
    if (document.isNull() || !document.isObject() || document.object().isEmpty()) {
        report(info, InvalidData);
        return;
    }
    const QJsonObject top = document.object();
    bool numbersOk = true;
    for (auto it = top.constBegin(); it != top.constEnd(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("listUpdateResponses")) {
            const QJsonArray responses = it.value().toArray();
            // With no response or several, info keeps its defaults for the list, and the loop goes
            // on to the remaining top-level keys.
            if (responses.size() != 1 || !responses.at(0).isObject()) {
                continue;
            }
            const QJsonObject response = responses.at(0).toObject();
            for (auto rit = response.constBegin(); rit != response.constEnd(); ++rit) {
                const QString rkey = rit.key();
                if (rkey == QLatin1String("additions")) {
                    info.additionList += CreatePhishingUrlDataBaseJobPrivate::parseAdditions(
                        rit.value().toArray(), numbersOk);
                } else if (rkey == QLatin1String("removals")) {
                    info.removalList += CreatePhishingUrlDataBaseJobPrivate::parseRemovals(
                        rit.value().toArray(), numbersOk);
                } else if (rkey == QLatin1String("checksum")) {
                    const QJsonObject checksum = rit.value().toObject();
                    for (auto cit = checksum.constBegin(); cit != checksum.constEnd(); ++cit) {
                        if (cit.key() == QLatin1String("sha256")) {
                            // Left as the Base64 text of the answer, the form in which
                            // CreateDatabaseFileJob compares it.
                            info.sha256 = cit.value().toString().toLatin1();
                        } else {
                            qCDebug(PRISMAR_LOG) << "Invalid checksum key" << cit.key();
                        }
                    }
                } else if (rkey == QLatin1String("threatType")) {
                    info.threatType = rit.value().toString();
                } else if (rkey == QLatin1String("platformType")) {
                    info.platformType = rit.value().toString();
                } else if (rkey == QLatin1String("threatEntryType")) {
                    info.threatEntryType = rit.value().toString();
                } else if (rkey == QLatin1String("newClientState")) {
                    // Not interpreted here. CreateDatabaseFileJob passes it on in finished(), and
                    // setDataBaseState() takes such a value for the next partial request.
                    info.newClientState = rit.value().toString();
                } else if (rkey == QLatin1String("responseType")) {
                    const QString type = rit.value().toString();
                    if (type == QLatin1String("FULL_UPDATE")) {
                        info.responseType = UpdateDataBaseInfo::FullUpdate;
                    } else if (type == QLatin1String("PARTIAL_UPDATE")) {
                        info.responseType = UpdateDataBaseInfo::PartialUpdate;
                    } else {
                        qCDebug(PRISMAR_LOG) << " unknown responsetype " << type;
                        info.responseType = UpdateDataBaseInfo::UnknownResponse;
                    }
                } else {
                    qCDebug(PRISMAR_LOG) << " unknown key " << rkey;
                }
            }
        } else if (key == QLatin1String("minimumWaitDuration")) {
            // Stands beside the responses, not inside them, and is kept as text.
            info.minimumWaitDuration = it.value().toString();
        } else {
            qCDebug(PRISMAR_LOG) << " map key unknown " << key;
        }
    }
    if (!numbersOk) {
        // Nothing of an answer with a broken number is applied.
        report(UpdateDataBaseInfo(), InvalidData);
        return;
    }
    // ValidData means that the JSON was read and its checked numbers were in range. The info may
    // still lack parts, so it needs the isValid() test that CreateDatabaseFileJob::canStart()
    // makes.
    report(info, ValidData);
}
