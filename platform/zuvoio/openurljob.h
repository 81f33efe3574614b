// Opening a URL with the application the desktop associates with it. A local file's type is
// detected from its data (and its name where the data says nothing particular), never taken from
// the caller's label, which may come from a message's sender. Programs, scripts and desktop
// entries are started only with setRunExecutables(true); otherwise a script or desktop entry is
// opened as text and a binary program is refused.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QUrl>

#include <memory>

namespace ZuvoIO
{
class OpenUrlJobPrivate;

class ZUVOIO_EXPORT OpenUrlJob : public ZuvoJob
{
    Q_OBJECT
public:
    // `mimeType` is used for remote URLs only (a link's announced type).
    explicit OpenUrlJob(const QUrl &url, const QString &mimeType = {}, QObject *parent = nullptr);
    ~OpenUrlJob() override;

    // Off by default.
    void setRunExecutables(bool allow);
    // The file is removed once the application that opened it has exited.
    void setDeleteTemporaryFile(bool deleteFile);

    // The type the application was chosen for, known once the job has reported.
    QString mimeType() const;

    // Reports from the event loop: 0 once an application was started; ERR_MALFORMED_URL,
    // ERR_DOES_NOT_EXIST or ERR_CANNOT_LAUNCH_PROCESS otherwise.
    void start() override;

private:
    friend class OpenUrlJobPrivate;
    std::unique_ptr<OpenUrlJobPrivate> const d;
};

// The type of a local file as OpenUrlJob sees it: the data's type, or the name's where the data
// gives only a generic one (plain text or unknown bytes).
ZUVOIO_EXPORT QString detectedMimeType(const QString &localFile);
// True for programs, scripts and desktop entries: types a click must not start unasked.
ZUVOIO_EXPORT bool isExecutableType(const QString &mimeType);
}
