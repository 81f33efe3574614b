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
    mPage->setHtml(html, QUrl());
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
    if (!ok) {
        Q_EMIT loadContentDone(false);
        return;
    }
    const QString script = QStringLiteral(
        "(function() {var res = {    body: document.getElementsByTagName('body')[0].innerHTML,    "
        "header: document.getElementsByTagName('head')[0].innerHTML};return res;})()");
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
    Q_EMIT loadContentDone(true);
}
