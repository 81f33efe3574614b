/*
 * Carries URLs with a declared MIME type and a mode exactly as the caller gave them, with no look
 * at the disk. The list wrapper keeps a copy of the items and derives URLs and common type anew on
 * each call.
 */
#include "zuvofileitem.h"

ZuvoFileItem::ZuvoFileItem(const QUrl &url, const QString &mimeType, mode_t mode)
    : mUrl(url)
    , mMimeType(mimeType)
    , mMode(mode)
{ }

QUrl ZuvoFileItem::url() const
{
    return mUrl;
}

QString ZuvoFileItem::mimetype() const
{
    return mMimeType;
}

mode_t ZuvoFileItem::mode() const
{
    return mMode;
}

bool ZuvoFileItem::isLocalFile() const
{
    return mUrl.isLocalFile();
}

ZuvoFileItemListProperties::ZuvoFileItemListProperties(const ZuvoFileItemList &items)
    : mItems(items)
{ }

ZuvoFileItemList ZuvoFileItemListProperties::items() const
{
    return mItems;
}

QList<QUrl> ZuvoFileItemListProperties::urlList() const
{
    QList<QUrl> urls;
    for (const ZuvoFileItem &item : mItems) {
        urls.append(item.url());
    }
    return urls;
}

// Stops at the first item that differs: "text/plain" followed by "image/png" gives an empty
// string, as does an empty list.
QString ZuvoFileItemListProperties::mimeType() const
{
    QString type;
    for (const ZuvoFileItem &item : mItems) {
        if (type.isEmpty()) {
            type = item.mimetype();
        } else if (type != item.mimetype()) {
            return QString();
        }
    }
    return type;
}
