// An application as the desktop describes it: one desktop entry (a ".desktop" file of type
// "Application"), or a command the user typed in the open-with dialog.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ZuvoServicePrivate;

class ZUVOIO_EXPORT ZuvoService
{
public:
    using Ptr = QSharedPointer<ZuvoService>;

    // Reads the desktop entry at `entryPath`; `storageId` is its desktop-file ID
    // ("org.x.App.desktop", subfolders joined by "-"); empty means the file name. isValid() tells
    // whether it was usable.
    explicit ZuvoService(const QString &entryPath, const QString &storageId = QString());
    // An application made from a command line, such as one typed into the open-with dialog.
    ZuvoService(const QString &name, const QString &exec, const QString &icon);
    ZuvoService(const ZuvoService &other);
    ZuvoService &operator=(const ZuvoService &other);
    ~ZuvoService();

    // A desktop entry of type "Application" with an Exec line that is neither hidden nor deleted.
    bool isValid() const;
    QString name() const;
    QString genericName() const;
    QString icon() const;
    // The Exec line with the desktop entry's escapes (\s, \n, \t, \r, \\) resolved; its quoting and
    // field codes are the business of ZuvoIO::DesktopExecParser.
    QString exec() const;
    QString tryExec() const;
    QString entryPath() const;
    QString storageId() const;
    // The storage ID without ".desktop".
    QString desktopEntryName() const;
    QStringList mimeTypes() const;
    bool terminal() const;
    bool noDisplay() const;
    bool hasMimeType(const QString &mimeType) const;

    // The application with this desktop-file ID ("x.desktop" or "x") from the XDG data folders,
    // null when there is none.
    static Ptr serviceByStorageId(const QString &storageId);

private:
    std::unique_ptr<ZuvoServicePrivate> d;
};
