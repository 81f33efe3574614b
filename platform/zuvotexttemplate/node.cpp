/*
 * Holds the shared rule for printing a value. A SafeString is tested first because its own flag
 * can switch escaping off; any other value becomes text and follows the context's auto-escape
 * setting alone.
 */
#include "node.h"

#include "context.h"
#include "outputstream.h"
#include "safestring.h"
#include "util_p.h"

namespace ZuvoTextTemplate
{
Node::Node() = default;
Node::~Node() = default;

void Node::streamValueInContext(OutputStream *stream, const QVariant &value, Context *context)
{
    if (value.typeId() == qMetaTypeId<SafeString>()) {
        const SafeString s = value.value<SafeString>();
        if (s.isSafe() || !context->autoEscape()) {
            *stream << s.get();
        } else {
            *stream << stream->escape(s.get());
        }
        return;
    }
    const QString text = Util::toText(value);
    if (text.isEmpty()) {
        return;
    }
    *stream << (context->autoEscape() ? stream->escape(text) : text);
}
}
