// The plug-in bases and the records they exchange with the host: action places, the editor
// interface and its composer interface, check-before-send parameters, convert-text records and
// grammar corrections.
#include "scrivel/editor/pluginactiontype.h"
#include "scrivel/editor/plugincomposerinterface.h"
#include "scrivel/editor/plugineditor.h"
#include "scrivel/editor/plugineditorbase.h"
#include "scrivel/editor/plugineditorcheckbeforesend.h"
#include "scrivel/editor/plugineditorconfigurebasewidget.h"
#include "scrivel/editor/plugineditorconverttext.h"
#include "scrivel/editor/plugineditorgrammarcustomtoolsviewinterface.h"
#include "scrivel/editor/plugineditorinit.h"
#include "scrivel/editor/plugineditorinterface.h"
#include "scrivel/editor/plugingrammaraction.h"
#include "scrivel/editor/richtextcomposerng.h"

#include "scrivel/controller/composerviewbase.h"
#include "scrivel/recipients/recipientseditor.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/message.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;

namespace
{
// The smallest concrete subclass: the overrides do nothing, so the tests see the behaviour and
// defaults of the base class.
class Interface : public PluginEditorInterface
{
public:
    using PluginEditorInterface::PluginEditorInterface;
    void createAction(ZuvoActionCollection *) override { }
    void exec() override { }
};

class Plugin : public PluginEditor
{
public:
    using PluginEditor::PluginEditor;
    PluginEditorInterface *createInterface(QObject *parent) override
    {
        return new Interface(parent);
    }
};

class CheckInterface : public PluginEditorCheckBeforeSendInterface
{
public:
    using PluginEditorCheckBeforeSendInterface::PluginEditorCheckBeforeSendInterface;
    bool exec(const PluginEditorCheckBeforeSendParams &) override { return true; }
};

// Supplies just the conversion function the base leaves to its subclasses. reformatText() is not
// overridden, so the test of it below exercises the base version.
class ConvertInterface : public PluginEditorConvertTextInterface
{
public:
    using PluginEditorConvertTextInterface::PluginEditorConvertTextInterface;
    ConvertTextStatus convertTextToFormat(TextPart *) override { return NotConverted; }
};

class Convert : public PluginEditorConvertText
{
public:
    using PluginEditorConvertText::PluginEditorConvertText;
    PluginEditorConvertTextInterface *createInterface(QObject *parent) override
    {
        return new ConvertInterface(parent);
    }
};
}

class PluginInterfacesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows use plain numbers instead of enum names, so inserting or reordering enum values
    // makes this test fail. Types 4 and 5 also break the "_plugins_" pattern of the other
    // containers, so the suffix can't be built from the type name alone.
    void actionXmlExtension_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("container");
        QTest::newRow("tools") << 0 << QStringLiteral("_plugins_tools");
        QTest::newRow("edit") << 1 << QStringLiteral("_plugins_edit");
        QTest::newRow("file") << 2 << QStringLiteral("_plugins_file");
        QTest::newRow("actions") << 3 << QStringLiteral("_plugins_actions");
        QTest::newRow("popup") << 4 << QStringLiteral("_popupmenu_actions");
        QTest::newRow("toolbar") << 5 << QStringLiteral("_toolbar_actions");
        QTest::newRow("options") << 6 << QStringLiteral("_plugins_options");
        QTest::newRow("none") << 7 << QString();
        QTest::newRow("insert") << 8 << QStringLiteral("_plugins_insert");
        QTest::newRow("view") << 9 << QStringLiteral("_plugins_view");
        // The cast below turns 12 into a type that has no row of its own here. The lookup must
        // answer with an empty string for such a value, as it does for type 7.
        QTest::newRow("beyond") << 12 << QString();
    }

    void actionXmlExtension()
    {
        QFETCH(int, type);
        QFETCH(QString, container);
        QCOMPARE(PluginActionType::actionXmlExtension(PluginActionType::Type(type)), container);
    }

    // A default-constructed record has no action but still reports Tools as its type, so the type
    // alone does not tell whether the record was filled in.
    void actionType()
    {
        const PluginActionType empty;
        QVERIFY(!empty.action());
        QCOMPARE(empty.type(), PluginActionType::Tools);
        QAction action;
        const PluginActionType placed(&action, PluginActionType::Insert);
        QCOMPARE(placed.action(), &action);
        QCOMPARE(placed.type(), PluginActionType::Insert);
    }

    void freshObjects()
    {
        Interface interface;
        // The field types are bit flags, and 7 sets the three lowest bits. Composer with
        // SubjectField gives 5 in interfaceSetters(), so a fresh interface covers those two and
        // the flag with value 2.
        QCOMPARE(int(interface.applyOnFieldTypes()), 7);
        QVERIFY(!interface.needSelectedText());
        QVERIFY(!interface.richTextEditor());
        QVERIFY(!interface.composerInterface());
        QVERIFY(!interface.statusBarWidget());
        QCOMPARE(interface.actionType().type(), PluginActionType::Tools);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // The base class answers false for a key event, so a plug-in that wants to handle keys has
        // to override this function.
        QVERIFY(!interface.processProcessKeyEvent(&key));

        Plugin plugin;
        QCOMPARE(plugin.order(), 0);
        QVERIFY(!plugin.canProcessKeyEvent());

        PluginEditorBase base;
        QVERIFY(!base.isEnabled());
        QVERIFY(!base.hasConfigureDialog());
        QVERIFY(base.description().isEmpty());
        // The spy must be connected before the emit, because it records only signals sent after
        // its construction.
        QSignalSpy changed(&base, &PluginEditorBase::configChanged);
        base.emitConfigChanged();
        QCOMPARE(changed.count(), 1);

        Convert convert;
        // A converter is taken to work on HTML unless it says otherwise, while status bar, popup
        // menu and tool bar support have to be switched on by the subclass.
        QVERIFY(convert.canWorkOnHtml());
        QVERIFY(!convert.hasStatusBarSupport());
        QVERIFY(!convert.hasPopupMenuSupport());
        QVERIFY(!convert.hasToolBarSupport());
    }

    void interfaceSetters()
    {
        Interface interface;
        RichTextComposerNg editor;
        QWidget statusBar;
        QAction action;
        // Created ahead of the setters so that an activation sent by one of them would be counted.
        // The zero at the end shows that configuring an interface does not activate it.
        QSignalSpy activated(&interface, &PluginEditorInterface::emitPluginActivated);
        interface.setRichTextEditor(&editor);
        interface.setStatusBarWidget(&statusBar);
        interface.setNeedSelectedText(true);
        interface.setActionType(PluginActionType(&action, PluginActionType::PopupMenu));
        // Replaces the default flags instead of adding to them: 7 becomes 5, with the bit of value
        // 2 cleared.
        interface.setApplyOnFieldTypes(
            PluginEditorInterface::Composer | PluginEditorInterface::SubjectField);
        QCOMPARE(interface.richTextEditor(), &editor);
        QCOMPARE(interface.statusBarWidget(), &statusBar);
        QVERIFY(interface.needSelectedText());
        QCOMPARE(interface.actionType().action(), &action);
        QCOMPARE(int(interface.applyOnFieldTypes()), 5);
        QCOMPARE(activated.count(), 0);
    }

    // The two controllers are filled differently on purpose: the first has a To recipient and no
    // From, the second has CC, Reply-To and From but no To. A value kept from the first after the
    // switch would therefore show up.
    void composerInterface()
    {
        ComposerViewBase first;
        first.setSubject(QStringLiteral("First subject"));
        RecipientsEditor firstRecipients;
        firstRecipients.addRecipient(QStringLiteral("Ann <ann@example.org>"), Recipient::To);
        first.setRecipientsEditor(&firstRecipients);
        ComposerViewBase second;
        second.setSubject(QStringLiteral("Second subject"));
        RecipientsEditor secondRecipients;
        secondRecipients.addRecipient(QStringLiteral("Cy <cy@example.org>"), Recipient::CC);
        secondRecipients.addRecipient(QStringLiteral("reply@example.org"), Recipient::ReplyTo);
        second.setRecipientsEditor(&secondRecipients);
        second.setFrom(QStringLiteral("Me <me@example.org>"));

        PluginComposerInterface composer;
        // Without a controller the date variables still work and the others stay.
        QCOMPARE(composer.convertText(QStringLiteral("%FULLSUBJECT %YEAR")),
            QStringLiteral("%FULLSUBJECT ") + ConvertSnippetVariablesUtil::year());
        // With no controller set, the getters return empty values, so a plug-in may call them
        // before one is assigned.
        QCOMPARE(composer.subject(), QString());
        QCOMPARE(composer.attachments().count(), 0);

        composer.setComposerViewBase(&first);
        QCOMPARE(composer.subject(), QStringLiteral("First subject"));
        QCOMPARE(
            composer.convertVariable(ConvertSnippetVariablesUtil::ToName), QStringLiteral("Ann"));
        composer.setComposerViewBase(&second);
        QCOMPARE(composer.subject(), QStringLiteral("Second subject"));
        QCOMPARE(composer.cc(), QStringLiteral("Cy <cy@example.org>"));
        // The second controller has no To recipient, so an empty string here shows that Ann's
        // address did not stay behind from the first.
        QCOMPARE(composer.to(), QString());
        QCOMPARE(composer.replyTo(), QStringLiteral("reply@example.org"));
        QCOMPARE(composer.from(), QStringLiteral("Me <me@example.org>"));
        QCOMPARE(composer.convertVariable(ConvertSnippetVariablesUtil::FullSubject),
            QStringLiteral("Second subject"));
        QCOMPARE(composer.variableFromEnum(ConvertSnippetVariablesUtil::FullSubject),
            QStringLiteral("%FULLSUBJECT"));
        QCOMPARE(composer.convertText(QStringLiteral("no variables here")),
            QStringLiteral("no variables here"));
        // The text depends on the current date and the locale, so the check goes no further than
        // that it isn't empty.
        QVERIFY(!composer.longDate().isEmpty());

        // Going back to null differs from never having had a controller. In the first conversion
        // above %FULLSUBJECT stays in the text, while here it is replaced by the empty subject,
        // giving "[]".
        composer.setComposerViewBase(nullptr);
        QCOMPARE(composer.subject(), QString());
        QCOMPARE(composer.convertText(QStringLiteral("[%FULLSUBJECT]")), QStringLiteral("[]"));
    }

    // The interface takes ownership of its composer interface, but the controller behind it stays
    // with the caller. Both plug-in objects are on the heap because deleting the interface must
    // delete the composer interface too. The controller lives on the stack, and the QPointer would
    // turn null if it were destroyed along with them.
    void interfaceOwnsComposerInterface()
    {
        ComposerViewBase controller;
        QPointer<ComposerViewBase> alive(&controller);
        auto *interface = new Interface;
        auto *composer = new PluginComposerInterface;
        composer->setComposerViewBase(&controller);
        interface->setComposerInterface(composer);
        QCOMPARE(interface->composerInterface(), composer);
        // The sanitizer build sees a leak if the composer interface or its view survive.
        delete interface;
        QVERIFY(alive);
    }

    void checkBeforeSendParams()
    {
        const PluginEditorCheckBeforeSendParams empty;
        // The unset transport is -1 while the unset identity is 0, so the two need different tests
        // for "not set".
        QCOMPARE(empty.transportId(), -1);
        QCOMPARE(empty.identity(), 0u);
        QVERIFY(!empty.isHtmlMail());
        QVERIFY(!empty.hasAttachment());
        QVERIFY(empty.subject().isEmpty() && empty.plainText().isEmpty()
            && empty.ccAddresses().isEmpty() && empty.bccAddresses().isEmpty()
            && empty.toAddresses().isEmpty() && empty.defaultDomain().isEmpty());
        QVERIFY(empty == PluginEditorCheckBeforeSendParams());

        PluginEditorCheckBeforeSendParams params;
        params.setSubject(QStringLiteral("Hello"));
        params.setBccAddresses(QStringLiteral("b@example.org"));
        params.setTransportId(3);
        params.setIdentity(7);
        params.setHtmlMail(true);
        params.setHasAttachment(true);
        // The record acts as a value: a copy equals its source until one of them is changed, and
        // changing the copy leaves the source as it was.
        PluginEditorCheckBeforeSendParams copy(params);
        QVERIFY(copy == params);
        // Differs from "Hello" in case alone, so the comparison of subjects must be
        // case-sensitive.
        copy.setSubject(QStringLiteral("hello"));
        QVERIFY(!(copy == params));
        QCOMPARE(params.subject(), QStringLiteral("Hello"));
        // Assigning again makes the two equal, so the Bcc change that follows is the single
        // difference and shows that this field takes part in operator==.
        copy = params;
        copy.setBccAddresses(QStringLiteral("c@example.org"));
        QVERIFY(!(copy == params));
        // Self-assignment must keep the contents, so the changed Bcc address is still expected
        // afterwards.
        copy = copy;
        QCOMPARE(copy.bccAddresses(), QStringLiteral("c@example.org"));

        CheckInterface interface;
        interface.setParameters(params);
        // Held by value, so editing it must not reach the record stored in the interface. A
        // changed record takes effect only when it is passed to setParameters() again.
        PluginEditorCheckBeforeSendParams returned = interface.parameters();
        QVERIFY(returned == params);
        returned.setSubject(QStringLiteral("changed"));
        QCOMPARE(interface.parameters().subject(), QStringLiteral("Hello"));
        QWidget parent;
        interface.setParentWidget(&parent);
        QCOMPARE(interface.parentWidget(), &parent);
    }

    void convertTextRecords()
    {
        const PluginEditorConverterInitialData initial;
        QVERIFY(!initial.mewMsg());
        // Both records start as a new message with no message object, so code that receives a
        // default record has to handle a null pointer.
        QVERIFY(initial.newMessage());
        const PluginEditorConverterBeforeConvertingData before;
        QVERIFY(!before.message());
        QVERIFY(before.newMessage());

        ConvertInterface interface;
        QVERIFY(!interface.initialData().mewMsg());
        QVERIFY(interface.beforeConvertingData().newMessage());
        auto message = std::make_shared<ZuvoMime::Message>();
        PluginEditorConverterInitialData data;
        data.setMewMsg(message);
        data.setNewMessage(false);
        interface.setInitialData(data);
        QCOMPARE(interface.initialData().mewMsg().get(), message.get());
        QVERIFY(!interface.initialData().newMessage());
        PluginEditorConverterBeforeConvertingData converting;
        converting.setMessage(message);
        interface.setBeforeConvertingData(converting);
        // The count below includes the local records, so they must still be alive at that point.
        // One more local holding the message, or one more copy kept by the interface, would change
        // the number.
        QCOMPARE(interface.beforeConvertingData().message().get(), message.get());
        // Shared, not copied: here, in both records and in the two stored by the interface.
        QCOMPARE(message.use_count(), 5);

        QAction one;
        QAction two;
        QAction three;
        // setActionType() sets the list and addActionType() appends to it. One entry and two
        // additions give three, in the order they were made, which the checks by index rely on.
        interface.setActionType({ PluginActionType(&one, PluginActionType::Edit) });
        interface.addActionType(PluginActionType(&two, PluginActionType::ToolBar));
        interface.addActionType(PluginActionType(&three, PluginActionType::View));
        const QList<PluginActionType> types = interface.actionTypes();
        QCOMPARE(types.size(), 3);
        QCOMPARE(types.at(0).action(), &one);
        QCOMPARE(types.at(1).type(), PluginActionType::ToolBar);
        QCOMPARE(types.at(2).action(), &three);

        QSignalSpy reformatted(&interface, &PluginEditorConvertTextInterface::textReformated);
        // The base version reports false and sends no signal, so a converter that can reformat has
        // to override it and emit textReformated itself.
        QVERIFY(!interface.reformatText());
        QCOMPARE(reformatted.count(), 0);
        Convert plugin;
        interface.setPlugin(&plugin);
        QCOMPARE(interface.plugin(), &plugin);
    }

    void initInterface()
    {
        // Returns whether an editor is set, which makes exec() a probe: false on a fresh interface
        // and true once setRichTextEditor() has been called.
        class Init : public PluginEditorInitInterface
        {
        public:
            bool exec() override { return richTextEditor() != nullptr; }
        };
        Init interface;
        QVERIFY(!interface.exec());
        RichTextComposerNg editor;
        interface.setRichTextEditor(&editor);
        QVERIFY(interface.exec());
    }

    void grammarAction()
    {
        const PluginGrammarAction empty;
        // Start, length and block use -1 for "not set", because 0 is a valid position and a valid
        // block number.
        QCOMPARE(empty.start(), -1);
        QCOMPARE(empty.length(), -1);
        QCOMPARE(empty.blockId(), -1);
        QVERIFY(empty.suggestions().isEmpty() && empty.infoUrls().isEmpty()
            && empty.replacement().isEmpty());
        QString debugText;
        // The QDebug object is a temporary that ends with this statement, so its output has
        // reached the string before the next line reads it. The two spaces after "start" are part
        // of the expected text.
        QDebug(&debugText) << empty;
        QVERIFY2(debugText.startsWith(QStringLiteral("start  -1")), qPrintable(debugText));

        PluginGrammarAction action;
        action.setSuggestions({ QStringLiteral("their"), QStringLiteral("there") });
        action.setInfoUrls({ QStringLiteral("https://grammar.example/rule") });
        action.setReplacement(QStringLiteral("their"));
        action.setStart(4);
        action.setLength(5);
        action.setBlockId(2);
        // Changing the suggestions of the copy must not touch the original, which still has its
        // two.
        PluginGrammarAction copy = action;
        copy.setSuggestions({ QStringLiteral("other") });
        QCOMPARE(action.suggestions().size(), 2);
        // Emptied first so that the matches below can come only from the second action, not from
        // the output of the empty one.
        debugText.clear();
        QDebug(&debugText) << action;
        for (const char *part : { "start  4", "length  5", "blockId  2", "\"their\"",
                 "https://grammar.example/rule" }) {
            QVERIFY2(debugText.contains(QLatin1String(part)), qPrintable(debugText));
        }
    }

    void grammarViewDeliversCorrections()
    {
        QWidget parent;
        PluginEditorGrammarCustomToolsViewInterface view(&parent);
        // The widget passed to the constructor is not reported by parentWidget(), which stays null
        // until setParentWidget() is called. A caller needs both steps.
        QVERIFY(!view.parentWidget());
        QVERIFY(!view.richTextEditor());
        RichTextComposerNg editor;
        view.setRichTextEditor(&editor);
        view.setParentWidget(&parent);
        QCOMPARE(view.richTextEditor(), &editor);
        QCOMPARE(view.parentWidget(), &parent);

        PluginGrammarAction action;
        action.setStart(1);
        action.setLength(2);
        action.setBlockId(3);
        action.setReplacement(QStringLiteral("fixed"));
        action.setSuggestions({ QStringLiteral("fixed") });
        // Both lambdas capture these lists by reference. The queued one runs later, so the test
        // has to wait for it before the lists go out of scope.
        QList<PluginGrammarAction> direct;
        QList<PluginGrammarAction> queued;
        // Sender and receiver are in the same thread, so this default connection runs inside the
        // emit and the list is filled when the emit returns.
        connect(&view, &PluginEditorGrammarCustomToolsViewInterface::replaceText, this,
            [&](const PluginGrammarAction &a) { direct << a; });
        // A queued connection copies the argument into an event, which requires the record to be
        // known to Qt's meta-type system. If it were not, the slot would never run and the wait
        // below would time out.
        connect(
            &view, &PluginEditorGrammarCustomToolsViewInterface::replaceText, this,
            [&](const PluginGrammarAction &a) { queued << a; }, Qt::QueuedConnection);
        Q_EMIT view.replaceText(action);
        // Runs the event loop until the queued call has arrived or the time limit is reached. A
        // plain QCOMPARE would see an empty list here.
        QTRY_COMPARE(queued.size(), 1);
        // value(0) returns a default record when a list is empty, so a lost delivery shows up as
        // start -1 instead of 1 and not as an out-of-range access.
        for (const PluginGrammarAction &received : { direct.value(0), queued.value(0) }) {
            QCOMPARE(received.start(), 1);
            QCOMPARE(received.length(), 2);
            QCOMPARE(received.blockId(), 3);
            QCOMPARE(received.replacement(), QStringLiteral("fixed"));
            QCOMPARE(received.suggestions(), QStringList { QStringLiteral("fixed") });
        }
    }

    void configurePage()
    {
        // The host learns of changes through configureChanged(), which this page emits from
        // saveSettings(). The spy expects exactly one signal for one save.
        class Page : public PluginEditorConfigureBaseWidget
        {
        public:
            void loadSettings() override { }
            void saveSettings() override { Q_EMIT configureChanged(); }
            void resetSettings() override { }
        };
        Page page;
        QVERIFY(page.helpAnchor().isEmpty());
        QSignalSpy spy(&page, &PluginEditorConfigureBaseWidget::configureChanged);
        page.saveSettings();
        QCOMPARE(spy.count(), 1);
    }
};

// The tests above create QWidget objects, and Qt requires a QApplication to exist before the first
// of them.
ZUVO_TEST_GUI_MAIN(PluginInterfacesTest)
#include "tst_plugininterfaces.moc"
