// Parses the message file given on the command line and prints its text, then one viewer
// setting, through nothing but the installed headers and libraries.
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailwebengineview.h"

#include "zuvomime/message.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Before the application object: the usage needs no platform at all.
    if (argc != 2) {
        err << "usage: zuvo-consumer MESSAGE.eml" << Qt::endl;
        return 2;
    }
    // It shows no window: without a platform of the user's choice it runs offscreen, so that a
    // machine without a display runs it too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A host that shows messages registers the scheme of their embedded parts before the
    // application object exists, as the installed viewer documents.
    Vistrel::MailWebEngineView::initializeCustomScheme();
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot open " << file.fileName() << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();

    Arborel::SimpleObjectTreeSource source;
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(message.get());
    out << parser.plainTextContent() << Qt::endl;
    out << "header style: " << Vistrel::VistrelSettings::self()->headerStyle() << Qt::endl;
    return 0;
}
