// What a job shows of itself to the user: its errors and warnings. The delegates here report
// through the log; widget layers give them a window.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoJob;
class ZuvoJobUiDelegatePrivate;

class ZUVOCOREADDONS_EXPORT ZuvoJobUiDelegate : public QObject
{
    Q_OBJECT
public:
    enum Flag
    {
        AutoHandlingDisabled = 0,
        AutoErrorHandlingEnabled = 1,
        AutoWarningHandlingEnabled = 2,
        AutoHandlingEnabled = AutoErrorHandlingEnabled | AutoWarningHandlingEnabled,
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    explicit ZuvoJobUiDelegate(Flags flags = AutoHandlingDisabled);
    ~ZuvoJobUiDelegate() override;

    ZuvoJob *job() const;

    bool isAutoErrorHandlingEnabled() const;
    void setAutoErrorHandlingEnabled(bool enable);
    bool isAutoWarningHandlingEnabled() const;
    void setAutoWarningHandlingEnabled(bool enable);

    // Shows the job's errorString() when the job has an error.
    virtual void showErrorMessage();

protected:
    // Called when a job takes the delegate; returns false when it already belongs to a job.
    virtual bool setJob(ZuvoJob *job);

private:
    friend class ZuvoJob;
    void connectJob(ZuvoJob *job);

    std::unique_ptr<ZuvoJobUiDelegatePrivate> const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoJobUiDelegate::Flags)
