// The example host's folder mode: imports an mbox file or a Maildir folder into a store of its own
// and shows it in the tabbed message list pane beside the viewer.
#pragma once

#include <QString>

class QApplication;
class QCoreApplication;
class QPixmap;

enum class TemporaryFolders
{
    // The store, settings, cache, data and state of the run.
    Everything,
    // All but the settings, which are the user's own (read, and written where the user changes
    // them).
    KeepConfig,
};

// Points the store and the XDG folders named at a fresh temporary directory; call before the
// application object exists. The directory lives until the process ends.
void useTemporaryStore(TemporaryFolders folders);

// Makes Ctrl-C, SIGTERM and SIGHUP quit the application's loops, so that the process ends the
// normal way and the temporary store is removed.
void quitOnTerminationSignal(QCoreApplication &app);

// The signal that ended the run; 0 when none did.
int terminationSignal();

// Saves the picture to path, in the format its suffix names (PNG without one); the reason when it
// cannot, empty when it was saved.
QString savePicture(const QPixmap &picture, const QString &path);

// Runs the window; with a screenshot path, saves a picture of it once the first message is shown
// and quits.
int showFolder(QApplication &app, const QString &path, const QString &screenshotPath);
