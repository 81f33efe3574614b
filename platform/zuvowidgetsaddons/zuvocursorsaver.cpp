/*
 * Pushes an override cursor on construction and pops it at most once, in restoreCursor() or the
 * destructor; mActive prevents a second pop, which would remove an enclosing guard's cursor.
 */
#include "zuvocursorsaver.h"

#include <QCursor>
#include <QGuiApplication>

class ZuvoCursorSaverPrivate
{
public:
    bool mActive = false;
};

ZuvoCursorSaver::ZuvoCursorSaver(Qt::CursorShape shape)
    : d(std::make_unique<ZuvoCursorSaverPrivate>())
{
    // Without a QGuiApplication nothing is pushed.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        d->mActive = true;
    }
}

ZuvoCursorSaver::~ZuvoCursorSaver()
{
    restoreCursor();
}

void ZuvoCursorSaver::restoreCursor()
{
    if (d->mActive) {
        QGuiApplication::restoreOverrideCursor();
        d->mActive = false;
    }
}
