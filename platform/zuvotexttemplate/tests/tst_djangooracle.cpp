// Renders small neutral templates with this engine and with Django and compares the output, so
// that precedence, truthiness, loops, scoping and escaping follow Django's rules. Skipped where
// Python's Django is not installed.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace ZuvoTextTemplate;

namespace
{
struct Case
{
    const char *tag;
    const char *source;
    const char *context; // JSON object
};

// Booleans are not printed: Django writes True/False, this engine true/false.
const Case cases[] = {
    { "precedence",
        "{% for a in bits %}{% for b in bits %}{% for c in bits %}{% if a or b and not c %}1{% "
        "else %}0{% endif %}"
        "{% if a and b or c %}1{% else %}0{% endif %}{% if not a or not b and c %}1{% else %}0{% "
        "endif %}"
        "{% endfor %}{% endfor %}{% endfor %}",
        R"({"bits": [0, 1]})" },
    { "not with comparison",
        "{% if not a == b %}T{% else %}F{% endif %}{% if not a in l %}T{% else %}F{% endif %}",
        R"({"a": 1, "b": 1, "l": [2]})" },
    { "truthiness", "{% for v in values %}{% if v %}T{% else %}F{% endif %}{% endfor %}",
        R"({"values": [0, 1, 0.0, 2.5, "", "0", "x", [], [0], {}, {"a": 0}, null, false, true]})" },
    { "missing is false",
        "{% if nope %}T{% else %}F{% endif %}{% if not nope.deeper %}N{% endif %}", "{}" },
    { "comparisons",
        "{% if n == 3 %}a{% endif %}{% if n != 4 %}b{% endif %}{% if n < 4 %}c{% endif %}{% if n > "
        "4 %}d{% endif %}"
        "{% if n <= 3 %}e{% endif %}{% if n >= 4 %}f{% endif %}{% if s == \"x\" %}g{% endif %}{% "
        "if s < \"y\" %}h{% endif %}"
        "{% if n == \"3\" %}i{% endif %}{% if \"k\" in d %}j{% endif %}{% if 3 in l %}k{% endif "
        "%}{% if \"q\" not in s %}l{% endif %}",
        R"({"n": 3, "s": "x", "d": {"k": 1}, "l": [1, 3]})" },
    { "elif chain",
        "{% for v in l %}{% if v == 1 %}one{% elif v == 2 %}two{% elif v %}many{% else %}none{% "
        "endif %},{% endfor %}",
        R"({"l": [0, 1, 2, 3]})" },
    { "for loop counters",
        "{% for x in l %}{{ forloop.counter }}{{ forloop.counter0 }}{{ forloop.revcounter }}{{ "
        "forloop.revcounter0 }}"
        "{% if forloop.first %}F{% endif %}{% if forloop.last %}L{% endif %}:{{ x }} {% endfor %}",
        R"({"l": ["a", "b", "c"]})" },
    { "nested loops",
        "{% for x in l %}{% for y in l %}{{ forloop.parentloop.counter }}{{ forloop.counter }}{{ x "
        "}}{{ y }} {% endfor %}"
        "{% endfor %}",
        R"({"l": [1, 2]})" },
    { "for empty",
        "{% for x in e %}{{ x }}{% empty %}E{% endfor %}{% for x in nope %}{{ x }}{% empty %}M{% "
        "endfor %}",
        R"({"e": []})" },
    { "for reversed", "{% for x in l reversed %}{{ x }}{% endfor %}", R"({"l": [1, 2, 3]})" },
    { "for over string", "{% for c in s %}[{{ c }}]{% endfor %}", R"({"s": "a<b"})" },
    { "loop variable scope", "{{ x }}{% for x in l %}{{ x }}{% endfor %}{{ x }}",
        R"({"x": "o", "l": [1, 2]})" },
    { "with scopes",
        "{% with a=b c=\"lit\" %}{{ a }}{{ c }}{% with a=\"in\" %}{{ a }}{% endwith %}{{ a }}{% "
        "endwith %}[{{ a }}]",
        R"({"b": "<b>"})" },
    { "with legacy", "{% with d.k as v %}{{ v }}{% endwith %}", R"({"d": {"k": "&"}})" },
    { "escaping", "{{ v }}|{{ v|safe }}|{{ v|escape }}|{{ v|safe|escape }}",
        R"({"v": "<a href=\"x\">'&amp;'</a>"})" },
    { "autoescape blocks",
        "{% autoescape off %}{{ v }}{{ v|escape }}{% autoescape on %}{{ v }}{% endautoescape %}{% "
        "endautoescape %}{{ v }}",
        R"({"v": "<i>&</i>"})" },
    { "literals are safe", "{{ \"<b>\" }}{{ nope|default:\"<i>\" }}{{ nope|default:v }}",
        R"({"v": "<u>"})" },
    { "filter safety",
        "{{ v|upper }}{{ v|safe|upper }}{{ v|lower }}{{ v|safe|lower }}{{ v|escape|upper }}",
        R"({"v": "<A&b>"})" },
    { "join", "{{ l|join:\", \" }}|{% autoescape off %}{{ l|join:\"<br>\" }}{% endautoescape %}",
        R"({"l": ["<a>", "b&c"]})" },
    { "length and default",
        "{{ l|length }}{{ s|length }}{{ nope|length }}{{ d|length }}{{ e|default:\"D\" }}{{ "
        "z|default:\"Z\" }}",
        R"({"l": [1, 2], "s": "abc", "d": {"a": 1}, "e": "", "z": 0})" },
    { "dotted look-ups", "{{ d.a.b }}{{ l.1 }}[{{ l.9 }}][{{ d.x.y }}]",
        R"({"d": {"a": {"b": "deep"}}, "l": ["p", "q"]})" },
    { "comments", "a{# {{ v }} #}b{% comment %}{% bogus %}\n{{ v }}{% endcomment %}c{# x\ny #}",
        R"({"v": 1})" },
    { "tags do not span lines", "{{ v\n}}{% if\nv %}", R"({"v": 1})" },
    { "error unknown tag", "{% bogus %}", "{}" },
    { "error unclosed", "{% if a %}", "{}" },
    { "error filter", "{{ a|nosuchfilter }}", "{}" },
    { "error operators", "{% if a and %}{% endif %}", "{}" },
    { "error parentheses", "{% if (a) %}{% endif %}", "{}" },
};
}

class DjangoOracleTest : public QObject
{
    Q_OBJECT
private:
    QJsonArray mDjangoResults;

private Q_SLOTS:
    void initTestCase()
    {
        QJsonArray input;
        for (const Case &c : cases) {
            input.append(QJsonObject { { QStringLiteral("template"), QString::fromUtf8(c.source) },
                { QStringLiteral("context"), QJsonDocument::fromJson(c.context).object() } });
        }
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), { ZUVO_TEST_DATA("django_render.py") });
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not available");
        }
        python.write(QJsonDocument(input).toJson());
        python.closeWriteChannel();
        python.waitForFinished(60000);
        const QJsonDocument output = QJsonDocument::fromJson(python.readAllStandardOutput());
        if (python.exitCode() != 0 || !output.isArray()) {
            ZUVO_SKIP_MISSING("Django is not available to compare with");
        }
        mDjangoResults = output.array();
        QCOMPARE(mDjangoResults.size(), qsizetype(std::size(cases)));
    }

    void sameAsDjango_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(cases)); ++i) {
            QTest::newRow(cases[i].tag) << i;
        }
    }
    void sameAsDjango()
    {
        QFETCH(int, index);
        const Case &c = cases[index];
        Engine engine;
        const Template t
            = engine.newTemplate(QString::fromUtf8(c.source), QStringLiteral("oracle"));
        const QJsonValue django = mDjangoResults.at(index);
        if (django.isNull()) {
            QVERIFY2(t->error() != NoError, "Django reports a syntax error here");
            return;
        }
        QVERIFY2(t->error() == NoError, qPrintable(t->errorString()));
        Context context(QJsonDocument::fromJson(c.context).object().toVariantHash());
        // Django writes the apostrophe as &#x27;, this engine as &#39;; both mean the same.
        const QString expected
            = django.toString().replace(QLatin1String("&#x27;"), QLatin1String("&#39;"));
        QCOMPARE(t->render(&context), expected);
    }
};

ZUVO_TEST_CORE_MAIN(DjangoOracleTest)
#include "tst_djangooracle.moc"
