// The header-style plug-in framework with real plug-in libraries: version check, order, enabled
// state, failed creation; and the "Headers" menu with the settings migration and saving.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstyleinterface.h"
#include "vistrel/headers/headerstylemenumanager.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/headers/headerstylepluginmanager.h"
#include "vistrel/support/vistrelsettings.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Vistrel;

namespace
{
const QString pluginFolder = QStringLiteral("vexa6/vistrel/headerstyle");

QString pluginFile(const QString &name)
{
    return QStringLiteral(VISTREL_HEADERSTYLE_PLUGIN_DIR "/vexa6/vistrel/headerstyle/") + name
        + QStringLiteral(".so");
}

void useAllPlugins()
{
    // Names the directory above vexa6, not the folder with the libraries; the rest of the path is
    // the pluginFolder constant.
    ZuvoPluginMetaData::setExtraPluginPath(QStringLiteral(VISTREL_HEADERSTYLE_PLUGIN_DIR));
}
}

class HeaderStylePluginsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, so that settings and plug-in managers from the previous one are not
    // carried over.
    void init()
    {
        ZuvoTest::resetSingletons();
        useAllPlugins();
    }

    void loadsOrdersAndSkips()
    {
        // Both warnings have to be announced before the manager exists, because its constructor
        // already loads the plug-ins. An announced warning that never comes fails the test, so
        // this also proves that the two libraries were found and refused.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Plugin .*e_wrongversion.* doesn't have correction "
                                              "plugin version. It will not be loaded.")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*g_notaplugin.*")));
        HeaderStylePluginManager manager;
        // Walked from the last found: h 7, g 2, f none (-1), d 5, c 3, b 4, a 10; the wrong
        // version and the plug-in that creates no header-style plug-in are missing.
        QCOMPARE(manager.pluginListName(),
            QStringList({ "c_three", "b_four", "f_noorder", "d_five", "h_disabled", "a_ten" }));
        // A disabled plug-in is still loaded and listed, which is why h_disabled counts among the
        // six. Being disabled only keeps it out of the menu.
        QCOMPARE(manager.pluginsDataList().size(), 6);
        for (const Adlet::PluginUtilData &data : manager.pluginsDataList()) {
            QVERIFY(!data.mHasConfigureDialog);
        }
        QVERIFY(manager.pluginFromIdentifier(QStringLiteral("b_four")));
        // Identifiers are compared with their case, and an unknown one gives null, as the refused
        // plug-ins do.
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("B_FOUR")));
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("g_notaplugin")));
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("e_wrongversion")));
        HeaderStylePlugin *disabled = manager.pluginFromIdentifier(QStringLiteral("h_disabled"));
        QVERIFY(disabled);
        QVERIFY(!disabled->isEnabled());
        QVERIFY(manager.pluginFromIdentifier(QStringLiteral("a_ten"))->isEnabled());
        // Each plug-in gets its file name, and the manager as parent.
        HeaderStylePlugin *four = manager.pluginFromIdentifier(QStringLiteral("b_four"));
        QCOMPARE(four->parent(), &manager);
        QCOMPARE(four->property("pluginArgs").toList().value(0).toString(),
            pluginFile(QStringLiteral("b_four")));
        QVERIFY(four->headerStyle());
        // The test plug-in overrides none of these three, so the values are the defaults of the
        // HeaderStylePlugin base.
        QCOMPARE(four->alignment(), QStringLiteral("left"));
        QVERIFY(four->hasMargin());
        QCOMPARE(four->elidedTextSize(), -1);
        QCOMPARE(manager.configGroupName(), QStringLiteral("HeaderStylePlugins"));
        QCOMPARE(manager.configPrefixSettingKey(), QStringLiteral("PluginHeaderStyle"));
    }

    void orderOfTheWalk()
    {
        // Found a, b, c, d, so walked with orders 5, 3, 4, 10: they end as 4, 3, 5, 10.
        QList<ZuvoPluginMetaData> found;
        for (const char *name : { "a_ten", "b_four", "c_three", "d_five" }) {
            found.append(ZuvoPluginMetaData(pluginFile(QString::fromLatin1(name))));
        }
        // Replaces what is found in the folder by exactly these four, so the two refused libraries
        // are not met and no warning has to be announced.
        ZuvoPluginMetaData::setTestPlugins(pluginFolder, found);
        HeaderStylePluginManager manager;
        // The result is no plain ascending sort. In the full walk c_three stands before b_four,
        // here it stands behind it, so the place of a plug-in depends on which others are found as
        // well as on its order number.
        QCOMPARE(manager.pluginListName(), QStringList({ "b_four", "c_three", "d_five", "a_ten" }));
    }

    void userSettingsDecideEnabled()
    {
        VistrelSettings::self();
        ZuvoConfigGroup group(ZuvoSharedConfig::openConfig(), QStringLiteral("HeaderStylePlugins"));
        // The key is the manager's prefix "PluginHeaderStyle" followed by "Enabled" or "Disabled".
        // The two lists turn round what the plug-ins say by default, h_disabled being off and
        // a_ten on, and must be written before the manager is built.
        group.writeEntry("PluginHeaderStyleEnabled", QStringList { QStringLiteral("h_disabled") });
        group.writeEntry("PluginHeaderStyleDisabled", QStringList { QStringLiteral("a_ten") });
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral(".*e_wrongversion.*")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*g_notaplugin.*")));
        HeaderStylePluginManager manager;
        QVERIFY(manager.pluginFromIdentifier(QStringLiteral("h_disabled"))->isEnabled());
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("a_ten"))->isEnabled());
        // The entries are taken out again so that tests running later find the plug-ins' own
        // defaults.
        group.deleteEntry("PluginHeaderStyleEnabled");
        group.deleteEntry("PluginHeaderStyleDisabled");
    }

    void menuOfEnabledPlugins()
    {
        ZuvoActionCollection collection(this);
        HeaderStyleMenuManager menuManager(&collection);
        // The menu is registered in the collection under "view_headers", so it can be looked up
        // there by that name.
        QCOMPARE(collection.action(QStringLiteral("view_headers")), menuManager.menu());
        QCOMPARE(menuManager.menu()->text(), QStringLiteral("&Headers"));
        QStringList entries;
        for (QAction *action : menuManager.menu()->menu()->actions()) {
            entries << action->text();
        }
        // Disabled plug-ins and the one without actions add no entry.
        QCOMPARE(entries, QStringList({ "c_three", "b_four", "d_five", "a_ten" }));

        // The collection is optional: without one nothing is registered, but the menu is still
        // built.
        HeaderStyleMenuManager bare(nullptr);
        QVERIFY(bare.menu());
    }

    // Triggering an entry does two things: it announces the plug-in once through styleChanged, and
    // it writes the name to the settings straight away, without waiting for a separate save.
    void choosingSavesAtOnce()
    {
        HeaderStyleMenuManager menuManager(nullptr);
        QSignalSpy changed(&menuManager, &HeaderStyleMenuManager::styleChanged);
        QAction *entry = nullptr;
        // Entries are found by their text, which the test plug-ins set to their own name.
        for (QAction *action : menuManager.menu()->menu()->actions()) {
            if (action->text() == QLatin1String("d_five")) {
                entry = action;
            }
        }
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(
            changed.first().at(0).value<HeaderStylePlugin *>()->name(), QStringLiteral("d_five"));
        // Read back from the file by a fresh settings object.
        ZuvoTest::resetSingletons();
        QCOMPARE(VistrelSettings::headerPluginStyleName(), QStringLiteral("d_five"));
    }

    void setPluginName()
    {
        HeaderStyleMenuManager menuManager(nullptr);
        QSignalSpy changed(&menuManager, &HeaderStyleMenuManager::styleChanged);
        menuManager.setPluginName(QStringLiteral("b_four"));
        QCOMPARE(changed.size(), 1);
        auto *plugin = changed.first().at(0).value<HeaderStylePlugin *>();
        QCOMPARE(plugin->name(), QStringLiteral("b_four"));
        // Checks every entry, not just the chosen one: b_four must be the only one checked.
        for (QAction *action : menuManager.menu()->menu()->actions()) {
            QCOMPARE(action->isChecked(), action->text() == QLatin1String("b_four"));
        }
        // The entry without actions is still made current.
        menuManager.setPluginName(QStringLiteral("f_noorder"));
        QCOMPARE(
            changed.last().at(0).value<HeaderStylePlugin *>()->name(), QStringLiteral("f_noorder"));
        // An unknown name takes some entry.
        menuManager.setPluginName(QStringLiteral("defaulttessaly"));
        // Three calls have given three signals. The unknown name must still lead to a real
        // plug-in, never null, so that listeners always have a style to draw with.
        QCOMPARE(changed.size(), 3);
        QVERIFY(changed.last().at(0).value<HeaderStylePlugin *>());
    }

    // Older settings held a style and a strategy; each known pair becomes one plug-in name, such
    // as plain with all giving "all-headers". Only listed pairs count, compared with their case,
    // so plain with brief, or "Plain" with rich, leaves the name empty.
    void migration_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("stored");
        QTest::newRow("all") << "plain"
                             << "all"
                             << "all-headers";
        QTest::newRow("brief") << "brief"
                               << "brief"
                               << "brief";
        QTest::newRow("fancy") << "fancy"
                               << "rich"
                               << "fancy";
        QTest::newRow("long") << "plain"
                              << "rich"
                              << "long-header";
        QTest::newRow("standard") << "plain"
                                  << "standard"
                                  << "standards-header";
        QTest::newRow("tessaly") << "tessaly"
                                 << "tessaly"
                                 << "tessaly";
        QTest::newRow("custom") << "custom"
                                << "custom"
                                << "custom";
        QTest::newRow("unknown pair") << "plain"
                                      << "brief"
                                      << "";
        QTest::newRow("capitalised") << "Plain"
                                     << "rich"
                                     << "";
    }
    void migration()
    {
        QFETCH(QString, style);
        QFETCH(QString, strategy);
        QFETCH(QString, stored);
        VistrelSettings::self();
        // Starts with no plug-in name, so the one read back after readConfig() can only come from
        // the old pair.
        VistrelSettings::setHeaderPluginStyleName(QString());
        VistrelSettings::setHeaderStyle(style);
        VistrelSettings::setHeaderSetDisplayed(strategy);
        HeaderStyleMenuManager menuManager(nullptr);
        QSignalSpy changed(&menuManager, &HeaderStyleMenuManager::styleChanged);
        menuManager.readConfig();
        QCOMPARE(VistrelSettings::headerPluginStyleName(), stored);
        // None of our plug-ins has these names: the first entry is used.
        QCOMPARE(changed.size(), 1);
    }

    void noPlugins()
    {
        // An empty list for the folder makes the manager find nothing, whatever libraries are
        // installed.
        ZuvoPluginMetaData::setTestPlugins(pluginFolder, {});
        HeaderStyleMenuManager menuManager(nullptr);
        QSignalSpy changed(&menuManager, &HeaderStyleMenuManager::styleChanged);
        // The text must match to the letter, including the space before the exclamation mark.
        QTest::ignoreMessage(QtCriticalMsg, "No Header Style plugin found !");
        menuManager.readConfig();
        // With no plug-in there is nothing to announce: readConfig() must return without sending
        // styleChanged, and the menu exists but is empty.
        QCOMPARE(changed.size(), 0);
        QVERIFY(menuManager.menu()->menu()->actions().isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(HeaderStylePluginsTest)
#include "tst_headerstyleplugins.moc"
