// The common part of calendar entries: a generated unique id and a summary line.
#pragma once

#include "zuvocalendarcore/zuvocalendarcore_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace ZuvoCalendarCore
{
class ZUVOCALENDARCORE_EXPORT Incidence
{
public:
    using Ptr = QSharedPointer<Incidence>;

    virtual ~Incidence();

    // Made at construction, unique per incidence.
    [[nodiscard]] QString uid() const { return mUid; }
    void setUid(const QString &uid) { mUid = uid; }
    [[nodiscard]] QString summary() const { return mSummary; }
    void setSummary(const QString &summary) { mSummary = summary; }

    // "VTODO", …
    [[nodiscard]] virtual QByteArray typeStr() const = 0;
    // A whole iCalendar object (VCALENDAR with this one component), CRLF line ends.
    [[nodiscard]] virtual QByteArray toICalendar() const = 0;

protected:
    Incidence();
    Incidence(const Incidence &other) = default;
    Incidence &operator=(const Incidence &other) = default;

private:
    QString mUid;
    QString mSummary;
};
}

Q_DECLARE_METATYPE(ZuvoCalendarCore::Incidence::Ptr)
