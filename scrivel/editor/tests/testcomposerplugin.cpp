// A composer plug-in for the manager tests; its kind, name and behaviour come from the build.
#include "scrivel/editor/plugineditor.h"
#include "scrivel/editor/plugineditorcheckbeforesend.h"
#include "scrivel/editor/plugineditorconverttext.h"
#include "scrivel/editor/plugineditorinit.h"
#include "scrivel/editor/plugineditorinterface.h"

#include "commora/customtoolsplugin.h"
#include "commora/customtoolsviewinterface.h"
#include "zuvocoreaddons/zuvopluginfactory.h"

namespace
{
// Every test plug-in reports what the manager handed it.
#define TEST_PLUGIN_BODY(Base)                                                                     \
public:                                                                                            \
    TestPlugin(QObject *parent, const QVariantList &args)                                          \
        : Base(parent)                                                                             \
    {                                                                                              \
        setProperty("pluginArgs", args);                                                           \
        setObjectName(QStringLiteral(PLUGIN_NAME));                                                \
    }                                                                                              \
    bool hasConfigureDialog() const override                                                       \
    {                                                                                              \
        return HAS_CONFIGURE;                                                                      \
    }

#if defined(KIND_EDITOR)
// Each kind defines its own TestInterface and TestPlugin under the same names. The build selects
// one branch, so the factory at the end can register TestPlugin without knowing the kind.
class TestInterface : public Scrivel::PluginEditorInterface
{
    Q_OBJECT
public:
    using Scrivel::PluginEditorInterface::PluginEditorInterface;
    void createAction(ZuvoActionCollection *) override { }
    // Sends the build's plug-in name as the text to insert, which lets a receiver tell which
    // plug-in was run.
    void exec() override { Q_EMIT insertText(QStringLiteral(PLUGIN_NAME)); }
};

// The macro supplies the constructor, which keeps the received arguments in the dynamic property
// "pluginArgs" and the build's name as object name. It also leaves the access at public, so the
// create method below it is public too.
class TestPlugin : public Scrivel::PluginEditor
{
    Q_OBJECT
    TEST_PLUGIN_BODY(Scrivel::PluginEditor)
    Scrivel::PluginEditorInterface *createInterface(QObject *parent) override
    {
        return new TestInterface(parent);
    }
};
#elif defined(KIND_CHECKBEFORESEND)
class TestInterface : public Scrivel::PluginEditorCheckBeforeSendInterface
{
    Q_OBJECT
public:
    using Scrivel::PluginEditorCheckBeforeSendInterface::PluginEditorCheckBeforeSendInterface;
    // The answer depends only on the subject, so a test can get either result by choosing it: "Hi"
    // gives true, an empty subject gives false.
    bool exec(const Scrivel::PluginEditorCheckBeforeSendParams &params) override
    {
        return !params.subject().isEmpty();
    }
};

class TestPlugin : public Scrivel::PluginEditorCheckBeforeSend
{
    Q_OBJECT
    TEST_PLUGIN_BODY(Scrivel::PluginEditorCheckBeforeSend)
    Scrivel::PluginEditorCheckBeforeSendInterface *createInterface(QObject *parent) override
    {
        return new TestInterface(parent);
    }
};
#elif defined(KIND_INIT)
class TestInterface : public Scrivel::PluginEditorInitInterface
{
    Q_OBJECT
public:
    using Scrivel::PluginEditorInitInterface::PluginEditorInitInterface;
    // Does no work and always reports false.
    bool exec() override { return false; }
};

class TestPlugin : public Scrivel::PluginEditorInit
{
    Q_OBJECT
    TEST_PLUGIN_BODY(Scrivel::PluginEditorInit)
    Scrivel::PluginEditorInitInterface *createInterface(QObject *parent) override
    {
        return new TestInterface(parent);
    }
};
#elif defined(KIND_CONVERTTEXT)
class TestInterface : public Scrivel::PluginEditorConvertTextInterface
{
    Q_OBJECT
public:
    using Scrivel::PluginEditorConvertTextInterface::PluginEditorConvertTextInterface;
    // Leaves the text part untouched and always reports that nothing was converted.
    ConvertTextStatus convertTextToFormat(Scrivel::TextPart *) override { return NotConverted; }
};

class TestPlugin : public Scrivel::PluginEditorConvertText
{
    Q_OBJECT
    TEST_PLUGIN_BODY(Scrivel::PluginEditorConvertText)
    Scrivel::PluginEditorConvertTextInterface *createInterface(QObject *parent) override
    {
        return new TestInterface(parent);
    }
};
#elif defined(KIND_GRAMMAR)
// This kind derives from the custom tools plug-in instead of a composer base class, and creates a
// view where the others create an interface.
class TestPlugin : public Commora::CustomToolsPlugin
{
    Q_OBJECT
    TEST_PLUGIN_BODY(Commora::CustomToolsPlugin)
    Commora::CustomToolsViewInterface *createView(ZuvoActionCollection *, QWidget *parent) override
    {
        // The library's view class is used as it is, because no behaviour of its own is needed
        // here.
        return new Commora::CustomToolsViewInterface(parent);
    }
    // The same build name as the object name set by the macro, so both identify the plug-in.
    QString customToolName() const override { return QStringLiteral(PLUGIN_NAME); }
};
#endif

// Not a composer plug-in at all.
class NotAPlugin : public QObject
{
    Q_OBJECT
public:
    // Takes the same constructor arguments as TestPlugin but ignores them. As it derives from
    // QObject alone, a qobject_cast to a plug-in class yields null.
    NotAPlugin(QObject *parent, const QVariantList &)
        : QObject(parent)
    { }
};

// The metadata comes from the JSON file named by the build, so one source can yield plug-ins with
// different metadata.
class TestFactory : public ZuvoPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZuvoPluginFactory_iid FILE PLUGIN_JSON)
    Q_INTERFACES(ZuvoPluginFactory)
public:
    // A build with NOT_A_PLUGIN does not refer to TestPlugin and so needs no kind. Any other build
    // must define one, or TestPlugin does not exist and compilation fails.
    TestFactory()
    {
#ifdef NOT_A_PLUGIN
        registerPlugin<NotAPlugin>();
#else
        registerPlugin<TestPlugin>();
#endif
    }
};
}

#include "testcomposerplugin.moc"
