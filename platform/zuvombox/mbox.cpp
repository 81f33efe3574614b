#include "mbox.h"

#include "mboxentry_p.h"
#include "zuvombox_debug.h"

#include "zuvomime/message.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cstring>

Q_LOGGING_CATEGORY(ZUVOMBOX_LOG, "zuvo.mbox", QtWarningMsg)

namespace ZuvoMBox
{
namespace
{
bool isFromLine(const char *p, qsizetype len)
{
    return len >= 5 && std::memcmp(p, "From ", 5) == 0;
}

// Whether a line (without its ">" run) starts with "From ".
qsizetype quotedFromDepth(const char *p, qsizetype len)
{
    qsizetype i = 0;
    while (i < len && p[i] == '>') {
        ++i;
    }
    return isFromLine(p + i, len - i) ? i : -1;
}
}

class MBoxPrivate
{
public:
    static MBoxEntry makeEntry(quint64 offset, quint64 separatorSize, quint64 messageSize)
    {
        MBoxEntry e(offset);
        e.d->separatorSize = separatorSize;
        e.d->messageSize = messageSize;
        return e;
    }

    QString fileName;
    bool loaded = false;
    QByteArray fileData; // the file as loaded or last saved
    QByteArray pending; // appended, not saved yet
    MBoxEntry::List entries;

    QByteArray all() const
    {
        return fileData + pending;
    }

    void readEntries()
    {
        entries.clear();
        const QByteArray &data = fileData;
        const qsizetype n = data.size();
        QList<std::pair<qsizetype, qsizetype>> seps; // start, length of the separator line
        qsizetype pos = 0;
        while (pos < n) {
            qsizetype eol = data.indexOf('\n', pos);
            const qsizetype lineEnd = eol < 0 ? n : eol + 1;
            // A separator starts the file or follows a blank line.
            const bool blankBefore = pos == 0 || pos == 1 || data[pos - 2] == '\n';
            if (blankBefore && isFromLine(data.constData() + pos, lineEnd - pos)) {
                seps.append({pos, lineEnd - pos});
            }
            pos = lineEnd;
        }
        for (qsizetype i = 0; i < seps.size(); ++i) {
            const qsizetype start = seps.at(i).first;
            const qsizetype sepLen = seps.at(i).second;
            qsizetype end = i + 1 < seps.size() ? seps.at(i + 1).first : n;
            // The blank line before the next separator belongs to no message.
            if (i + 1 < seps.size() && end > start + sepLen && data[end - 1] == '\n') {
                --end;
            }
            entries.append(makeEntry(quint64(start), quint64(sepLen), quint64(std::max<qsizetype>(0, end - start - sepLen))));
        }
    }
};

MBox::MBox()
    : d(std::make_unique<MBoxPrivate>())
{
}

MBox::~MBox() = default;

bool MBox::load(const QString &fileName)
{
    d->loaded = false;
    d->fileData.clear();
    d->pending.clear();
    d->entries.clear();
    d->fileName = fileName;
    QFile file(fileName);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly)) {
            qCWarning(ZUVOMBOX_LOG) << "cannot create" << fileName << file.errorString();
            return false;
        }
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(ZUVOMBOX_LOG) << "cannot open" << fileName << file.errorString();
        return false;
    }
    d->fileData = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(ZUVOMBOX_LOG) << "cannot read" << fileName << file.errorString();
        d->fileData.clear();
        return false;
    }
    d->readEntries();
    d->loaded = true;
    return true;
}

QString MBox::fileName() const
{
    return d->fileName;
}

MBoxEntry MBox::appendMessage(const std::shared_ptr<ZuvoMime::Message> &message)
{
    if (!d->loaded || !message) {
        return MBoxEntry();
    }
    QByteArray out;
    const qsizetype existing = d->fileData.size() + d->pending.size();
    // A separator line must follow a blank line (or start the file).
    if (existing > 0) {
        const QByteArray tail = d->all().right(2);
        if (!tail.endsWith('\n')) {
            out += "\n\n";
        } else if (tail != "\n\n") {
            out += '\n';
        }
    }
    const quint64 offset = quint64(existing + out.size());
    const QByteArray separator = separatorFor(*message);
    QByteArray body = escapeFrom(message->encodedContent());
    if (!body.endsWith('\n')) {
        body += '\n';
    }
    out += separator;
    out += body;
    out += '\n';
    d->pending += out;
    const MBoxEntry entry = MBoxPrivate::makeEntry(offset, quint64(separator.size()), quint64(body.size()));
    d->entries.append(entry);
    return entry;
}

MBoxEntry::List MBox::entries() const
{
    return d->entries;
}

QByteArray MBox::readRawMessage(const MBoxEntry &entry) const
{
    if (!entry.isValid() || !d->entries.contains(entry)) {
        return QByteArray();
    }
    const QByteArray data = d->all();
    const qsizetype start = qsizetype(entry.messageOffset() + entry.separatorSize());
    if (start > data.size()) {
        return QByteArray();
    }
    return unescapeFrom(data.mid(start, qsizetype(entry.messageSize())));
}

std::shared_ptr<ZuvoMime::Message> MBox::readMessage(const MBoxEntry &entry) const
{
    const QByteArray raw = readRawMessage(entry);
    if (raw.isEmpty()) {
        return nullptr;
    }
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(raw);
    msg->parse();
    return msg;
}

bool MBox::save(const QString &fileName)
{
    const QString target = fileName.isEmpty() ? d->fileName : fileName;
    if (target.isEmpty() || !d->loaded) {
        return false;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(ZUVOMBOX_LOG) << "cannot write" << target << file.errorString();
        return false;
    }
    const QByteArray data = d->all();
    if (file.write(data) != data.size() || !file.commit()) {
        qCWarning(ZUVOMBOX_LOG) << "cannot write" << target << file.errorString();
        return false;
    }
    if (QFileInfo(target) == QFileInfo(d->fileName)) {
        d->fileData = data;
        d->pending.clear();
    }
    return true;
}

QByteArray MBox::separatorFor(const ZuvoMime::Message &message)
{
    QByteArray sender;
    if (const ZuvoMime::Headers::Base *rp = message.headerByType("Return-Path")) {
        sender = rp->as7BitString(false);
        sender.replace('<', "").replace('>', "");
    }
    if (sender.trimmed().isEmpty()) {
        if (const ZuvoMime::Headers::From *from = message.from(false)) {
            const QList<QByteArray> addresses = from->addresses();
            if (!addresses.isEmpty()) {
                sender = addresses.first();
            }
        }
    }
    // The separator is one line of one word: nothing from a header may break or widen it.
    QByteArray clean;
    for (char c : std::as_const(sender)) {
        if (static_cast<unsigned char>(c) > 32 && c != 127) {
            clean += c;
        }
    }
    if (clean.isEmpty()) {
        clean = QByteArrayLiteral("MAILER-DAEMON");
    }
    QDateTime when;
    if (const ZuvoMime::Headers::Date *date = message.date(false)) {
        when = date->dateTime();
    }
    if (!when.isValid()) {
        when = QDateTime::currentDateTimeUtc();
    }
    when = when.toUTC();
    const QLocale c = QLocale::c();
    const QByteArray asctime = c.toString(when, QStringLiteral("ddd MMM ")).toLatin1()
        + QByteArray::number(when.date().day()).rightJustified(2, ' ') + ' '
        + c.toString(when, QStringLiteral("hh:mm:ss yyyy")).toLatin1();
    return "From " + clean + ' ' + asctime + '\n';
}

QByteArray MBox::escapeFrom(const QByteArray &message)
{
    QByteArray out;
    out.reserve(message.size() + 16);
    const qsizetype n = message.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype eol = message.indexOf('\n', pos);
        const qsizetype lineEnd = eol < 0 ? n : eol + 1;
        if (quotedFromDepth(message.constData() + pos, lineEnd - pos) >= 0) {
            out += '>';
        }
        out.append(message.constData() + pos, lineEnd - pos);
        pos = lineEnd;
    }
    return out;
}

QByteArray MBox::unescapeFrom(const QByteArray &message)
{
    QByteArray out;
    out.reserve(message.size());
    const qsizetype n = message.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype eol = message.indexOf('\n', pos);
        const qsizetype lineEnd = eol < 0 ? n : eol + 1;
        const char *line = message.constData() + pos;
        if (quotedFromDepth(line, lineEnd - pos) > 0) {
            ++line;
        }
        out.append(line, message.constData() + lineEnd - line);
        pos = lineEnd;
    }
    return out;
}
}
