// Base of the jobs of ZuvoIO: a ZuvoJob with the flags it was created with.
#pragma once

#include "zuvoio/global.h"
#include "zuvoio/zuvoio_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <memory>

namespace ZuvoIO
{
class JobPrivate;

class ZUVOIO_EXPORT Job : public ZuvoJob
{
    Q_OBJECT
public:
    ~Job() override;

    JobFlags flags() const;
    // Without HideProgressInfo a job with a UI delegate would show its progress.
    bool isProgressInfoHidden() const;

protected:
    explicit Job(JobFlags flags, QObject *parent = nullptr);

private:
    std::unique_ptr<JobPrivate> const d;
};
}
