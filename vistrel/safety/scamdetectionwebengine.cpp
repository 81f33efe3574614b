#include "scamdetectionwebengine.h"

#include "prismar/webenginescript.h"
#include "scamcheckshorturl.h"
#include "scamdetectiondetailsdialog.h"
#include "vistrel/support/vistrelsettings.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWebEnginePage>

using namespace Vistrel;

namespace
{
constexpr int kViewerScriptWorld = 3;

const QRegularExpression &numericHostPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b[0-9]{1,3}\\.[0-9]{1,3}(?:\\.[0-9]{1,3})?(?:\\.[0-9]{1,3})?"));
    return pattern;
}

// Format characters (zero-width spaces, joiners, direction marks) are invisible on screen but
// make a link text differ from what it seems to say.
QString cleaned(const QString &text, bool &invisible)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Format) {
            invisible = true;
        } else {
            out.append(c);
        }
    }
    return out.trimmed();
}

QString red(const QString &text)
{
    return QStringLiteral("<font color=#FF0000>%1</font>").arg(text.toHtmlEscaped());
}

QString shownForm(const QUrl &url)
{
    return url.toDisplayString(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

QString bareForm(const QUrl &url)
{
    return url.toDisplayString(
        QUrl::StripTrailingSlash | QUrl::NormalizePathSegments | QUrl::RemoveQuery);
}

void dropTrailingQuote(QString &text)
{
    if (text.endsWith(QLatin1String("%22"))) {
        text.chop(3);
    }
}

QString mismatch(const QString &shown, const QString &target)
{
    return zuvoi18n(
        "This email contains a link which reads as '%1' in the text, but actually "
        "points to '%2'. This is often the case in scam emails to mislead the recipient",
        red(shown), red(target));
}

// Rule T: whether the visible text, read as an address, names the link's own target.
bool textMatchesHref(
    const QUrl &textUrl, const QString &textShown, const QUrl &hrefUrl, const QString &hrefShown)
{
    if (textShown.toLower() == hrefShown.toLower()) {
        return true;
    }
    if (textShown + QLatin1Char('/') == hrefShown) {
        return true;
    }
    if (hrefShown.toHtmlEscaped() == textShown) {
        return true;
    }
    if (QString::fromUtf8(QUrl(textShown).toEncoded(QUrl::FullyEncoded)) == hrefShown) {
        return true;
    }
    if (QUrl(hrefShown).toDisplayString() == textShown) {
        return true;
    }
    const QString textBare = bareForm(textUrl);
    const QString hrefBare = bareForm(hrefUrl);
    if (textUrl.query(QUrl::PrettyDecoded) == hrefUrl.query(QUrl::PrettyDecoded)) {
        return textBare + QLatin1Char('/') == hrefBare;
    }
    return textBare == hrefBare || textBare + QLatin1Char('/') == hrefBare;
}
}

class Vistrel::ScamDetectionWebEnginePrivate
{
public:
    // The first finding for the anchor, or an empty text; `invisible` tells whether the title or
    // text held invisible characters.
    QString checkAnchor(const QVariantMap &anchor, bool &invisible) const;

    QString mDetails;
    QPointer<ScamDetectionDetailsDialog> mDetailsDialog;
};

QString ScamDetectionWebEnginePrivate::checkAnchor(const QVariantMap &anchor, bool &invisible) const
{
    const QString title = cleaned(anchor.value(QStringLiteral("title")).toString(), invisible);
    // Every rule compares the lower-cased address: the case of a scheme or host changes nothing
    // of where a link goes, and no text in the address may switch a rule off.
    const QString href = anchor.value(QStringLiteral("src")).toString().toLower();
    const QUrl url(href, QUrl::TolerantMode);

    // Rule A: the title claims another address.
    if (!title.isEmpty()
        && (title.startsWith(QLatin1String("http:")) || title.startsWith(QLatin1String("https:"))
            || title.startsWith(QLatin1String("www.")))) {
        bool same = false;
        if (title.startsWith(QLatin1String("www."))) {
            const QString expected = url.scheme() + QLatin1String("://") + title;
            same = href == expected || href == expected + QLatin1Char('/');
        } else {
            same = href == title.toLower() || href == title + QLatin1Char('/');
        }
        if (!same) {
            return mismatch(title, href);
        }
    }

    const QString urlText = url.toString();
    const QString host = url.host(QUrl::FullyDecoded);

    // Rule B: a numeric host. Only the loopback address itself is harmless; a name that merely
    // contains it ("127.0.0.1.example") is as deceptive as any other.
    if (numericHostPattern().match(host).hasMatch() && host != QLatin1String("127.0.0.1")) {
        return zuvoi18n("This email contains a link which points to a numerical IP address (%1) "
                        "instead of a typical textual website address. This is often the case "
                        "in scam emails.",
            red(host));
    }
    // Rule C: a percent-encoded (hexadecimal) host.
    if (!host.isEmpty() && host.contains(QLatin1Char('%'))) {
        return zuvoi18n("This email contains a link which points to a hexadecimal IP address (%1) "
                        "instead of a typical textual website address. This is often the case "
                        "in scam emails.",
            red(host));
    }
    // Rule D: a redirection through a search engine's link.
    if (urlText.contains(QLatin1String("url?q="))) {
        return zuvoi18n("This email contains a link (%1) which has a redirection", red(urlText));
    }
    // Rule E: a repeated scheme. The viewer's own command links ("pelorin:") carry addresses
    // inside them; only those are exempt, not any link that mentions them.
    if ((urlText.count(QLatin1String("http://")) > 1
            || urlText.count(QLatin1String("https://")) > 1)
        && url.scheme() != QLatin1String("pelorin")) {
        return zuvoi18n("This email contains a link (%1) which contains multiple http://. This is "
                        "often the case in scam emails.",
            red(urlText));
    }
    // Rule F: a short link hides its real target.
    if (ScamCheckShortUrl::isShortUrl(url)) {
        return zuvoi18n("This email contains a shorturl (%1). It can redirect to another server.",
            red(urlText));
    }

    // Rule T: the visible text claims another address.
    const QString text = cleaned(anchor.value(QStringLiteral("text")).toString(), invisible);
    QUrl textUrl(text, QUrl::TolerantMode);
    QString textShown = shownForm(textUrl);
    if (textUrl.port() == 443 && textUrl.scheme() == QLatin1String("https")) {
        textShown = textUrl.toDisplayString(
            QUrl::StripTrailingSlash | QUrl::NormalizePathSegments | QUrl::RemovePort);
    }
    dropTrailingQuote(textShown);
    const QUrl hrefUrl(href, QUrl::TolerantMode);
    QString hrefShown = shownForm(hrefUrl);
    if (hrefShown != textShown && hrefShown.contains(QLatin1String("%5C"))) {
        hrefShown.replace(QLatin1String("%5C"), QLatin1String("/"));
    }
    dropTrailingQuote(hrefShown);
    if (!textShown.isEmpty()
        && (textShown.startsWith(QLatin1String("http:/"))
            || textShown.startsWith(QLatin1String("https:/")))
        && !textMatchesHref(textUrl, textShown, hrefUrl, hrefShown)) {
        return mismatch(textShown, hrefShown);
    }
    return {};
}

ScamDetectionWebEngine::ScamDetectionWebEngine(QObject *parent)
    : QObject(parent)
    , d(new ScamDetectionWebEnginePrivate)
{ }

ScamDetectionWebEngine::~ScamDetectionWebEngine() = default;

void ScamDetectionWebEngine::scanPage(QWebEnginePage *page)
{
    if (!page || !VistrelSettings::self()->scamDetectionEnabled()) {
        return;
    }
    QPointer<ScamDetectionWebEngine> guard(this);
    page->runJavaScript(Prismar::WebEngineScript::findAllAnchorsAndForms(), kViewerScriptWorld,
        [guard](const QVariant &result) {
            if (guard) {
                guard->handleScanPage(result);
            }
        });
}

QString ScamDetectionWebEngine::details() const
{
    return d->mDetails;
}

void ScamDetectionWebEngine::handleScanPage(const QVariant &result)
{
    d->mDetails.clear();
    const QVariantList list = result.toList();
    if (list.size() != 1) {
        Q_EMIT resultScanDetection(false);
        return;
    }
    const QVariantMap map = list.at(0).toMap();
    const QVariantList anchors = map.value(QStringLiteral("anchors")).toList();
    for (const QVariant &anchor : anchors) {
        bool invisible = false;
        const QString finding = d->checkAnchor(anchor.toMap(), invisible);
        if (finding.isEmpty()) {
            continue;
        }
        d->mDetails += QLatin1String("<li>") + finding + QLatin1String("</li>");
        if (invisible) {
            d->mDetails += QLatin1String("<li>")
                + zuvoi18n("The text of this link contains invisible characters, which are not "
                           "displayed but make it look different from the address it really "
                           "points to. This is often the case in scam emails.")
                + QLatin1String("</li>");
        }
    }
    if (map.value(QStringLiteral("forms")).toInt() > 0) {
        d->mDetails += QLatin1String("<li><b>")
            + zuvoi18n("Message contains form element. This is often the case in scam emails.")
            + QLatin1String("</b></li>");
    }
    bool foundScam = false;
    if (!d->mDetails.isEmpty()) {
        foundScam = true;
        d->mDetails = QLatin1String("<b>") + zuvoi18n("Details:") + QLatin1String("</b><ul>")
            + d->mDetails + QLatin1String("</ul>");
        Q_EMIT messageMayBeAScam();
    }
    Q_EMIT resultScanDetection(foundScam);
}

void ScamDetectionWebEngine::showDetails()
{
    if (!d->mDetailsDialog) {
        d->mDetailsDialog = new ScamDetectionDetailsDialog;
    }
    d->mDetailsDialog->setDetails(d->mDetails);
    d->mDetailsDialog->show();
}
