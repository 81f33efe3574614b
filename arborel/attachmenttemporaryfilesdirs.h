// Collects the temporary files of one render and removes them, at once or after a delay.
#pragma once

#include "arborel/arborel_export.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace Arborel
{
class AttachmentTemporaryFilesDirsPrivate;

class ARBOREL_EXPORT AttachmentTemporaryFilesDirs : public QObject
{
    Q_OBJECT
public:
    explicit AttachmentTemporaryFilesDirs(QObject *parent = nullptr);
    // Removes nothing on disk.
    ~AttachmentTemporaryFilesDirs() override;

    // 0 or below removes at the next turn of the event loop.
    void setDelayRemoveAllInMs(int ms);
    // After the delay removes everything and deletes itself.
    void removeTempFiles();
    // Removes the files, then the directories that are empty, the latest registered first;
    // failures are ignored.
    void forceCleanTempFiles();

    void addTempFile(const QString &file);
    void addTempDir(const QString &dir);
    QStringList temporaryFiles() const;
    QStringList temporaryDirs() const;

private:
    std::unique_ptr<AttachmentTemporaryFilesDirsPrivate> const d;
};
}
