// The asynchronous job every long operation derives from: it reports exactly once, first through
// finished() and then through result(), and by default deletes itself afterwards.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QObject>
#include <QString>

#include <memory>

class ZuvoJobUiDelegate;
class ZuvoJobPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoJob : public QObject
{
    Q_OBJECT
public:
    enum
    {
        NoError = 0,
        KilledJobError = 1,
        // Job classes number their own error codes from here on.
        UserDefinedError = 100,
    };

    enum KillVerbosity
    {
        Quietly,
        EmitResult,
    };
    Q_ENUM(KillVerbosity)

    explicit ZuvoJob(QObject *parent = nullptr);
    ~ZuvoJob() override;

    // The job takes ownership of the delegate; a null delegate removes the current one.
    void setUiDelegate(ZuvoJobUiDelegate *delegate);
    ZuvoJobUiDelegate *uiDelegate() const;

    int error() const;
    QString errorText() const;
    // A text for the user: errorText(), or a generic text for the code when no text was set.
    virtual QString errorString() const;

    void setError(int errorCode);
    void setErrorText(const QString &errorText);

    // Kills the job through doKill(). Quietly emits finished() but no result(); EmitResult sets
    // KilledJobError and reports as usual. Returns false when the job cannot be killed.
    bool kill(KillVerbosity verbosity = Quietly);
    bool suspend();
    bool resume();
    bool isSuspended() const;

    // Starts the job and waits for it in a nested event loop that leaves user input queued, so the
    // user cannot start a second send or edit underneath. The job is not deleted before exec()
    // returns, even when it is auto-deleting: its results can still be read, and it is deleted
    // later from the event loop. Returns true when the job finished without error.
    bool exec();

    // True once the job has reported (or was killed).
    bool isFinished() const;

    bool isAutoDeleted() const;
    void setAutoDelete(bool autoDelete);

public Q_SLOTS:
    // Subclasses schedule their work here; most report from the event loop, some at once.
    virtual void start() = 0;

Q_SIGNALS:
    void finished(ZuvoJob *job);
    void result(ZuvoJob *job);
    void percentChanged(ZuvoJob *job, unsigned long percent);
    void infoMessage(ZuvoJob *job, const QString &message);

protected:
    virtual bool doKill();
    virtual bool doSuspend();
    virtual bool doResume();

    // Reports the job: finished(), then result(), then deleteLater() unless auto-delete is off.
    // A second call is ignored, so a job never reports twice.
    void emitResult();

private:
    void finishJob(bool emitResult);

    std::unique_ptr<ZuvoJobPrivate> const d;
};
