// A tag library shipped as a plug-in file, found through the engine's plug-in paths.
#include "zuvotexttemplate/abstractnodefactory.h"
#include "zuvotexttemplate/filter.h"
#include "zuvotexttemplate/filterexpression.h"
#include "zuvotexttemplate/node.h"
#include "zuvotexttemplate/outputstream.h"
#include "zuvotexttemplate/taglibraryinterface.h"

#include <QObject>

namespace
{
class HelloNode : public ZuvoTextTemplate::Node
{
public:
    void render(ZuvoTextTemplate::OutputStream *stream, ZuvoTextTemplate::Context *) const override
    {
        *stream << QStringLiteral("hello from a plug-in");
    }
};

class HelloFactory : public ZuvoTextTemplate::AbstractNodeFactory
{
public:
    ZuvoTextTemplate::Node *getNode(const QString &, ZuvoTextTemplate::Parser *) const override
    {
        return new HelloNode;
    }
};

class ReverseFilter : public ZuvoTextTemplate::Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &, bool) const override
    {
        QString text = ZuvoTextTemplate::FilterExpression::toText(input);
        std::reverse(text.begin(), text.end());
        return text;
    }
};
}

class TestTagLibraryPlugin : public QObject, public ZuvoTextTemplate::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoTextTemplateTagLibraryInterface_iid)
    Q_INTERFACES(ZuvoTextTemplate::TagLibraryInterface)
public:
    QHash<QString, QSharedPointer<ZuvoTextTemplate::AbstractNodeFactory>>
    nodeFactories() const override
    {
        return { { QStringLiteral("hello"), QSharedPointer<HelloFactory>::create() } };
    }
    QHash<QString, QSharedPointer<ZuvoTextTemplate::Filter>> filters() const override
    {
        return { { QStringLiteral("reverse"), QSharedPointer<ReverseFilter>::create() } };
    }
};

#include "testtaglibraryplugin.moc"
