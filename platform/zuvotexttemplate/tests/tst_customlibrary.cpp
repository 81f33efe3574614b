// Tag libraries registered by name: a `callback` tag that hands the output stream to a callable
// from the context, an `icon` tag with a keyword argument and a filter, as the part renderer
// registers them; output stays in order when callables write to the same text stream.
#include "testsupport/testenvironment.h"

#include "zuvotexttemplate/abstractnodefactory.h"
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/filter.h"
#include "zuvotexttemplate/filterexpression.h"
#include "zuvotexttemplate/node.h"
#include "zuvotexttemplate/outputstream.h"
#include "zuvotexttemplate/parser.h"
#include "zuvotexttemplate/safestring.h"
#include "zuvotexttemplate/taglibraryinterface.h"

#include <QBuffer>
#include <QTest>
#include <QTextStream>

#include <functional>

using namespace ZuvoTextTemplate;

using TestCallback = std::function<void(OutputStream *)>;
Q_DECLARE_METATYPE(TestCallback)

namespace
{
class CallbackNode : public Node
{
public:
    explicit CallbackNode(const QString &name)
        : mName(name)
    { }
    void render(OutputStream *stream, Context *context) const override
    {
        const QVariant value = context->lookup(mName);
        if (value.metaType() == QMetaType::fromType<TestCallback>()) {
            const TestCallback callback = value.value<TestCallback>();
            if (callback) {
                callback(stream);
            }
        }
    }

private:
    const QString mName;
};

class CallbackFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        const QStringList words = smartSplit(tagContent);
        if (words.size() != 2) {
            parser->reportError(QStringLiteral("callback expects one name"));
            return nullptr;
        }
        return new CallbackNode(words.at(1));
    }
};

class IconNode : public Node
{
public:
    IconNode(const FilterExpression &name, int size)
        : mName(name)
        , mSize(size)
    { }
    void render(OutputStream *stream, Context *context) const override
    {
        const QString path = QStringLiteral("/icons/%1/%2.png")
                                 .arg(mSize)
                                 .arg(FilterExpression::toText(mName.resolve(context)));
        *stream << QStringLiteral("<img src=\"") << stream->escape(path)
                << QStringLiteral("\" width=\"%1\" height=\"%1\" />").arg(mSize);
    }

private:
    const FilterExpression mName;
    const int mSize;
};

class IconFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        const QStringList words = smartSplit(tagContent);
        if (words.size() != 3
            || (words.at(2) != QLatin1String("large") && words.at(2) != QLatin1String("small"))) {
            parser->reportError(QStringLiteral("icon expects a name and a size"));
            return nullptr;
        }
        const FilterExpression name(words.at(1), parser);
        if (!name.isValid()) {
            return nullptr;
        }
        return new IconNode(name, words.at(2) == QLatin1String("large") ? 32 : 16);
    }
};

class ShoutFilter : public Filter
{
public:
    QVariant doFilter(const QVariant &input, const QVariant &argument, bool) const override
    {
        return FilterExpression::toText(input)
            + (argument.isValid() ? FilterExpression::toText(argument) : QStringLiteral("!"));
    }
    bool isSafe() const override { return true; }
};

class TestLibrary : public TagLibraryInterface
{
public:
    QHash<QString, QSharedPointer<AbstractNodeFactory>> nodeFactories() const override
    {
        return { { QStringLiteral("callback"), QSharedPointer<CallbackFactory>::create() },
            { QStringLiteral("icon"), QSharedPointer<IconFactory>::create() } };
    }
    QHash<QString, QSharedPointer<Filter>> filters() const override
    {
        return { { QStringLiteral("shout"), QSharedPointer<ShoutFilter>::create() } };
    }
};
}

class CustomLibraryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Engine::registerStaticLibrary(
            QStringLiteral("test_extension"), QSharedPointer<TestLibrary>::create());
        QVERIFY(Engine::staticLibrary(QStringLiteral("test_extension")));
        QVERIFY(!Engine::staticLibrary(QStringLiteral("other")));
    }

    void defaultLibrary_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("icon") << QStringLiteral("<div>{% icon \"dialog-xml-editor\" large %}</div>")
                              << QStringLiteral("<div><img src=\"/icons/32/dialog-xml-editor.png\" "
                                                "width=\"32\" height=\"32\" /></div>");
        QTest::newRow("icon name escaped")
            << QStringLiteral("{% icon name small %}")
            << QStringLiteral("<img src=\"/icons/16/a&quot;b.png\" width=\"16\" height=\"16\" />");
        QTest::newRow("filter") << QStringLiteral("{{ name|shout }}{{ name|safe|shout:\"?\" }}")
                                << QStringLiteral("a&quot;b!a\"b?");
        QTest::newRow("callback in order")
            << QStringLiteral("<table>{% callback content %}</table>")
            << QStringLiteral("<table><direct/><via-stream/></table>");
        QTest::newRow("callback missing")
            << QStringLiteral("[{% callback nothing %}{% callback name %}]")
            << QStringLiteral("[]");
    }
    void defaultLibrary()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        Engine engine;
        engine.addPluginPath(QStringLiteral("/nonexistent/vexa6/vistrel"));
        engine.addDefaultLibrary(QStringLiteral("test_extension"));
        engine.addDefaultLibrary(QStringLiteral("test_extension"));
        QCOMPARE(engine.defaultLibraries(), QStringList { QStringLiteral("test_extension") });
        QCOMPARE(
            engine.pluginPaths(), QStringList { QStringLiteral("/nonexistent/vexa6/vistrel") });
        const Template t = engine.newTemplate(source, QStringLiteral("t"));
        QVERIFY2(t->error() == NoError, qPrintable(t->errorString()));

        QString page;
        QTextStream pageStream(&page);
        OutputStream stream(&pageStream);
        Context context;
        context.insert(QStringLiteral("name"), QStringLiteral("a\"b"));
        // Like the part renderer's callbacks: one writes past the engine straight into the page
        // stream, then one through the output stream it was given.
        context.insert(QStringLiteral("content"),
            QVariant::fromValue<TestCallback>([&pageStream](OutputStream *s) {
                pageStream << "<direct/>";
                *s << QStringLiteral("<via-stream/>");
            }));
        t->render(&stream, &context);
        pageStream.flush();
        QCOMPARE(page, expected);
    }

    // A page writer's stream usually sits on a device and buffers: whatever goes through that same
    // QTextStream, from the template or from a callback, keeps its order.
    void orderOnDeviceStream()
    {
        Engine engine;
        engine.addDefaultLibrary(QStringLiteral("test_extension"));
        const Template t = engine.newTemplate(
            QStringLiteral("<a>{% callback content %}<c>{% callback content %}<e>"),
            QStringLiteral("t"));
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QTextStream pageStream(&buffer);
        OutputStream stream(&pageStream);
        Context context;
        int calls = 0;
        context.insert(QStringLiteral("content"),
            QVariant::fromValue<TestCallback>([&pageStream, &calls](OutputStream *) {
                pageStream << (++calls == 1 ? "<b>" : "<d>");
            }));
        t->render(&stream, &context);
        pageStream.flush();
        QCOMPARE(buffer.data(), QByteArray("<a><b><c><d><e>"));
    }

    void loadTag()
    {
        Engine engine;
        const Template without
            = engine.newTemplate(QStringLiteral("{% icon \"x\" large %}"), QStringLiteral("t"));
        QCOMPARE(without->error(), int(InvalidBlockTagError));
        const Template with = engine.newTemplate(
            QStringLiteral("{% load test_extension %}{% icon \"x\" large %}"), QStringLiteral("t"));
        QVERIFY2(with->error() == NoError, qPrintable(with->errorString()));
        Context context;
        QCOMPARE(with->render(&context),
            QStringLiteral("<img src=\"/icons/32/x.png\" width=\"32\" height=\"32\" />"));
    }

    void pluginLibrary()
    {
        Engine engine;
        engine.addPluginPath(QStringLiteral("/nonexistent"));
        engine.addPluginPath(QStringLiteral(ZTT_TEST_PLUGIN_DIR));
        engine.addDefaultLibrary(QStringLiteral("libztt_test_taglibrary"));
        QVERIFY(engine.library(QStringLiteral("ztt_test_taglibrary")));
        QVERIFY(!engine.library(
            QStringLiteral("../zuvotexttemplate-test-plugins/ztt_test_taglibrary")));
        QVERIFY(!Engine::staticLibrary(QStringLiteral("ztt_test_taglibrary")));
        const Template t = engine.newTemplate(
            QStringLiteral("{% hello %}|{{ \"abc\"|reverse }}"), QStringLiteral("t"));
        QVERIFY2(t->error() == NoError, qPrintable(t->errorString()));
        Context context;
        QCOMPARE(t->render(&context), QStringLiteral("hello from a plug-in|cba"));

        Engine other;
        other.addPluginPath(QStringLiteral(ZTT_TEST_PLUGIN_DIR));
        const Template loaded = other.newTemplate(
            QStringLiteral("{% load ztt_test_taglibrary %}{% hello %}"), QStringLiteral("t"));
        QVERIFY2(loaded->error() == NoError, qPrintable(loaded->errorString()));
        // Without the path, the library is unknown.
        Engine none;
        QCOMPARE(
            none.newTemplate(QStringLiteral("{% load ztt_test_taglibrary %}"), QStringLiteral("t"))
                ->error(),
            int(UnknownLibraryError));
    }

    void factoryErrors()
    {
        Engine engine;
        engine.addDefaultLibrary(QStringLiteral("test_extension"));
        const Template t = engine.newTemplate(
            QStringLiteral("\n{% icon \"x\" huge %}"), QStringLiteral("t.html"));
        QCOMPARE(t->error(), int(TagSyntaxError));
        QCOMPARE(t->errorString(),
            QStringLiteral("Template \"t.html\", line 2: icon expects a name and a size"));
    }

    void missingDefaultLibrary()
    {
        Engine engine;
        engine.addDefaultLibrary(QStringLiteral("not_registered"));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("not_registered.*neither registered nor found")));
        // Templates that do not use its tags still work; the warning comes once per engine.
        const Template plain = engine.newTemplate(QStringLiteral("{{ 1 }}"), QStringLiteral("t"));
        QCOMPARE(plain->error(), int(NoError));
        const Template tag
            = engine.newTemplate(QStringLiteral("{% callback content %}"), QStringLiteral("t"));
        QCOMPARE(tag->error(), int(InvalidBlockTagError));
        engine.removeDefaultLibrary(QStringLiteral("not_registered"));
        QVERIFY(engine.defaultLibraries().isEmpty());
    }

    void outputStream()
    {
        QString text;
        QTextStream textStream(&text);
        OutputStream stream(&textStream);
        stream << QStringLiteral("<raw>") << SafeString(QStringLiteral("<e>"))
               << SafeString(QStringLiteral("<s>"), SafeString::IsSafe);
        QCOMPARE(
            stream.escape(QStringLiteral("&<>\"'x")), QStringLiteral("&amp;&lt;&gt;&quot;&#39;x"));
        QString other;
        QTextStream otherStream(&other);
        const QSharedPointer<OutputStream> clone = stream.clone(&otherStream);
        *clone << QStringLiteral("c");
        QCOMPARE(clone->stream(), &otherStream);
        textStream.flush();
        otherStream.flush();
        QCOMPARE(text, QStringLiteral("<raw>&lt;e&gt;<s>"));
        QCOMPARE(other, QStringLiteral("c"));
    }
};

ZUVO_TEST_CORE_MAIN(CustomLibraryTest)
#include "tst_customlibrary.moc"
