// Plug-in discovery over real plug-in libraries, their metadata and instantiation through the
// plug-in factory.
#include "testsupport/testenvironment.h"

#include "testplugininterface.h"

#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace
{
// Relative to a library path. The tests join it to the build folder or to a temporary folder
// themselves, and hand it unjoined to findPlugins() and the metadata constructor.
const QString pluginDir = QStringLiteral("vexa6/zuvotest");

// An unset variable gives an empty string, so the joined path becomes "/vexa6/zuvotest" and the
// check in initTestCase() fails.
QString buildPluginPath()
{
    return QFile::decodeName(qgetenv("ZUVO_TEST_PLUGIN_DIR"));
}

// Keeps the order of the list, so comparing its result checks the discovery order as well as the
// ids.
QStringList ids(const QList<ZuvoPluginMetaData> &list)
{
    QStringList result;
    for (const ZuvoPluginMetaData &md : list) {
        result.append(md.pluginId());
    }
    return result;
}
}

class TestZuvoPlugins : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, instead of letting each one
        // fail on an empty plug-in list.
        QVERIFY(QFileInfo::exists(buildPluginPath() + QLatin1Char('/') + pluginDir));
        QCoreApplication::addLibraryPath(buildPluginPath());
    }
    // Qt Test runs this before each test function, so a plug-in list injected by one that stopped
    // halfway does not reach the next; injectedList() checks that the call drops such a list.
    void init() { ZuvoTest::resetSingletons(); }

    void discoveryOrderAndMetadata()
    {
        const QList<ZuvoPluginMetaData> found = ZuvoPluginMetaData::findPlugins(pluginDir);
        QCOMPARE(ids(found), (QStringList { QStringLiteral("alpha"), QStringLiteral("beta") }));
        const ZuvoPluginMetaData &alpha = found.at(0);
        QVERIFY(alpha.isValid());
        QCOMPARE(alpha.name(), QStringLiteral("Alpha"));
        QCOMPARE(alpha.description(), QStringLiteral("The first test plug-in"));
        QCOMPARE(alpha.version(), QStringLiteral("1.0"));
        QVERIFY(alpha.isEnabledByDefault());
        QVERIFY(!found.at(1).isEnabledByDefault());
        // toInt() gives 0 for a missing key or a JSON string, so 20 also shows that the value is
        // stored as a number.
        QCOMPARE(alpha.rawData().value(QStringLiteral("X-Zuvo-Vistrel-Header-Order")).toInt(), 20);
        QCOMPARE(alpha.interfaceId(), QStringLiteral(ZuvoPluginFactory_iid));
        QCOMPARE(QFileInfo(alpha.fileName()).fileName(), QStringLiteral("zuvotestplugin_alpha.so"));
        QVERIFY(QFileInfo(alpha.fileName()).isAbsolute());

        // The filter sees the metadata of each candidate and keeps those it returns true for:
        // alpha is "1.0" and drops out, beta stays.
        const auto onlyVersion2 = ZuvoPluginMetaData::findPlugins(pluginDir,
            [](const ZuvoPluginMetaData &md) { return md.version() == QLatin1String("2.0"); });
        QCOMPARE(ids(onlyVersion2), QStringList { QStringLiteral("beta") });
        QVERIFY(ZuvoPluginMetaData::findPlugins(QStringLiteral("vexa6/nothing-here")).isEmpty());
    }

    void singlePluginByRelativePath()
    {
        // Neither a library path nor the ".so" suffix is given; the constructor has to find both.
        const ZuvoPluginMetaData beta(pluginDir + QStringLiteral("/zuvotestplugin_beta"));
        QVERIFY(beta.isValid());
        QCOMPARE(beta.pluginId(), QStringLiteral("beta"));
        const ZuvoPluginMetaData missing(pluginDir + QStringLiteral("/zuvotestplugin_gamma"));
        QVERIFY(!missing.isValid());
        // Invalid metadata may be passed on to loadFactory(): it answers with a null plug-in and
        // an error text.
        QVERIFY(!ZuvoPluginFactory::loadFactory(missing).plugin);
        QVERIFY(!ZuvoPluginFactory::loadFactory(missing).errorString.isEmpty());
    }

    void earlierFolderWinsForTheSameId()
    {
        QTemporaryDir extra;
        QVERIFY(QDir().mkpath(extra.path() + QLatin1Char('/') + pluginDir));
        // The name sorts after "zuvotestplugin_alpha.so", so if this copy wins, it is because of
        // its folder and not its file name.
        const QString copy
            = extra.path() + QLatin1Char('/') + pluginDir + QStringLiteral("/zz_alpha_copy.so");
        QVERIFY(QFile::copy(buildPluginPath() + QLatin1Char('/') + pluginDir
                + QStringLiteral("/zuvotestplugin_alpha.so"),
            copy));
        // Has the suffix of a library but no plug-in metadata; the search must pass over it and
        // still return the other plug-ins.
        QFile notAPlugin(
            extra.path() + QLatin1Char('/') + pluginDir + QStringLiteral("/libbroken.so"));
        QVERIFY(notAPlugin.open(QIODevice::WriteOnly));
        notAPlugin.write("not an ELF file");
        notAPlugin.close();

        ZuvoPluginMetaData::setExtraPluginPath(extra.path());
        const QList<ZuvoPluginMetaData> found = ZuvoPluginMetaData::findPlugins(pluginDir);
        // Two libraries now carry the id "alpha", yet it is listed once, and beta is still found
        // in the build folder.
        QCOMPARE(ids(found), (QStringList { QStringLiteral("alpha"), QStringLiteral("beta") }));
        QCOMPARE(found.at(0).fileName(), copy);

        // Clears the extra path, so the next search finds alpha in the build folder again.
        ZuvoTestHooks::resetAll();
        QVERIFY(ZuvoPluginMetaData::extraPluginPath().isEmpty());
        QVERIFY(ZuvoPluginMetaData::findPlugins(pluginDir).at(0).fileName() != copy);
    }

    void injectedList()
    {
        // Metadata can be built from JSON without any library: the id sits in the nested
        // "ZuvoPlugin" object, and the file named here need not exist.
        const ZuvoPluginMetaData fake(
            QJsonObject { { QStringLiteral("ZuvoPlugin"),
                QJsonObject { { QStringLiteral("Id"), QStringLiteral("fake") } } } },
            QStringLiteral("/nowhere/fake.so"));
        // Replaces the search for this folder, so the real alpha and beta are not listed either.
        ZuvoPluginMetaData::setTestPlugins(pluginDir, { fake });
        QCOMPARE(ids(ZuvoPluginMetaData::findPlugins(pluginDir)),
            QStringList { QStringLiteral("fake") });
        QVERIFY(!ZuvoPluginFactory::loadFactory(fake).plugin);
        ZuvoTest::resetSingletons();
        QCOMPARE(ZuvoPluginMetaData::findPlugins(pluginDir).size(), 2);
    }

    void instantiation()
    {
        const QList<ZuvoPluginMetaData> found = ZuvoPluginMetaData::findPlugins(pluginDir);
        // Guards the at(0) and at(1) calls below, which need both entries.
        QCOMPARE(found.size(), 2);

        const auto alphaFactory = ZuvoPluginFactory::loadFactory(found.at(0));
        QVERIFY2(alphaFactory.plugin, qPrintable(alphaFactory.errorString));
        QCOMPARE(alphaFactory.plugin->metaData().pluginId(), QStringLiteral("alpha"));
        // Owns the objects created with it as parent and deletes them at the end of the test.
        QObject parent;
        auto *alpha
            = alphaFactory.plugin->create<TestPluginInterface>(&parent, { QStringLiteral("x"), 2 });
        QVERIFY(alpha);
        QCOMPARE(alpha->greeting(), QStringLiteral("alpha"));
        QCOMPARE(alpha->parent(), &parent);
        QCOMPARE(alpha->arguments, (QVariantList { QStringLiteral("x"), 2 }));
        // The factory registers no widget: asking for one gives nothing.
        QVERIFY(!alphaFactory.plugin->create<QWidget>(nullptr, nullptr));

        QWidget window;
        const auto betaFactory = ZuvoPluginFactory::loadFactory(found.at(1));
        QVERIFY(betaFactory.plugin);
        // The first pointer is the parent widget and the second the parent object; the label gets
        // the window as its parent and its text from the argument list.
        auto *label
            = betaFactory.plugin->create<QLabel>(&window, nullptr, { QStringLiteral("Hello") });
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), &window);
        QCOMPARE(label->text(), QStringLiteral("Hello"));
        // Creating by class name returns a plain QObject, so the caller has to cast it to the
        // interface.
        QObject *byName = betaFactory.plugin->create("TestPluginInterface", nullptr, &parent);
        QVERIFY(qobject_cast<TestPluginInterface *>(byName));
        QCOMPARE(qobject_cast<TestPluginInterface *>(byName)->greeting(), QStringLiteral("beta"));

        const auto viaConvenience
            = ZuvoPluginFactory::instantiatePlugin<TestPluginInterface>(found.at(1), &parent);
        QVERIFY(viaConvenience.plugin);
        QVERIFY(viaConvenience.errorString.isEmpty());
        // Alpha's library loads, but its factory has no QLabel to offer; the error text must be
        // set for this case too, not just for a failed load.
        const auto wrongKind = ZuvoPluginFactory::instantiatePlugin<QLabel>(found.at(0), &parent);
        QVERIFY(!wrongKind.plugin);
        QVERIFY(!wrongKind.errorString.isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(TestZuvoPlugins)
#include "tst_zuvoplugins.moc"
