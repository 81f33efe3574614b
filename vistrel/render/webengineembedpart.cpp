/*
 * Keeps the URLs in a map inside one shared object. WebEnginePartHtmlWriter empties it in begin()
 * and fills it through embedPart(), so entries of one page do not carry over to the next.
 */
#include "webengineembedpart.h"

#include <QMap>

using namespace Vistrel;

namespace Vistrel
{
class WebEngineEmbedPartPrivate
{
public:
    QMap<QString, QString> mEmbeddedPartMap;
};
}

// Created on the first call of self().
Q_GLOBAL_STATIC(WebEngineEmbedPart, s_embedPart)

WebEngineEmbedPart *WebEngineEmbedPart::self()
{
    return s_embedPart();
}

WebEngineEmbedPart::WebEngineEmbedPart(QObject *parent)
    : QObject(parent)
    , d(new WebEngineEmbedPartPrivate)
{ }

// Defaulted here because the unique_ptr needs the complete private class to delete it.
WebEngineEmbedPart::~WebEngineEmbedPart() = default;

void WebEngineEmbedPart::insertContentUrl(const QByteArray &contentId, const QString &url)
{
    d->mEmbeddedPartMap.insert(QString::fromLatin1(contentId), url);
}

QString WebEngineEmbedPart::contentUrl(const QString &contentId) const
{
    return d->mEmbeddedPartMap.value(contentId);
}

void WebEngineEmbedPart::clearContentUrls()
{
    d->mEmbeddedPartMap.clear();
}
