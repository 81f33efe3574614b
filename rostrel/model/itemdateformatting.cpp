#include "itemdateformatting_p.h"

#include <medulo/core/dateformatter.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QDateTime>

namespace Rostrel::Core::Internal
{
QString formatItemDate(qint64 date)
{
    if ((quint64(date) & 0xffffffffULL) == 0xffffffffULL) {
        return zuvoi18nc("Unknown date", "Unknown");
    }
    static const Medulo::DateFormatter fallback(Medulo::DateFormatter::RelativeFormat);
    return fallback.dateString(QDateTime::fromSecsSinceEpoch(date), QString(), true);
}
}
