// Turns an application's Exec line and the URLs to open into an argument vector: the program
// first, then its arguments. The result is run directly, never by a shell, so a file name with
// spaces, quotes or ";" stays one argument and cannot add a command.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

class ZuvoService;

namespace ZuvoIO
{
class DesktopExecParserPrivate;

class ZUVOIO_EXPORT DesktopExecParser
{
public:
    DesktopExecParser(const ZuvoService &service, const QList<QUrl> &urls);
    ~DesktopExecParser();

    // Temporary files are the caller's to remove once the application is done; the command line
    // is the same either way.
    void setUrlsAreTempFiles(bool tempFiles);
    bool urlsAreTempFiles() const;

    // Field codes: %f a file, %F files, %u a URL, %U URLs (local files as paths), %i "--icon" and
    // the icon, %c the name, %k the entry's path, %% a "%"; %d %D %n %N %v %m are obsolete and
    // dropped. Without a file or URL code the files are appended. Empty on an error (unbalanced
    // quotes, a remote URL for a files-only application, no program): see errorMessage().
    QStringList resultingArguments() const;
    QString errorMessage() const;

    // True when the Exec line takes several files at once (%F or %U); otherwise the application
    // is started once per URL.
    static bool supportsMultipleFiles(const ZuvoService &service);
    // The Exec line split into words by its quoting rules, field codes left as they are; empty
    // and *ok false when the quoting is broken.
    static QStringList splitExec(const QString &exec, bool *ok = nullptr);

private:
    std::unique_ptr<DesktopExecParserPrivate> const d;
};
}
