/*
 * Turns HTML into plain text in steps: setHtml() starts a load, pageLoaded() asks the page for its
 * text, and setPlainText() stores the answer and emits loadContentDone(true). plainText() is empty
 * until then, and stays so when the load fails and loadContentDone(false) is sent.
 */
#include "templateextracttextfrommail.h"
#include "stencilor_debug.h"
#include "templatewebenginepage.h"

#include <QPointer>
#include <QUrl>

using namespace Stencilor;

TemplateExtractTextFromMail::TemplateExtractTextFromMail(QObject *parent)
    : QObject(parent)
    , mPage(new TemplateWebEnginePage(this))
{
    connect(mPage, &TemplateWebEnginePage::loadFinished, this,
        &TemplateExtractTextFromMail::pageLoaded);
}

TemplateExtractTextFromMail::~TemplateExtractTextFromMail() = default;

void TemplateExtractTextFromMail::setHtml(const QString &html)
{
    mExtractedPlainText.clear();
    // Must be false before the load starts, or pageLoaded() would drop its report and no
    // loadContentDone() would follow.
    mLoadReported = false;
    mPage->loadDocument(html);
}

QString TemplateExtractTextFromMail::plainText() const
{
    return mExtractedPlainText;
}

void TemplateExtractTextFromMail::pageLoaded(bool ok)
{
    // The document given is loaded once; later reports are of the document's own refreshes and
    // links, which the page refuses.
    if (mLoadReported) {
        return;
    }
    mLoadReported = true;
    if (ok) {
        // The text arrives through a callback that may run after this object is gone; the guard is
        // null then.
        QPointer<TemplateExtractTextFromMail> guard(this);
        mPage->toPlainText([guard](const QString &text) {
            if (guard) {
                guard->setPlainText(text);
            }
        });
    } else {
        qCWarning(STENCILOR_LOG) << "Loading page failed";
        Q_EMIT loadContentDone(false);
    }
}

void TemplateExtractTextFromMail::setPlainText(const QString &plainText)
{
    mExtractedPlainText = plainText;
    Q_EMIT loadContentDone(true);
}
