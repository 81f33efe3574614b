// The process-wide cache of avatar pictures by e-mail address, bounded in entries; the oldest
// entry goes first.
#pragma once

#include "avatrel/avatrel_export.h"

#include <QList>
#include <QPixmap>
#include <QString>

namespace Avatrel
{
class AVATREL_EXPORT AvatrelCache
{
public:
    static AvatrelCache *self();

    void insert(const QString &email, const QPixmap &pixmap);
    // A null pixmap when the address is not cached.
    [[nodiscard]] QPixmap find(const QString &email) const;
    void clear();
    // Drops the oldest entries beyond the new size.
    void setMaximumSize(int size);
    [[nodiscard]] int maximumSize() const;
    [[nodiscard]] int size() const;

private:
    AvatrelCache() = default;
    void trim();
    QList<QPair<QString, QPixmap>> mEntries;
    int mMaximumSize = 100;
};
}
