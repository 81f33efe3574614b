/*
 * Hands out signed sample messages and asks a Python child process whether DKIM signatures still
 * hold. Messages travel to the child as one base64 line each and come back as one "1" or "0" line
 * each, so verdicts match messages by position. hasDkimpy() tells beforehand whether that child
 * can work; fileToWire() gives file bytes the CRLF line ends that the check needs.
 */
#include "dkimjudge.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace ZuvoTest
{
namespace
{
const QString Python = QStringLiteral("/usr/bin/python3");

QString dataPath(const QString &name)
{
    return QDir(QStringLiteral(ZUVO_TESTSUPPORT_DATA_DIR)).filePath(name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Messages in, one verdict per line out ("1" or "0"): base64 lines on standard input.
const char VerifyScript[] = R"(import base64, sys
import dkim
record = open(sys.argv[1], 'rb').read()
def dns(name, timeout=5):
    return record if name.lower().rstrip(b'.') == b's2048._domainkey.example.org' else None
for line in sys.stdin.buffer.read().split():
    message = base64.b64decode(line)
    try:
        ok = dkim.verify(message, dnsfunc=dns)
    except dkim.DKIMException:
        ok = False
    print('1' if ok else '0')
)";
}

QList<SignedMessage> signedMessagesWithCarriageReturns()
{
    QList<SignedMessage> messages;
    for (const char *name :
        { "signed-cr-plain.eml", "signed-cr-folded-subject.eml", "signed-cr-multipart.eml" }) {
        const QString file = QString::fromLatin1(name);
        messages.append({ file, readFile(dataPath(file)) });
    }
    return messages;
}

bool hasDkimpy()
{
    if (!QFile::exists(Python)) {
        return false;
    }
    QProcess p;
    p.start(Python, { QStringLiteral("-c"), QStringLiteral("import dkim") });
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QList<bool> dkimpyVerdicts(const QList<QByteArray> &messages)
{
    QProcess p;
    p.start(Python,
        { QStringLiteral("-c"), QString::fromLatin1(VerifyScript),
            dataPath(QStringLiteral("dkim-record.txt")) });
    if (!p.waitForStarted(10000)) {
        return {};
    }
    for (const QByteArray &message : messages) {
        p.write(message.toBase64() + '\n');
    }
    // The script reads its input to the end before it prints anything, so it would wait forever
    // without this.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "dkimpy failed:" << p.readAllStandardError();
        return {};
    }
    QList<bool> verdicts;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            verdicts.append(line == "1");
        }
    }
    // An empty message becomes a blank line that the script skips; the counts then differ and no
    // verdict is paired with the wrong message.
    return verdicts.size() == messages.size() ? verdicts : QList<bool>();
}

QByteArray fileToWire(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.count('\n'));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // "a\nb\r\n" becomes "a\r\nb\r\n"; a "\r\r\n" passes unchanged, extra CR included.
        if (bytes.at(i) == '\n' && (i == 0 || bytes.at(i - 1) != '\r')) {
            out += '\r';
        }
        out += bytes.at(i);
    }
    return out;
}
}
