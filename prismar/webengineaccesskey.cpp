/*
 * Control pressed and released alone moves the state from Idle through Armed to Shown, and a
 * script then collects the page's links, form controls and the like. Its answer arrives later in
 * handleSearchAccessKey, which reads each entry into a WebEngineAccessKeyAnchor, drops those that
 * do not start inside the view and hands out characters in two passes. The labels, the character
 * map and the table of shared links belong to one display and are cleared together. The next key
 * press looks its character up in that map, emits openUrl when it finds a link, and ends the
 * display either way.
 */
#include "webengineaccesskey.h"
#include "webengineaccesskey_p.h"

#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMultiMap>
#include <QPointer>
#include <QToolTip>
#include <QWebEngineView>
#include <QWheelEvent>

namespace Prismar
{
WebEngineAccessKeyAnchor::WebEngineAccessKeyAnchor(const QVariant &result)
{
    // An invalid result leaves mRect null, and so does a boundingRect without exactly four
    // entries; handleSearchAccessKey then skips the element because its width is 0.
    if (!result.isValid()) {
        return;
    }
    const QVariantMap map = result.toMap();
    const QVariantList rect = map.value(QStringLiteral("boundingRect")).toList();
    if (rect.size() == 4) {
        mRect
            = QRect(rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt());
    }
    mAccessKey = map.value(QStringLiteral("accessKey")).toString();
    mSrc = map.value(QStringLiteral("src")).toString();
    mTarget = map.value(QStringLiteral("target")).toString();
    mTagName = map.value(QStringLiteral("tagName")).toString();
    mText = map.value(QStringLiteral("text")).toString();
}

bool WebEngineAccessKeyAnchor::isLink() const
{
    // tagName is upper case in HTML documents but keeps the case of the source in XHTML.
    return mTagName.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
}

QUrl WebEngineAccessKeyAnchor::linkUrl(const QUrl &baseUrl) const
{
    // Resolving an empty address would give baseUrl itself, so without this check an element that
    // has no href would count as a link to the current page.
    if (mSrc.isEmpty()) {
        return {};
    }
    return baseUrl.resolved(QUrl(mSrc));
}

QString WebEngineAccessKeyAnchor::linkKey(const QUrl &baseUrl) const
{
    const QUrl url = linkUrl(baseUrl);
    if (url.isEmpty()) {
        return {};
    }
    QString key = url.toString();
    // Links to one place with and without a target get different keys and so different characters:
    // with the target _blank the key ends in "+_blank".
    if (!mTarget.isEmpty()) {
        key += QLatin1Char('+') + mTarget;
    }
    return key;
}

namespace WebEngineAccessKeyUtils
{
QString collectionScript()
{
    // The property names and the order left, top, width, height must match what the
    // WebEngineAccessKeyAnchor constructor reads; src carries the element's href.
    return QStringLiteral(
        "(function() {"
        "var out = [];"
        "var matches = document.querySelectorAll(\"a[href], area,button:not([disabled]), "
        "input:not([disabled]):not([hidden]),label[for],legend,select:not([disabled]),textarea:not("
        "[disabled])\");"
        "for (var i = 0; i < matches.length; ++i) {"
        "    var r = matches[i].getBoundingClientRect();"
        "    out.push({"
        "        text: matches[i].innerText,"
        "        tagName: matches[i].tagName,"
        "        src: matches[i].href,"
        "        boundingRect: [r.left, r.top, r.right - r.left, r.bottom - r.top],"
        "        accessKey: matches[i].getAttribute('accesskey'),"
        "        target: matches[i].getAttribute('target')"
        "    });"
        "}"
        "return out;"
        "})()");
}

QList<QChar> characterPool(const QList<QAction *> &actions)
{
    QList<QChar> pool;
    for (char c = 'A'; c <= 'Z'; ++c) {
        pool.append(QLatin1Char(c));
    }
    for (char c = '0'; c <= '9'; ++c) {
        pool.append(QLatin1Char(c));
    }
    for (QAction *action : actions) {
        if (!action) {
            continue;
        }
        const QKeySequence shortcut = action->shortcut();
        if (shortcut.isEmpty()) {
            continue;
        }
        // The loop below removes from pool, so it walks a copy.
        const QList<QChar> all = pool;
        for (const QChar c : all) {
            // The single character is matched against the shortcut, so a chord that begins with it
            // counts as a partial match: "G, I" removes G and leaves 35 of the 36 characters,
            // while Ctrl+G removes nothing.
            if (QKeySequence(QString(c)).matches(shortcut) != QKeySequence::NoMatch) {
                pool.removeAll(c);
            }
        }
    }
    return pool;
}
}

namespace
{
// The first character of text that the pool still holds; null when it holds none of them.
QChar firstInPool(const QString &text, const QList<QChar> &pool)
{
    for (const QChar c : text) {
        if (pool.contains(c)) {
            return c;
        }
    }
    return {};
}
}

class WebEngineAccessKeyPrivate
{
public:
    // Armed means that Control went down and nothing has cancelled it yet; Shown already begins
    // when the script is started, before there are labels.
    enum State
    {
        Idle,
        Armed,
        Shown
    };

    explicit WebEngineAccessKeyPrivate(QWebEngineView *view)
        : mWebEngine(view)
    { }

    QChar applyLinkRule(const WebEngineAccessKeyAnchor &element, QChar proposed);
    void placeLabel(const WebEngineAccessKeyAnchor &element, QChar c);

    QList<QLabel *> mAccessKeyLabels;
    // Several elements can stand under one character, but only links whose link keys are equal.
    QMultiMap<QChar, WebEngineAccessKeyAnchor> mAccessKeyNodes;
    QHash<QString, QChar> mDuplicateLinkElements;
    QPointer<QWebEngineView> mWebEngine;
    State mState = Idle;
    QPointer<ZuvoActionCollection> mActionCollection;
};

// Returns the character the element is to carry, which need not be the proposed one: a link whose
// key is already in the table gets the earlier character, and a link without an address gets null
// and therefore no label. The caller takes the returned character out of the pool.
QChar WebEngineAccessKeyPrivate::applyLinkRule(
    const WebEngineAccessKeyAnchor &element, QChar proposed)
{
    if (!element.isLink()) {
        return proposed;
    }
    const QString key = element.linkKey(mWebEngine->url());
    if (key.isEmpty()) {
        return {};
    }
    const auto it = mDuplicateLinkElements.constFind(key);
    if (it != mDuplicateLinkElements.constEnd()) {
        return it.value();
    }
    mDuplicateLinkElements.insert(key, proposed);
    return proposed;
}

void WebEngineAccessKeyPrivate::placeLabel(const WebEngineAccessKeyAnchor &element, QChar c)
{
    auto label = new QLabel(mWebEngine);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setText(QString(c));
    label->setFixedWidth(QFontMetrics(font).boundingRect(QStringLiteral("WW")).width());
    label->setPalette(QToolTip::palette());
    label->setAutoFillBackground(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QPoint point = element.mRect.center();
    label->move(point);
    label->show();
    // Centres the label across the element: with the centre at x 100 and a label 30 wide it starts
    // at 85. Its top edge stays at the height of the centre.
    label->move(point.x() - label->width() / 2, point.y());
    mAccessKeyLabels.append(label);
    mAccessKeyNodes.insert(c, element);
}

WebEngineAccessKey::WebEngineAccessKey(QWebEngineView *webEngine, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<WebEngineAccessKeyPrivate>(webEngine))
{ }

WebEngineAccessKey::~WebEngineAccessKey() = default;

void WebEngineAccessKey::setActionCollection(ZuvoActionCollection *ac)
{
    d->mActionCollection = ac;
}

void WebEngineAccessKey::wheelEvent(QWheelEvent *e)
{
    hideAccessKeys();
    // Control with the wheel is a gesture of its own; going back to Idle keeps the release of
    // Control that follows from showing labels.
    if (d->mState == WebEngineAccessKeyPrivate::Armed && (e->modifiers() & Qt::ControlModifier)) {
        d->mState = WebEngineAccessKeyPrivate::Idle;
    }
}

void WebEngineAccessKey::resizeEvent(QResizeEvent *e)
{
    Q_UNUSED(e)
    if (d->mState == WebEngineAccessKeyPrivate::Shown) {
        // The labels stand at positions measured before the resize.
        hideAccessKeys();
    }
}

void WebEngineAccessKey::keyPressEvent(QKeyEvent *e)
{
    if (!d->mWebEngine || !d->mWebEngine->hasFocus()) {
        return;
    }
    if (d->mState == WebEngineAccessKeyPrivate::Shown) {
        // The lookup must come before hideAccessKeys, which empties the map it reads. A key that
        // matches nothing also ends the display, and a Control that does so is not armed again by
        // the same press.
        const bool handled = checkForAccessKey(e);
        hideAccessKeys();
        if (handled) {
            e->accept();
        }
        return;
    }
    if (e->key() == Qt::Key_Control && e->modifiers() == Qt::ControlModifier) {
        d->mState = WebEngineAccessKeyPrivate::Armed;
    }
}

void WebEngineAccessKey::keyReleaseEvent(QKeyEvent *e)
{
    if (d->mState != WebEngineAccessKeyPrivate::Armed) {
        return;
    }
    if (e->key() == Qt::Key_Control && e->modifiers() == Qt::NoModifier) {
        showAccessKeys();
    } else {
        // With Ctrl+C, letting go of C first lands here, so the later release of Control finds
        // Idle and shows nothing.
        d->mState = WebEngineAccessKeyPrivate::Idle;
    }
}

bool WebEngineAccessKey::checkForAccessKey(QKeyEvent *event)
{
    if (d->mAccessKeyLabels.isEmpty() || event->text().isEmpty()) {
        return false;
    }
    // The map holds upper-case characters, so typing "s" finds "S".
    const QChar key = event->text().at(0).toUpper();
    const auto it = d->mAccessKeyNodes.constFind(key);
    if (it == d->mAccessKeyNodes.constEnd()) {
        return false;
    }
    // QMultiMap::value gives the element added last for that character.
    const WebEngineAccessKeyAnchor element = d->mAccessKeyNodes.value(key);
    if (!element.isLink()) {
        return false;
    }
    // The link's own address: the target attribute only decides which labels are shared.
    const QUrl url = element.linkUrl(d->mWebEngine->url());
    if (url.isEmpty()) {
        return false;
    }
    Q_EMIT openUrl(url);
    return true;
}

void WebEngineAccessKey::hideAccessKeys()
{
    // Without labels the state stays as it is, so a wheel turn without Control does not disarm a
    // pending one.
    if (d->mAccessKeyLabels.isEmpty()) {
        return;
    }
    for (QLabel *label : std::as_const(d->mAccessKeyLabels)) {
        label->hide();
        label->deleteLater();
    }
    d->mAccessKeyLabels.clear();
    d->mAccessKeyNodes.clear();
    // A leftover entry would give a link its character from the last display, which the new pool
    // may have handed to another element.
    d->mDuplicateLinkElements.clear();
    d->mState = WebEngineAccessKeyPrivate::Idle;
    if (d->mWebEngine) {
        d->mWebEngine->update();
    }
}

void WebEngineAccessKey::showAccessKeys()
{
    if (!d->mWebEngine) {
        return;
    }
    d->mState = WebEngineAccessKeyPrivate::Shown;
    // The script answers asynchronously, perhaps after this object is gone; guard is null then.
    QPointer<WebEngineAccessKey> guard(this);
    d->mWebEngine->page()->runJavaScript(
        WebEngineAccessKeyUtils::collectionScript(), 3, [guard](const QVariant &result) {
            if (guard) {
                guard->handleSearchAccessKey(result);
            }
        });
}

void WebEngineAccessKey::handleSearchAccessKey(const QVariant &res)
{
    if (!d->mWebEngine) {
        return;
    }
    QList<WebEngineAccessKeyAnchor> anchorList;
    const QVariantList list = res.toList();
    anchorList.reserve(list.size());
    for (const QVariant &entry : list) {
        anchorList.append(WebEngineAccessKeyAnchor(entry));
    }

    QList<QChar> pool = WebEngineAccessKeyUtils::characterPool(
        d->mActionCollection ? d->mActionCollection->actions() : QList<QAction *>());

    const int width = d->mWebEngine->width();
    const int height = d->mWebEngine->height();
    // Only the top left corner has to lie within the view: at 800 by 600 an element at x 790 that
    // is 50 wide gets a label, one at y -5 gets none, however tall it is.
    auto isVisible = [width, height](const WebEngineAccessKeyAnchor &element) {
        const QRect &r = element.mRect;
        return r.width() > 0 && r.height() > 0 && r.x() >= 0 && r.y() >= 0 && r.x() <= width
            && r.y() <= height;
    };

    QList<WebEngineAccessKeyAnchor> deferred;
    // Elements with a usable access key of their own choose first, wherever they stand in the
    // page. If a link "Search" comes before one with access key "s", the second still gets S, and
    // "Search" takes E in the next pass.
    for (const WebEngineAccessKeyAnchor &element : std::as_const(anchorList)) {
        if (!isVisible(element)) {
            continue;
        }
        const QChar found = firstInPool(element.mAccessKey.toUpper(), pool);
        if (found.isNull()) {
            deferred.append(element);
            continue;
        }
        const QChar c = d->applyLinkRule(element, found);
        if (!c.isNull()) {
            pool.removeOne(c);
            d->placeLabel(element, c);
        }
    }
    for (const WebEngineAccessKeyAnchor &element : std::as_const(deferred)) {
        // The takeFirst below needs a pool that is not empty.
        if (pool.isEmpty()) {
            continue;
        }
        QChar found = firstInPool(element.mText.toUpper(), pool);
        if (found.isNull()) {
            found = pool.takeFirst();
        }
        const QChar c = d->applyLinkRule(element, found);
        if (!c.isNull()) {
            pool.removeOne(c);
            d->placeLabel(element, c);
        }
    }
    // Idle is needed when nothing was labelled: hideAccessKeys leaves the state alone without
    // labels, so keyPressEvent would stay in its Shown branch and could not arm again.
    d->mState = d->mAccessKeyLabels.isEmpty() ? WebEngineAccessKeyPrivate::Idle
                                              : WebEngineAccessKeyPrivate::Shown;
}
}
