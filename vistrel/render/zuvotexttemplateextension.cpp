/*
 * Turns two template tags into nodes that write into the rendered page. nodeFactories() maps each
 * tag name to a factory, which checks the words of the tag and builds a node holding the name
 * given there. Rendering a node later either looks that name up in the context and runs the
 * callback stored under it, or writes an image element for the icon.
 */
#include "zuvotexttemplateextension_p.h"

#include "vistrel/render/zuvotexttemplatecallback.h"
#include "vistrel/support/iconnamecache.h"

#include "zuvotexttemplate/abstractnodefactory.h"
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/filterexpression.h"
#include "zuvotexttemplate/node.h"
#include "zuvotexttemplate/outputstream.h"
#include "zuvotexttemplate/parser.h"

#include "zuvocolorscheme/zuvoiconloader.h"

#include <QTextStream>

using namespace Vistrel;

namespace
{
constexpr int kLargeIconSize = 32;

class CallbackNode : public ZuvoTextTemplate::Node
{
public:
    explicit CallbackNode(const QString &name)
        : mName(name)
    { }

    void render(
        ZuvoTextTemplate::OutputStream *stream, ZuvoTextTemplate::Context *context) const override
    {
        // Keep this copy for the whole method: the pointer taken from its constData() below is
        // valid only as long as it lives.
        const QVariant value = context->lookup(mName);
        // A callback the renderer put there is called where it is stored; only another type
        // that converts to one is copied out.
        ZuvoTextTemplateCallback converted;
        const ZuvoTextTemplateCallback *callback = nullptr;
        if (value.metaType() == QMetaType::fromType<ZuvoTextTemplateCallback>()) {
            callback = static_cast<const ZuvoTextTemplateCallback *>(value.constData());
        } else if (value.canConvert<ZuvoTextTemplateCallback>()) {
            converted = value.value<ZuvoTextTemplateCallback>();
            callback = &converted;
        } else {
            // A value that is no callback writes nothing and reports no error.
            return;
        }
        // Calling an empty std::function would throw std::bad_function_call.
        if (*callback) {
            // The callback writes to the page writer's stream directly.
            if (stream->stream()) {
                // Text still buffered in the QTextStream has to go out first, or it could land
                // after what the callback writes.
                stream->stream()->flush();
            }
            (*callback)(stream);
        }
    }

private:
    QString mName;
};

class CallbackNodeFactory : public ZuvoTextTemplate::AbstractNodeFactory
{
public:
    ZuvoTextTemplate::Node *getNode(
        const QString &tagContent, ZuvoTextTemplate::Parser *parser) const override
    {
        const QStringList words = smartSplit(tagContent);
        // The tag name counts as a word: "callback header" gives 2 and passes, "callback" alone
        // gives 1 and is refused.
        if (words.size() != 2) {
            parser->reportError(QStringLiteral("callback tag takes one argument"));
            return nullptr;
        }
        return new CallbackNode(words.at(1));
    }
};

class IconNode : public ZuvoTextTemplate::Node
{
public:
    explicit IconNode(const QString &iconName)
        : mIconName(iconName)
    { }

    void render(ZuvoTextTemplate::OutputStream *stream, ZuvoTextTemplate::Context *) const override
    {
        // Path and size go into one arg() call, so a "%2" inside the path is not taken for the
        // size placeholder.
        const QString path = IconNameCache::instance()->iconPath(mIconName, -kLargeIconSize);
        (*stream) << QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\"/>")
                         .arg(stream->escape(path), QString::number(kLargeIconSize));
    }

private:
    QString mIconName;
};

class IconNodeFactory : public ZuvoTextTemplate::AbstractNodeFactory
{
public:
    ZuvoTextTemplate::Node *getNode(
        const QString &tagContent, ZuvoTextTemplate::Parser *parser) const override
    {
        const QStringList words = smartSplit(tagContent);
        // Words after the icon name are ignored.
        if (words.size() < 2) {
            parser->reportError(QStringLiteral("icon tag takes an icon name"));
            return nullptr;
        }
        QString name = words.at(1);
        // A quoted name of 11 characters is cut to the 9 between the quotes; a lone quote mark is
        // too short and stays as it is.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"'))
            && name.endsWith(QLatin1Char('"'))) {
            name = name.mid(1, name.size() - 2);
        }
        return new IconNode(name);
    }
};
}

QHash<QString, QSharedPointer<ZuvoTextTemplate::AbstractNodeFactory>>
ZuvoTextTemplateExtension::nodeFactories() const
{
    return {
        { QStringLiteral("callback"), QSharedPointer<CallbackNodeFactory>::create() },
        { QStringLiteral("icon"), QSharedPointer<IconNodeFactory>::create() },
    };
}
