// The example host: reads one message file and shows what the libraries make of it.
#include "arborel/alternativemessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <memory>

// One line per part: its class, where it stands in the message, and what the renderer would ask.
static void printPartTree(QTextStream &out, const Arborel::MessagePart *part, int depth)
{
    out << QString(depth * 2, QLatin1Char(' ')) << part->metaObject()->className();
    if (part->isAttachment()) {
        out << " ["
            << (part->attachmentIndex().isEmpty() ? QStringLiteral("message")
                                                  : part->attachmentIndex())
            << "]";
    }
    if (part->isImage()) {
        out << " image";
    }
    if (part->neverDisplayInline()) {
        out << " attachment-only";
    }
    out << Qt::endl;
    if (const auto alternative = qobject_cast<const Arborel::AlternativeMessagePart *>(part)) {
        const auto children = alternative->childParts();
        for (auto it = children.constBegin(); it != children.constEnd(); ++it) {
            printPartTree(out, it.value().data(), depth + 1);
        }
    }
    for (const auto &child : part->subParts()) {
        printPartTree(out, child.data(), depth + 1);
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZUVO_EXAMPLE_MESSAGE);
    QFile file(path);
    QTextStream out(stdout);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "Cannot open " << path << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray data = file.readAll();
    out << "Message file: " << path << " (" << data.size() << " bytes)" << Qt::endl;

    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    Arborel::SimpleObjectTreeSource source;
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(message.get());
    out << "Part tree:" << Qt::endl;
    if (parser.parsedPart()) {
        printPartTree(out, parser.parsedPart().data(), 1);
    }
    return 0;
}
