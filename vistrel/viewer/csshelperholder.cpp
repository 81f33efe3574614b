/*
 * Owns the CSS helper and replaces it on request. A paint device set here takes effect only at the
 * next recreateCssHelper().
 */
#include "vistrel/viewer/csshelperholder_p.h"

#include "vistrel/render/csshelper.h"

using namespace Vistrel;

CSSHelperHolder::CSSHelperHolder() = default;

CSSHelperHolder::~CSSHelperHolder() = default;

CSSHelper *CSSHelperHolder::cssHelper() const
{
    return mCssHelper.get();
}

void CSSHelperHolder::setPaintDevice(const QPaintDevice *paintDevice)
{
    mPaintDevice = paintDevice;
}

void CSSHelperHolder::recreateCssHelper()
{
    // Read first, because the assignment below destroys the old helper.
    const HeaderStylePlugin *plugin = mCssHelper ? mCssHelper->headerPlugin() : nullptr;
    mCssHelper = std::make_unique<CSSHelper>(mPaintDevice);
    if (plugin) {
        mCssHelper->setHeaderPlugin(plugin);
    }
}
