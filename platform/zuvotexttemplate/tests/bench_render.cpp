// Renders a template shaped like the text-part frame (label frame, a loop over parts, a few
// conditions, translated texts) many times and prints the time per render. Not a test: run it by
// hand, preferably from an optimised build.
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/outputstream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <memory>
#include <vector>

class BenchPart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAttachment READ isAttachment CONSTANT)
    Q_PROPERTY(QString attachmentIndex READ attachmentIndex CONSTANT)
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString comment READ comment CONSTANT)
    Q_PROPERTY(bool hasLabel READ hasLabel CONSTANT)
public:
    explicit BenchPart(int i)
        : mIndex(i)
    { }
    bool isAttachment() const { return mIndex % 2; }
    QString attachmentIndex() const { return QStringLiteral("1.%1").arg(mIndex); }
    QString link() const { return QStringLiteral("x-pelorin:body/1.%1").arg(mIndex); }
    QString label() const { return QStringLiteral("file <%1>.txt").arg(mIndex); }
    QString comment() const { return mIndex % 3 ? QString() : QStringLiteral("A & B"); }
    bool hasLabel() const { return true; }

private:
    int mIndex;
};

static const char source[] = R"(<div dir="{{ global.dir }}">
{% for block in parts %}{% if block.isAttachment %}<a name="att{{ block.attachmentIndex }}"></a><div id="attachmentDiv{{ block.attachmentIndex }}">{% endif %}
{% if not showOnlyOneMimePart and not forloop.first and block.hasLabel %}<table cellspacing="1" class="textAtm"><tr class="textAtmH"><td dir="{{ global.dir }}">{% if block.link %}<a href="{{ block.link }}">{{ block.label }}</a>{% else %}{{ block.label }}{% endif %}{% if block.comment %}<br/>{{ block.comment }}{% endif %}</td></tr><tr class="textAtmB"><td>{{ content|safe }}</td></tr></table>{% else %}{{ content|safe }}{% endif %}
{% if block.isAttachment %}</div>{% endif %}{% endfor %}
<div>{% i18n "End of encrypted message" %} {% i18np "1 part" "%1 parts" count %} {% i18nc "ctx" "Reason: %1" reason %}</div>
</div>)";

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ZuvoTextTemplate::Engine engine;
    const ZuvoTextTemplate::Template t
        = engine.newTemplate(QString::fromUtf8(source), QStringLiteral("bench.html"));
    if (t->error() != ZuvoTextTemplate::NoError) {
        qCritical("%s", qPrintable(t->errorString()));
        return 1;
    }
    QObject global;
    global.setProperty("dir", QStringLiteral("ltr"));
    std::vector<std::unique_ptr<BenchPart>> parts;
    QVariantList partList;
    for (int i = 0; i < 4; ++i) {
        parts.push_back(std::make_unique<BenchPart>(i));
        partList.append(QVariant::fromValue<QObject *>(parts.back().get()));
    }
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QString page;
    QTextStream textStream(&page);
    ZuvoTextTemplate::OutputStream stream(&textStream);
    QElapsedTimer timer;
    timer.start();
    qsizetype total = 0;
    for (int i = 0; i < rounds; ++i) {
        ZuvoTextTemplate::Context context;
        context.insert(QStringLiteral("global"), &global);
        context.insert(QStringLiteral("parts"), partList);
        context.insert(QStringLiteral("content"), QStringLiteral("<pre>Hello, world</pre>"));
        context.insert(QStringLiteral("showOnlyOneMimePart"), false);
        context.insert(QStringLiteral("count"), 4);
        context.insert(QStringLiteral("reason"), QStringLiteral("<none>"));
        t->render(&stream, &context);
        textStream.flush();
        total += page.size();
        page.clear();
    }
    const qint64 ns = timer.nsecsElapsed();
    qInfo("%d renders, %.1f us per render (%lld characters each)", rounds, ns / 1000.0 / rounds,
        static_cast<long long>(total / rounds));
    return 0;
}

#include "bench_render.moc"
