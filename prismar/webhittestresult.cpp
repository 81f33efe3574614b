/*
 * Turns the answer of a hit test into a value object that is read through getters. The constructor
 * stores the position and page URL first, then init() reads the map by key, resolves relative URLs
 * against the page and marks the result as non-null. Copies are deep: each result owns its private
 * object, so assigning to one leaves the others alone.
 */
#include "webhittestresult.h"

namespace Prismar
{
class WebHitTestResultPrivate
{
public:
    void init(const QVariantMap &map);

    // Stays true until init() has read a non-empty map.
    bool mIsNull = true;
    QString mAlternateText;
    QRect mBoundingRect;
    QUrl mImageUrl;
    bool mIsContentEditable = false;
    bool mIsContentSelected = false;
    QString mLinkTitle;
    QUrl mLinkUrl;
    QUrl mMediaUrl;
    bool mMediaPaused = false;
    bool mMediaMuted = false;
    QPoint mPos;
    QString mTagName;
    QUrl mPageUrl;
};

// mPageUrl must be set before this runs. Missing keys give empty strings, empty URLs or false, so
// a partial map still counts as a result.
void WebHitTestResultPrivate::init(const QVariantMap &map)
{
    if (map.isEmpty()) {
        return;
    }
    mAlternateText = map.value(QStringLiteral("alternateText")).toString();
    mImageUrl = QUrl(map.value(QStringLiteral("imageUrl")).toString());
    mIsContentEditable = map.value(QStringLiteral("contentEditable")).toBool();
    mIsContentSelected = map.value(QStringLiteral("contentSelected")).toBool();
    mLinkTitle = map.value(QStringLiteral("linkTitle")).toString();
    mLinkUrl = QUrl(map.value(QStringLiteral("linkUrl")).toString());
    mMediaUrl = QUrl(map.value(QStringLiteral("mediaUrl")).toString());
    mMediaPaused = map.value(QStringLiteral("mediaPaused")).toBool();
    mMediaMuted = map.value(QStringLiteral("mediaMuted")).toBool();
    mTagName = map.value(QStringLiteral("tagName")).toString();

    const QVariantList rect = map.value(QStringLiteral("boundingRect")).toList();
    // The list starts with the y value, while QRect takes x first: [20, 10, 100, 50] becomes x 10,
    // y 20, 100 wide, 50 high. With any other length the rectangle stays null.
    if (rect.size() == 4) {
        mBoundingRect
            = QRect(rect.at(1).toInt(), rect.at(0).toInt(), rect.at(2).toInt(), rect.at(3).toInt());
    }
    // Resolving an empty URL would yield the page URL itself, so empty ones are left alone. For a
    // page at /a/b.html, img/c.png becomes /a/img/c.png.
    if (!mImageUrl.isEmpty()) {
        mImageUrl = mPageUrl.resolved(mImageUrl);
    }
    if (!mLinkUrl.isEmpty()) {
        mLinkUrl = mPageUrl.resolved(mLinkUrl);
    }
    if (!mMediaUrl.isEmpty()) {
        mMediaUrl = mPageUrl.resolved(mMediaUrl);
    }
    mIsNull = false;
}

WebHitTestResult::WebHitTestResult()
    : d(std::make_unique<WebHitTestResultPrivate>())
{ }

WebHitTestResult::WebHitTestResult(const QPoint &pos, const QUrl &pageUrl, const QVariant &result)
    : d(std::make_unique<WebHitTestResultPrivate>())
{
    d->mPos = pos;
    d->mPageUrl = pageUrl;
    // toMap() gives an empty map for a variant that cannot be turned into one; the result is then
    // null but keeps its position and page URL.
    d->init(result.toMap());
}

WebHitTestResult::WebHitTestResult(const WebHitTestResult &other)
    : d(std::make_unique<WebHitTestResultPrivate>(*other.d))
{ }

WebHitTestResult &WebHitTestResult::operator=(const WebHitTestResult &other)
{
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

WebHitTestResult::~WebHitTestResult() = default;

QString WebHitTestResult::alternateText() const
{
    return d->mAlternateText;
}

QRect WebHitTestResult::boundingRect() const
{
    return d->mBoundingRect;
}

QUrl WebHitTestResult::imageUrl() const
{
    return d->mImageUrl;
}

bool WebHitTestResult::isContentEditable() const
{
    return d->mIsContentEditable;
}

bool WebHitTestResult::isContentSelected() const
{
    return d->mIsContentSelected;
}

bool WebHitTestResult::isNull() const
{
    return d->mIsNull;
}

QString WebHitTestResult::linkTitle() const
{
    return d->mLinkTitle;
}

QUrl WebHitTestResult::linkUrl() const
{
    return d->mLinkUrl;
}

QUrl WebHitTestResult::mediaUrl() const
{
    return d->mMediaUrl;
}

bool WebHitTestResult::mediaPaused() const
{
    return d->mMediaPaused;
}

bool WebHitTestResult::mediaMuted() const
{
    return d->mMediaMuted;
}

QPoint WebHitTestResult::pos() const
{
    return d->mPos;
}

QString WebHitTestResult::tagName() const
{
    return d->mTagName;
}

QUrl WebHitTestResult::pageUrl() const
{
    return d->mPageUrl;
}
}
