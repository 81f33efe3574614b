// Plug-in settings, the completing line edit and the online state.
#include "testsupport/testenvironment.h"

#include "commora/lineeditwithcompleterng.h"
#include "commora/networkmanager.h"
#include "commora/pluginutil.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QSignalSpy>
#include <QTest>

class CommoraTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks the stored key names as well as the round trip: the first values are written by hand
    // under prefix plus "Enabled" and "Disabled", not through savePluginSettings().
    void pluginSettings()
    {
        const QString group = QStringLiteral("NetworkUrlInterceptorPlugins");
        const QString prefix = QStringLiteral("PluginsNetworkUrlInterceptor");
        // With nothing stored, both lists come back empty; this has to run before the group is
        // written below.
        QCOMPARE(Commora::PluginUtil::loadPluginSetting(group, prefix),
            qMakePair(QStringList(), QStringList()));
        {
            const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
            ZuvoConfigGroup g(config, group);
            g.writeEntry(prefix + QStringLiteral("Enabled"),
                QStringList { QStringLiteral("a"), QStringLiteral("b") });
            g.writeEntry(prefix + QStringLiteral("Disabled"), QStringList { QStringLiteral("c") });
            config->sync();
        }
        const auto settings = Commora::PluginUtil::loadPluginSetting(group, prefix);
        QCOMPARE(settings.first, QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(settings.second, QStringList({ QStringLiteral("c") }));

        // Saves a shorter list over { a, b }; getting back just { c } shows that saving replaces
        // the old entries rather than adding to them.
        Commora::PluginUtil::savePluginSettings(group, prefix, { QStringLiteral("c") }, {});
        QCOMPARE(Commora::PluginUtil::loadPluginSetting(group, prefix).first,
            QStringList({ QStringLiteral("c") }));
    }

    void completionItems()
    {
        Commora::LineEditWithCompleterNg line;
        line.addCompletionItem(QStringLiteral("apple"));
        line.addCompletionItem(QStringLiteral("pear"));
        line.addCompletionItem(QStringLiteral("apple"));
        // The repeated "apple" and the blank text are both dropped, so two items remain, in the
        // order they were first added.
        line.addCompletionItem(QStringLiteral("  "));
        QCOMPARE(line.completionItems(),
            QStringList({ QStringLiteral("apple"), QStringLiteral("pear") }));
        line.slotClearHistory();
        QVERIFY(line.completionItems().isEmpty());
    }

    void onlineState()
    {
        Commora::NetworkManager *manager = Commora::NetworkManager::self();
        // A second call has to return the same object, since the spy below watches only this one.
        QCOMPARE(Commora::NetworkManager::self(), manager);
        QSignalSpy changed(manager, &Commora::NetworkManager::networkStatusChanged);
        // Of the three setOnline() calls, the middle one repeats the current state and must stay
        // silent. The count of 2 also needs the manager to start online: from an offline start the
        // first call would change nothing and only one signal would come.
        manager->setOnline(false);
        QVERIFY(!manager->isOnline());
        manager->setOnline(false);
        manager->setOnline(true);
        QVERIFY(manager->isOnline());
        QCOMPARE(changed.count(), 2);
    }
};

ZUVO_TEST_GUI_MAIN(CommoraTest)
#include "tst_commora.moc"
