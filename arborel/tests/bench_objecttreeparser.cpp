// Compares the object tree parser over a corpus of messages with what the MIME library itself
// spends parsing and decoding the same messages, and prints both and their ratio. Not a test: run
// it by hand, preferably from an optimised build. Without arguments the corpus is the fixtures of
// this folder plus a few large generated messages (ARBOREL_BENCH_PARTS sets the number of
// attachments of the largest); with arguments, the .eml files named.
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace
{
QList<QByteArray> corpus(const QStringList &files)
{
    QList<QByteArray> result;
    QStringList paths = files;
    if (paths.isEmpty()) {
        const QDir dir(QStringLiteral(ARBOREL_BENCH_DATA_DIR));
        for (const QString &name :
            dir.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name)) {
            paths << dir.filePath(name);
        }
    }
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            result << file.readAll();
        }
    }
    if (files.isEmpty()) {
        // Many attachments in one message, and a long digest: where anything quadratic would show.
        // The types are a mix as mail has them; one in ten is application/octet-stream, which the
        // parser sniffs.
        static const char *const types[] = { "application/pdf", "image/png", "application/zip",
            "text/plain", "image/jpeg", "application/vnd.oasis.opendocument.text", "text/csv",
            "image/gif", "application/msword", "application/octet-stream" };
        QByteArray many = "From: a@example.org\nSubject: many\nMIME-Version: 1.0\nContent-Type: "
                          "multipart/mixed; boundary=\"m\"\n\n"
                          "--m\nContent-Type: text/plain\n\nthe text\n";
        const int parts = qEnvironmentVariableIntValue("ARBOREL_BENCH_PARTS") > 0
            ? qEnvironmentVariableIntValue("ARBOREL_BENCH_PARTS")
            : 2000;
        for (int i = 0; i < parts; ++i) {
            many += "--m\nContent-Type: " + QByteArray(types[i % 10]) + "; name=\"f"
                + QByteArray::number(i) + ".bin\"\nContent-Transfer-Encoding: base64\n\n"
                + QByteArray(3000, char('a' + i % 26)).toBase64() + "\n";
        }
        many += "--m--\n";
        result << many;

        QByteArray digest = "From: list@example.org\nSubject: digest\nX-Mailman-Version: "
                            "2.1\nContent-Type: text/plain\n\nTopics\n\n";
        for (int i = 0; i < 500; ++i) {
            digest += "--__--__--\n\nMessage: " + QByteArray::number(i)
                + "\nFrom: p@example.org\nSubject: entry " + QByteArray::number(i)
                + "\n\nSome words of entry " + QByteArray::number(i) + ".\n\n";
        }
        digest += "--__--__--\n\n_____________\nfooter\n";
        result << digest;
    }
    return result;
}

std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &data)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}

qsizetype decodeAll(ZuvoMime::Content *node)
{
    qsizetype size = 0;
    const auto children = node->contents();
    if (children.isEmpty()) {
        size += node->decodedBody().size();
        size += node->decodedText().size();
    }
    for (ZuvoMime::Content *child : children) {
        size += decodeAll(child);
    }
    return size;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<QByteArray> messages = corpus(app.arguments().mid(1));
    const int rounds = qEnvironmentVariableIntValue("ARBOREL_BENCH_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("ARBOREL_BENCH_ROUNDS")
        : 5;
    QTextStream out(stdout);

    QElapsedTimer timer;
    qint64 mimeNs = 0;
    qint64 walkNs = 0;
    qsizetype sink = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QByteArray &data : messages) {
            timer.start();
            const auto plain = parse(data);
            sink += decodeAll(plain.get());
            mimeNs += timer.nsecsElapsed();

            const auto message = parse(data);
            Arborel::SimpleObjectTreeSource source;
            Arborel::NodeHelper nodeHelper;
            timer.start();
            Arborel::ObjectTreeParser otp(&source, &nodeHelper);
            otp.parseObjectTree(message.get());
            sink += otp.plainTextContent().size() + otp.htmlContent().size();
            walkNs += timer.nsecsElapsed();
        }
    }
    out << "messages: " << messages.size() << ", rounds: " << rounds << Qt::endl;
    out << "ZuvoMime parse+decode: " << mimeNs / 1000000.0 << " ms" << Qt::endl;
    out << "Arborel walk (formatters, node helper, extracts): " << walkNs / 1000000.0 << " ms"
        << Qt::endl;
    out << "ratio: " << double(walkNs) / double(qMax<qint64>(mimeNs, 1)) << " (" << sink % 10 << ")"
        << Qt::endl;
    return 0;
}
