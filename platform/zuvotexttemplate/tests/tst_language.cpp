// The template language: output, escaping, filters, conditions, loops, scopes, comments and the
// translation tags, each as a table of template, variables and expected output.
#include "testsupport/testenvironment.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/qtlocalizer.h"
#include "zuvotexttemplate/safestring.h"

#include <QDateTime>
#include <QTest>

using namespace ZuvoTextTemplate;

// Renders small template sources through one shared engine and compares the result with an exact
// expected string. A slot ending in _data fills the rows, and the slot of the same name runs once
// per row; the plain source/variables/expected tables share the body of variables(), which goes
// through render(). Truthiness has its own columns because each value is tried in two templates.
// The later slots build a Context by hand to test the localizer, template reuse and scoping. State
// that outlives a row is the engine and the installed translator, which cleanup() resets.
class LanguageTest : public QObject
{
    Q_OBJECT
private:
    // Returns a parse error as text instead of failing at once, so the QCOMPARE in the caller
    // shows the parser's message beside the expected output of the row.
    QString render(const QString &source, const QVariantHash &variables)
    {
        const Template t = mEngine.newTemplate(source, QStringLiteral("test.html"));
        if (t->error() != NoError) {
            return QStringLiteral("ERROR: ") + t->errorString();
        }
        // A new Context for each call keeps variables of one row from reaching the next. It lives
        // on the stack and has to last only until render() returns.
        Context context(variables);
        return t->render(&context);
    }

    // Must run before the first newRow(). The column types fix the order of the << chain in each
    // row (QString, QVariantHash, QString), and the names must match the QFETCH calls in
    // variables().
    void addTable()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantHash>("variables");
        QTest::addColumn<QString>("expected");
    }

    // QTest runs all slots on one object, so templates of different rows come from this same
    // engine. A setting changed on it in one test would stay in force for the tests that follow.
    Engine mEngine;

private Q_SLOTS:
    // QTest calls this after each test function and each data row, also when a comparison failed
    // and returned early. localizerDomain() depends on that, as its translator refers to a local
    // variable.
    void cleanup() { ZuvoI18n::setTranslator({}); }

    void variables_data()
    {
        addTable();
        // Together with the next line this builds the path a.b.c: "a" is bound to nested, whose
        // "b" is inner, whose "c" is the text.
        const QVariantHash inner { { QStringLiteral("c"), QStringLiteral("deep") } };
        const QVariantHash nested { { QStringLiteral("b"), inner } };
        // Leading and trailing blanks, the tab and the CRLF all have to survive; nothing is
        // trimmed or normalised.
        QTest::newRow("text byte for byte") << QStringLiteral("  a\n\t b  \r\n") << QVariantHash()
                                            << QStringLiteral("  a\n\t b  \r\n");
        QTest::newRow("spaces optional")
            << QStringLiteral("[{{a}}|{{ a }}|{{   a   }}]")
            << QVariantHash { { QStringLiteral("a"), QStringLiteral("x") } }
            << QStringLiteral("[x|x|x]");
        QTest::newRow("dotted hash")
            << QStringLiteral("{{ a.b.c }}") << QVariantHash { { QStringLiteral("a"), nested } }
            << QStringLiteral("deep");
        QTest::newRow("map key") << QStringLiteral("{{ m.MessageId }}")
                                 << QVariantHash { { QStringLiteral("m"),
                                        QVariantMap { { QStringLiteral("MessageId"),
                                            QStringLiteral("id") } } } }
                                 << QStringLiteral("id");
        // Three places to miss: an unknown name, a step in the middle of a path, and the last
        // step. In a.b.x the lookup reaches inner and finds no "x". None of them is an error.
        QTest::newRow("missing prints nothing")
            << QStringLiteral("[{{ nope }}][{{ a.nope.deeper }}][{{ a.b.x }}]")
            << QVariantHash { { QStringLiteral("a"), nested } } << QStringLiteral("[][][]");
        // The list has two items, so index 5 is past the end and prints nothing, just like a
        // missing name.
        QTest::newRow("list index")
            << QStringLiteral("{{ l.0 }}{{ l.1 }}[{{ l.5 }}]")
            << QVariantHash { { QStringLiteral("l"), QVariantList { QStringLiteral("x"), 7 } } }
            << QStringLiteral("x7[]");
        QTest::newRow("string list index")
            << QStringLiteral("{{ l.1 }}")
            << QVariantHash { { QStringLiteral("l"),
                   QStringList { QStringLiteral("a"), QStringLiteral("b") } } }
            << QStringLiteral("b");
        // 1 << 40 is 1099511627776, too large for 32 bits, so a conversion through int would show
        // up here. The qint64 cast comes first because shifting a 32-bit int by 40 is undefined.
        QTest::newRow("numbers") << QStringLiteral("{{ i }} {{ n }} {{ d }} {{ u }}")
                                 << QVariantHash { { QStringLiteral("i"), -3 },
                                        { QStringLiteral("n"), qint64(1) << 40 },
                                        { QStringLiteral("d"), 2.5 }, { QStringLiteral("u"), 7u } }
                                 << QStringLiteral("-3 1099511627776 2.5 7");
        // Output is in lower case, although the literals written in conditions are True and False.
        QTest::newRow("bool") << QStringLiteral("{{ t }} {{ f }}")
                              << QVariantHash { { QStringLiteral("t"), true },
                                     { QStringLiteral("f"), false } }
                              << QStringLiteral("true false");
        // The bytes c3 a9 must become the single character U+00E9; read as Latin-1 they would give
        // two. The angle brackets come out escaped, so a byte array counts as unsafe text.
        QTest::newRow("byte array as UTF-8")
            << QStringLiteral("{{ b }}")
            << QVariantHash { { QStringLiteral("b"), QByteArray("<id@h\xc3\xa9>") } }
            << QStringLiteral("&lt;id@h\u00e9&gt;");
        // The explicit Qt::UTC produces the trailing Z and keeps the expected text independent of
        // the time zone of the machine.
        QTest::newRow("date-time ISO")
            << QStringLiteral("{{ dt }}")
            << QVariantHash { { QStringLiteral("dt"),
                   QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7), Qt::UTC) } }
            << QStringLiteral("2024-02-29T13:05:07Z");
        // Both containers have an entry, so the empty output comes from their type and not from
        // their being empty.
        QTest::newRow("lists and maps print nothing")
            << QStringLiteral("[{{ l }}{{ m }}]")
            << QVariantHash { { QStringLiteral("l"), QVariantList { 1 } },
                   { QStringLiteral("m"), QVariantHash { { QStringLiteral("a"), 1 } } } }
            << QStringLiteral("[]");
        // The outputs run together: 42, -2 and 1.5 give "42-21.5". In the last literal a backslash
        // escapes the inner double quote and is itself dropped.
        QTest::newRow("literals") << QStringLiteral(
            "{{ \"lit\" }}{{ 'single' }}{{ 42 }}{{ -2 }}{{ 1.5 }}{{ \"a\\\"b\" }}")
                                  << QVariantHash() << QStringLiteral("litsingle42-21.5a\"b");
        // A line break between the delimiters means there is no tag at all. The source passes
        // through unchanged although b is defined, and the "if" without an endif raises no error.
        QTest::newRow("tag across lines is text") << QStringLiteral("a {{ b\n }} c {% if\n %}")
                                                  << QVariantHash { { QStringLiteral("b"), 1 } }
                                                  << QStringLiteral("a {{ b\n }} c {% if\n %}");
        // The first two closing braces end the tag, so the third is text: with b = 1, "{{ b }}}"
        // gives "1}".
        QTest::newRow("lone braces")
            << QStringLiteral("{ a } {{ b }}} {") << QVariantHash { { QStringLiteral("b"), 1 } }
            << QStringLiteral("{ a } 1} {");
        QTest::newRow("unicode text")
            << QStringLiteral("\u00e4\u00f6\u00fc {{ s }} \u20ac")
            << QVariantHash { { QStringLiteral("s"), QStringLiteral("\u65e5\u672c") } }
            << QStringLiteral("\u00e4\u00f6\u00fc \u65e5\u672c \u20ac");
    }
    // QFETCH reads the row of whichever test function is running, which is why other slots can
    // call this as their body. A failed QCOMPARE returns from here only, so anything a caller
    // added after the call would still run.
    void variables()
    {
        QFETCH(QString, source);
        QFETCH(QVariantHash, variables);
        QFETCH(QString, expected);
        QCOMPARE(render(source, variables), expected);
    }

    void escaping_data()
    {
        addTable();
        // Holds all five characters that get escaped: < > " ' and &. The apostrophe becomes the
        // numeric form &#39;.
        const QString evil = QStringLiteral("<a href=\"x\">'&'</a>");
        const QString escaped
            = QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
        const QVariantHash v { { QStringLiteral("v"), evil } };
        QTest::newRow("escaped by default") << QStringLiteral("{{ v }}") << v << escaped;
        QTest::newRow("safe") << QStringLiteral("{{ v|safe }}") << v << evil;
        // The IsSafe mark decides, not the type: a SafeString built without it is escaped like a
        // plain string.
        QTest::newRow("safe string in context")
            << QStringLiteral("{{ s }}|{{ u }}")
            << QVariantHash { { QStringLiteral("s"),
                                  QVariant::fromValue(
                                      SafeString(QStringLiteral("<b>"), SafeString::IsSafe)) },
                   { QStringLiteral("u"), QVariant::fromValue(SafeString(QStringLiteral("<b>"))) } }
            << QStringLiteral("<b>|&lt;b&gt;");
        // The setting ends with its block, so the first output is raw and the second is escaped
        // again.
        QTest::newRow("autoescape off")
            << QStringLiteral("{% autoescape off %}{{ v }}{% endautoescape %}{{ v }}") << v
            << evil + escaped;
        // The inner endautoescape returns to the enclosing "off" and not to the default, hence
        // escaped text first and raw text after it.
        QTest::newRow("autoescape nested on") << QStringLiteral(
            "{% autoescape off %}{% autoescape on %}{{ v }}{% endautoescape %}{{ v }}{% "
            "endautoescape %}") << v << escaped + evil;
        // The filter asks for escaping explicitly, so it works even where automatic escaping is
        // off.
        QTest::newRow("escape filter when off")
            << QStringLiteral("{% autoescape off %}{{ v|escape }}{% endautoescape %}") << v
            << escaped;
        // The filter and automatic escaping together must escape once only. A second pass would
        // turn &lt; into &amp;lt;.
        QTest::newRow("escape not twice") << QStringLiteral("{{ v|escape }}") << v << escaped;
        // Text already marked safe passes through the escape filter unchanged.
        QTest::newRow("escape keeps safe") << QStringLiteral("{{ v|safe|escape }}") << v << evil;
        QTest::newRow("literal is the author's markup")
            << QStringLiteral("{{ \"<br/>\" }}") << QVariantHash() << QStringLiteral("<br/>");
        // Quotes have to be escaped as well as angle brackets, or the value would end the
        // attribute and start a new one.
        QTest::newRow("attribute value")
            << QStringLiteral("<a href=\"{{ v }}\">")
            << QVariantHash { { QStringLiteral("v"), QStringLiteral("\" onclick=\"x") } }
            << QStringLiteral("<a href=\"&quot; onclick=&quot;x\">");
        QTest::newRow("numbers unaffected")
            << QStringLiteral("{{ n }}") << QVariantHash { { QStringLiteral("n"), 5 } }
            << QStringLiteral("5");
    }
    void escaping() { variables(); }

    void filters_data()
    {
        addTable();
        // The value has markup and a letter with case, so one input shows both what a filter does
        // to the text and whether the result is still escaped.
        const QVariantHash v { { QStringLiteral("v"), QStringLiteral("<A>") } };
        QTest::newRow("default missing")
            << QStringLiteral("{{ nope|default:\"-\" }}") << QVariantHash() << QStringLiteral("-");
        // The default replaces any false value and not just a missing one: the empty string gives
        // "a" and the number 0 gives "b".
        QTest::newRow("default empty and zero")
            << QStringLiteral("{{ e|default:\"a\" }}{{ z|default:\"b\" }}")
            << QVariantHash { { QStringLiteral("e"), QString() }, { QStringLiteral("z"), 0 } }
            << QStringLiteral("ab");
        QTest::newRow("default present")
            << QStringLiteral("{{ v|default:\"x\" }}") << v << QStringLiteral("&lt;A&gt;");
        // A variable used as argument is escaped like any other variable, while the literal in the
        // next row keeps its markup.
        QTest::newRow("default variable argument escaped")
            << QStringLiteral("{{ nope|default:v }}") << v << QStringLiteral("&lt;A&gt;");
        QTest::newRow("default literal argument safe")
            << QStringLiteral("{{ nope|default:\"<i>\" }}") << v << QStringLiteral("<i>");
        // Counts list items, characters of a string and entries of a hash. A missing variable has
        // length 0.
        QTest::newRow("length") << QStringLiteral(
            "{{ l|length }} {{ s|length }} {{ nope|length }} {{ h|length }}")
                                << QVariantHash { { QStringLiteral("l"), QVariantList { 1, 2 } },
                                       { QStringLiteral("s"), QStringLiteral("abc") },
                                       { QStringLiteral("h"),
                                           QVariantHash { { QStringLiteral("k"), 1 } } } }
                                << QStringLiteral("2 3 0 1");
        // Upper-casing does not alter "<A>" itself, so the second output differs from the safe
        // input only because the safe mark is lost and the text is escaped.
        QTest::newRow("upper drops safety") << QStringLiteral("{{ v|upper }}{{ v|safe|upper }}")
                                            << v << QStringLiteral("&lt;A&gt;&lt;A&gt;");
        // Unlike upper, lower keeps the mark: the second output is the raw "<a>".
        QTest::newRow("lower keeps safety") << QStringLiteral("{{ v|lower }}{{ v|safe|lower }}")
                                            << v << QStringLiteral("&lt;a&gt;<a>");
        // Items are escaped one by one and the joined text is not escaped again. With autoescape
        // off the items stay raw too, which gives "<a><br>b".
        QTest::newRow("join escapes items") << QStringLiteral(
            "{{ l|join:\", \" }}|{% autoescape off %}{{ l|join:\"<br>\" }}{% endautoescape %}")
                                            << QVariantHash { { QStringLiteral("l"),
                                                   QStringList { QStringLiteral("<a>"),
                                                       QStringLiteral("b") } } }
                                            << QStringLiteral("&lt;a&gt;, b|<a><br>b");
        QTest::newRow("date") << QStringLiteral("{{ d|date:\"dd.MM.yyyy hh:mm\" }}")
                              << QVariantHash { { QStringLiteral("d"),
                                     QDateTime(QDate(2023, 1, 9), QTime(8, 7)) } }
                              << QStringLiteral("09.01.2023 08:07");
        QTest::newRow("chained with spaces") << QStringLiteral("{{ nope | default:\"x\" | upper }}")
                                             << QVariantHash() << QStringLiteral("X");
        // Escape gives "&lt;A&gt;", upper makes that "&LT;A&GT;" and drops the safe mark, so the
        // output step escapes the ampersands once more. This is the visible result of upper not
        // keeping safety.
        QTest::newRow("escape then upper")
            << QStringLiteral("{{ v|escape|upper }}") << v << QStringLiteral("&amp;LT;A&amp;GT;");
    }
    void filters() { variables(); }

    void truthiness_data()
    {
        // A QVariant column lets one table carry values of different types, including an invalid
        // one.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("invalid") << QVariant() << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0.0") << QVariant(0.0) << false;
        QTest::newRow("0.5") << QVariant(0.5) << true;
        QTest::newRow("empty string") << QVariant(QString()) << false;
        // A string is false only when empty. QVariant::toBool() would give false for "0" and
        // "false", so it cannot stand in for this rule.
        QTest::newRow("string 0") << QVariant(QStringLiteral("0")) << true;
        QTest::newRow("string false") << QVariant(QStringLiteral("false")) << true;
        QTest::newRow("empty bytes") << QVariant(QByteArray()) << false;
        QTest::newRow("bytes") << QVariant(QByteArray("x")) << true;
        QTest::newRow("empty list") << QVariant(QVariantList()) << false;
        // Only the size of a container counts: a list whose single item is 0 is still true.
        QTest::newRow("list") << QVariant(QVariantList { 0 }) << true;
        QTest::newRow("empty string list") << QVariant(QStringList()) << false;
        QTest::newRow("empty hash") << QVariant(QVariantHash()) << false;
        QTest::newRow("hash") << QVariant(QVariantHash { { QStringLiteral("a"), 0 } }) << true;
        QTest::newRow("empty map") << QVariant(QVariantMap()) << false;
        // The explicit QObject * type makes both rows store the same pointer type, so the null
        // pointer and this differ in value alone.
        QTest::newRow("null object") << QVariant::fromValue<QObject *>(nullptr) << false;
        QTest::newRow("object") << QVariant::fromValue<QObject *>(this) << true;
        // Being marked safe does not make an empty text true.
        QTest::newRow("empty safe string")
            << QVariant::fromValue(SafeString(QString(), SafeString::IsSafe)) << false;
        QTest::newRow("date-time") << QVariant(QDateTime::currentDateTime()) << true;
    }
    void truthiness()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        const QString expectedText = expected ? QStringLiteral("T") : QStringLiteral("F");
        QCOMPARE(render(QStringLiteral("{% if v %}T{% else %}F{% endif %}"),
                     { { QStringLiteral("v"), value } }),
            expectedText);
        // The branch texts are swapped along with the "not", so the expected letter stays the
        // same. For 0, "not v" holds and the first branch prints F.
        QCOMPARE(render(QStringLiteral("{% if not v %}F{% else %}T{% endif %}"),
                     { { QStringLiteral("v"), value } }),
            expectedText);
    }

    void conditions_data()
    {
        addTable();
        // Gives ints rather than bools to the three names. The digits in the row names below are
        // a, b and c in that order.
        auto abc = [](int a, int b, int c) {
            return QVariantHash { { QStringLiteral("a"), a }, { QStringLiteral("b"), b },
                { QStringLiteral("c"), c } };
        };
        // Has to be read as a or (b and (not c)).
        const QString orAndNot = QStringLiteral("{% if a or b and not c %}T{% else %}F{% endif %}");
        QTest::newRow("or-and-not 001") << orAndNot << abc(0, 0, 1) << QStringLiteral("F");
        QTest::newRow("or-and-not 010") << orAndNot << abc(0, 1, 0) << QStringLiteral("T");
        QTest::newRow("or-and-not 011") << orAndNot << abc(0, 1, 1) << QStringLiteral("F");
        // This row tells the groupings apart: a = 1, b = 0, c = 1 is true as a or (b and not c),
        // but would be false as (a or b) and not c.
        QTest::newRow("or-and-not 101") << orAndNot << abc(1, 0, 1) << QStringLiteral("T");
        const QString andOr = QStringLiteral("{% if a and b or c %}T{% else %}F{% endif %}");
        // (0 and 0) or 1 is true, whereas 0 and (0 or 1) would be false, so this row pins down
        // that "and" binds tighter.
        QTest::newRow("and before or 001") << andOr << abc(0, 0, 1) << QStringLiteral("T");
        QTest::newRow("and before or 100") << andOr << abc(1, 0, 0) << QStringLiteral("F");
        QTest::newRow("not binds tighter than and")
            << QStringLiteral("{% if not a and b %}T{% else %}F{% endif %}") << abc(0, 1, 0)
            << QStringLiteral("T");
        QTest::newRow("not not") << QStringLiteral("{% if not not a %}T{% else %}F{% endif %}")
                                 << abc(1, 0, 0) << QStringLiteral("T");
        QTest::newRow("not looser than ==")
            << QStringLiteral("{% if not a == b %}T{% else %}F{% endif %}") << abc(1, 1, 0)
            << QStringLiteral("F");
        QTest::newRow("many ands")
            << QStringLiteral("{% if not a and not b and not c %}none{% endif %}") << abc(0, 0, 0)
            << QStringLiteral("none");
        // The first true branch wins and the later ones are skipped: with all three variables set,
        // only A is printed.
        const QString chain
            = QStringLiteral("{% if a %}A{% elif b %}B{% elif c %}C{% else %}E{% endif %}");
        QTest::newRow("elif first") << chain << abc(1, 1, 1) << QStringLiteral("A");
        QTest::newRow("elif second") << chain << abc(0, 1, 1) << QStringLiteral("B");
        QTest::newRow("elif third") << chain << abc(0, 0, 1) << QStringLiteral("C");
        QTest::newRow("else") << chain << abc(0, 0, 0) << QStringLiteral("E");
        QTest::newRow("no else") << QStringLiteral("[{% if a %}A{% endif %}]") << abc(0, 0, 0)
                                 << QStringLiteral("[]");
        // The else belongs to the nearest open if: a is true and b is false, so the inner else
        // prints A.
        QTest::newRow("nested") << QStringLiteral(
            "{% if a %}{% if b %}AB{% else %}A{% endif %}{% endif %}")
                                << abc(1, 0, 0) << QStringLiteral("A");
        const QVariantHash values { { QStringLiteral("n"), 3 },
            { QStringLiteral("s"), QStringLiteral("abc") },
            { QStringLiteral("l"), QVariantList { 1, QStringLiteral("x") } },
            { QStringLiteral("h"), QVariantHash { { QStringLiteral("k"), 1 } } } };
        // Every condition that holds adds one letter, so the expected text lists the true ones.
        // The integer 3 equals 3.0 here.
        QTest::newRow("==") << QStringLiteral("{% if n == 3 %}a{% endif %}{% if n == 3.0 %}b{% "
                                              "endif %}{% if s == \"abc\" %}c{% endif %}")
                            << values << QStringLiteral("abc");
        // No conversion takes place between a number and a string of the same digits, so 3 and "3"
        // are unequal.
        QTest::newRow("number is not string")
            << QStringLiteral("{% if n == \"3\" %}eq{% endif %}{% if n != \"3\" %}ne{% endif %}")
            << values << QStringLiteral("ne");
        // With n = 3 the tests < 4 and <= 3 hold, > 4 and >= 4 do not, and "abc" sorts before "b":
        // a, c and e remain.
        QTest::newRow("ordering") << QStringLiteral(
            "{% if n < 4 %}a{% endif %}{% if n > 4 %}b{% endif %}{% if n <= 3 %}c{% endif %}"
            "{% if n >= 4 %}d{% endif %}{% if s < \"b\" %}e{% endif %}")
                                  << values << QStringLiteral("ace");
        // A number and a non-numeric string have no order, so both directions are false. One must
        // not be computed as the negation of the other.
        QTest::newRow("unorderable is false")
            << QStringLiteral("{% if n < s %}a{% endif %}{% if n > s %}b{% endif %}") << values
            << QString();
        // The meaning of "in" follows the right-hand side: substring of a string, item of a list,
        // key of a hash. 2 is not in the list, so d is left out and "not in" adds e.
        QTest::newRow("in") << QStringLiteral(
            "{% if \"b\" in s %}a{% endif %}{% if 1 in l %}b{% endif %}{% if \"k\" in h %}c{% "
            "endif %}"
            "{% if 2 in l %}d{% endif %}{% if 2 not in l %}e{% endif %}")
                            << values << QStringLiteral("abce");
        // Neither name is in values. Two missing variables are equal to each other, but a missing
        // one is not equal to 0, although both count as false.
        QTest::newRow("missing compared")
            << QStringLiteral("{% if nope == none2 %}a{% endif %}{% if nope == 0 %}b{% endif %}")
            << values << QStringLiteral("a");
        QTest::newRow("literals True None") << QStringLiteral(
            "{% if True %}T{% endif %}{% if None %}N{% endif %}{% if False %}F{% endif %}")
                                            << values << QStringLiteral("T");
        QTest::newRow("filters in conditions")
            << QStringLiteral("{% if l|length == 2 %}two{% endif %}") << values
            << QStringLiteral("two");
    }
    void conditions() { variables(); }

    void loops_data()
    {
        addTable();
        const QVariantHash l { { QStringLiteral("l"),
            QVariantList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") } } };
        QTest::newRow("list") << QStringLiteral("{% for x in l %}[{{ x }}]{% endfor %}") << l
                              << QStringLiteral("[a][b][c]");
        QTest::newRow("reversed") << QStringLiteral("{% for x in l reversed %}{{ x }}{% endfor %}")
                                  << l << QStringLiteral("cba");
        // For the first of three items the counters are 1, 0, 3 and 2, followed by F, which gives
        // "1032F". The last item has 3, 2, 1 and 0 followed by L.
        QTest::newRow("loop variables") << QStringLiteral(
            "{% for x in l %}{{ forloop.counter }}{{ forloop.counter0 }}{{ forloop.revcounter }}"
            "{{ forloop.revcounter0 }}{% if forloop.first %}F{% endif %}{% if forloop.last %}L{% "
            "endif %} {% endfor %}") << l
                                        << QStringLiteral("1032F 2121 3210L ");
        QTest::newRow("empty") << QStringLiteral(
            "{% for x in e %}{{ x }}{% empty %}none{% endfor %}")
                               << QVariantHash { { QStringLiteral("e"), QVariantList() } }
                               << QStringLiteral("none");
        // A missing sequence behaves like an empty list and takes the empty branch; it is not an
        // error.
        QTest::newRow("missing sequence")
            << QStringLiteral("{% for x in nope %}{{ x }}{% empty %}none{% endfor %}")
            << QVariantHash() << QStringLiteral("none");
        QTest::newRow("string list")
            << QStringLiteral("{% for x in s %}{{ x }},{% endfor %}")
            << QVariantHash { { QStringLiteral("s"),
                   QStringList { QStringLiteral("<"), QStringLiteral("y") } } }
            << QStringLiteral("&lt;,y,");
        // Looping over a map yields its keys. m.k looks for an entry literally called "k", not for
        // the one named by the loop variable, so nothing follows the equals sign. QVariantMap is
        // sorted, which makes the order of the output predictable.
        QTest::newRow("hash keys")
            << QStringLiteral("{% for k in m %}{{ k }}={{ m.k }};{% endfor %}")
            << QVariantHash { { QStringLiteral("m"),
                   QVariantMap { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 } } } }
            << QStringLiteral("a=;b=;");
        QTest::newRow("string characters")
            << QStringLiteral("{% for c in s %}{{ c }}.{% endfor %}")
            << QVariantHash { { QStringLiteral("s"), QStringLiteral("ab") } }
            << QStringLiteral("a.b.");
        // The counter comes from the outer loop, so it stays 1 for both p and q and becomes 2 only
        // in the second outer round.
        QTest::newRow("nested with parentloop")
            << QStringLiteral("{% for x in l %}{% for y in m %}{{ forloop.parentloop.counter }}{{ "
                              "y }}{% endfor %}|{% endfor %}")
            << QVariantHash { { QStringLiteral("l"), QVariantList { 1, 2 } },
                   { QStringLiteral("m"),
                       QVariantList { QStringLiteral("p"), QStringLiteral("q") } } }
            << QStringLiteral("1p1q|2p2q|");
        // Inside the loop x is 1 and then 2. Afterwards the outer "o" is back and forloop is gone,
        // so the last tag prints nothing.
        QTest::newRow("loop variable shadows and is restored")
            << QStringLiteral(
                   "{{ x }}{% for x in l %}{{ x }}{% endfor %}{{ x }}{{ forloop.counter }}")
            << QVariantHash { { QStringLiteral("x"), QStringLiteral("o") },
                   { QStringLiteral("l"), QVariantList { 1, 2 } } }
            << QStringLiteral("o12o");
        QTest::newRow("items are looked up")
            << QStringLiteral(
                   "{% for p in l %}{{ p.name }}{% if not forloop.last %}, {% endif %}{% endfor %}")
            << QVariantHash { { QStringLiteral("l"),
                   QVariantList { QVariantHash { { QStringLiteral("name"), QStringLiteral("A") } },
                       QVariantHash { { QStringLiteral("name"), QStringLiteral("B") } } } } }
            << QStringLiteral("A, B");
    }
    void loops() { variables(); }

    void scopes_data()
    {
        addTable();
        const QVariantHash v { { QStringLiteral("a"), QStringLiteral("<") },
            { QStringLiteral("h"),
                QVariantHash { { QStringLiteral("k"), QStringLiteral("K") } } } };
        // The name b exists only up to endwith; the brackets after it stay empty.
        QTest::newRow("with as") << QStringLiteral(
            "{% with h.k as b %}{{ b }}{% endwith %}[{{ b }}]")
                                 << v << QStringLiteral("K[]");
        // One tag can set several names. Each value keeps its own escaping: b comes from a
        // variable and is escaped, c is a literal.
        QTest::newRow("with assignments")
            << QStringLiteral("{% with b=a c=\"x\" %}{{ b }}{{ c }}{% endwith %}") << v
            << QStringLiteral("&lt;x");
        QTest::newRow("with shadows")
            << QStringLiteral("{{ a }}{% with a=\"in\" %}{{ a }}{% endwith %}{{ a }}") << v
            << QStringLiteral("&lt;in&lt;");
        // Neither comment form looks at its contents, so the unknown tag inside causes no error.
        // The block form may span lines and take a note, which is not printed.
        QTest::newRow("comments") << QStringLiteral(
            "a{# {{ a }} {% bogus %} #}b{% comment %}{% bogus %}{{ a }}\n{% endcomment %}c"
            "{% comment \"why\" %}x{% endcomment %}")
                                  << v << QStringLiteral("abc");
        // Tabs may stand wherever a tag allows spaces, including right after the opening
        // delimiter.
        QTest::newRow("tabs in tags")
            << QStringLiteral("{%\tif a\t%}A{%\tendif %}{% with\tb=a %}{{ b }}{% endwith %}") << v
            << QStringLiteral("A&lt;");
        QTest::newRow("comment across lines is text")
            << QStringLiteral("{# a\nb #}") << v << QStringLiteral("{# a\nb #}");
    }
    void scopes() { variables(); }

    void i18n_data()
    {
        addTable();
        // The values cover the awkward cases: name needs escaping, html is already safe, and pct
        // looks like a placeholder itself.
        const QVariantHash v { { QStringLiteral("name"), QStringLiteral("<Bob & \"Al\">") },
            { QStringLiteral("html"),
                QVariant::fromValue(SafeString(QStringLiteral("<i>x</i>"), SafeString::IsSafe)) },
            { QStringLiteral("n"), 3 }, { QStringLiteral("one"), 1 },
            { QStringLiteral("pct"), QStringLiteral("%2") },
            { QStringLiteral("other"), QStringLiteral("B") } };
        // The message is markup written by the template author and is not escaped; only its
        // arguments are. No translator is installed for these rows, so the source text comes back.
        QTest::newRow("markup raw")
            << QStringLiteral(
                   "{% i18n \"<b>Note:</b> <a href='pelorin:showHTML'>by clicking here</a>.\" %}")
            << v << QStringLiteral("<b>Note:</b> <a href='pelorin:showHTML'>by clicking here</a>.");
        QTest::newRow("argument escaped")
            << QStringLiteral("{% i18n \"Reason: %1\" name %}") << v
            << QStringLiteral("Reason: &lt;Bob &amp; &quot;Al&quot;&gt;");
        QTest::newRow("safe argument raw")
            << QStringLiteral("{% i18n \"[%1]\" html %}{% i18n \"[%1]\" name|safe %}") << v
            << QStringLiteral("[<i>x</i>][<Bob & \"Al\">]");
        QTest::newRow("literal and number arguments") << QStringLiteral(
            "{% i18n \"%1 of %2\" \"<b>\" 5 %}") << v << QStringLiteral("<b> of 5");
        // Placeholders are filled in a single pass. Replacing %1 first and then scanning again
        // would find the "%2" that came from pct and give "B B" instead of "%2 B".
        QTest::newRow("one pass") << QStringLiteral("{% i18n \"%1 %2\" pct other %}") << v
                                  << QStringLiteral("%2 B");
        QTest::newRow("autoescape off leaves arguments")
            << QStringLiteral("{% autoescape off %}{% i18n \"%1\" name %}{% endautoescape %}") << v
            << QStringLiteral("<Bob & \"Al\">");
        // The first string is the context for the translator and does not appear in the output.
        QTest::newRow("context") << QStringLiteral(
            "{% i18nc \"Compliance: status/type of compliance\" \"Compliance: %1\" name %}")
                                 << v
                                 << QStringLiteral("Compliance: &lt;Bob &amp; &quot;Al&quot;&gt;");
        // The count n = 3 selects the second text and also fills %1. In the next row the count is
        // 1, which selects the first text, where no placeholder is needed.
        QTest::newRow("plural many") << QStringLiteral(
            "{% i18np \"1 new certificate was imported.\" \"%1 new certificates were imported.\" n "
            "%}") << v << QStringLiteral("3 new certificates were imported.");
        QTest::newRow("plural one") << QStringLiteral(
            "{% i18np \"1 new certificate was imported.\" \"%1 new certificates were imported.\" "
            "one %}") << v << QStringLiteral("1 new certificate was imported.");
        // The count takes %1, so further arguments start at %2.
        QTest::newRow("plural with arguments")
            << QStringLiteral("{% i18np \"%1 file of %2\" \"%1 files of %2\" n name %}") << v
            << QStringLiteral("3 files of &lt;Bob &amp; &quot;Al&quot;&gt;");
        // The order is context, singular, plural, count, arguments. The count 1 picks "one %2",
        // and other fills %2 with B.
        QTest::newRow("context plural")
            << QStringLiteral("{% i18ncp \"ctx\" \"one %2\" \"%1 %2\" one other %}") << v
            << QStringLiteral("one B");
        // The _var form prints nothing where it stands and stores the result instead. Its argument
        // is escaped at that point, and printing greeting must not escape it a second time.
        QTest::newRow("var") << QStringLiteral(
            "{% i18n_var \"Hello %1\" name as greeting %}[{{ greeting }}]")
                             << v << QStringLiteral("[Hello &lt;Bob &amp; &quot;Al&quot;&gt;]");
        QTest::newRow("var forms") << QStringLiteral(
            "{% i18nc_var \"c\" \"<b>x</b>\" as a %}{% i18np_var \"1 item\" \"%1 items\" n as b %}"
            "{% i18ncp_var \"c\" \"1 item\" \"%1 items\" one as c %}{{ a }}|{{ b }}|{{ c }}")
                                   << v << QStringLiteral("<b>x</b>|3 items|1 item");
        QTest::newRow("var in condition")
            << QStringLiteral("{% i18n_var \"\" as e %}{% if e %}full{% else %}empty{% endif %}")
            << v << QStringLiteral("empty");
        // Doubling a single quote is not an escape; both characters are kept. Double quotes need
        // no escape inside single ones.
        QTest::newRow("single quotes")
            << QStringLiteral("{% i18n 'it''s' %}{% i18n 'say \"hi\"' %}") << v
            << QStringLiteral("it''ssay \"hi\"");
    }
    void i18n() { variables(); }

    void localizerDomain()
    {
        // The translator holds a reference to this list, so it must not be called once this
        // function has returned; cleanup() replaces it then.
        QStringList seen;
        // Records each request and returns the text between guillemets, which makes visible in the
        // output which parts went through translation.
        ZuvoI18n::setTranslator([&seen](const char *domain, const char *context, const char *text) {
            // arg() with several strings replaces in one pass, so a "%1" inside the message text
            // is recorded as it is and not filled in.
            seen.append(QStringLiteral("%1|%2|%3")
                            .arg(QString::fromUtf8(domain), QString::fromUtf8(context),
                                QString::fromUtf8(text)));
            return QStringLiteral("\u00ab") + QString::fromUtf8(text) + QStringLiteral("\u00bb");
        });
        auto localizer = QSharedPointer<QtLocalizer>::create();
        localizer->setApplicationDomain("libtest6");
        const Template t
            = mEngine.newTemplate(QStringLiteral("{% i18n \"Hi %1\" name %}{% i18nc \"ctx\" "
                                                 "\"Bye\" %}{% i18np \"1 key\" \"%1 keys\" n %}"),
                QStringLiteral("t"));
        Context context(
            { { QStringLiteral("name"), QStringLiteral("Al") }, { QStringLiteral("n"), 2 } });
        context.setLocalizer(localizer);
        // The guillemets enclose the finished sentence: the translator sees "Hi %1", and the
        // argument is put into the text it returns.
        QCOMPARE(t->render(&context),
            QStringLiteral("\u00abHi Al\u00bb\u00abBye\u00bb\u00ab2 keys\u00bb"));
        // The value of a variable is data, not a text to translate.
        QCOMPARE(seen,
            QStringList({ QStringLiteral("libtest6||Hi %1"), QStringLiteral("libtest6|ctx|Bye"),
                QStringLiteral("libtest6||%1 keys") }));
    }

    void reusedWithManyContexts()
    {
        const Template t = mEngine.newTemplate(
            QStringLiteral("{% for x in l %}{{ x }}{% endfor %}{{ y }}"), QStringLiteral("t"));
        // The rounds give 010, 121 and 232. The template is parsed once, so a value it kept from
        // an earlier context would show in a later round.
        for (int i = 0; i < 3; ++i) {
            Context context(
                { { QStringLiteral("l"), QVariantList { i, i + 1 } }, { QStringLiteral("y"), i } });
            QCOMPARE(t->render(&context),
                QString::number(i) + QString::number(i + 1) + QString::number(i));
        }
    }

    void contextScopes()
    {
        Context context({ { QStringLiteral("a"), 1 } });
        // Inserts now go to the new innermost scope, so the 2 below hides the 1 and does not
        // overwrite it.
        context.push();
        context.insert(QStringLiteral("a"), 2);
        // The cast stores the value as QObject * and not as LanguageTest *, the same type that is
        // read back below.
        context.insert(QStringLiteral("o"), static_cast<QObject *>(this));
        QCOMPARE(context.lookup(QStringLiteral("a")).toInt(), 2);
        QCOMPARE(context.lookup(QStringLiteral("o")).value<QObject *>(), this);
        context.pop();
        QCOMPARE(context.lookup(QStringLiteral("a")).toInt(), 1);
        // The name existed only in the scope that was popped. A failed lookup gives an invalid
        // QVariant.
        QVERIFY(!context.lookup(QStringLiteral("o")).isValid());
        // Popping more often than pushing keeps the caller's variables.
        context.pop();
        QCOMPARE(context.lookup(QStringLiteral("a")).toInt(), 1);
        // The copy has to be independent: the 3 inserted into the original afterwards must not
        // reach it.
        const Context copy = context;
        context.insert(QStringLiteral("a"), 3);
        QCOMPARE(copy.lookup(QStringLiteral("a")).toInt(), 1);
        // A localizer is present although none was set here. The i18n rows rely on this as well,
        // since render() does not set one.
        QVERIFY(context.localizer());
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
ZUVO_TEST_CORE_MAIN(LanguageTest)
#include "tst_language.moc"
