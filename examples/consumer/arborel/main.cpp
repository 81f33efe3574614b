// Parses the message file given on the command line and prints its text and the signatures of
// its signed parts, through the installed part tree library alone.
#include "arborel/objecttreeparser.h"
#include "arborel/signedmessagepart.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace
{
// Walks the part tree depth first and adds up the signatures of the part and everything below it:
// a part with one signature around a part with two gives 3. The part must not be null, as it is
// dereferenced unchecked.
int countSignatures(const Arborel::MessagePart *part)
{
    int count = 0;
    // The cast gives null for other kinds of part; they add nothing themselves, but their children
    // are still searched.
    if (const auto *signedPart = qobject_cast<const Arborel::SignedMessagePart *>(part)) {
        count += int(signedPart->signatures().size());
    }
    for (const auto &child : part->subParts()) {
        count += countSignatures(child.data());
    }
    return count;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: zuvo-arborel-consumer MESSAGE.eml" << Qt::endl;
        // Exit code 2 means wrong usage, 1 a file that can't be opened.
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot open " << file.fileName() << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();

    // Declared before the parser that gets its address, so it is destroyed after it.
    Arborel::SimpleObjectTreeSource source;
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(message.get());
    out << parser.plainTextContent() << Qt::endl;
    // Without a parsed part the count is 0, which keeps null out of countSignatures.
    out << "signatures: " << (parser.parsedPart() ? countSignatures(parser.parsedPart().data()) : 0)
        << Qt::endl;
    return 0;
}
