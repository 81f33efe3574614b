// URL-interceptor plug-ins: discovery order, version filter, enable settings, and their place at
// the head of a view's interceptor chain.
#include "loopbackhttpserver.h"
#include "testsupport/testenvironment.h"

#include "prismar/interceptormanager.h"
#include "prismar/networkpluginurlinterceptor.h"
#include "prismar/networkurlinterceptorpluginmanager.h"
#include "prismar/webenginepage.h"
#include "prismar/webengineview.h"
#include "prismar/webhittestresult.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

namespace
{
// Stands in for the interceptor that a viewer adds itself. It blocks nothing, so a path that is
// absent from mSeen was stopped before the chain got to this object.
class RecordingInterceptor : public Prismar::NetworkPluginUrlInterceptorInterface
{
public:
    using Prismar::NetworkPluginUrlInterceptorInterface::NetworkPluginUrlInterceptorInterface;
    bool interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Only the path is kept, so the tests can compare it without knowing the port of the
        // loopback server.
        mSeen.append(info.requestUrl().path());
        return false;
    }
    QList<QAction *> interceptorUrlActions(const Prismar::WebHitTestResult &) const override
    {
        return { mAction };
    }
    QStringList mSeen;
    // A child of the interceptor, so it is deleted together with it.
    QAction *mAction = new QAction(this);
};
}

class InterceptorPluginsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once before the test functions, so the setting is in place before registry()
    // asks for the plug-in manager.
    void initTestCase()
    {
        // ZUVO_TEST_PLUGIN_DIR comes from the build and adds the directory with the test plug-ins
        // to the search.
        ZuvoPluginMetaData::setExtraPluginPath(QStringLiteral(ZUVO_TEST_PLUGIN_DIR));
        const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
        ZuvoConfigGroup group(config, QStringLiteral("NetworkUrlInterceptorPlugins"));
        // The key is the manager's prefix PluginsNetworkUrlInterceptor followed by Disabled;
        // registry() checks the prefix and the group name, so a change to either has to be made
        // here too. Only prismar_test_b is listed; prismar_test_a has no entry and is expected to
        // be enabled by default.
        group.writeEntry(QStringLiteral("PluginsNetworkUrlInterceptorDisabled"),
            QStringList { QStringLiteral("prismar_test_b") });
        config->sync();
    }

    void registry()
    {
        // Has to be set before the plug-ins are read, because QTest only matches messages that
        // come later. It also makes the warning a requirement: the function fails if no plug-in is
        // turned down for its version.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("doesn't have correction plugin version")));
        Prismar::NetworkUrlInterceptorPluginManager *manager
            = Prismar::NetworkUrlInterceptorPluginManager::self();
        QCOMPARE(manager->configGroupName(), QStringLiteral("NetworkUrlInterceptorPlugins"));
        QCOMPARE(manager->configPrefixSettingKey(), QStringLiteral("PluginsNetworkUrlInterceptor"));

        // Found as a, b, badversion; listed in reverse, without the wrong version.
        const QList<Prismar::NetworkPluginUrlInterceptor *> plugins = manager->pluginsList();
        QCOMPARE(plugins.size(), 2);
        QCOMPARE(plugins.at(0), manager->pluginFromIdentifier(QStringLiteral("prismar_test_b")));
        QCOMPARE(plugins.at(1), manager->pluginFromIdentifier(QStringLiteral("prismar_test_a")));
        // A disabled plug-in stays in the list and can be found by its identifier; only its
        // enabled flag differs.
        QVERIFY(!plugins.at(0)->isEnabled());
        QVERIFY(plugins.at(1)->isEnabled());
        // Identifiers are matched with case, and a plug-in turned down for its version cannot be
        // found by identifier either.
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("PRISMAR_TEST_A")));
        QVERIFY(!manager->pluginFromIdentifier(QStringLiteral("prismar_test_badversion")));

        const QList<Adlet::PluginUtilData> data = manager->pluginsDataList();
        QCOMPARE(data.size(), 2);
        // The data list has the same reversed order as pluginsList() and includes the disabled
        // plug-in, so a settings page can offer it.
        QCOMPARE(data.at(0).mIdentifier, QStringLiteral("prismar_test_b"));
        QVERIFY(data.at(0).mHasConfigureDialog);
        QCOMPARE(data.at(1).mName, QStringLiteral("Test a"));
    }

    void pluginsComeFirstAndOnlyEnabledOnes()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        // The page below gets a file: base URL, and by default such a page may not load http:
        // images. Without this attribute neither image would be requested and the checks on the
        // server would say nothing about the plug-ins.
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        view.setPage(page);
        ZuvoActionCollection ac;
        Prismar::InterceptorManager manager(&view, &ac);
        RecordingInterceptor added;
        manager.addInterceptor(&added);

        // The enabled plug-in has put its action into the collection by now; the disabled one has
        // added none.
        QVERIFY(ac.action(QStringLiteral("test_prismar_test_a")));
        QVERIFY(!ac.action(QStringLiteral("test_prismar_test_b")));
        const QList<QAction *> actions = manager.interceptorUrlActions(Prismar::WebHitTestResult());
        // RecordingInterceptor offers an action as well, yet the list holds a single one: only
        // actions of enabled plug-ins are gathered here, not those of interceptors added by hand.
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.constFirst()->text(), QStringLiteral("prismar_test_a"));

        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->setHtml(QStringLiteral("<img src=\"%1\"><img src=\"%2\">")
                          .arg(server.url(QStringLiteral("/prismar_test_a.png")).toString(),
                              server.url(QStringLiteral("/prismar_test_b.png")).toString()),
            QUrl(QStringLiteral("file:///")));
        QVERIFY(loaded.wait(20000));
        // The arrival of b.png shows that images of this page do get to the server, which gives
        // the absence of a.png its meaning. It is polled because the server may note the request
        // later than the page reports its load.
        QTRY_VERIFY(server.requestedPaths().contains(QStringLiteral("/prismar_test_b.png")));
        QVERIFY(!server.requestedPaths().contains(QStringLiteral("/prismar_test_a.png")));
        // The plug-in blocked first: the viewer's own interceptor never saw the request.
        QVERIFY(!added.mSeen.contains(QStringLiteral("/prismar_test_a.png")));
        QVERIFY(added.mSeen.contains(QStringLiteral("/prismar_test_b.png")));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included below, after the class
// definition.
ZUVO_TEST_GUI_MAIN(InterceptorPluginsTest)
#include "tst_interceptorplugins.moc"
