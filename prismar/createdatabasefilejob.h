// Applies one parsed update answer to the hash-prefix database file: a full update replaces the
// prefixes, a partial one drops the removed positions of the old file and adds the new
// prefixes. The result is checked against the service's SHA-256 checksum over the sorted list.
#pragma once

#include "prismar/prismar_private_export.h"
#include "prismar/updatedatabaseinfo.h"

#include <QObject>

#include <memory>

namespace Prismar
{
class CreateDatabaseFileJobPrivate;

class PRISMAR_TESTS_EXPORT CreateDatabaseFileJob : public QObject
{
    Q_OBJECT
public:
    explicit CreateDatabaseFileJob(QObject *parent = nullptr);
    ~CreateDatabaseFileJob() override;

    void setFileName(const QString &filename);
    void setUpdateDataBaseInfo(const UpdateDataBaseInfo &infoDataBase);
    [[nodiscard]] bool canStart() const;
    // Writes the file before it returns, then schedules the job's deletion.
    void start();

Q_SIGNALS:
    void finished(
        bool success, const QString &newStateDatabase, const QString &minimumWaitDurationStr);

private:
    std::unique_ptr<CreateDatabaseFileJobPrivate> const d;
};
}
