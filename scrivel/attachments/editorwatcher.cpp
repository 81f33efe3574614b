#include "editorwatcher.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "zuvocoreaddons/zuvoprocess.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/desktopexecparser.h"
#include "zuvoio/openurljob.h"
#include "zuvoio/zuvoapplicationtrader.h"
#include "zuvoio/zuvoopenwithdialog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QWidget>

using namespace Scrivel;

namespace
{
// Editors of these types often hand the file to a running instance; their quick return is
// trusted and the file taken back as it is.
bool isQuietType(const QString &type)
{
    static const QStringList quiet { QStringLiteral("message/rfc822"),
        QStringLiteral("application/pdf") };
    return quiet.contains(type) || type.startsWith(QLatin1String("image/"));
}

constexpr int settleMs = 500;
constexpr qint64 quickReturnMs = 3000;
}

EditorWatcher::EditorWatcher(const QUrl &url, const QString &mimeType, OpenWithOption option,
    QObject *parent, QWidget *parentWidget)
    : QObject(parent)
    , mUrl(url)
    , mMimeType(mimeType)
    , mParentWidget(parentWidget)
    , mOpenWithOption(option)
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &EditorWatcher::checkEditingFinished);
    mChangeTimer.setSingleShot(true);
    mChangeTimer.setInterval(settleMs);
    connect(&mChangeTimer, &QTimer::timeout, this, [this]() {
        const QByteArray digest = currentDigest();
        if (!digest.isEmpty() && digest != mReportedDigest) {
            mReportedDigest = digest;
            Q_EMIT fileChanged(this);
        }
    });
}

EditorWatcher::~EditorWatcher()
{
    if (mEditor) {
        // The owner is gone or gave up the edit: the editor keeps running, but nobody listens.
        mEditor->disconnect(this);
    }
}

QByteArray EditorWatcher::currentDigest() const
{
    QFile file(mUrl.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

EditorWatcher::EditorStartResult EditorWatcher::startEditor()
{
    const QList<QUrl> urls { mUrl };
    // The declared type is the sender's word; the data says what the file is. A program or
    // script is edited as the text it is, never handed to something that would run it.
    mDetectedType = ZuvoIO::detectedMimeType(mUrl.toLocalFile());
    if (ZuvoIO::isExecutableType(mDetectedType)) {
        mDetectedType = QStringLiteral("text/plain");
    }
    ZuvoService::Ptr offer = ZuvoApplicationTrader::preferredService(mDetectedType);
    if (mOpenWithOption == AskForApplication || !offer) {
        QPointer<ZuvoOpenWithDialog> dialog
            = new ZuvoOpenWithDialog(urls, zuvoi18n("Edit with:"), QString(), mParentWidget);
        const int result = dialog->exec();
        if (!dialog) {
            return EditorStartCancelled;
        }
        if (result != QDialog::Accepted) {
            delete dialog;
            return EditorStartCancelled;
        }
        offer = dialog->service();
        delete dialog;
        if (!offer) {
            return EditorStartNoApplication;
        }
    }

    ZuvoIO::DesktopExecParser parser(*offer, urls);
    parser.setUrlsAreTempFiles(false);
    const QStringList params = parser.resultingArguments();
    if (params.isEmpty()) {
        mError = parser.errorMessage();
        qCWarning(SCRIVEL_LOG) << "Cannot build the editor's command line:" << mError;
        return EditorStartFailed;
    }
    mStartDigest = currentDigest();
    mReportedDigest = mStartDigest;
    mEditor = new ZuvoProcess(this);
    mEditor->setProgram(params);
    connect(mEditor, &QProcess::finished, this, &EditorWatcher::onEditorFinished);
    connect(mEditor, &QProcess::errorOccurred, this, &EditorWatcher::onEditorError);
    // Never wait for the editor here: a slow start must not freeze the composer. A failure to
    // start arrives through errorOccurred, at once or from the event loop.
    mEditorRunning = true;
    mEditTime.start();
    mEditor->start();
    if (mEditor->state() == QProcess::NotRunning && mEditor->error() == QProcess::FailedToStart) {
        mEditorRunning = false;
        mError = mEditor->errorString();
        return EditorStartFailed;
    }
    return EditorStartOk;
}

void EditorWatcher::onEditorError()
{
    if (mEditor && mEditor->error() == QProcess::FailedToStart && mEditorRunning) {
        mError = mEditor->errorString();
        qCWarning(SCRIVEL_LOG) << "The editor did not start:" << mError;
        // No editor, no edit: the file is unchanged and ends as after an edit.
        mEditorRunning = false;
        mEditTime.invalidate();
        mTimer.start(0);
    }
}

bool EditorWatcher::hasChangedFile() const
{
    const QByteArray now = currentDigest();
    return !now.isEmpty() && now != mStartDigest;
}

QUrl EditorWatcher::fileUrl() const
{
    return mUrl;
}

QString EditorWatcher::detectedMimeType() const
{
    return mDetectedType;
}

bool EditorWatcher::isWatchingFile() const
{
    return mFileWatcher != nullptr;
}

QString EditorWatcher::errorString() const
{
    return mError;
}

void EditorWatcher::onEditorFinished()
{
    mEditorRunning = false;
    mTimer.start(settleMs);
}

void EditorWatcher::checkEditingFinished()
{
    if (mEditorRunning || mDone) {
        return;
    }
    mDone = true;
    if (mError.isEmpty() && !isQuietType(mDetectedType) && mEditTime.isValid()
        && mEditTime.elapsed() <= quickReturnMs) {
        // The editor gave the file to an instance that was already running, so its exit says
        // nothing about the end of the editing. Taking the file back now would lose what the
        // user saves later: watch the file instead.
        qCDebug(SCRIVEL_LOG) << "Editor returned at once; watching" << mUrl.toLocalFile();
        mFileWatcher = new QFileSystemWatcher({ mUrl.toLocalFile() }, this);
        connect(mFileWatcher, &QFileSystemWatcher::fileChanged, this,
            &EditorWatcher::onWatchedFileChanged);
        // A save that happened before the watch began is not missed.
        mChangeTimer.start();
        return;
    }
    Q_EMIT editDone(this);
    deleteLater();
}

void EditorWatcher::onWatchedFileChanged()
{
    // Editors that save by writing a new file and renaming it replace the watched file.
    if (mFileWatcher && !mFileWatcher->files().contains(mUrl.toLocalFile())
        && QFile::exists(mUrl.toLocalFile())) {
        mFileWatcher->addPath(mUrl.toLocalFile());
    }
    mChangeTimer.start();
}
