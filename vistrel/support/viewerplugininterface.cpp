/*
 * Gives a viewer tool its default behaviour: the hooks for message, item, folder, link and text
 * ignore what they are told, so a tool overrides just those it uses. Activation runs through a
 * signal that carries the tool itself, while execute() leads to showWidget(). The stream operators
 * at the end store the feature flags as an integer and print them by name.
 */
#include "viewerplugininterface.h"

#include "vistrel/support/util.h"

#include <QDataStream>
#include <QDebug>
#include <QMetaEnum>

namespace Vistrel
{
ViewerPluginInterface::ViewerPluginInterface(QObject *parent)
    : QObject(parent)
{ }

ViewerPluginInterface::~ViewerPluginInterface() = default;

void ViewerPluginInterface::execute()
{
    // A virtual call, so a tool that overrides only showWidget() is still shown by execute().
    showWidget();
}

void ViewerPluginInterface::setText(const QString &text)
{
    Q_UNUSED(text)
}

QList<QAction *> ViewerPluginInterface::actions() const
{
    return {};
}

void ViewerPluginInterface::setUrl(const QUrl &url)
{
    Q_UNUSED(url)
}

void ViewerPluginInterface::setMessage(const std::shared_ptr<ZuvoMime::Message> &value)
{
    Q_UNUSED(value)
}

void ViewerPluginInterface::setMessageItem(const Olvenda::Item &item)
{
    Q_UNUSED(item)
}

void ViewerPluginInterface::setCurrentCollection(const Olvenda::Collection &col)
{
    Q_UNUSED(col)
}

void ViewerPluginInterface::closePlugin() { }

void ViewerPluginInterface::updateAction(const Olvenda::Item &item)
{
    Q_UNUSED(item)
}

void ViewerPluginInterface::refreshActionList(ZuvoActionCollection *ac)
{
    Q_UNUSED(ac)
}

void ViewerPluginInterface::showWidget() { }

void ViewerPluginInterface::addHelpTextAction(QAction *act, const QString &text)
{
    Util::addHelpTextAction(act, text);
}

void ViewerPluginInterface::slotActivatePlugin()
{
    Q_EMIT activatePlugin(this);
}
}

QDataStream &operator<<(
    QDataStream &stream, const Vistrel::ViewerPluginInterface::SpecificFeatureTypes &types)
{
    // The combined bits go out as one int: NeedMessage with NeedUrl is 4 + 8 = 12. Changing the
    // enum's values would change the meaning of data already written.
    stream << int(types.toInt());
    return stream;
}

QDataStream &operator>>(
    QDataStream &stream, Vistrel::ViewerPluginInterface::SpecificFeatureTypes &types)
{
    int value = 0;
    stream >> value;
    // Bits without an enumerator are kept as they are; a failed read leaves 0, which is None.
    types = Vistrel::ViewerPluginInterface::SpecificFeatureTypes::fromInt(value);
    return stream;
}

QDebug operator<<(QDebug debug, const Vistrel::ViewerPluginInterface::SpecificFeatureTypes &types)
{
    const QMetaEnum metaEnum
        = QMetaEnum::fromType<Vistrel::ViewerPluginInterface::SpecificFeatureTypes>();
    // Restores the caller's spacing settings on return, since nospace() changes the stream.
    QDebugStateSaver saver(debug);
    debug.nospace() << metaEnum.valueToKeys(types.toInt()).constData();
    return debug;
}
