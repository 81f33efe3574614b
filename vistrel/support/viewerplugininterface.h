// What a viewer tool plug-in gives one viewer: its actions, and what it is told about the shown
// message, item, folder, link and selection.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QDataStream;
class QDebug;
class QUrl;
class ZuvoActionCollection;

namespace Olvenda
{
class Collection;
class Item;
}

namespace ZuvoMime
{
class Message;
}

namespace Vistrel
{
class VISTREL_EXPORT ViewerPluginInterface : public QObject
{
    Q_OBJECT
public:
    // What a tool's actions need. All is only asked for: every action whatever it needs.
    enum SpecificFeatureType
    {
        None = 0,
        NeedSelection = 2,
        NeedMessage = 4,
        NeedUrl = 8,
        All = 16,
    };
    Q_DECLARE_FLAGS(SpecificFeatureTypes, SpecificFeatureType)
    Q_FLAG(SpecificFeatureTypes)

    explicit ViewerPluginInterface(QObject *parent = nullptr);
    ~ViewerPluginInterface() override;

    // Shows the tool's widget unless the tool does something else.
    virtual void execute();
    virtual void setText(const QString &text);
    [[nodiscard]] virtual QList<QAction *> actions() const;
    virtual void setUrl(const QUrl &url);
    virtual void setMessage(const std::shared_ptr<ZuvoMime::Message> &value);
    virtual void setMessageItem(const Olvenda::Item &item);
    virtual void setCurrentCollection(const Olvenda::Collection &col);
    virtual void closePlugin();
    [[nodiscard]] virtual SpecificFeatureTypes featureTypes() const = 0;
    virtual void updateAction(const Olvenda::Item &item);
    virtual void refreshActionList(ZuvoActionCollection *ac);
    virtual void showWidget();

    void addHelpTextAction(QAction *act, const QString &text);

public Q_SLOTS:
    void slotActivatePlugin();

Q_SIGNALS:
    void activatePlugin(Vistrel::ViewerPluginInterface *);
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Vistrel::ViewerPluginInterface::SpecificFeatureTypes)

VISTREL_EXPORT QDataStream &operator<<(
    QDataStream &stream, const Vistrel::ViewerPluginInterface::SpecificFeatureTypes &types);
VISTREL_EXPORT QDataStream &operator>>(
    QDataStream &stream, Vistrel::ViewerPluginInterface::SpecificFeatureTypes &types);
VISTREL_EXPORT QDebug operator<<(
    QDebug debug, const Vistrel::ViewerPluginInterface::SpecificFeatureTypes &types);
