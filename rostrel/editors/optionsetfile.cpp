/*
 * Keeps a list of set strings in one config group, as "Count" plus the keys "Set0", "Set1" and so
 * on. What write numbers from zero, read gathers again in numeric order.
 */
#include "optionsetfile_p.h"

#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>

#include <QRegularExpression>

#include <algorithm>

namespace Rostrel::Utils::OptionSetFile
{
QStringList read(const QString &path, const QString &group)
{
    ZuvoConfig config(path);
    if (!config.hasGroup(group)) {
        return {};
    }
    const ZuvoConfigGroup grp(&config, group);
    const int count = grp.readEntry("Count", 0);
    // Refuses leading zeros such as "Set01", and nine digits at most keep the number within an
    // int.
    static const QRegularExpression setKey(QStringLiteral("^Set(0|[1-9][0-9]{0,8})$"));
    QList<int> indexes;
    for (const QString &key : grp.keyList()) {
        const QRegularExpressionMatch m = setKey.match(key);
        if (m.hasMatch()) {
            const int i = m.captured(1).toInt();
            if (i < count) {
                indexes.append(i);
            }
        }
    }
    // Sorted as numbers, because as text "Set10" would come before "Set2".
    std::sort(indexes.begin(), indexes.end());
    QStringList sets;
    for (int i : std::as_const(indexes)) {
        // Empty strings are dropped, so the result can be shorter than "Count".
        const QString data = grp.readEntry(QStringLiteral("Set%1").arg(i), QString());
        if (!data.isEmpty()) {
            sets.append(data);
        }
    }
    return sets;
}

bool write(const QString &path, const QString &group, const QStringList &sets)
{
    ZuvoConfig config(path);
    ZuvoConfigGroup grp(&config, group);
    grp.writeEntry("Count", int(sets.size()), ZuvoConfig::Persistent);
    for (int i = 0; i < sets.size(); ++i) {
        grp.writeEntry(QStringLiteral("Set%1").arg(i), sets.at(i), ZuvoConfig::Persistent);
    }
    return config.sync();
}
}
