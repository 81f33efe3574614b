// The example host: reads one message file and writes the HTML page the viewer would show for it,
// to stdout or, with --html FILE, to that file.
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/defaultrenderer.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    // The renderer needs fonts and a palette, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({ QStringLiteral("html"), QStringLiteral("Write the page to FILE."),
        QStringLiteral("FILE") });
    options.addPositionalArgument(
        QStringLiteral("message"), QStringLiteral("The message file (.eml)."));
    options.process(app);

    const QStringList args = options.positionalArguments();
    const QString path = args.isEmpty() ? QStringLiteral(ZUVO_EXAMPLE_MESSAGE) : args.constFirst();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "Cannot open " << path << ": " << file.errorString() << Qt::endl;
        return 1;
    }

    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();
    Arborel::SimpleObjectTreeSource source;
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(message.get());

    Vistrel::CSSHelper cssHelper(nullptr);
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    writer.write(cssHelper.htmlHead(Vistrel::HtmlHeadSettings()));
    Vistrel::DefaultRenderer renderer(&cssHelper);
    renderer.setAttachmentStrategy(Vistrel::AttachmentStrategy::smart());
    if (parser.parsedPart()) {
        renderer.render(parser.parsedPart(), &writer);
    }
    writer.write(cssHelper.endBodyHtml());
    writer.end();

    if (!options.isSet(QStringLiteral("html"))) {
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        out.write(writer.data());
        return 0;
    }
    QFile out(options.value(QStringLiteral("html")));
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.data()) != writer.data().size()) {
        QTextStream(stderr) << "Cannot write " << out.fileName() << ": " << out.errorString()
                            << Qt::endl;
        return 1;
    }
    return 0;
}
