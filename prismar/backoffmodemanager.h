// Back-off mode after failed requests to the Safe Browsing service: a randomised, exponentially
// growing wait, kept in "phishingurlrc" so that it survives a restart.
#pragma once

#include "prismar/prismar_private_export.h"

#include <QObject>

#include <memory>

namespace Prismar
{
class BackOffModeManagerPrivate;

class PRISMAR_TESTS_EXPORT BackOffModeManager : public QObject
{
    Q_OBJECT
public:
    explicit BackOffModeManager(QObject *parent = nullptr);
    ~BackOffModeManager() override;

    // Null once the shared instance has been destroyed at exit.
    static BackOffModeManager *self();

    void registerFailure();
    [[nodiscard]] bool inBackOffMode() const;
    [[nodiscard]] int failureCount() const;

Q_SIGNALS:
    // The wait is over; requests may be tried again.
    void backOffModeEnded();

private Q_SLOTS:
    void leaveBackOffMode();

private:
    int delayForFailures() const;
    void restartTimer(int seconds);
    void load();
    void save();
    std::unique_ptr<BackOffModeManagerPrivate> const d;
};
}
