// Builds the skeleton message of a composition: a message of top-level headers only (addresses,
// subject, date, identifiers, routing, receipt requests, priority, threading, MIME-Version) from
// which the head of every finished message is made. An address whose local part is not ASCII
// fails the job with InputError and a text naming it; nothing else does.
#pragma once

#include "scrivel/assembly/jobbase.h"
#include "scrivel/scrivel_export.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class GlobalPart;
class InfoPart;
class SkeletonMessageJobPrivate;

class SCRIVEL_EXPORT SkeletonMessageJob : public JobBase
{
    Q_OBJECT
public:
    explicit SkeletonMessageJob(
        InfoPart *infoPart = nullptr, GlobalPart *globalPart = nullptr, QObject *parent = nullptr);
    ~SkeletonMessageJob() override;

    // Not owned; both must be set before start().
    InfoPart *infoPart() const;
    void setInfoPart(InfoPart *part);
    GlobalPart *globalPart() const;
    void setGlobalPart(GlobalPart *part);

    // Builds the message and reports, all inside the call. Never fails.
    void start() override;

    // The message of the last run; the job holds none afterwards.
    [[nodiscard]] std::unique_ptr<ZuvoMime::Message> takeMessage();

private:
    Q_DECLARE_PRIVATE(SkeletonMessageJob)
    Q_PRIVATE_SLOT(d_func(), void doStart())
};
}
