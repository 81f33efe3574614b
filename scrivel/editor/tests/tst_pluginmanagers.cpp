// The composer's five plug-in managers over real plug-in files: version test, entry order,
// the user's enable choices, order values, failed instantiation and the data records.
#include "scrivel/editor/plugineditor.h"
#include "scrivel/editor/plugineditorcheckbeforesend.h"
#include "scrivel/editor/plugineditorcheckbeforesendmanager.h"
#include "scrivel/editor/plugineditorconverttext.h"
#include "scrivel/editor/plugineditorconverttextmanager.h"
#include "scrivel/editor/plugineditorgrammarmanager.h"
#include "scrivel/editor/plugineditorinit.h"
#include "scrivel/editor/plugineditorinitmanager.h"
#include "scrivel/editor/plugineditormanager.h"
#include "scrivel/editor/plugingrammaraction.h"

#include "testsupport/testenvironment.h"

#include "commora/customtoolsplugin.h"
#include "commora/pluginutil.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Scrivel;

namespace
{
// Keeps the order of the list, so comparing the names also checks the order in which a manager
// lists its plug-ins.
template <typename T> QStringList namesOf(const QList<T *> &plugins)
{
    QStringList names;
    for (T *plugin : plugins) {
        names << plugin->objectName();
    }
    return names;
}

QStringList idsOf(const QList<Adlet::PluginUtilData> &records)
{
    QStringList ids;
    for (const Adlet::PluginUtilData &record : records) {
        ids << record.mIdentifier;
    }
    return ids;
}

// The result points into the list passed in. With a temporary list it may be used only within the
// same expression, as the calls below do. Null means that no record has this identifier.
const Adlet::PluginUtilData *recordOf(
    const QList<Adlet::PluginUtilData> &records, const QString &id)
{
    for (const Adlet::PluginUtilData &record : records) {
        if (record.mIdentifier == id) {
            return &record;
        }
    }
    return nullptr;
}

// Call this before creating the manager that warns. Each call covers one message, and the test
// fails if that message never comes.
void expectVersionWarning(const char *name)
{
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral(
            "Plugin %1 doesn't have correction plugin version. It will not be loaded.")
                       .arg(QLatin1String(name))));
}
}

class PluginManagersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots, which Qt Test calls in the order of declaration. Folder
    // and choices have to be in place before the first manager is created.
    void initTestCase()
    {
        ZuvoPluginMetaData::setExtraPluginPath(QStringLiteral(SCRIVEL_EDITOR_PLUGIN_DIR));
        // The user switched one plug-in off that is on by default, and one on that is off.
        Commora::PluginUtil::savePluginSettings(QStringLiteral("PelorinPluginEditor"),
            QStringLiteral("PelorinEditorPlugin"), { QStringLiteral("onbyuser") },
            { QStringLiteral("second") });
    }

    void editorManager()
    {
        // A wrong version and no version at all give the same warning, and neither plug-in is
        // loaded.
        expectVersionWarning("c_wrongversion");
        expectVersionWarning("d_noversion");
        PluginEditorManager manager;
        // Group and prefix must equal the ones initTestCase() saves under, or the user's choices
        // would not reach this manager.
        QCOMPARE(manager.configGroupName(), QStringLiteral("PelorinPluginEditor"));
        QCOMPARE(manager.configPrefixSettingKey(), QStringLiteral("PelorinEditorPlugin"));

        // Found as a, b, e, f, g (by file name); listed backwards, switched-off and failing
        // plug-ins not instantiated, nothing sorted by order.
        const QList<PluginEditor *> plugins = manager.pluginsList();
        // Worked through: backwards the files are g, f, e, b, a. g cannot be instantiated, e is
        // off by default and b was switched off by the user, which leaves f and a.
        QCOMPARE(namesOf(plugins),
            (QStringList { QStringLiteral("f_onbyuser"), QStringLiteral("a_first") }));
        for (PluginEditor *plugin : plugins) {
            QVERIFY(plugin->isEnabled());
            // The manager is the parent of its plug-ins, so they are deleted together with it and
            // no pointer from the list may be kept longer.
            QCOMPARE(plugin->parent(), &manager);
            // The only argument ends in the path of the plug-in's own file, for example
            // /vexa6/pelorin/plugineditor/a_first.so for a_first.
            const QVariantList args = plugin->property("pluginArgs").toList();
            QCOMPARE(args.size(), 1);
            QVERIFY(args.first().toString().endsWith(QStringLiteral("/vexa6/pelorin/plugineditor/")
                + plugin->objectName() + QStringLiteral(".so")));
        }
        QCOMPARE(plugins.at(1)->order(), 5);
        QCOMPARE(plugins.at(0)->order(), 0); // a non-numeric order value

        // The records: the instantiated and the switched-off ones; no record of the file that
        // could not be instantiated nor of the wrong versions.
        const QList<Adlet::PluginUtilData> records = manager.pluginsDataList();
        // Same backwards order as the plug-ins: f, e, b, a. Switched-off plug-ins keep a record,
        // so the list is longer than pluginsList().
        QCOMPARE(idsOf(records),
            (QStringList { QStringLiteral("onbyuser"), QStringLiteral("offbydefault"),
                QStringLiteral("second"), QStringLiteral("first") }));
        // The record's name is the file's base name, while the lookup goes by the identifier
        // "first".
        QCOMPARE(recordOf(records, QStringLiteral("first"))->mName, QStringLiteral("a_first"));

        // The lookup returns the very instance from pluginsList(), not a second one.
        QCOMPARE(manager.pluginFromIdentifier(QStringLiteral("first")), plugins.at(1));
        QCOMPARE(manager.pluginFromIdentifier(QStringLiteral("onbyuser")), plugins.at(0));
        // Having a record is not enough: "second" and "offbydefault" are listed as data but have
        // no instance, so the lookup gives null for them.
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("second")));
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("offbydefault")));
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("notaplugin")));
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("wrongversion")));
        // Identifiers are compared case-sensitively; "First" does not find "first".
        QVERIFY(!manager.pluginFromIdentifier(QStringLiteral("First")));
        QVERIFY(!manager.pluginFromIdentifier(QString()));
    }

    void orderWithoutKey()
    {
        // b_second has no order value; switched on again it gets -1.
        Commora::PluginUtil::savePluginSettings(QStringLiteral("PelorinPluginEditor"),
            QStringLiteral("PelorinEditorPlugin"), { QStringLiteral("second") }, {});
        // The pattern matches, and so fails the test on, any warning that neither starts with
        // "Plugin" nor mentions notaplugin or NotAPlugin. The version warnings of the c and d
        // files start with "Plugin" and pass, which is why expectVersionWarning() is not needed
        // here.
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!Plugin|.*notaplugin|.*NotAPlugin).*")));
        PluginEditorManager manager;
        PluginEditor *second = manager.pluginFromIdentifier(QStringLiteral("second"));
        QVERIFY(second);
        // A missing order value gives -1, whereas the unreadable one of f_onbyuser gives 0 in
        // editorManager().
        QCOMPARE(second->order(), -1);
        // Its configure dialog is what the plug-in says, not what the record said before.
        QVERIFY(recordOf(manager.pluginsDataList(), QStringLiteral("second"))->mHasConfigureDialog);
        // Puts the choices of initTestCase() back; processWideManagers() runs later and expects
        // f_onbyuser and a_first again.
        Commora::PluginUtil::savePluginSettings(QStringLiteral("PelorinPluginEditor"),
            QStringLiteral("PelorinEditorPlugin"), { QStringLiteral("onbyuser") },
            { QStringLiteral("second") });
    }

    void otherManagers()
    {
        PluginEditorCheckBeforeSendManager check;
        QCOMPARE(check.configGroupName(), QStringLiteral("PelorinPluginCheckBefore"));
        QCOMPARE(check.configPrefixSettingKey(), QStringLiteral("PluginCheckBefore"));
        QCOMPARE(namesOf(check.pluginsList()), QStringList { QStringLiteral("a_check") });
        QVERIFY(check.pluginsList().first()->isEnabled());
        QVERIFY(recordOf(check.pluginsDataList(), QStringLiteral("check"))->mHasConfigureDialog);
        // Like the editor plug-ins, a switched-off one keeps its record but has no instance.
        QVERIFY(recordOf(check.pluginsDataList(), QStringLiteral("checkoff")));
        QVERIFY(!check.pluginFromIdentifier(QStringLiteral("checkoff")));

        // Registered just before the init manager, the only one of these four expected to warn
        // about a version.
        expectVersionWarning("b_initold");
        PluginEditorInitManager init;
        QCOMPARE(init.configGroupName(), QStringLiteral("PelorinPluginEditorInit"));
        QCOMPARE(init.configPrefixSettingKey(), QStringLiteral("PluginEditorInit"));
        QCOMPARE(namesOf(init.pluginsList()), QStringList { QStringLiteral("a_init") });
        // The plug-in refused for its version leaves no record, so "init" stands alone.
        QCOMPARE(idsOf(init.pluginsDataList()), QStringList { QStringLiteral("init") });

        PluginEditorConvertTextManager convert;
        QCOMPARE(convert.configGroupName(), QStringLiteral("PelorinPluginEditorConvertText"));
        QCOMPARE(convert.configPrefixSettingKey(), QStringLiteral("PluginEditorConvertText"));
        QCOMPARE(namesOf(convert.pluginsList()), QStringList { QStringLiteral("a_convert") });
        QVERIFY(convert.pluginsList().first()->canWorkOnHtml());

        PluginEditorGrammarManager grammar;
        QCOMPARE(grammar.configGroupName(), QStringLiteral("PelorinPluginEditorGrammar"));
        QCOMPARE(grammar.configPrefixSettingKey(), QStringLiteral("PluginEditorGrammar"));
        QCOMPARE(namesOf(grammar.pluginsList()), QStringList { QStringLiteral("a_grammar") });
        QCOMPARE(grammar.pluginsList().first()->customToolName(), QStringLiteral("a_grammar"));
        QVERIFY(
            recordOf(grammar.pluginsDataList(), QStringLiteral("grammar"))->mHasConfigureDialog);
        QVERIFY(recordOf(grammar.pluginsDataList(), QStringLiteral("grammaroff")));
        // fromName() finds only types already registered. The test registers nothing itself, so
        // the type must have been registered under its full name by the code run so far.
        QVERIFY(QMetaType::fromName("Scrivel::PluginGrammarAction").isValid());
    }

    void processWideManagers()
    {
        // self() hands out one shared instance. It is separate from the local managers above, yet
        // arrives at the same plug-ins from the same folder and settings.
        QCOMPARE(PluginEditorManager::self(), PluginEditorManager::self());
        QCOMPARE(namesOf(PluginEditorManager::self()->pluginsList()),
            (QStringList { QStringLiteral("f_onbyuser"), QStringLiteral("a_first") }));
        QCOMPARE(PluginEditorCheckBeforeSendManager::self()->pluginsList().size(), 1);
        QCOMPARE(PluginEditorInitManager::self()->pluginsList().size(), 1);
        QCOMPARE(PluginEditorConvertTextManager::self()->pluginsList().size(), 1);
        QCOMPARE(PluginEditorGrammarManager::self()->pluginsList().size(), 1);
    }

    void emptyFolder()
    {
        QTemporaryDir empty;
        // The path is process-wide, so it is set before the manager is created and put back at the
        // end of the test.
        ZuvoPluginMetaData::setExtraPluginPath(empty.path());
        PluginEditorManager manager;
        QVERIFY(manager.pluginsList().isEmpty());
        QVERIFY(manager.pluginsDataList().isEmpty());
        // With no plug-ins the lookup gives null, also for a null identifier.
        QVERIFY(!manager.pluginFromIdentifier(QString()));
        ZuvoPluginMetaData::setExtraPluginPath(QStringLiteral(SCRIVEL_EDITOR_PLUGIN_DIR));
    }
};

ZUVO_TEST_GUI_MAIN(PluginManagersTest)
#include "tst_pluginmanagers.moc"
