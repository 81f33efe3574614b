// The viewer's three plug-in registries over real plug-in files (one of them broken, some with a
// wrong version), the per-viewer tool manager and the parameters of a pending deletion.
#include "testsupport/testenvironment.h"

#include "vistrel/support/viewerplugin.h"
#include "vistrel/support/viewerplugininterface.h"
#include "vistrel/support/viewerpluginmanager.h"
#include "vistrel/support/viewerplugintoolmanager.h"
#include "vistrel/support/vistrelcheckbeforedeletinginterface.h"
#include "vistrel/support/vistrelcheckbeforedeletingparameters.h"
#include "vistrel/support/vistrelcheckbeforedeletingplugin.h"
#include "vistrel/support/vistrelcheckbeforedeletingpluginmanager.h"
#include "vistrel/support/vistrelconfiguresettingsplugin.h"
#include "vistrel/support/vistrelconfiguresettingspluginmanager.h"

#include "olvenda/item.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Vistrel;
using Features = ViewerPluginInterface::SpecificFeatureTypes;

namespace
{
// Gathers the object names in list order, so comparing the result checks the order of a registry
// as well as its contents. It works for any type with objectName() and is used for the two
// registries whose plug-ins carry their identifier there.
template <typename T> QStringList namesOf(const QList<T *> &objects)
{
    QStringList names;
    for (const T *object : objects) {
        names.append(object->objectName());
    }
    return names;
}

// Keeps the order of the data list, which lets a test check that the descriptions run parallel to
// the plug-ins themselves.
QStringList identifiers(const QList<Adlet::PluginUtilData> &data)
{
    QStringList ids;
    for (const Adlet::PluginUtilData &d : data) {
        ids.append(d.mIdentifier);
    }
    return ids;
}

// Stores a list in the application's shared configuration. The sync() writes it out at once
// instead of leaving it pending in the config object.
void writeList(const QString &group, const QString &key, const QStringList &value)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    ZuvoConfigGroup g(config, group);
    g.writeEntry(key, value);
    config->sync();
}

// Announces one warning that the code under test must log. Qt Test fails a test whose announced
// message never arrives, so this is an expectation as well as a filter, and it has to run before
// the loading call. Both arguments go into the pattern unescaped, so a full stop in the text
// matches any character.
void ignoreVersionWarning(const char *name, const char *text)
{
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QStringLiteral("Test %1.*%2").arg(QLatin1String(name), QLatin1String(text))));
}

// The same kind of expectation for a plug-in whose metadata is found but which cannot be
// instantiated. The display names of the test plug-ins are "Test " followed by the identifier,
// which is what both patterns rely on.
void ignoreBroken(const char *name)
{
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QStringLiteral("Could not create plugin.*Test %1").arg(QLatin1String(name))));
}
}

// Qt Test runs the slots in the order they are declared, and the registries are process-wide
// singletons, so the order matters here: viewerRegistry() must be the first to touch the viewer
// registry, and toolManager() and actionsByFeature() use the list it loaded. A new test that loads
// viewer plug-ins belongs after it.
class VistrelPluginsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots. The search path and the user's choices have to be in place
    // before a registry loads, because a loaded list is kept for the rest of the process.
    void initTestCase()
    {
        ZuvoPluginMetaData::setExtraPluginPath(QStringLiteral(ZUVO_TEST_PLUGIN_DIR));
        // The key is the registry's setting prefix plus "Disabled": "VistrelPlugins" becomes
        // "VistrelPluginsDisabled". The group is the one viewerRegistry() later reads back from
        // configGroupName().
        writeList(QStringLiteral("PluginVistrelvistrel"), QStringLiteral("VistrelPluginsDisabled"),
            { QStringLiteral("vistrel_viewer_b") });
        // The same scheme with the prefix "VistrelCheckBeforeDeletingPlugin";
        // checkBeforeDeletingRegistry() sees the effect on plug-in b.
        writeList(QStringLiteral("VistrelCheckBeforeDeletingPlugins"),
            QStringLiteral("VistrelCheckBeforeDeletingPluginDisabled"),
            { QStringLiteral("vistrel_check_b") });
        // The configure-settings registry reads no enable settings.
        writeList(QStringLiteral("VistrelConfigureSettingsPlugins"),
            QStringLiteral("VistrelConfigureSettingsPluginDisabled"),
            { QStringLiteral("vistrel_configure_a") });
    }

    // Takes the registry from unconfigured to loaded, then shows that it stays as loaded.
    void viewerRegistry()
    {
        ViewerPluginManager *manager = ViewerPluginManager::self();
        // No directory: nothing is searched.
        QVERIFY(!manager->initializePluginList());
        // The failed attempt does not count as loading: the call further down still searches once
        // a directory is set.
        QVERIFY(manager->pluginsList().isEmpty());

        // The name becomes part of the settings group, so it must be set before loading for the
        // disabled list written in initTestCase() to apply.
        manager->setPluginName(QStringLiteral("vistrel"));
        manager->setPluginDirectory(QStringLiteral("vexa6/vistrel/viewerplugin"));
        QCOMPARE(manager->configGroupName(), QStringLiteral("PluginVistrelvistrel"));
        QCOMPARE(manager->configPrefixSettingKey(), QStringLiteral("VistrelPlugins"));
        // Expected here because the warnings are logged while initializePluginList() runs.
        // Plug-ins of the wrong version are reported and left out; the same goes for the one that
        // cannot be created.
        ignoreVersionWarning(
            "vistrel_viewer_old", "doesn't have correct plugin version. Please update it");
        ignoreVersionWarning(
            "vistrel_viewer_badversion", "doesn't have correct plugin version. Please update it");
        ignoreBroken("vistrel_viewer_broken");
        QVERIFY(manager->initializePluginList());

        // Found a, b, badversion, broken, then c and old in the common folder; listed backwards.
        const QList<ViewerPlugin *> plugins = manager->pluginsList();
        // Viewer plug-ins are compared by viewerPluginName(), so namesOf() is not used here.
        QStringList names;
        for (ViewerPlugin *plugin : plugins) {
            names.append(plugin->viewerPluginName());
        }
        // Of the six files found, badversion, broken and old drop out, and the remaining a, b, c
        // appear reversed. The indexes below depend on this: 0 is c, 1 is b, 2 is a.
        QCOMPARE(names,
            QStringList({ QStringLiteral("vistrel_viewer_c"), QStringLiteral("vistrel_viewer_b"),
                QStringLiteral("vistrel_viewer_a") }));
        // A plug-in the user disabled stays in the list and is only marked as off, so code that
        // walks the list has to ask isEnabled() itself.
        QVERIFY(plugins.at(0)->isEnabled());
        QVERIFY(!plugins.at(1)->isEnabled());
        QVERIFY(plugins.at(2)->isEnabled());

        const QList<Adlet::PluginUtilData> data = manager->pluginsDataList();
        QCOMPARE(identifiers(data),
            QStringList({ QStringLiteral("vistrel_viewer_c"), QStringLiteral("vistrel_viewer_b"),
                QStringLiteral("vistrel_viewer_a") }));
        // Index 0 is c, without a configuration dialog, and index 2 is a, which has one.
        QVERIFY(!data.at(0).mHasConfigureDialog);
        QVERIFY(data.at(2).mHasConfigureDialog);

        // The lookup returns the very object held in the list, compares identifiers
        // case-sensitively and gives null for plug-ins that were rejected while loading.
        QCOMPARE(manager->pluginFromIdentifier(QStringLiteral("vistrel_viewer_a")), plugins.at(2));
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("VISTREL_VIEWER_A")));
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("vistrel_viewer_broken")));
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("vistrel_viewer_badversion")));

        // Loaded once per process: a later call neither searches nor changes the list.
        manager->setPluginDirectory(QStringLiteral("vexa6/vistrel/nothing"));
        // Still true although the directory now names another place. The comparison after it is by
        // pointer, so it also proves that the plug-ins were not created anew.
        QVERIFY(manager->initializePluginList());
        QCOMPARE(manager->pluginsList(), plugins);
    }

    // Follows one viewer's tools from creation through activation, closing and reconfiguration.
    // The test plug-ins record the calls they receive in dynamic properties; a property that was
    // never set reads as 0.
    void toolManager()
    {
        // Declared first and therefore destroyed last: the manager and the action collection are
        // gone before the widget takes its child tools with it.
        QWidget viewer;
        ZuvoActionCollection ac;
        ViewerPluginToolManager tools(&viewer);
        // Has to come before createView(), which is where the plug-ins' actions end up in the
        // collection.
        tools.setActionCollection(&ac);
        tools.setPluginName(QStringLiteral("vistrel"));
        // The registry got the same name in viewerRegistry(), so the two agree.
        QCOMPARE(tools.pluginName(), ViewerPluginManager::self()->pluginName());
        QVERIFY(tools.initializePluginList());
        tools.createView();

        // The disabled plug-in b gets no interface and adds no action.
        QVERIFY(ac.action(QStringLiteral("vistrel_viewer_a")));
        QVERIFY(ac.action(QStringLiteral("vistrel_viewer_c")));
        QVERIFY(!ac.action(QStringLiteral("vistrel_viewer_b")));
        // The tools are found among the viewer's children under the plug-in's identifier. The
        // viewer owns them, so these pointers must not be deleted here.
        auto a = viewer.findChild<ViewerPluginInterface *>(QStringLiteral("vistrel_viewer_a"));
        auto c = viewer.findChild<ViewerPluginInterface *>(QStringLiteral("vistrel_viewer_c"));
        QVERIFY(a && c);
        QCOMPARE(a->featureTypes(),
            Features(ViewerPluginInterface::NeedMessage | ViewerPluginInterface::NeedUrl));

        // The spy must be connected before the trigger or it would miss the signal. The first
        // argument of the first emission is the tool itself, which tells a receiver whose action
        // was used.
        QSignalSpy activated(&tools, &ViewerPluginToolManager::activatePlugin);
        ac.action(QStringLiteral("vistrel_viewer_a"))->trigger();
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.constFirst().constFirst().value<ViewerPluginInterface *>(), a);

        tools.closeAllTools();
        QCOMPARE(a->property("closed").toInt(), 1);
        QCOMPARE(c->property("closed").toInt(), 1);
        // Emitted by hand on the registry's plug-in, not on the tool. That c's tool records a
        // refresh shows that a configuration change travels from the shared plug-in to the
        // interface in this viewer.
        Q_EMIT ViewerPluginManager::self()
            ->pluginFromIdentifier(QStringLiteral("vistrel_viewer_c"))
            ->configChanged();
        QCOMPARE(c->property("refreshed").toInt(), 1);

        // The default execute() shows the tool's widget.
        a->execute();
        QCOMPARE(a->property("shown").toInt(), 1);
    }

    void actionsByFeature_data()
    {
        // The flags travel as a plain int and are turned back into the flag type in
        // actionsByFeature().
        QTest::addColumn<int>("features");
        QTest::addColumn<QStringList>("actions");
        const QString a = QStringLiteral("vistrel_viewer_a"); // needs a message and a URL
        const QString c = QStringLiteral("vistrel_viewer_c"); // needs a selection
        // One shared bit is enough: a also needs a URL, yet asking for messages alone returns it.
        QTest::newRow("message") << int(ViewerPluginInterface::NeedMessage) << QStringList { a };
        QTest::newRow("selection")
            << int(ViewerPluginInterface::NeedSelection) << QStringList { c };
        // Matches either bit, so c comes in through the selection and a through the URL. The order
        // is that of the registry, c before a, not that of the flags.
        QTest::newRow("url or selection")
            << int(ViewerPluginInterface::NeedUrl | ViewerPluginInterface::NeedSelection)
            << QStringList { c, a };
        // No bits overlap with an empty request, so nothing is returned, not even tools without
        // regard to their needs.
        QTest::newRow("none") << int(ViewerPluginInterface::None) << QStringList();
        QTest::newRow("all") << int(ViewerPluginInterface::All) << QStringList { c, a };
    }

    // Builds a fresh viewer and tool manager for each row. No directory is set here:
    // initializePluginList() succeeds because the registry is already loaded. The disabled b
    // appears in no row.
    void actionsByFeature()
    {
        QFETCH(int, features);
        QFETCH(QStringList, actions);
        QWidget viewer;
        ViewerPluginToolManager tools(&viewer);
        QVERIFY(tools.initializePluginList());
        tools.createView();
        QStringList texts;
        // The action texts equal the plug-in identifiers, which is why they can be compared with
        // the expected names directly.
        const QList<QAction *> list = tools.viewerPluginActionList(Features::fromInt(features));
        for (const QAction *action : list) {
            texts.append(action->text());
        }
        QCOMPARE(texts, actions);
    }

    // Fixes the serialized form of the flags, so a changed enum value or integer width shows up as
    // a failure.
    void featureTypesStreamAndDebug()
    {
        const Features features(
            ViewerPluginInterface::NeedMessage | ViewerPluginInterface::NeedUrl);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << features;
        }
        // The combined value is 12, written as a 32-bit integer in QDataStream's default
        // big-endian order: 00 00 00 0c. The inner scope ends the writing stream before the bytes
        // are examined.
        QCOMPARE(bytes, QByteArray::fromHex("0000000c"));
        Features read;
        QDataStream in(bytes);
        in >> read;
        QCOMPARE(read, features);
        QString text;
        // The temporary QDebug is destroyed at the end of the statement, which flushes its output
        // into the string before the check reads it.
        QDebug(&text) << features;
        // Looks for the flag names only, since the debug output may wrap them in the type name.
        QVERIFY2(text.contains(QLatin1String("NeedMessage|NeedUrl")), qPrintable(text));
    }

    // Unlike the viewer registry, this one is given no directory and no explicit loading call:
    // fetching the singleton and its list is enough. The warnings are therefore announced before
    // self().
    void configureSettingsRegistry()
    {
        ignoreVersionWarning("vistrel_configure_badversion",
            "doesn't have correction plugin version. It will not be loaded.");
        ignoreBroken("vistrel_configure_broken");
        VistrelConfigureSettingsPluginManager *manager
            = VistrelConfigureSettingsPluginManager::self();
        QCOMPARE(manager->configGroupName(), QStringLiteral("VistrelConfigureSettingsPlugins"));
        QCOMPARE(
            manager->configPrefixSettingKey(), QStringLiteral("VistrelConfigureSettingsPlugin"));
        // Orders a 2, b 1, c 3 (broken 10), walked backwards: listed by order.
        QCOMPARE(namesOf(manager->pluginsList()),
            QStringList({ QStringLiteral("vistrel_configure_a"),
                QStringLiteral("vistrel_configure_b"), QStringLiteral("vistrel_configure_c") }));
        // One description for each plug-in that loaded; broken and badversion leave no entry
        // behind.
        const QList<Adlet::PluginUtilData> data = manager->pluginsDataList();
        QCOMPARE(data.size(), 3);
        for (const Adlet::PluginUtilData &d : data) {
            QVERIFY(d.mHasConfigureDialog);
        }
        QVERIFY(manager->pluginFromIdentifier(QStringLiteral("vistrel_configure_c")));
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("vistrel_configure_broken")));
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("vistrel_configure_badversion")));
    }

    // As with the settings registry, the version warning is announced before self(). The second
    // half takes the enabled plug-in a and runs its interface without a parent.
    void checkBeforeDeletingRegistry()
    {
        ignoreVersionWarning("vistrel_check_badversion",
            "doesn't have correction plugin version. It will not be loaded.");
        VistrelCheckBeforeDeletingPluginManager *manager
            = VistrelCheckBeforeDeletingPluginManager::self();
        QCOMPARE(manager->configGroupName(), QStringLiteral("VistrelCheckBeforeDeletingPlugins"));
        QCOMPARE(
            manager->configPrefixSettingKey(), QStringLiteral("VistrelCheckBeforeDeletingPlugin"));
        const QList<VistrelCheckBeforeDeletingPlugin *> plugins = manager->pluginsList();
        // Without order values each goes to the end, in walking order.
        QCOMPARE(namesOf(plugins),
            QStringList({ QStringLiteral("vistrel_check_c"), QStringLiteral("vistrel_check_b"),
                QStringLiteral("vistrel_check_a") }));
        // c is off by default, b is switched off by the user, a is on by default.
        QVERIFY(!plugins.at(0)->isEnabled());
        QVERIFY(!plugins.at(1)->isEnabled());
        QVERIFY(plugins.at(2)->isEnabled());
        // Disabled plug-ins are described too, so they can still be configured.
        for (const Adlet::PluginUtilData &d : manager->pluginsDataList()) {
            QVERIFY(d.mHasConfigureDialog);
        }

        // Created with a null parent, the interface has no Qt owner, so the unique_ptr deletes it.
        std::unique_ptr<VistrelCheckBeforeDeletingInterface> interface(
            plugins.at(2)->createInterface(nullptr));
        QVERIFY(!interface->parentWidget());
        // A new interface starts with default parameters, which have neither items nor a delete
        // type and so are not valid.
        QVERIFY(!interface->parameters().isValid());
        VistrelCheckBeforeDeletingParameters params;
        params.setItems({ Olvenda::Item(1) });
        params.setDeleteType(VistrelCheckBeforeDeletingParameters::MoveToTrash);
        interface->setParameters(params);
        // The stored value equals what was set. exec() receives its parameters as an argument as
        // well, and plug-in a accepts the deletion by returning true.
        QVERIFY(interface->parameters() == params);
        QVERIFY(interface->exec(params));
    }

    // Parameters are valid only with both a non-empty item list and a delete type other than 0;
    // the last two rows each lack one of them.
    void parameters_data()
    {
        QTest::addColumn<QList<qint64>>("items");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("valid");
        QTest::newRow("items and type") << QList<qint64> { 1, 2 } << 2 << true;
        QTest::newRow("items, no type") << QList<qint64> { 1 } << 0 << false;
        QTest::newRow("type, no items") << QList<qint64>() << 1 << false;
    }

    // Checks validity for each row, then copying and assignment. Those must work for invalid
    // parameters too, so they run on every row.
    void parameters()
    {
        QFETCH(QList<qint64>, items);
        QFETCH(int, type);
        QFETCH(bool, valid);
        VistrelCheckBeforeDeletingParameters params;
        QList<Olvenda::Item> list;
        for (qint64 id : items) {
            list.append(Olvenda::Item(id));
        }
        params.setItems(list);
        params.setDeleteType(VistrelCheckBeforeDeletingParameters::DeleteType(type));
        QCOMPARE(params.isValid(), valid);

        VistrelCheckBeforeDeletingParameters copy(params);
        QVERIFY(copy == params);
        // Self-assignment must leave the contents intact.
        copy = copy;
        QVERIFY(copy == params);
        // The copy is independent.
        copy.setDeleteType(VistrelCheckBeforeDeletingParameters::ExpireMessages);
        // Changing the copy left the original's type alone. The inequality after it needs
        // ExpireMessages to differ from the row's type, so a row using that type would fail here.
        QCOMPARE(int(params.deleteType()), type);
        QVERIFY(!(copy == params));
    }

    // Equality covers the order and the number of items, not just which ones occur.
    void parametersCompareItemsInOrder()
    {
        VistrelCheckBeforeDeletingParameters one;
        one.setItems({ Olvenda::Item(1), Olvenda::Item(2) });
        one.setDeleteType(VistrelCheckBeforeDeletingParameters::DeleteMessages);
        // Copying carries the delete type over, so the item lists are the only difference: first
        // {1, 2} against {2, 1}, then against the shorter {1}.
        VistrelCheckBeforeDeletingParameters other = one;
        other.setItems({ Olvenda::Item(2), Olvenda::Item(1) });
        QVERIFY(!(one == other));
        other.setItems({ Olvenda::Item(1) });
        QVERIFY(!(one == other));
    }
};

// Supplies main(). The Q_OBJECT class is defined in a .cpp file, so its moc output has to be
// included after it.
ZUVO_TEST_GUI_MAIN(VistrelPluginsTest)
#include "tst_vistrelplugins.moc"
