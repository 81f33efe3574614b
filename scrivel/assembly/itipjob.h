// Builds the body of a message carrying a calendar invitation: the readable text with the
// iCalendar data attached as "cal.ics", or, for Microsoft Outlook, one inline text/calendar part.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

namespace Scrivel
{
class ItipJobPrivate;
class ItipPart;

class SCRIVEL_EXPORT ItipJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit ItipJob(ItipPart *itipPart = nullptr, QObject *parent = nullptr);
    ~ItipJob() override;

    // Must be set before the job starts and outlive the run.
    ItipPart *itipPart() const;
    void setItipPart(ItipPart *part);

protected Q_SLOTS:
    void doStart() override;
    void process() override;

private:
    Q_DECLARE_PRIVATE(ItipJob)
};
}
