// Private to Vistrel: not installed, not part of its API (tests may include it).
// Files of attachment data made for other programs — copies opened with an application — kept
// private to the user and gone with the message they came from. Internal to the viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>
#include <QStringList>

namespace Vistrel
{
class VISTREL_EXPORT AttachmentTemporaryFiles
{
public:
    AttachmentTemporaryFiles();
    // Removes what is left, as removeAll() does.
    ~AttachmentTemporaryFiles();
    AttachmentTemporaryFiles(const AttachmentTemporaryFiles &) = delete;
    AttachmentTemporaryFiles &operator=(const AttachmentTemporaryFiles &) = delete;

    // Copies `source` as `fileName` into a new directory of the system's temporary folder whose
    // name follows `nameTemplate` (ending in "XXXXXX"). The directory is 0700, the copy 0600.
    // Returns the copy's path, empty when it could not be made (nothing is left behind then).
    QString copyIntoPrivateDirectory(
        const QString &source, const QString &fileName, const QString &nameTemplate);
    // Removes one directory made here at once, whoever holds its files.
    void remove(const QString &directory);
    // Removes every directory made here. One whose files another program still has open stays
    // until that program lets go, and at the latest until this process ends.
    void removeAll();
    [[nodiscard]] QStringList directories() const;

    // True when a process other than this one has a file of `directory` open.
    [[nodiscard]] static bool isHeldByAnotherProcess(const QString &directory);
    // The directories waiting for their programs: retried on every removeAll() and removed
    // unconditionally when the application ends.
    [[nodiscard]] static QStringList deferredDirectories();
    static void removeDeferredDirectories();

private:
    QStringList mDirectories;
};
}
