// The settings generator: the kinds of class it writes (parameterised groups, private storage,
// singletons without a meta-object, every item type) behave as settings classes must, and a
// faulty description stops the build with a message that names the fault.
#include "listsettings.h"
#include "templateset.h"

#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using GeneratorTest::TemplateSet;
using GeneratorTest::Inner::ListSettings;

namespace
{
QString configPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + name;
}

// A failing QVERIFY here returns from this helper only: the test is marked as failed, but the
// function that called it runs on. The directory is created first because a new test environment
// may not have it.
void writeConfig(const QString &name, const QByteArray &contents)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QFile file(configPath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A missing file reads as empty, so a check that some text is present fails, while a check that it
// is absent would pass. readsClampsAndStoresByName() therefore checks for presence first.
QByteArray readConfig(const QString &name)
{
    QFile file(configPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Each private slot is a test, apart from init() and the _data function, and they run in the order
// written. The tests of ListSettings share one singleton, so they depend on init() to clear what
// an earlier one has set.
class SettingsGeneratorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and before each row of faultyDescriptions(). Objects and cached
    // configurations are dropped first and the files removed after them, so the next test starts
    // from values that no earlier test has set.
    void init()
    {
        ZuvoTestHooks::resetAll();
        ZuvoSharedConfig::dropAll();
        QFile::remove(configPath(QStringLiteral("generatortestrc")));
        QFile::remove(configPath(QStringLiteral("generatorlistrc")));
    }

    // The constructor argument completes the group name: "7" reads the group "Templates #7" and
    // nothing from its neighbours. A group that is absent gives the defaults, and saving writes a
    // new group without touching the others.
    void parameterNamesTheGroup()
    {
        writeConfig(QStringLiteral("generatortestrc"),
            "[Templates #7]\nUseCustomTemplates=true\nTemplateReply=Hi %OFULLNAME\n"
            "[Templates #IDENTITY_%2]\nCC=cc@example.org\n");
        // Values are there right after construction, without a read().
        TemplateSet folder(QStringLiteral("7"));
        QVERIFY(folder.useCustomTemplates());
        QCOMPARE(folder.templateReply(), QStringLiteral("Hi %OFULLNAME"));
        QVERIFY(folder.cC().isEmpty());
        // A "%2" inside the identifier is kept as it is, not taken for a second placeholder.
        TemplateSet identity(QStringLiteral("IDENTITY_%2"));
        QCOMPARE(identity.cC(), QStringLiteral("cc@example.org"));
        QVERIFY(!identity.useCustomTemplates());
        TemplateSet missing(QStringLiteral("8"));
        QVERIFY(!missing.useCustomTemplates());
        QVERIFY(missing.templateReply().isEmpty());

        missing.setTemplateReply(QStringLiteral("new"));
        missing.setCC(QStringLiteral("x@example.org"));
        QVERIFY(missing.save());
        const QByteArray file = readConfig(QStringLiteral("generatortestrc"));
        // Either order of the two keys is accepted, but they must follow the group line directly,
        // with nothing in between.
        QVERIFY2(file.contains("[Templates #8]\nCC=x@example.org\nTemplateReply=new\n")
                || file.contains("[Templates #8]\nTemplateReply=new\nCC=x@example.org\n"),
            file.constData());
        QVERIFY(file.contains(
            "[Templates #7]\nUseCustomTemplates=true\nTemplateReply=Hi %OFULLNAME\n"));
    }

    // The mark [$i] locks one key, not its group: the setter for TemplateReply is ignored without
    // an error, while CC beside it still changes from a to b.
    void immutableEntriesKeepTheirValue()
    {
        writeConfig(
            QStringLiteral("generatortestrc"), "[Templates #1]\nTemplateReply[$i]=locked\nCC=a\n");
        TemplateSet set(QStringLiteral("1"));
        QVERIFY(set.isTemplateReplyImmutable());
        QVERIFY(!set.isCCImmutable());
        set.setTemplateReply(QStringLiteral("changed"));
        set.setCC(QStringLiteral("b"));
        QCOMPARE(set.templateReply(), QStringLiteral("locked"));
        QCOMPARE(set.cC(), QStringLiteral("b"));
    }

    // The label holds quotes and a line break, the other texts a trigraph sequence and non-ASCII
    // letters. All of them must survive being written into C++ string literals by the generator.
    void textsReachTheItems()
    {
        TemplateSet set(QStringLiteral("1"));
        QCOMPARE(set.findItem(QStringLiteral("TemplateReply"))->label(),
            QStringLiteral("Reply \"template\"\n(second line)"));
        QVERIFY(set.findItem(QStringLiteral("CC"))->label().isEmpty());
        // No meta-object of its own was asked for.
        QCOMPARE(set.metaObject()->className(), "ZuvoConfigSkeleton");

        ListSettings *list = ListSettings::self();
        QCOMPARE(list->findItem(QStringLiteral("Prefixes"))->toolTip(), QStringLiteral("Tip ?\?("));
        QCOMPARE(
            list->findItem(QStringLiteral("Prefixes"))->whatsThis(), QString::fromUtf8("Größe"));
        const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> choices
            = list->saveKeyItem()->choices();
        // The choices come in the order of the enum, so the index equals the value: 0 is
        // NotSaving, 2 is SaveAndCompare. COUNT comes after the last one and is therefore 3.
        QCOMPARE(choices.size(), 3);
        QCOMPARE(choices.at(0).name, QStringLiteral("NotSaving"));
        QCOMPARE(choices.at(0).label, QStringLiteral("Do not save"));
        QCOMPARE(choices.at(0).toolTip, QStringLiteral("Never"));
        QCOMPARE(choices.at(0).whatsThis, QStringLiteral("Keys are not kept."));
        QCOMPARE(choices.at(2).name, QStringLiteral("SaveAndCompare"));
        QVERIFY(choices.at(2).label.isEmpty());
        QCOMPARE(int(ListSettings::EnumSaveKey::COUNT), 3);
        QCOMPARE(int(ListSettings::EnumSaveKey::SaveAndCompare), 2);
    }

    // init() has removed the file, so the values here come from the description.
    void defaultsOfEveryType()
    {
        ListSettings *list = ListSettings::self();
        QCOMPARE(ListSettings::self(), list);
        QCOMPARE(ListSettings::saveKey(), int(ListSettings::EnumSaveKey::Save));
        QCOMPARE(ListSettings::level(), 3u);
        QCOMPARE(ListSettings::zoom(), 1.5);
        // This is -2^32, which a 32-bit integer cannot hold, so the entry must be 64 bits wide
        // throughout.
        QCOMPARE(ListSettings::lastFolder(), Q_INT64_C(-4294967296));
        QCOMPARE(ListSettings::columns(), (QList<int> { 3, 1, 2 }));
        QCOMPARE(ListSettings::recent(),
            (QList<QUrl> { QUrl(QStringLiteral("https://example.org/a?b=1")),
                QUrl(QStringLiteral("file:///tmp/x")) }));
        // A comma inside an element and an empty last element are the cases where a list stored as
        // separated text could split or lose entries.
        QCOMPARE(ListSettings::prefixes(),
            (QStringList { QStringLiteral("Re:"), QStringLiteral("a,b"), QString() }));
        QVERIFY(list->isDefaults());
        // There is one item for each of the seven values read above. The first has the key
        // save-key, which differs from the name of its accessor.
        QCOMPARE(list->items().size(), 7);
        QCOMPARE(list->items().first()->group(), QStringLiteral("View::Options"));
        QCOMPARE(list->items().first()->key(), QStringLiteral("save-key"));
    }

    // The file has to be written before the first accessor is called, since nothing here asks for
    // a second read. Numbers outside their bounds are pulled to the nearest one: 50 becomes 10 and
    // 0.1 becomes 0.25. The enum name is matched without regard to case.
    void readsClampsAndStoresByName()
    {
        writeConfig(QStringLiteral("generatorlistrc"),
            "[View::Options]\nsave-key=saveandcompare\nLevel=50\nZoom=0.1\nprefixes=x\n");
        QCOMPARE(ListSettings::saveKey(), int(ListSettings::EnumSaveKey::SaveAndCompare));
        QCOMPARE(ListSettings::level(), 10u);
        QCOMPARE(ListSettings::zoom(), 0.25);
        QCOMPARE(ListSettings::prefixes(), QStringList { QStringLiteral("x") });

        ListSettings::setSaveKey(ListSettings::EnumSaveKey::NotSaving);
        ListSettings::setPrefixes({ QStringLiteral("Re:"), QStringLiteral("a,b"), QString() });
        QVERIFY(ListSettings::self()->save());
        const QByteArray file = readConfig(QStringLiteral("generatorlistrc"));
        QVERIFY2(file.contains("save-key=NotSaving\n"), file.constData());
        // Back at its default, the key leaves the file.
        QVERIFY2(!file.contains("prefixes="), file.constData());

        // Forgets the values in memory, so that the checks below see what was saved and not what
        // was set.
        ZuvoTestHooks::resetAll();
        ZuvoSharedConfig::dropAll();
        QCOMPARE(ListSettings::saveKey(), int(ListSettings::EnumSaveKey::NotSaving));
        // Holds whether the file still says 50, which is clamped again, or already says 10.
        QCOMPARE(ListSettings::level(), 10u);
    }

    // The same rule as in immutableEntriesKeepTheirValue(), here through the static accessors:
    // setLevel(7) is ignored and 4 stays, although 7 is below the upper bound of 10.
    void immutableSingletonEntry()
    {
        writeConfig(QStringLiteral("generatorlistrc"), "[View::Options]\nLevel[$i]=4\n");
        QVERIFY(ListSettings::isLevelImmutable());
        QVERIFY(!ListSettings::isZoomImmutable());
        ListSettings::setLevel(7);
        QCOMPARE(ListSettings::level(), 4u);
        QVERIFY(ListSettings::self()->levelItem()->isImmutable());
    }

    void faultyDescriptions_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("message");

        // The descriptions are written with ' for " to keep them readable.
        const auto json = [](const char *text) { return QByteArray(text).replace('\'', '"'); };
        // Wraps a list of entries in a class S with one group G. The extra text is placed before
        // the groups, so it must end in a comma. Both arguments go through json(); the expected
        // messages do not, and keep their single quotes.
        const auto entries = [&](const char *list, const char *extra = "") {
            return json("{'class': 'S', 'file': 'x', ") + json(extra)
                + json("'groups': [{'name': 'G', 'entries': [") + json(list) + "]}]}";
        };
        QTest::newRow("not JSON") << json("{'class': ") << QStringLiteral("not valid JSON");
        QTest::newRow("misspelt class field") << entries("{'name': 'A', 'type': 'bool'}",
            "'singelton': true, ") << QStringLiteral("unknown field(s) singelton");
        QTest::newRow("misspelt entry field")
            << entries("{'name': 'A', 'type': 'bool', 'defualt': true}")
            << QStringLiteral("entry 0 (A): unknown field(s) defualt");
        QTest::newRow("unknown type")
            << entries("{'name': 'A', 'type': 'path'}") << QStringLiteral("unknown type 'path'");
        QTest::newRow("name not an identifier") << entries(
            "{'name': 'a-b', 'type': 'bool'}") << QStringLiteral("'name' must be a C++ identifier");
        QTest::newRow("colour on the core base")
            << entries("{'name': 'C', 'type': 'color'}", "'base': 'ZuvoCoreConfigSkeleton', ")
            << QStringLiteral("color entries need the base ZuvoConfigSkeleton");
        QTest::newRow("enum default not a choice") << entries(
            "{'name': 'E', 'type': 'enum', 'default': 'Maybe', 'choices': [{'name': "
            "'Yes'}]}") << QStringLiteral("the default 'Maybe' is not one of the choices");
        QTest::newRow("enum without choices")
            << entries("{'name': 'E', 'type': 'enum'}")
            << QStringLiteral("an enum needs a non-empty 'choices' list");
        QTest::newRow("bounds on a string") << entries("{'name': 'S', 'type': 'string', 'min': 1}")
                                            << QStringLiteral("'min'/'max' are for int");
        QTest::newRow("default outside the bounds")
            << entries("{'name': 'I', 'type': 'int', 'default': 11, 'min': 0, 'max': 10}")
            << QStringLiteral("the default lies outside min/max");
        QTest::newRow("fraction for an int")
            << entries("{'name': 'I', 'type': 'int', 'default': 1.5}")
            << QStringLiteral("the default must be a whole number");
        QTest::newRow("wrong literal type")
            << entries("{'name': 'B', 'type': 'bool', 'default': 'yes'}")
            << QStringLiteral("the default of a bool is true or false");
        QTest::newRow("name twice")
            << entries("{'name': 'A', 'type': 'bool', 'key': 'a'}, {'name': 'A', 'type': 'int'}")
            << QStringLiteral("item names repeat: A");
        QTest::newRow("key twice in a group") << entries(
            "{'name': 'A', 'type': 'bool', 'key': 'k'}, {'name': 'B', 'type': 'int', 'key': 'k'}")
                                              << QStringLiteral(
                                                     "group 'G' key 'k' is also used by A");
        // Built by hand because entries() fixes the group name to G.
        QTest::newRow("placeholder without parameter")
            << json("{'class': 'S', 'groups': [{'name': 'T #%1', 'entries': []}]}")
            << QStringLiteral("'%1' in 'T #%1' has no parameter");
        QTest::newRow("singleton with parameters")
            << entries("{'name': 'A', 'type': 'bool'}",
                   "'singleton': true, 'parameters': [{'name': 'id'}], ")
            << QStringLiteral("a singleton cannot take constructor parameters");
    }

    // Runs the generator script as a separate process, with the input file, an output directory
    // and the base name of the results as its arguments.
    void faultyDescriptions()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("faulty.settings.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(description);
        // Closed before the generator starts, so that the buffered text is on disk.
        file.close();

        QProcess generator;
        generator.start(QStringLiteral(ZUVO_PYTHON3),
            { QStringLiteral(ZUVO_SETTINGS_GENERATOR), path, dir.filePath(QStringLiteral("out")),
                QStringLiteral("faulty") });
        QVERIFY(generator.waitForFinished(60000));
        const QString errors = QString::fromUtf8(generator.readAllStandardError());
        QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
        QCOMPARE(generator.exitCode(), 1);
        // An uncaught Python exception also exits with code 1 but prints a traceback. A message
        // that begins with the input path shows that the generator itself reported the fault.
        QVERIFY2(errors.startsWith(path + QLatin1Char(':')), qPrintable(errors));
        QVERIFY2(errors.contains(message), qPrintable(errors));
        // Nothing half-made is left for the build to pick up.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/faulty.h"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/faulty.cpp"))));
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source and
// not in a header.
ZUVO_TEST_CORE_MAIN(SettingsGeneratorTest)

#include "tst_settingsgenerator.moc"
