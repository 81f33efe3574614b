// Private to Vistrel: not installed, not part of its API (tests may include it).
// Opens the links that leave the viewer — web pages, files, other programs' schemes — once
// Safe Browsing has passed them, when the user has the check on. Internal to the viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

class QUrl;
class QWidget;

namespace Prismar
{
class LocalDataBaseManager;
}

namespace Vistrel
{
class VISTREL_EXPORT ExternalLinkOpener : public QObject
{
    Q_OBJECT
public:
    // Questions and notices go to `dialogParent`, the opener's job windows to `jobWindow`;
    // either may be null.
    ExternalLinkOpener(QWidget *dialogParent, QWidget *jobWindow, QObject *parent = nullptr);

    // With the check on, a link waits for the verdict; a mail address never does.
    void checkAndOpen(const QUrl &url);
    // The verdict on `url` (a Prismar::CheckPhishingUrlUtil::UrlStatus): only malware that the
    // user does not continue to stops it; a link that could not be checked opens with a notice.
    void checkedUrlFinished(const QUrl &url, int status);
    // Opens without a check. The desktop gets everything but local files, which only go
    // through an opener that detects their type from their data and never runs a program.
    void open(const QUrl &url);
    [[nodiscard]] Prismar::LocalDataBaseManager *phishingDatabase() const;

private:
    [[nodiscard]] bool confirmMalwareUrl();

    QWidget *const mDialogParent;
    QWidget *const mJobWindow;
    Prismar::LocalDataBaseManager *const mPhishingDatabase;
};
}
