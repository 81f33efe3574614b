/*
 * Runs two page loads in sequence and gathers what they read into one result. start() resets the
 * result and begins with the plain text; plainTextExtracted() then begins the elements, and
 * elementsExtracted() emits finished() and schedules the deletion. A step with empty input is
 * skipped by calling its handler directly with false, and a failed step does not stop the next
 * one.
 */
#include "stencilorextracthtmlinfo.h"
#include "stencilor_debug.h"
#include "templateextracthtmlelementfrommail.h"
#include "templateextracttextfrommail.h"

using namespace Stencilor;

StencilorExtractHtmlInfo::StencilorExtractHtmlInfo(QObject *parent)
    : QObject(parent)
{
    // A queued connection has to copy the result, for which Qt must know the type.
    qRegisterMetaType<StencilorExtractHtmlInfoResult>("StencilorExtractHtmlInfoResult");
}

StencilorExtractHtmlInfo::~StencilorExtractHtmlInfo()
{
    // The engine may still call into a page that is torn down right now; let it unwind first.
    if (mTemplateWebEngineViewExtractPlainText) {
        // The pages are created without a parent, so nothing else would free them.
        mTemplateWebEngineViewExtractPlainText->deleteLater();
    }
    if (mTemplateWebEngineViewExtractHtmlElement) {
        mTemplateWebEngineViewExtractHtmlElement->deleteLater();
    }
}

void StencilorExtractHtmlInfo::setHtmlForExtractingPlainText(const QString &html)
{
    mHtmlForExtractingPlainText = html;
}

void StencilorExtractHtmlInfo::setHtmlForExtractingElements(const QString &html)
{
    mHtmlForExtractingElements = html;
}

void StencilorExtractHtmlInfo::setTemplate(const QString &templateText)
{
    mTemplateText = templateText;
}

void StencilorExtractHtmlInfo::start()
{
    // The template text is not used for the extraction; it travels in the result so that the
    // receiver gets both together.
    mResult.clear();
    mResult.templateText = mTemplateText;
    if (!mHtmlForExtractingPlainText.isEmpty()) {
        mTemplateWebEngineViewExtractPlainText = new TemplateExtractTextFromMail;
        connect(mTemplateWebEngineViewExtractPlainText,
            &TemplateExtractTextFromMail::loadContentDone, this,
            &StencilorExtractHtmlInfo::plainTextExtracted);
        mTemplateWebEngineViewExtractPlainText->setHtml(mHtmlForExtractingPlainText);
    } else {
        qCDebug(STENCILOR_LOG) << "html string is empty for extracting to plainText";
        plainTextExtracted(false);
    }
}

void StencilorExtractHtmlInfo::plainTextExtracted(bool success)
{
    if (success) {
        // False has two meanings, told apart by the pointer: with a page it is a failed load,
        // without one the input was empty, which is no failure.
        mResult.plainText = mTemplateWebEngineViewExtractPlainText->plainText();
    } else if (mTemplateWebEngineViewExtractPlainText) {
        qCWarning(STENCILOR_LOG) << "The plain text of the original could not be extracted";
        mResult.loadFailed = true;
    }
    if (!mHtmlForExtractingElements.isEmpty()) {
        mTemplateWebEngineViewExtractHtmlElement = new TemplateExtractHtmlElementFromMail;
        connect(mTemplateWebEngineViewExtractHtmlElement,
            &TemplateExtractHtmlElementFromMail::loadContentDone, this,
            &StencilorExtractHtmlInfo::elementsExtracted);
        mTemplateWebEngineViewExtractHtmlElement->setHtmlContent(mHtmlForExtractingElements);
    } else {
        qCDebug(STENCILOR_LOG) << "html string is empty for extracting to header and body";
        elementsExtracted(false);
    }
}

void StencilorExtractHtmlInfo::elementsExtracted(bool success)
{
    if (success) {
        mResult.bodyElement = mTemplateWebEngineViewExtractHtmlElement->bodyElement();
        mResult.headerElement = mTemplateWebEngineViewExtractHtmlElement->headerElement();
        mResult.htmlElement = mTemplateWebEngineViewExtractHtmlElement->htmlContent();
    } else if (mTemplateWebEngineViewExtractHtmlElement) {
        qCWarning(STENCILOR_LOG) << "The HTML elements of the original could not be extracted";
        mResult.loadFailed = true;
    }
    Q_EMIT finished(mResult);
    // Deferred, because this may be running inside a signal of the page or inside start().
    deleteLater();
}
