// The place of a settings plug-in among those already accepted, by the order value in its
// metadata ("X-Zuvo-Vistrel-Configure-Order", -1 when absent): one before the first larger value,
// at the end when there is none.
#pragma once

#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QJsonObject>
#include <QList>

namespace Vistrel::PluginOrder
{
inline int orderOf(const ZuvoPluginMetaData &data)
{
    const QJsonValue value = data.rawData().value(QLatin1String("X-Zuvo-Vistrel-Configure-Order"));
    if (value.isUndefined()) {
        return -1;
    }
    return value.isString() ? value.toString().toInt() : value.toInt();
}

// Inserts `order` into `orders` and returns the index it went to.
inline qsizetype insertOrder(QList<int> &orders, int order)
{
    qsizetype pos = orders.size();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (orders.at(i) > order) {
            pos = i - 1;
            break;
        }
    }
    if (pos < 0) {
        pos = 0;
    }
    orders.insert(pos, order);
    return pos;
}
}
