// The example host's folder mode: imports an mbox file or a Maildir folder into a store of its own
// and shows it in the tabbed message list pane beside the viewer.
#pragma once

#include <QString>

class QApplication;

// Points the store at a fresh temporary directory; call before the application object exists.
// The directory lives until the process ends.
void useTemporaryStore();

// Runs the window; with a screenshot path, saves a picture of it once the first message is shown
// and quits.
int showFolder(QApplication &app, const QString &path, const QString &screenshotPath);
