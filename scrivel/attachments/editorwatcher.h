// Runs an outside application on the local file that holds one attachment's data and tells the
// owner when the editing is over, so the file can be read back into the attachment.
//
// The application is chosen for the type detected from the file's data, not for the declared
// type (which a forwarded part's sender chose), and a program or script is edited as text,
// never run. Starting never waits for the editor. An editor that hands the file to an instance
// already running returns at once; such a file is then watched and each save reported through
// fileChanged() until the owner drops the watcher.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QFileSystemWatcher;
class QWidget;
class ZuvoProcess;

namespace Scrivel
{
class SCRIVEL_EXPORT EditorWatcher : public QObject
{
    Q_OBJECT
public:
    enum OpenWithOption : quint8
    {
        AskForApplication = 0,
        UsePreferredApplication = 1,
    };

    enum EditorStartResult : quint8
    {
        EditorStartNone = 0,
        EditorStartCancelled = 1,
        EditorStartNoApplication = 2,
        EditorStartFailed = 3,
        EditorStartOk = 4,
    };

    EditorWatcher(const QUrl &url, const QString &mimeType, OpenWithOption option, QObject *parent,
        QWidget *parentWidget);
    ~EditorWatcher() override;

    [[nodiscard]] EditorStartResult startEditor();
    // True when the file's content differs from what it held when the editor was started.
    bool hasChangedFile() const;
    QUrl fileUrl() const;
    // The type the application was chosen for.
    QString detectedMimeType() const;
    // True once the editor returned so quickly that the file is watched instead.
    bool isWatchingFile() const;
    // Why the editor did not run, when it failed after startEditor() returned.
    QString errorString() const;

Q_SIGNALS:
    void editDone(Scrivel::EditorWatcher *watcher);
    // A watched file was saved (after a short settling time); the watcher goes on watching.
    void fileChanged(Scrivel::EditorWatcher *watcher);

private:
    void onEditorFinished();
    void onEditorError();
    void checkEditingFinished();
    void onWatchedFileChanged();
    QByteArray currentDigest() const;

    QUrl mUrl;
    QString mMimeType;
    QString mDetectedType;
    QTimer mTimer;
    QTimer mChangeTimer;
    QElapsedTimer mEditTime;
    ZuvoProcess *mEditor = nullptr;
    QFileSystemWatcher *mFileWatcher = nullptr;
    QPointer<QWidget> mParentWidget;
    QByteArray mStartDigest;
    QByteArray mReportedDigest;
    QString mError;
    OpenWithOption mOpenWithOption;
    bool mEditorRunning = false;
    bool mDone = false;
};
}
