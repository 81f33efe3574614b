// Places a window next to an anchor widget and keeps it inside the screen the anchor is on.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>

class QWidget;

namespace Scrivel
{
class SCRIVEL_EXPORT ZuvoWindowPositioner : public QObject
{
    Q_OBJECT
public:
    enum Mode
    {
        // The window's top-left at the anchor's top-right.
        Right = 0,
        // Below the anchor, right edges aligned; above it when there is no room below.
        Bottom = 1,
    };

    // The anchor becomes the parent.
    ZuvoWindowPositioner(QWidget *anchor, QWidget *window, int mode = Bottom);

    // Moves and raises the window; the caller shows it afterwards.
    void reposition();

private:
    QWidget *const mAnchor;
    QWidget *const mWindow;
    const int mMode;
};
}
