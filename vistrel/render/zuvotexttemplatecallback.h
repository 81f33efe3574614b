// A callable that writes into the page from inside a part template, at the place of its
// `{% callback name %}` tag.
#pragma once

#include <QMetaType>

#include <functional>

namespace ZuvoTextTemplate
{
class OutputStream;
}

namespace Vistrel
{
using ZuvoTextTemplateCallback = std::function<void(ZuvoTextTemplate::OutputStream *)>;
}

Q_DECLARE_METATYPE(Vistrel::ZuvoTextTemplateCallback)
