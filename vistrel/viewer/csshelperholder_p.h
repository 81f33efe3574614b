// Private to Vistrel: not installed, not part of its API (tests may include it).
// The viewer controller's CSS helper, rebuilt when fonts or colours change: the new helper
// measures on the viewer's web view and keeps the header style's plug-in of the one it replaces,
// so that the header's own CSS survives the rebuild.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QtGlobal>

#include <memory>

class QPaintDevice;

namespace Vistrel
{
class CSSHelper;

class VISTREL_EXPORT CSSHelperHolder
{
public:
    CSSHelperHolder();
    ~CSSHelperHolder();

    // None before the first recreateCssHelper().
    [[nodiscard]] CSSHelper *cssHelper() const;
    // The view whose fonts and resolution the helper uses; not owned, may be none.
    void setPaintDevice(const QPaintDevice *paintDevice);
    void recreateCssHelper();

private:
    Q_DISABLE_COPY(CSSHelperHolder)
    std::unique_ptr<CSSHelper> mCssHelper;
    const QPaintDevice *mPaintDevice = nullptr;
};
}
