#include "mbox.h"

#include "mboxentry_p.h"
#include "zuvombox_debug.h"

#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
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

// The bytes of a line kept to tell a separator that follows no blank line: a separator line is
// short, and so is the start of a header field.
constexpr qsizetype KeptLine = 1024;

// "From sender Thu Nov 16 05:13:20 2023", as other programs write separators: the weekday may be
// left out, the seconds too, a zone may stand before or after the year ("10:00:00 UTC 2025",
// "2023 +0100") and a tab may follow the sender. Only this form makes a separator of a "From "
// line that follows no blank line: a body line that begins with "From " rarely carries a whole
// date.
bool isAsctimeSeparator(const QByteArray &line)
{
    static const QRegularExpression form(QStringLiteral(
        "^From \\S+[ \\t]+((Mon|Tue|Wed|Thu|Fri|Sat|Sun)[ \\t]+)?(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|"
        "Sep|Oct|Nov|Dec)[ \\t]+\\d{1,2}[ \\t]+\\d{1,2}:\\d{2}(:\\d{2})?([ "
        "\\t]+([A-Za-z]{1,5}|[+-]\\d{4}))?"
        "[ \\t]+\\d{4}([ \\t]+([A-Za-z]{1,5}|[+-]\\d{4}))?[ \\t]*\\r?\\n?$"));
    return form.match(QLatin1String(line)).hasMatch();
}

// A separator names a sender and a date with a time and a year, however the date is written. A
// "From " line after a blank line without them ("From now on, please write to the list.") is a
// body line that was not quoted.
bool isDatedFromLine(const QByteArray &line)
{
    static const QRegularExpression form(
        QStringLiteral("^From \\S+[ \\t]+.*\\b\\d{1,2}:\\d{2}\\b.*\\b\\d{4}\\b"));
    return form.match(QLatin1String(line)).hasMatch();
}

bool isBlankLine(const QByteArray &line)
{
    return line == "\n" || line == "\r\n";
}

// "Name:" with a name of printable characters: the line that follows a separator.
bool isHeaderField(const QByteArray &line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.at(i));
        if (c == ':') {
            return i > 0;
        }
        if (c <= 32 || c >= 127) {
            return false;
        }
    }
    return false;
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
    // The file is not held in memory: mbox files grow large. Only where entries start is kept.
    quint64 fileSize = 0;
    QByteArray fileTail; // the last two bytes of the file
    QByteArray pending; // appended, not saved yet
    MBoxEntry::List entries;

    QByteArray tail() const { return (fileTail + pending).right(2); }

    // Read in chunks of this size into one buffer that is reused: a line is never copied, only
    // its first bytes looked at, so scanning runs at the speed of memchr().
    static constexpr qsizetype ScanChunk = 4 << 20;

    bool readEntries(QFile &file)
    {
        entries.clear();
        struct Separator
        {
            quint64 start = 0;
            quint64 length = 0;
            bool afterBlank = false;
        };
        QList<Separator> seps;
        quint64 pos = 0; // where the line being read starts
        quint64 lineLength = 0;
        char head[5];
        qsizetype headSize = 0; // the line's first bytes, its newline included
        bool previousBlank = true; // the file start counts as a blank line before
        // The blank line was "\n" alone: only that one is dropped before a separator. A "\r\n"
        // one stays with its message, as other readers keep it; its LF alone would leave a CR.
        bool previousLfBlank = false;
        // The first bytes of a "From " line, and of the line after one that may be a separator.
        QByteArray kept;
        bool keep = false;
        // A "From " line in the full separator form that follows no blank line: a separator when
        // the next line is a header field, or the blank line that ends a message without any.
        Separator candidate;
        bool hasCandidate = false;
        const auto endLine = [&] {
            const bool fromLine
                = headSize == 5 && head[0] == 'F' && std::memcmp(head, "From ", 5) == 0;
            if (hasCandidate) {
                if (isHeaderField(kept) || isBlankLine(kept)) {
                    seps.append(candidate);
                }
                hasCandidate = false;
            }
            // A separator starts the file or follows a blank line with a date; a body line
            // beginning with "From " is one only in the full form above a header field.
            if (fromLine && (pos == 0 || (previousBlank && isDatedFromLine(kept)))) {
                seps.append({ pos, lineLength, pos > 0 && previousLfBlank });
            } else if (fromLine && isAsctimeSeparator(kept)) {
                candidate = Separator { pos, lineLength, false };
                hasCandidate = true;
            }
            previousLfBlank = lineLength == 1 && head[0] == '\n';
            previousBlank
                = previousLfBlank || (lineLength == 2 && head[0] == '\r' && head[1] == '\n');
            pos += lineLength;
            lineLength = 0;
            headSize = 0;
            // Only a kept line has bytes to drop.
            if (keep) {
                kept.clear();
            }
            keep = hasCandidate;
        };
        QByteArray buffer(ScanChunk, Qt::Uninitialized);
        for (;;) {
            const qint64 got = file.read(buffer.data(), buffer.size());
            if (got < 0) {
                return false;
            }
            if (got == 0) {
                break;
            }
            const char *p = buffer.constData();
            const char *const end = p + got;
            while (p < end) {
                const char *newline
                    = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
                const char *stop = newline ? newline + 1 : end;
                const qsizetype before = headSize;
                for (const char *c = p; headSize < 5 && c < stop; ++c) {
                    head[headSize++] = *c;
                }
                const char *rest = p;
                if (!keep && before < 5 && headSize == 5 && head[0] == 'F'
                    && std::memcmp(head, "From ", 5) == 0) {
                    keep = true;
                    kept = QByteArray(head, 5);
                    rest = p + (headSize - before);
                }
                if (keep && kept.size() < KeptLine) {
                    kept.append(rest, std::min<qsizetype>(stop - rest, KeptLine - kept.size()));
                }
                lineLength += quint64(stop - p);
                p = stop;
                if (newline) {
                    endLine();
                }
            }
        }
        if (lineLength > 0) {
            endLine();
        }
        fileSize = pos;
        for (qsizetype i = 0; i < seps.size(); ++i) {
            const quint64 start = seps.at(i).start;
            const quint64 sepLen = seps.at(i).length;
            quint64 end = i + 1 < seps.size() ? seps.at(i + 1).start : fileSize;
            // The blank line before the next separator belongs to no message.
            if (i + 1 < seps.size() && seps.at(i + 1).afterBlank && end > start + sepLen) {
                --end;
            }
            entries.append(
                makeEntry(start, sepLen, end > start + sepLen ? end - start - sepLen : 0));
        }
        return true;
    }
};

MBox::MBox()
    : d(std::make_unique<MBoxPrivate>())
{ }

MBox::~MBox() = default;

bool MBox::load(const QString &fileName)
{
    d->loaded = false;
    d->fileSize = 0;
    d->fileTail.clear();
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
    if (!d->readEntries(file)) {
        qCWarning(ZUVOMBOX_LOG) << "cannot read" << fileName << file.errorString();
        d->entries.clear();
        return false;
    }
    if (d->fileSize > 0 && file.seek(qint64(d->fileSize > 2 ? d->fileSize - 2 : 0))) {
        d->fileTail = file.read(2);
    }
    // The blank line that ends the file belongs to no message, as the one before each separator:
    // every writer puts one after the last message too, and it was not part of that message.
    if (!d->entries.isEmpty() && d->fileTail.endsWith("\n\n")) {
        MBoxEntry &last = d->entries.last();
        if (last.messageSize() > 0) {
            last.d->messageSize -= 1;
        }
    }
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
    const quint64 existing = d->fileSize + quint64(d->pending.size());
    // A separator line must follow a blank line (or start the file).
    if (existing > 0) {
        const QByteArray tail = d->tail();
        if (!tail.endsWith('\n')) {
            out += "\n\n";
        } else if (tail != "\n\n") {
            out += '\n';
        }
    }
    const quint64 offset = existing + quint64(out.size());
    const QByteArray separator = separatorFor(*message);
    // The bytes as readMessage() gives them back: a line that ends in a CR keeps it.
    QByteArray body = escapeFrom(ZuvoMime::losslessContent(*message));
    if (!body.endsWith('\n')) {
        body += '\n';
    }
    out += separator;
    out += body;
    out += '\n';
    d->pending += out;
    const MBoxEntry entry
        = MBoxPrivate::makeEntry(offset, quint64(separator.size()), quint64(body.size()));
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
    const quint64 start = entry.messageOffset() + entry.separatorSize();
    QByteArray raw;
    if (start >= d->fileSize) {
        raw = d->pending.mid(qsizetype(start - d->fileSize), qsizetype(entry.messageSize()));
    } else {
        QFile file(d->fileName);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(start))) {
            qCWarning(ZUVOMBOX_LOG) << "cannot read" << d->fileName << file.errorString();
            return QByteArray();
        }
        raw = file.read(qint64(entry.messageSize()));
    }
    return unescapeFrom(raw);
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
    if (QFileInfo(target) == QFileInfo(d->fileName)) {
        // The entries already there stay untouched: only the new ones are appended.
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            qCWarning(ZUVOMBOX_LOG) << "cannot write" << target << file.errorString();
            return false;
        }
        if (file.size() != qint64(d->fileSize)) {
            qCWarning(ZUVOMBOX_LOG) << target << "changed since it was loaded";
            return false;
        }
        if (file.write(d->pending) != d->pending.size() || !file.flush()) {
            qCWarning(ZUVOMBOX_LOG) << "cannot write" << target << file.errorString();
            // Whatever part of the new entries made it stays; the file is read again next time.
            return false;
        }
        d->fileSize += quint64(d->pending.size());
        d->fileTail = d->tail();
        d->pending.clear();
        return true;
    }
    // Another file: the loaded entries and the new ones, written whole or not at all.
    QSaveFile out(target);
    QFile in(d->fileName);
    if (!out.open(QIODevice::WriteOnly) || !in.open(QIODevice::ReadOnly)) {
        qCWarning(ZUVOMBOX_LOG) << "cannot write" << target << out.errorString()
                                << in.errorString();
        return false;
    }
    quint64 copied = 0;
    while (copied < d->fileSize) {
        const QByteArray chunk = in.read(qint64(std::min<quint64>(1 << 20, d->fileSize - copied)));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            qCWarning(ZUVOMBOX_LOG) << "cannot copy" << d->fileName << "to" << target;
            return false;
        }
        copied += quint64(chunk.size());
    }
    if (out.write(d->pending) != d->pending.size() || !out.commit()) {
        qCWarning(ZUVOMBOX_LOG) << "cannot write" << target << out.errorString();
        return false;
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
    const qsizetype n = message.size();
    // Most messages hold no quoted "From " line: they are given back shared, not copied, which
    // keeps a large one in memory once.
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype eol = message.indexOf('\n', pos);
        const qsizetype lineEnd = eol < 0 ? n : eol + 1;
        if (quotedFromDepth(message.constData() + pos, lineEnd - pos) > 0) {
            break;
        }
        pos = lineEnd;
    }
    if (pos >= n) {
        return message;
    }
    QByteArray out;
    out.reserve(message.size());
    out.append(message.constData(), pos);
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
