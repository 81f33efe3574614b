// Compares the object tree parser with what the MIME library itself spends parsing and decoding
// the same messages, and prints both and their ratio. Not a test: run it by hand, from an
// optimised build. Three runs:
// - the MIME library's benchmark corpus (ARBOREL_BENCH_MESSAGES messages, 3000 by default): the
//   library parses each message and decodes it fully, as its own benchmark does (every header
//   field, the addresses and the date, every leaf body, text through its charset); the parser's
//   side parses the same bytes and walks them with formatters, node helper and both extracts;
// - the fixtures of this folder plus a Mailman digest, the same way;
// - one message with 1000, 2000 and 4000 attachments, after a text and without one, where
//   anything quadratic in the number of parts shows: the walk, and the node helper's per-part
//   calls a viewer makes (links, persistent indexes and their way back, temporary-file look-ups,
//   part state).
// With arguments, the .eml files named replace the fixtures; ARBOREL_BENCH_ONLY=corpus, fixtures
// or scaling runs one of the three alone. Each figure is the best of ARBOREL_BENCH_ROUNDS rounds
// (3 by default), so other work on the machine disturbs it less. The figures are in README.md in
// the folder above.
#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partmetadata.h"
#include "arborel/simpleobjecttreesource.h"

#include "corpusgenerator.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace
{
int envOr(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

QList<QByteArray> fixtures(const QStringList &files)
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

// Many attachments in one message. The types are a mix as mail has them; one in ten is
// application/octet-stream, which the parser sniffs.
QByteArray manyParts(int parts, bool withText)
{
    static const char *const types[] = { "application/pdf", "image/png", "application/zip",
        "text/plain", "image/jpeg", "application/vnd.oasis.opendocument.text", "text/csv",
        "image/gif", "application/msword", "application/octet-stream" };
    QByteArray many = "From: a@example.org\nSubject: many\nMIME-Version: 1.0\nContent-Type: "
                      "multipart/mixed; boundary=\"m\"\n\n";
    if (withText) {
        many += "--m\nContent-Type: text/plain\n\nthe text\n";
    }
    for (int i = 0; i < parts; ++i) {
        many += "--m\nContent-Type: " + QByteArray(types[i % 10]) + "; name=\"f"
            + QByteArray::number(i) + ".bin\"\nContent-Transfer-Encoding: base64\n\n"
            + QByteArray(3000, char('a' + i % 26)).toBase64() + "\n";
    }
    many += "--m--\n";
    return many;
}

std::unique_ptr<ZuvoMime::Message> parse(const QByteArray &data)
{
    auto message = std::make_unique<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}

// What the MIME library's own parse-and-decode benchmark does with each message.
qsizetype decodeAll(ZuvoMime::Content *c)
{
    qsizetype size = 0;
    for (ZuvoMime::Headers::Base *h : c->headers()) {
        size += h->asUnicodeString().size();
    }
    if (auto *m = dynamic_cast<ZuvoMime::Message *>(c)) {
        size += m->from()->mailboxes().size();
        size += m->to()->mailboxes().size();
        size += m->date()->dateTime().isValid();
    }
    const QList<ZuvoMime::Content *> children = c->contents();
    if (children.isEmpty()) {
        const ZuvoMime::Headers::ContentType *ct = c->contentType(false);
        if (!ct || ct->isText()) {
            size += c->decodedText().size();
        } else {
            size += c->decodedBody().size();
        }
    }
    for (ZuvoMime::Content *child : children) {
        size += decodeAll(child);
    }
    return size;
}

qsizetype mimeParseAndDecode(const QByteArray &data)
{
    const auto message = parse(data);
    return decodeAll(message.get());
}

// What a viewer has parsed when it shows a message, without cryptography.
qsizetype arborelParse(const QByteArray &data)
{
    const auto message = parse(data);
    Arborel::SimpleObjectTreeSource source;
    Arborel::NodeHelper nodeHelper;
    Arborel::ObjectTreeParser otp(&source, &nodeHelper);
    otp.parseObjectTree(message.get());
    return otp.plainTextContent().size() + otp.htmlContent().size();
}

qint64 best(int rounds, const std::function<void()> &run)
{
    qint64 result = std::numeric_limits<qint64>::max();
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        run();
        result = std::min(result, timer.nsecsElapsed());
    }
    return result;
}

double ms(qint64 ns)
{
    return ns / 1000000.0;
}

qsizetype sink = 0;

void compare(QTextStream &out, const char *name, const QList<QByteArray> &messages, int rounds)
{
    qint64 bytes = 0;
    for (const QByteArray &m : messages) {
        bytes += m.size();
    }
    // Alternating the two sides keeps a slow spell of the machine from landing on one of them.
    qint64 mimeNs = std::numeric_limits<qint64>::max();
    qint64 walkNs = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        mimeNs = std::min(mimeNs, best(1, [&] {
            for (const QByteArray &data : messages) {
                sink += mimeParseAndDecode(data);
            }
        }));
        walkNs = std::min(walkNs, best(1, [&] {
            for (const QByteArray &data : messages) {
                sink += arborelParse(data);
            }
        }));
    }
    out << name << ": " << messages.size() << " messages, " << bytes / 1000000.0 << " MB"
        << Qt::endl;
    out << "  ZuvoMime parse+decode: " << ms(mimeNs) << " ms" << Qt::endl;
    out << "  parse + Arborel walk (formatters, node helper, extracts): " << ms(walkNs) << " ms"
        << Qt::endl;
    out << "  ratio: " << double(walkNs) / double(qMax<qint64>(mimeNs, 1)) << Qt::endl;
}

// The node helper's calls a viewer makes for each part it shows.
qsizetype perPartCalls(Arborel::NodeHelper &helper, ZuvoMime::Message *message,
    const QSharedPointer<Arborel::MessagePart> &part)
{
    qsizetype size = 0;
    if (ZuvoMime::Content *node = part->content()) {
        const QString href = helper.asHREF(node);
        size += href.size();
        size += helper.contentFromIndex(message, helper.persistentIndex(node)) == node;
        size += helper.fromHREF(
                    std::shared_ptr<ZuvoMime::Message>(message, [](auto *) {}), QUrl(href))
            == node;
        size += helper.tempFileUrlFromNode(node).isEmpty();
        size += helper.isNodeDisplayedEmbedded(node) + helper.isNodeDisplayedHidden(node);
        size += helper.partMetaData(node).isSigned + helper.nodeProcessed(node);
        size += int(helper.encryptionState(node)) + int(helper.signatureState(node));
    }
    const auto children = part->subParts();
    for (const auto &child : children) {
        size += perPartCalls(helper, message, child);
    }
    return size;
}

void scaling(QTextStream &out, int rounds, bool withText)
{
    out << "one message with many attachments" << (withText ? ", after a text:" : " and no text:")
        << Qt::endl;
    double previousWalk = 0;
    double previousCalls = 0;
    for (const int parts : { 1000, 2000, 4000 }) {
        const QByteArray data = manyParts(parts, withText);
        const qint64 walkNs = best(rounds, [&] { sink += arborelParse(data); });
        const auto message = parse(data);
        Arborel::SimpleObjectTreeSource source;
        Arborel::NodeHelper nodeHelper;
        Arborel::ObjectTreeParser otp(&source, &nodeHelper);
        otp.parseObjectTree(message.get());
        const qint64 callsNs = best(rounds, [&] {
            sink += perPartCalls(nodeHelper, message.get(), otp.parsedPart());
            sink += int(nodeHelper.overallEncryptionState(message.get()))
                + int(nodeHelper.overallSignatureState(message.get()));
        });
        out << "  " << parts << " parts: parse + walk " << ms(walkNs) << " ms ("
            << ms(walkNs) * 1000.0 / parts << " us/part), node helper per-part calls "
            << ms(callsNs) << " ms (" << ms(callsNs) * 1000.0 / parts << " us/part)";
        if (previousWalk > 0) {
            out << "; x" << ms(walkNs) / previousWalk << " and x" << ms(callsNs) / previousCalls
                << " for twice the parts";
        }
        out << Qt::endl;
        previousWalk = ms(walkNs);
        previousCalls = ms(callsNs);
    }
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = envOr("ARBOREL_BENCH_ROUNDS", 3);
    QTextStream out(stdout);

    // For a profiler: "corpus", "fixtures" or "scaling" runs that one alone.
    const QByteArray only = qgetenv("ARBOREL_BENCH_ONLY");
    if (only.isEmpty() || only == "corpus") {
        const QList<QByteArray> corpus
            = ZuvoMimeBench::generateCorpus(envOr("ARBOREL_BENCH_MESSAGES", 3000));
        compare(out, "ZuvoMime benchmark corpus", corpus, rounds);
    }
    if (only.isEmpty() || only == "fixtures") {
        compare(out, "fixtures and a digest", fixtures(app.arguments().mid(1)), rounds);
    }
    if (only.isEmpty() || only == "scaling") {
        scaling(out, rounds, true);
        scaling(out, rounds, false);
    }
    out << "(" << sink % 10 << ")" << Qt::endl;
    return 0;
}
