// libFuzzer entry point for the template engine: the input is a template's source, parsed and
// rendered with a context of every kind of value a template reads. A template that does not
// parse must say so and render nothing.
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/outputstream.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>

namespace
{
class Block : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool isAttachment READ isAttachment CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)
public:
    QString label() const { return QStringLiteral("<b>a & \"b\"</b>"); }
    bool isAttachment() const { return true; }
    int index() const { return 3; }
};

QVariantHash variables()
{
    QVariantHash nested;
    nested.insert(QStringLiteral("a"), QStringLiteral("1"));
    nested.insert(QStringLiteral("list"), QVariantList { 1, 2, 3 });
    QVariantHash v;
    v.insert(QStringLiteral("name"), QStringLiteral("<script>x</script> & 'y'"));
    v.insert(QStringLiteral("items"), QVariantList { 1, QStringLiteral("two"), 3.5, QVariant() });
    v.insert(QStringLiteral("map"), nested);
    v.insert(QStringLiteral("n"), 7);
    v.insert(QStringLiteral("zero"), 0);
    v.insert(QStringLiteral("flag"), true);
    v.insert(QStringLiteral("empty"), QString());
    return v;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "fuzz_template";
        static char *argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
        // The engine warns of every include it cannot load, as most mutations of an include
        // are; writing that out took more time than the render.
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    }
    static ZuvoTextTemplate::Engine engine;
    static Block block;
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ZuvoTextTemplate::Template t = engine.newTemplate(source, QStringLiteral("fuzz.html"));
    ZuvoTextTemplate::Context context(variables());
    context.insert(QStringLiteral("block"), &block);
    const QString out = t->render(&context);
    if (t->error() != 0 && !out.isEmpty()) {
        std::abort();
    }
    // The same again through a stream, as the renderer writes its pages.
    QString streamed;
    QTextStream textStream(&streamed);
    ZuvoTextTemplate::OutputStream stream(&textStream);
    ZuvoTextTemplate::Context again(variables());
    again.insert(QStringLiteral("block"), &block);
    t->render(&stream, &again);
    textStream.flush();
    return 0;
}

#include "fuzz_template.moc"
