#include "templateextracthtmlelementfrommail.h"
#include "stencilor_debug.h"
#include "templatewebenginepage.h"

#include <QPointer>
#include <QUrl>

using namespace Stencilor;

namespace
{
// A world of its own, apart from the document's scripts (which are off anyway).
constexpr quint32 extractionWorld = 4;
}

TemplateExtractHtmlElementFromMail::TemplateExtractHtmlElementFromMail(QObject *parent)
    : QObject(parent)
    , mPage(new TemplateWebEnginePage(this))
{
    connect(mPage, &TemplateWebEnginePage::loadFinished, this,
        &TemplateExtractHtmlElementFromMail::pageLoaded);
}

TemplateExtractHtmlElementFromMail::~TemplateExtractHtmlElementFromMail() = default;

void TemplateExtractHtmlElementFromMail::setHtmlContent(const QString &html)
{
    clear();
    mHtmlContent = html;
    mLoadReported = false;
    mPage->loadDocument(html, TemplateWebEnginePage::MarkupOnly);
}

QString TemplateExtractHtmlElementFromMail::bodyElement() const
{
    return mBodyElement;
}

QString TemplateExtractHtmlElementFromMail::headerElement() const
{
    return mHeaderElement;
}

QString TemplateExtractHtmlElementFromMail::htmlContent() const
{
    return mHtmlContent;
}

void TemplateExtractHtmlElementFromMail::clear()
{
    mBodyElement.clear();
    mHeaderElement.clear();
    mHtmlContent.clear();
}

void TemplateExtractHtmlElementFromMail::pageLoaded(bool ok)
{
    // The document given is loaded once; later reports are of the document's own refreshes and
    // links, which the page refuses.
    if (mLoadReported) {
        return;
    }
    mLoadReported = true;
    if (!ok) {
        Q_EMIT loadContentDone(false);
        return;
    }
    // What is read goes into the user's reply, where the editor shows it and the recipient's
    // reader renders it: nothing in it may run (scripts, event handlers, script links), send a
    // form, or fetch from outside and so tell the sender that the mail was answered (remote
    // images, sources, style sheets, frames, refreshes). Images of the message itself (cid:)
    // and inline data stay. The page's own scripts never ran: the page has them off. The style
    // sheet the page adds to keep itself from being laid out (the one with a nonce) goes too.
    const QString script = QStringLiteral(
        "(function() {"
        "function local(u) { u = (u || '').trim().toLowerCase();"
        "  return u.startsWith('cid:') || u.startsWith('data:'); }"
        "document.querySelectorAll('script, noscript, form, input, button, select, textarea, "
        "  iframe, frame, frameset, object, embed, applet, base, link, meta[http-equiv], "
        "  style[nonce]')"
        "  .forEach(function(e) { e.remove(); });"
        "document.querySelectorAll('*').forEach(function(e) {"
        "  Array.from(e.attributes).forEach(function(a) {"
        "    var n = a.name.toLowerCase();"
        "    if (n.startsWith('on') || n === 'srcset' || n === 'formaction' || n === 'ping'"
        "        || ((n === 'href' || n === 'action' || n === 'xlink:href')"
        "            && a.value.trim().toLowerCase().startsWith('javascript:'))"
        "        || ((n === 'src' || n === 'background' || n === 'poster' || n === 'lowsrc')"
        "            && !local(a.value))"
        "        || (n === 'style' && "
        "/url\\s*\\(\\s*['\"]?\\s*(?!cid:|data:)[^)'\"\\s]/i.test(a.value))) {"
        "      e.removeAttribute(a.name);"
        "    }"
        "  });"
        "});"
        "document.querySelectorAll('img:not([src])').forEach(function(e) { e.remove(); });"
        "var res = {    body: document.getElementsByTagName('body')[0].innerHTML,    "
        "header: document.getElementsByTagName('head')[0].innerHTML,    "
        "html: document.documentElement.outerHTML};return res;})()");
    QPointer<TemplateExtractHtmlElementFromMail> guard(this);
    mPage->runJavaScript(script, extractionWorld, [guard](const QVariant &result) {
        if (guard) {
            guard->scriptResult(result);
        }
    });
}

void TemplateExtractHtmlElementFromMail::scriptResult(const QVariant &result)
{
    if (!result.isValid()) {
        qCWarning(STENCILOR_LOG) << "Impossible to get value";
        Q_EMIT loadContentDone(false);
        return;
    }
    const QVariantMap map = result.toMap();
    mBodyElement = map.value(QStringLiteral("body")).toString();
    mHeaderElement = map.value(QStringLiteral("header")).toString();
    // The whole document is what a body-less original falls back to: cleaned like the rest.
    mHtmlContent = map.value(QStringLiteral("html")).toString();
    Q_EMIT loadContentDone(true);
}
