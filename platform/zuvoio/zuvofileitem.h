// A file or URL with its MIME type, as the open-with entries of context menus need it.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <sys/types.h>

class ZUVOIO_EXPORT ZuvoFileItem
{
public:
    ZuvoFileItem() = default;
    // `mode` 0xffff means not known.
    ZuvoFileItem(const QUrl &url, const QString &mimeType, mode_t mode = 0xffff);

    QUrl url() const;
    QString mimetype() const;
    mode_t mode() const;
    bool isLocalFile() const;

private:
    QUrl mUrl;
    QString mMimeType;
    mode_t mMode = 0xffff;
};

using ZuvoFileItemList = QList<ZuvoFileItem>;

// What a set of items have in common: their URLs and the one MIME type shared by all (empty
// when they differ).
class ZUVOIO_EXPORT ZuvoFileItemListProperties
{
public:
    ZuvoFileItemListProperties() = default;
    explicit ZuvoFileItemListProperties(const ZuvoFileItemList &items);

    ZuvoFileItemList items() const;
    QList<QUrl> urlList() const;
    QString mimeType() const;

private:
    ZuvoFileItemList mItems;
};
