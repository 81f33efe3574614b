// Shows a cursor (usually the wait cursor) while the object lives; guards nest.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <Qt>

#include <memory>

class ZuvoCursorSaverPrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoCursorSaver
{
public:
    explicit ZuvoCursorSaver(Qt::CursorShape shape);
    ZuvoCursorSaver(const ZuvoCursorSaver &) = delete;
    ZuvoCursorSaver &operator=(const ZuvoCursorSaver &) = delete;
    ~ZuvoCursorSaver();

    // Restores the cursor early; the destructor then does nothing.
    void restoreCursor();

private:
    std::unique_ptr<ZuvoCursorSaverPrivate> const d;
};
