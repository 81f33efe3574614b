/*
 * Sends a link out in up to two stages. checkAndOpen opens it at once or hands it to the phishing
 * database, whose checkUrlFinished signal leads back to checkedUrlFinished; that one asks or tells
 * the user and then calls open. open tries the desktop first and falls back to a job of its own.
 * The URL travels with the signal, so this class keeps no state for a check under way.
 */
#include "vistrel/viewer/externallinkopener_p.h"

#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"

#include "prismar/localdatabasemanager.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/jobuidelegatefactory.h"
#include "zuvoio/openurljob.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QUrl>

using namespace Vistrel;

ExternalLinkOpener::ExternalLinkOpener(QWidget *dialogParent, QWidget *jobWindow, QObject *parent)
    : QObject(parent)
    , mDialogParent(dialogParent)
    , mJobWindow(jobWindow)
    , mPhishingDatabase(new Prismar::LocalDataBaseManager(this))
{
    if (VistrelSettings::self()->checkPhishingUrl()) {
        mPhishingDatabase->initialize();
    }
    // The lambda bridges the signal's typed status to the plain int that checkedUrlFinished takes.
    connect(mPhishingDatabase, &Prismar::LocalDataBaseManager::checkUrlFinished, this,
        [this](const QUrl &url, Prismar::CheckPhishingUrlUtil::UrlStatus status) {
            checkedUrlFinished(url, status);
        });
}

void ExternalLinkOpener::checkAndOpen(const QUrl &url)
{
    if (VistrelSettings::self()->checkPhishingUrl() && url.scheme() != QLatin1String("mailto")) {
        mPhishingDatabase->checkUrl(url);
        // The verdict arrives by signal and checkedUrlFinished opens the link then; going on to
        // open() here would show the page before the answer.
        return;
    }
    open(url);
}

bool ExternalLinkOpener::confirmMalwareUrl()
{
    const auto answer = ZuvoMessageBox::warningTwoActions(mDialogParent,
        zuvoi18n("This web site is a malware, do you want to continue to show it?"),
        zuvoi18n("Malware"), ZuvoStandardGuiItem::cont(), ZuvoStandardGuiItem::cancel(), QString(),
        ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
    // Cancel is the secondary action, so a result other than that one counts as consent to go on.
    return answer != ZuvoMessageBox::SecondaryAction;
}

void ExternalLinkOpener::checkedUrlFinished(const QUrl &url, int status)
{
    const QString title = zuvoi18n("Check Phishing URL");
    switch (status) {
    case Prismar::CheckPhishingUrlUtil::MalWare:
        if (!confirmMalwareUrl()) {
            return;
        }
        break;
    case Prismar::CheckPhishingUrlUtil::BrokenNetwork:
        ZuvoMessageBox::error(mDialogParent, zuvoi18n("The network is broken."), title);
        break;
    case Prismar::CheckPhishingUrlUtil::InvalidUrl:
        ZuvoMessageBox::error(
            mDialogParent, zuvoi18n("The URL %1 is not valid.", url.toString()), title);
        break;
    case Prismar::CheckPhishingUrlUtil::Unknown:
        qCWarning(VISTREL_LOG) << "Prismar::slotCheckedUrlFinished unknown error ";
        // The link opens all the same; the user is told that it went unchecked.
        ZuvoMessageBox::error(
            mDialogParent, zuvoi18n("The URL %1 could not be checked.", url.toString()), title);
        break;
    // A status without a case above opens the link with no notice.
    default:
        break;
    }
    open(url);
}

void ExternalLinkOpener::open(const QUrl &url)
{
    // The desktop's own opener may run a script or desktop entry it is given; local files go
    // only through our opener, which detects their type from their data.
    if (!url.isLocalFile() && Util::openUrlWithDesktopServices(url)) {
        return;
    }
    // A link never starts a program: executables are opened as text or refused.
    auto job = new ZuvoIO::OpenUrlJob(url);
    job->setUiDelegate(
        ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingEnabled, mJobWindow));
    // Set before start(), so that the job has the ban from its first step.
    job->setRunExecutables(false);
    job->start();
}

Prismar::LocalDataBaseManager *ExternalLinkOpener::phishingDatabase() const
{
    return mPhishingDatabase;
}
