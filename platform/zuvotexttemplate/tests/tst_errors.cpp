// Templates that cannot be parsed report what is wrong, where, and in which template; they
// render nothing and never crash.
#include "testsupport/testenvironment.h"

#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"

#include <QTest>

using namespace ZuvoTextTemplate;

class ErrorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void syntaxErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown tag")
            << QStringLiteral("a\n\n{% foo bar %}") << int(InvalidBlockTagError)
            << QStringLiteral("Template \"broken.html\", line 3: Invalid block tag 'foo'");
        QTest::newRow("unclosed if")
            << QStringLiteral("x\n{% if a %}\nb\n") << int(UnclosedBlockTagError)
            << QStringLiteral("line 2: Unclosed tag 'if'. Looking for one of: elif, else, endif");
        QTest::newRow("unclosed for")
            << QStringLiteral("{% for x in l %}{% empty %}") << int(UnclosedBlockTagError)
            << QStringLiteral("Unclosed tag 'for'. Looking for one of: endfor");
        QTest::newRow("unclosed inner")
            << QStringLiteral("{% if a %}\n{% with b=a %}{% endif %}") << int(InvalidBlockTagError)
            << QStringLiteral("line 2: Invalid block tag 'endif', expected endwith");
        QTest::newRow("unclosed comment")
            << QStringLiteral("{% comment %}\n\nnever closed") << int(UnclosedBlockTagError)
            << QStringLiteral("line 1: Unclosed tag 'comment'");
        QTest::newRow("stray end tag")
            << QStringLiteral("{% endfor %}") << int(InvalidBlockTagError)
            << QStringLiteral("Invalid block tag 'endfor'");
        QTest::newRow("unknown filter") << QStringLiteral("{{ a|nope }}") << int(UnknownFilterError)
                                        << QStringLiteral("line 1: Invalid filter: 'nope'");
        QTest::newRow("unknown filter in tag")
            << QStringLiteral("{% if a|nope %}{% endif %}") << int(UnknownFilterError)
            << QStringLiteral("Invalid filter: 'nope'");
        QTest::newRow("empty variable") << QStringLiteral("{{ }}") << int(EmptyVariableError)
                                        << QStringLiteral("Empty variable tag");
        QTest::newRow("empty block") << QStringLiteral("{% %}") << int(EmptyBlockTagError)
                                     << QStringLiteral("Empty block tag");
        QTest::newRow("if without condition")
            << QStringLiteral("{% if %}{% endif %}") << int(TagSyntaxError)
            << QStringLiteral("Unexpected end of expression in if tag");
        QTest::newRow("dangling and")
            << QStringLiteral("{% if a and %}{% endif %}") << int(TagSyntaxError)
            << QStringLiteral("Unexpected end of expression in if tag");
        QTest::newRow("two operands")
            << QStringLiteral("{% if a b %}{% endif %}") << int(TagSyntaxError)
            << QStringLiteral("Unused 'b' at end of if expression");
        QTest::newRow("leading operator")
            << QStringLiteral("{% if or a %}{% endif %}") << int(TagSyntaxError)
            << QStringLiteral("Not expecting 'or' in this position in if tag");
        QTest::newRow("parentheses")
            << QStringLiteral("{% if (a) %}{% endif %}") << int(TagSyntaxError)
            << QStringLiteral("Could not parse some characters: '(a)'");
        QTest::newRow("second else") << QStringLiteral("{% if a %}{% else %}{% else %}{% endif %}")
                                     << int(InvalidBlockTagError)
                                     << QStringLiteral("Invalid block tag 'else', expected endif");
        QTest::newRow("short for")
            << QStringLiteral("{% for x l %}{% endfor %}") << int(TagSyntaxError)
            << QStringLiteral("'for' statements should have at least four words: for x l");
        QTest::newRow("for without in")
            << QStringLiteral("{% for x of l y %}{% endfor %}") << int(TagSyntaxError)
            << QStringLiteral("'for' statements should use the format 'for x in y'");
        QTest::newRow("empty with")
            << QStringLiteral("{% with %}{% endwith %}") << int(TagSyntaxError)
            << QStringLiteral("'with' expected at least one variable assignment");
        QTest::newRow("bad autoescape")
            << QStringLiteral("{% autoescape maybe %}{% endautoescape %}") << int(TagSyntaxError)
            << QStringLiteral("'autoescape' argument should be 'on' or 'off'");
        QTest::newRow("i18n unquoted") << QStringLiteral("{% i18n text %}") << int(TagSyntaxError)
                                       << QStringLiteral("'i18n' expects 1 quoted text first");
        QTest::newRow("i18np without count")
            << QStringLiteral("{% i18np \"a\" \"b\" %}") << int(TagSyntaxError)
            << QStringLiteral("'i18np' expects a count after the plural text");
        QTest::newRow("i18n_var without as")
            << QStringLiteral("{% i18n_var \"a\" %}") << int(TagSyntaxError)
            << QStringLiteral("'i18n_var' must end with 'as' and the name of a variable");
        QTest::newRow("unknown library")
            << QStringLiteral("{% load nolib %}") << int(UnknownLibraryError)
            << QStringLiteral("'nolib' is not a registered tag library");
        QTest::newRow("unterminated string")
            << QStringLiteral("{{ a|default:\"x }}") << int(TagSyntaxError)
            << QStringLiteral("Unterminated string");
        QTest::newRow("underscore")
            << QStringLiteral("{{ a._secret }}") << int(TagSyntaxError)
            << QStringLiteral(
                   "Variables and attributes may not begin with underscores: 'a._secret'");
        QTest::newRow("remainder")
            << QStringLiteral("{{ a b }}") << int(TagSyntaxError)
            << QStringLiteral("Could not parse the remainder: 'b' from 'a b'");
        QTest::newRow("missing include")
            << QStringLiteral("{% include \"missing.html\" %}") << int(TemplateNotFoundError)
            << QStringLiteral(
                   "Cannot include \"missing.html\": Template \"missing.html\" not found");
    }
    void syntaxErrors()
    {
        QFETCH(QString, source);
        QFETCH(int, error);
        QFETCH(QString, message);
        Engine engine;
        const Template t = engine.newTemplate(source, QStringLiteral("broken.html"));
        QVERIFY(t);
        QCOMPARE(t->error(), error);
        QVERIFY2(t->errorString().contains(message), qPrintable(t->errorString()));
        QVERIFY(t->errorString().contains(QStringLiteral("broken.html")));
        Context context(
            { { QStringLiteral("a"), 1 }, { QStringLiteral("l"), QVariantList { 1 } } });
        QCOMPARE(t->render(&context), QString());
    }

    void deepNesting_data()
    {
        QTest::addColumn<QString>("source");
        QString blocks;
        for (int i = 0; i < 5000; ++i) {
            blocks += QStringLiteral("{% if a %}");
        }
        QTest::newRow("blocks") << blocks;
        QString nots = QStringLiteral("{% if");
        for (int i = 0; i < 50000; ++i) {
            nots += QStringLiteral(" not");
        }
        QTest::newRow("not chain") << nots + QStringLiteral(" a %}{% endif %}");
    }
    void deepNesting()
    {
        QFETCH(QString, source);
        Engine engine;
        const Template t = engine.newTemplate(source, QStringLiteral("deep.html"));
        QCOMPARE(t->error(), int(TagSyntaxError));
        QVERIFY2(t->errorString().contains(QStringLiteral("nested")), qPrintable(t->errorString()));
    }

    void missingTemplate()
    {
        Engine engine;
        const Template t = engine.loadByName(QStringLiteral("header.html"));
        QVERIFY(t);
        QCOMPARE(t->error(), int(TemplateNotFoundError));
        QCOMPARE(t->errorString(), QStringLiteral("Template \"header.html\" not found"));
        QCOMPARE(t->name(), QStringLiteral("header.html"));
        Context context;
        QCOMPARE(t->render(&context), QString());
        t->render(nullptr, &context);
    }

    void goodTemplateHasNoError()
    {
        Engine engine;
        const Template t = engine.newTemplate(
            QStringLiteral("{% if a %}{{ a }}{% endif %}"), QStringLiteral("ok"));
        QCOMPARE(t->error(), int(NoError));
        QVERIFY(t->errorString().isEmpty());
        // A null context renders nothing rather than crashing.
        QCOMPARE(t->render(nullptr), QString());
    }
};

ZUVO_TEST_CORE_MAIN(ErrorsTest)
#include "tst_errors.moc"
