// A header-style plug-in for the framework tests; its name, order and kind come from the build.
#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/headerstyleinterface.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/headers/plainheaderstyle.h"

#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QAction>
#include <QActionGroup>

namespace
{
// Puts one checkable entry for the plug-in into the menu, or none at all when built with
// KIND_NOACTIONS.
class TestInterface : public Vistrel::HeaderStyleInterface
{
    Q_OBJECT
public:
    TestInterface(Vistrel::HeaderStylePlugin *plugin, ZuvoActionMenu *menu, QActionGroup *group,
        ZuvoActionCollection *ac, QObject *parent)
        : Vistrel::HeaderStyleInterface(plugin, parent)
        , mCollection(ac)
    {
        // A virtual call in a constructor reaches this class's own override, not one further down.
        // mCollection is already set, as the initialiser list runs before the body.
        createAction(menu, group);
    }
    void activateAction() override
    {
        // The list stays empty in a KIND_NOACTIONS build, and first() must not be called on an
        // empty list.
        if (!mAction.isEmpty()) {
            mAction.first()->setChecked(true);
        }
    }

protected:
    void createAction(ZuvoActionMenu *menu, QActionGroup *group) override
    {
#ifndef KIND_NOACTIONS
        auto *action = new QAction(QStringLiteral(PLUGIN_NAME), this);
        action->setCheckable(true);
        // A null collection is accepted; the entry then goes into the menu only.
        if (mCollection) {
            // Adjacent literals are joined when compiled, so a PLUGIN_NAME of "d_five" registers
            // the action as "view_headers_d_five".
            mCollection->addAction(QStringLiteral("view_headers_" PLUGIN_NAME), action);
        }
        connect(action, &QAction::triggered, this, &TestInterface::slotStyleChanged);
        mAction.append(action);
        addActionToMenu(menu, group);
#else
        // Without actions mAction stays empty and the menu gets no entry, yet the plug-in itself
        // can still be loaded and made current.
        Q_UNUSED(menu)
        Q_UNUSED(group)
#endif
    }

private:
    ZuvoActionCollection *mCollection;
};

class TestHeaderStylePlugin : public Vistrel::HeaderStylePlugin
{
    Q_OBJECT
public:
    TestHeaderStylePlugin(QObject *parent, const QVariantList &args)
        : Vistrel::HeaderStylePlugin(parent)
        , mArgs(args)
    {
        // A dynamic property lets a test read the creation arguments through QObject, without
        // knowing this class.
        setProperty("pluginArgs", args);
    }
    Vistrel::HeaderStyle *headerStyle() const override { return &mStyle; }
    Vistrel::HeaderStrategy *headerStrategy() const override { return &mStrategy; }
    Vistrel::HeaderStyleInterface *createView(ZuvoActionMenu *menu, QActionGroup *group,
        ZuvoActionCollection *ac, QObject *parent) override
    {
        return new TestInterface(this, menu, group, ac, parent);
    }
    QString name() const override { return QStringLiteral(PLUGIN_NAME); }

private:
    QVariantList mArgs;
    // Mutable because the const getters above return non-const pointers to these members. The
    // plug-in keeps ownership: callers must not delete them or use them after it is gone.
    mutable Vistrel::PlainHeaderStyle mStyle;
    mutable Vistrel::RichHeaderStrategy mStrategy;
};

// Not a header-style plug-in at all.
class NotAPlugin : public QObject
{
    Q_OBJECT
public:
    NotAPlugin(QObject *parent, const QVariantList &)
        : QObject(parent)
    { }
};

class TestFactory : public ZuvoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE PLUGIN_JSON)
    Q_INTERFACES(ZuvoPluginFactory)
public:
    TestFactory()
    {
#ifdef KIND_NOTAPLUGIN
        // This build registers a class that is a QObject but no HeaderStylePlugin, so the library
        // loads while creating a header-style plug-in from it fails.
        registerPlugin<NotAPlugin>();
#else
        registerPlugin<TestHeaderStylePlugin>();
#endif
    }
};
}

#include "testheaderstyleplugin.moc"
