#include "blocktrackingurlinterceptor.h"

#include "prismar_debug.h"

#include <QWebEngineUrlRequestInfo>

namespace
{
struct TrackerRow
{
    const char *company;
    const char *url;
    const char *pattern;
};

// How each service builds the address of its open-tracking pixel or link. Where a service has
// several forms they are alternatives of one pattern. A parameter that names the tracker may
// stand anywhere in the query: a server reads the parameters in any order.
const TrackerRow trackerRows[] = {
    { "ActiveCampaign", "https://www.activecampaign.com", "/lt\\.php\\?.*l=open" },
    { "Amazon SES", "https://aws.amazon.com/ses", "awstrack\\.me/I0/" },
    { "Apple", "https://www.apple.com", "(?:insideapple|sp)\\.apple\\.com/.*(?:/o/|open)" },
    { "AWeber", "https://www.aweber.com", "openrate\\.aweber\\.com" },
    { "Banana Tag", "https://bananatag.com", "bl-1\\.com/|bananatag\\.com/.*open" },
    { "Boomerang", "https://www.boomeranggmail.com", "mailstat\\.us/tr" },
    { "Campaign Monitor", "https://www.campaignmonitor.com",
        "cmail\\d+\\.com/t/|createsend\\d*\\.com/t/" },
    { "Cirrus Insight", "https://www.cirrusinsight.com", "tracking\\.cirrusinsight\\.com" },
    { "Close", "https://close.com", "close\\.(?:io|com)/email_opened" },
    { "Constant Contact", "https://www.constantcontact.com", "rs6\\.net/on\\.jsp" },
    { "ContactMonkey", "https://www.contactmonkey.com", "contactmonkey\\.com/api/v1/tracker" },
    { "ConvertKit", "https://convertkit.com",
        "convertkit-mail\\d*\\.com/o/|open\\.convertkit-mail\\.com" },
    { "Cooper Press", "https://cooperpress.com", "cooperpress\\.com/t/" },
    { "Drip", "https://www.drip.com",
        "(?:getdrip|drip)\\.com/.*/open|dripemail\\d*\\.com/.*/open" },
    { "FreshMail", "https://freshmail.com",
        "freshmail\\.(?:pl|com|io)/o/|freshmail\\.(?:pl|com|io)/.*\\.gif" },
    { "Front App", "https://frontapp.com", "frontapp\\.com/.*/seen" },
    { "GetNotify", "https://www.getnotify.com", "email81\\.com/case" },
    { "GetResponse", "https://www.getresponse.com",
        "getresponse\\.com/open\\.html|gr-cdn\\.com/.*/o/" },
    { "GrowthDot", "https://growthdot.com", "growthdot\\.com/api/mail-tracking" },
    { "HubSpot", "https://www.hubspot.com",
        "(?:hubspotemail|hubspotlinks|hubspotfree|sidekickopen\\d*|signaux|senal|sigopn)\\.(?:net|"
        "com)/e1t/o/" },
    { "iContact", "https://www.icontact.com", "click\\.icptrack\\.com/icp/" },
    { "Infusionsoft", "https://www.infusionsoft.com", "infusionsoft\\.com/app/emailOpened" },
    { "Intercom", "https://www.intercom.com", "via\\.intercom\\.io/o|intercom-mail\\.com/via/o" },
    { "LaunchBit", "https://www.launchbit.com", "launchbit\\.com/taz-pixel" },
    { "Litmus", "https://www.litmus.com", "emltrk\\.com" },
    { "MailChimp", "https://mailchimp.com", "list-manage\\.com/track/open\\.php" },
    // Segment's pixel shares the "/o/" path form; it is left to Segment's row.
    { "Mailgun", "https://www.mailgun.com", "(?<!segment\\.io)/o/eJ[A-Za-z0-9_-]+" },
    { "Mailjet", "https://www.mailjet.com", "mjt\\.lu/oo" },
    { "Mailspring", "https://getmailspring.com", "getmailspring\\.com/open" },
    { "Mailtrack.io", "https://mailtrack.io", "mailtrack\\.io/trace|mltrk\\.io/pixel" },
    { "Mandrill", "https://mandrillapp.com", "mandrillapp\\.com/track/open\\.php" },
    { "Marketo", "https://www.marketo.com",
        "(?:mktoweb|marketo)\\.com/trk\\?|/trk\\?(?=(?:[^#]*&)?t=\\d+)(?=(?:[^#]*&)?mid=)" },
    { "MixMax", "https://mixmax.com", "(?:track|email)\\.mixmax\\.com|mixmax\\.com/api/track" },
    { "Mixpanel", "https://mixpanel.com", "api\\.mixpanel\\.com/track" },
    { "NetHunt", "https://nethunt.com", "nethunt\\.(?:co|com)/api/v1/track/email" },
    { "Outreach", "https://www.outreach.io",
        "(?:app\\.outreach\\.io|outrch\\.com|getoutreach\\.com)/api/mailings/opened" },
    { "PersistIQ", "https://www.persistiq.com", "persistiq\\.com/e/open" },
    { "phpList", "https://www.phplist.com", "/ut\\.php\\?(?=(?:[^#]*&)?u=[^&]+)(?=(?:[^#]*&)?m=)" },
    { "Polymail", "https://polymail.io", "polymail\\.io/v2/z|share\\.polymail\\.io" },
    { "Postmark", "https://postmarkapp.com", "pstmrk\\.it/open" },
    { "RelateIQ", "https://www.salesforce.com", "app\\.relateiq\\.com/t\\.png" },
    { "Return Path", "https://returnpath.com", "returnpath\\.net/pixel\\.gif" },
    { "RJ Metrics", "https://rjmetrics.com", "go\\.rjmetrics\\.com" },
    { "Sailthru", "https://www.sailthru.com", "sailthru\\.com/trk" },
    { "Salesforce", "https://www.salesforce.com",
        "salesforce\\.com/servlet/servlet\\.ImageServer\\?.*esid=" },
    { "SalesHandy", "https://www.saleshandy.com", "saleshandy\\.com/web/email/countopened" },
    { "SalesLoft", "https://salesloft.com", "salesloft\\.com/email_trackers" },
    { "Sare", "https://sare.pl", "sare25\\.com/.*\\.gif|sareservers\\.(?:pl|com)/" },
    { "Segment", "https://segment.com", "api\\.segment\\.io/v1/pixel/|segment\\.io/o/" },
    { "Selligent", "https://www.selligent.com",
        "(?:emsecure\\.net|slgnt\\.(?:eu|us))/optiext/optiextension\\.dll" },
    { "SendGrid", "https://sendgrid.com", "/wf/open\\?(?:[^#]*&)?upn=" },
    { "Sendinblue", "https://www.sendinblue.com", "sendibt\\d*\\.com/tr/op/|sendibtd\\.com" },
    { "Shopify", "https://www.shopify.com",
        "shopify(?:email)?\\.com/(?:[a-z0-9_-]+/)*open(?:\\.gif)?\\?" },
    { "SparkPost", "https://www.sparkpost.com", "(?:spgo\\.io|sparkpostmail\\.com)/q/" },
    { "Streak", "https://www.streak.com", "mailfoogae\\.appspot\\.com" },
    { "Superhuman", "https://superhuman.com", "r\\.superhuman\\.com" },
    { "Technolutions", "https://technolutions.com", "technolutions\\.net/.*(?:/open|pixel)" },
    { "TinyLetter", "https://tinyletter.com", "tinyletterapp\\.com/.*open\\.gif" },
    { "ToutApp", "https://www.marketo.com", "go\\.toutapp\\.com|toutapp\\.com/t/" },
    { "TrackApp", "https://trackapp.io", "trackapp\\.io/(?:r|b)/" },
    { "Vocus", "https://www.vocus.com", "vocuspr\\.com/Tracking\\.aspx|vocus\\.com/.*/open" },
    { "YAMM", "https://yamm.com", "yamm-track\\.appspot\\.com" },
    { "Yesware", "https://www.yesware.com", "t\\.yesware\\.com" },
};
}

namespace
{
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

// "%41" is "A": escapes of characters that need none change nothing of what a server reads. In
// a path, "%2F" is read as "/" by the servers that route on the decoded path, as the trackers'
// do.
QString decodeUnreserved(const QString &text, bool path = false)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 2 < text.size()) {
            bool ok = false;
            const int value = QStringView(text).sliced(i + 1, 2).toInt(&ok, 16);
            if (ok && value < 0x80 && (isUnreserved(char(value)) || (path && value == '/'))) {
                result.append(QLatin1Char(char(value)));
                i += 2;
                continue;
            }
        }
        result.append(text.at(i));
    }
    return result;
}

// A server reads "/a//b/./c/../d" as "/a/b/d"; the patterns are written for the short form.
QString collapsedPath(const QString &path)
{
    const QList<QStringView> segments = QStringView(path).split(u'/', Qt::SkipEmptyParts);
    QList<QStringView> kept;
    for (const QStringView segment : segments) {
        if (segment == u"..") {
            if (!kept.isEmpty()) {
                kept.removeLast();
            }
        } else if (segment != u".") {
            kept.append(segment);
        }
    }
    QString result;
    for (const QStringView segment : std::as_const(kept)) {
        result += QLatin1Char('/');
        result += segment;
    }
    const bool directory = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1String("/."))
        || path.endsWith(QLatin1String("/.."));
    if (result.isEmpty() || (directory && !result.endsWith(QLatin1Char('/')))) {
        result += QLatin1Char('/');
    }
    return result;
}

// "host.." is no host for QUrl, which then keeps neither the host nor any text of the address;
// the engine still asks for it, and DNS reads it as "host". The host is taken from the text
// QUrl was given, which it quotes in its error. The engine hands over its addresses escaped,
// so that text holds no quote of its own.
QString hostOfInvalidUrl(const QUrl &url)
{
    const QString error = url.errorString();
    const QLatin1String lead("source was \"");
    const qsizetype start = error.indexOf(lead);
    if (start < 0) {
        return {};
    }
    const qsizetype from = start + lead.size();
    const qsizetype end = error.indexOf(QLatin1Char('"'), from);
    const QStringView source
        = QStringView(error).sliced(from, (end < 0 ? error.size() : end) - from);
    const qsizetype separator = source.indexOf(u"://");
    if (separator < 0) {
        return {};
    }
    QStringView authority = source.sliced(separator + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority.at(i);
        if (c == u'/' || c == u'?' || c == u'#' || c == u'\\') {
            authority.truncate(i);
            break;
        }
    }
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        authority = authority.sliced(at + 1);
    }
    const qsizetype colon = authority.lastIndexOf(u':');
    if (colon >= 0 && !authority.startsWith(u'[')) {
        authority.truncate(colon);
    }
    return authority.toString();
}

// The patterns see an address as the server it reaches reads it: the host without trailing
// dots and in lower case (DNS reads "host." as "host"), no port (a tracker is the same on any
// port), no empty or dot segments in the path and no escapes of characters that need none.
// Any other spelling of a tracker's address would let its pixel through.
QString matchingText(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() && !url.isValid()) {
        host = hostOfInvalidUrl(url).toLower();
    }
    if (host.isEmpty()) {
        return url.url();
    }
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    QString text = scheme + QStringLiteral("://") + host;
    text += collapsedPath(decodeUnreserved(url.path(QUrl::FullyEncoded), true));
    if (url.hasQuery()) {
        text += QLatin1Char('?') + decodeUnreserved(url.query(QUrl::FullyEncoded));
    }
    return text;
}
}

namespace Prismar
{
BlockTrackingUrlInterceptor::TrackerBlackList::TrackerBlackList(
    const QString &company, const QString &companyUrl, const QString &pattern)
    : mCompanyName(company)
    , mCompanyUrl(companyUrl)
    , mPattern(pattern, QRegularExpression::CaseInsensitiveOption)
{ }

class BlockTrackingUrlInterceptorPrivate
{
public:
    QList<BlockTrackingUrlInterceptor::TrackerBlackList> mBlackList;
    // All the rows' patterns as one: most addresses match none, and one search answers that
    // where a search a row would cost each address the table's length in set-ups. Only an
    // address it matches is put to the rows, for the first that matches.
    QRegularExpression mAnyRow;
    bool mEnabled = false;
};

BlockTrackingUrlInterceptor::BlockTrackingUrlInterceptor(QObject *parent)
    : NetworkPluginUrlInterceptorInterface(parent)
    , d(std::make_unique<BlockTrackingUrlInterceptorPrivate>())
{
    qRegisterMetaType<Prismar::BlockTrackingUrlInterceptor::TrackerBlackList>(
        "Prismar::BlockTrackingUrlInterceptor::TrackerBlackList");
    for (const TrackerRow &row : trackerRows) {
        d->mBlackList.append(TrackerBlackList(QString::fromLatin1(row.company),
            QString::fromLatin1(row.url), QString::fromLatin1(row.pattern)));
    }
    // Every request passes the table: compile each pattern once, now.
    QStringList alternatives;
    for (TrackerBlackList &row : d->mBlackList) {
        row.mPattern.optimize();
        alternatives.append(QLatin1String("(?:") + row.mPattern.pattern() + QLatin1Char(')'));
    }
    d->mAnyRow = QRegularExpression(
        alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
    d->mAnyRow.optimize();
}

BlockTrackingUrlInterceptor::~BlockTrackingUrlInterceptor() = default;

bool BlockTrackingUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // A message shown with setHtml arrives as one "data" main frame holding the whole mail: a
    // tracker address quoted anywhere in it must not blank the message. Nothing of it goes over
    // the network; its images and links are checked one by one.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && info.requestUrl().scheme() == QLatin1String("data")) {
        return false;
    }
    return interceptRequest(info.requestUrl());
}

bool BlockTrackingUrlInterceptor::interceptRequest(const QUrl &url)
{
    if (!d->mEnabled) {
        return false;
    }
    if (url.scheme() != QLatin1String("data")) {
        qCDebug(PRISMAR_BLOCK_TRACKING_URL_LOG) << " Tracking url " << url;
    }
    const QString text = matchingText(url);
    if (d->mAnyRow.isValid() && !d->mAnyRow.match(text).hasMatch()) {
        return false;
    }
    for (const TrackerBlackList &row : std::as_const(d->mBlackList)) {
        if (row.mPattern.match(text).hasMatch()) {
            qCDebug(PRISMAR_BLOCK_TRACKING_URL_LOG) << " found tracker " << row;
            Q_EMIT trackingFound(row);
            return true;
        }
    }
    return false;
}

bool BlockTrackingUrlInterceptor::enabledMailTrackingInterceptor() const
{
    return d->mEnabled;
}

void BlockTrackingUrlInterceptor::setEnabledMailTrackingInterceptor(bool enabled)
{
    d->mEnabled = enabled;
}

QList<BlockTrackingUrlInterceptor::TrackerBlackList>
BlockTrackingUrlInterceptor::trackerBlackList() const
{
    return d->mBlackList;
}
}

QDebug operator<<(QDebug d, const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &t)
{
    d << "CompanyName : " << t.mCompanyName;
    d << "mCompanyUrl : " << t.mCompanyUrl;
    d << "mPattern : " << t.mPattern.pattern();
    return d;
}
