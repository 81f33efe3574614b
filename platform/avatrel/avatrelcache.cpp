/*
 * Keeps avatar pictures in a list ordered by time of insertion, with lower-cased addresses as
 * keys. Both insert() and setMaximumSize() end in trim(), which keeps the list within its limit. A
 * lookup walks the list and does not renew an entry's age.
 */
#include "avatrelcache.h"

using namespace Avatrel;

AvatrelCache *AvatrelCache::self()
{
    static AvatrelCache cache;
    return &cache;
}

void AvatrelCache::insert(const QString &email, const QPixmap &pixmap)
{
    const QString key = email.toLower();
    // The old entry goes first, so a key occurs once and a renewed picture counts as the newest.
    mEntries.removeIf([&key](const QPair<QString, QPixmap> &entry) { return entry.first == key; });
    mEntries.append(qMakePair(key, pixmap));
    trim();
}

QPixmap AvatrelCache::find(const QString &email) const
{
    const QString key = email.toLower();
    for (const auto &entry : mEntries) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    return QPixmap();
}

void AvatrelCache::clear()
{
    mEntries.clear();
}

void AvatrelCache::setMaximumSize(int size)
{
    // A negative size becomes 0, and with 0 each inserted picture is dropped again at once.
    mMaximumSize = qMax(size, 0);
    trim();
}

int AvatrelCache::maximumSize() const
{
    return mMaximumSize;
}

int AvatrelCache::size() const
{
    return int(mEntries.size());
}

void AvatrelCache::trim()
{
    while (mEntries.size() > mMaximumSize) {
        mEntries.removeFirst();
    }
}
