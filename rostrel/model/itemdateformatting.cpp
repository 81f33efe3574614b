/*
 * Turns an item's date, in seconds since the epoch, into display text, taking the formatter and
 * the "Unknown" text from the live Manager or, without one, from local fallbacks.
 */
#include "itemdateformatting_p.h"

#include "manager.h"

#include <medulo/core/dateformatter.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QDateTime>

namespace Rostrel::Core::Internal
{
QString formatItemDate(qint64 date)
{
    const Manager *manager = Manager::instance();
    // Only the low 32 bits count, so both -1 and 4294967295 (0xffffffff) read as unknown, while 0
    // is formatted as a real date.
    if ((quint64(date) & 0xffffffffULL) == 0xffffffffULL) {
        return manager ? manager->cachedLocalizedUnknownText()
                       : zuvoi18nc("Unknown date", "Unknown");
    }
    const QDateTime dateTime = QDateTime::fromSecsSinceEpoch(date);
    if (manager) {
        return manager->dateFormatter()->dateString(dateTime, QString(), true);
    }
    // Accessible texts and theme previews ask without any list widget: the manager's defaults.
    static const Medulo::DateFormatter fallback(Medulo::DateFormatter::RelativeFormat);
    return fallback.dateString(dateTime, QString(), true);
}
}
