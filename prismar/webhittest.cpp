/*
 * Finds out what lies under a point of a page. The constructor sends a script to the page without
 * waiting; the answer comes back later to handleHitTest, which joins it with the position and
 * address stored at the start, emits finished and schedules the object's deletion. One object
 * serves one test, so callers connect right after making it and do not keep the pointer past the
 * signal.
 */
#include "webhittest.h"

#include <QPointer>
#include <QWebEnginePage>

namespace Prismar
{
class WebHitTestPrivate
{
public:
    QPoint mViewportPos;
    // The position handed on with the result; the script is given the viewport position instead.
    QPoint mPos;
    // Read when the test starts, because the page may have moved on before the answer arrives.
    QUrl mPageUrl;
};

// The walk up through the parents finds enclosing links and media: for a point on an img inside an
// a, imageUrl comes from the img and linkUrl from the a, while tagName stays img. The nearest link
// and the nearest media element win. Link and image addresses are the attributes as written, so a
// relative one stays relative.
QString WebHitTest::hitTestScript(const QPoint &viewportPos)
{
    // No element at the point, for instance outside the viewport, gives undefined. boundingRect is
    // top, left, width, height. mediaPaused and mediaMuted are set only when a media element was
    // found.
    return QStringLiteral("(function() {"
                          "var e = document.elementFromPoint(%1, %2);"
                          "if (!e)"
                          "    return;"
                          "function isMediaElement(e) {"
                          "    var t = e.tagName.toLowerCase();"
                          "    return t == 'audio' || t == 'video';"
                          "}"
                          "function isEditableElement(e) {"
                          "    if (e.isContentEditable)"
                          "        return true;"
                          "    var t = e.tagName.toLowerCase();"
                          "    if (t == 'input' || t == 'textarea')"
                          "        return e.getAttribute('readonly') != 'readonly';"
                          "    return false;"
                          "}"
                          "function isSelected(e) {"
                          "    var selection = window.getSelection();"
                          "    if (selection.type != 'Range')"
                          "        return false;"
                          "    return selection.containsNode(e, true);"
                          "}"
                          "function attributeStr(e, a) {"
                          "    return e.getAttribute(a) || '';"
                          "}"
                          "var res = {"
                          "    alternateText: e.getAttribute('alt'),"
                          "    boundingRect: '',"
                          "    imageUrl: '',"
                          "    contentEditable: isEditableElement(e),"
                          "    contentSelected: isSelected(e),"
                          "    linkTitle: '',"
                          "    linkUrl: '',"
                          "    mediaUrl: '',"
                          "    tagName: e.tagName.toLowerCase()"
                          "};"
                          "var r = e.getBoundingClientRect();"
                          "res.boundingRect = [r.top, r.left, r.width, r.height];"
                          "if (e.tagName.toLowerCase() == 'img')"
                          "    res.imageUrl = attributeStr(e, 'src').trim();"
                          "if (e.tagName.toLowerCase() == 'a') {"
                          "    res.linkTitle = e.text;"
                          "    res.linkUrl = attributeStr(e, 'href').trim();"
                          "}"
                          "var anchorSeen = false;"
                          "var mediaSeen = false;"
                          "while (e) {"
                          "    var t = e.tagName ? e.tagName.toLowerCase() : '';"
                          "    if (!anchorSeen && t == 'a') {"
                          "        anchorSeen = true;"
                          "        if (res.linkTitle == '')"
                          "            res.linkTitle = e.text;"
                          "        if (res.linkUrl == '')"
                          "            res.linkUrl = attributeStr(e, 'href').trim();"
                          "    }"
                          "    if (!mediaSeen && isMediaElement(e)) {"
                          "        mediaSeen = true;"
                          "        if (res.mediaUrl == '')"
                          "            res.mediaUrl = e.currentSrc;"
                          "        res.mediaPaused = e.paused;"
                          "        res.mediaMuted = e.muted;"
                          "    }"
                          "    e = e.parentElement;"
                          "}"
                          "return res;"
                          "})()")
        .arg(viewportPos.x())
        .arg(viewportPos.y());
}

WebHitTest::WebHitTest(
    QWebEnginePage *page, const QPoint &viewportPos, const QPoint &pos, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<WebHitTestPrivate>())
{
    d->mViewportPos = viewportPos;
    d->mPos = pos;
    d->mPageUrl = page->url();
    QPointer<WebHitTest> guard(this);
    // World 3 is apart from the page's own scripts: it shares the document but not their
    // variables. The test may be deleted before the answer comes, and the guard then drops it.
    page->runJavaScript(hitTestScript(viewportPos), 3, [guard](const QVariant &result) {
        if (guard) {
            guard->handleHitTest(result);
        }
    });
}

WebHitTest::~WebHitTest() = default;

void WebHitTest::handleHitTest(const QVariant &result)
{
    // An undefined answer still leads to finished, so the caller hears back in that case too.
    const WebHitTestResult webHitResult(d->mPos, d->mPageUrl, result);
    Q_EMIT finished(webHitResult);
    // Deletion waits for the event loop, as this runs inside a call on the object itself.
    deleteLater();
}
}
