#include "mailimportjob.h"

#include "olvenda/messageflags.h"
#include "olvenda/searchindex_p.h"
#include "olvenda/sidebyside_p.h"
#include "olvenda/storebackend_p.h"
#include "olvenda_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvombox/mbox.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrentRun>

#include <utility>

using namespace Olvenda;

namespace
{
// One message to store: where its bytes are and how many, which folder it goes to (a path of
// names below the target), and the flags its Maildir file name tells.
struct Source
{
    QString file;
    ZuvoMBox::MBoxEntry entry;
    qint64 size = 0;
    QStringList folder;
    Item::Flags flags;
    bool fromMaildir = false;
};

// A batch is held about twice over while it is read, parsed and stored (the bytes read, which
// the parsed message shares, then the bytes kept, beside the index's words): one of large
// messages ends before this many bytes.
constexpr qint64 MaxBatchBytes = 64 * 1024 * 1024;

// A message larger than this whose stored bytes are not those read is parsed again from the
// stored ones for the index, so that the bytes read can go first; a smaller one is not worth the
// time.
constexpr qsizetype ReparsedAbove = 1024 * 1024;

// What tells one message from another by content: the hash of its bytes as read.
constexpr qsizetype DigestSize = 20;
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// How many of each message (by digest) the folder holds from an earlier, interrupted import.
using HeldMessages = QHash<QByteArray, int>;

// The note of one stored batch: the id of its first item (added by the store), the folder it
// went to, the digests of its messages in order.
void appendId(QByteArray *out, qint64 value)
{
    for (int shift = 56; shift >= 0; shift -= 8) {
        out->append(char((quint64(value) >> shift) & 0xff));
    }
}

qint64 idAt(const QByteArray &bytes, qsizetype at)
{
    quint64 value = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        value = (value << 8) | quint8(bytes.at(at + i));
    }
    return qint64(value);
}

// The Message-ID of a parsed message as written; empty when it has none.
QByteArray messageIdOf(const ZuvoMime::Message &message)
{
    const ZuvoMime::Headers::Base *id = message.headerByType("Message-ID");
    return id ? id->as7BitString(false).trimmed() : QByteArray();
}

bool isMaildir(const QDir &dir)
{
    return dir.exists(QStringLiteral("cur")) || dir.exists(QStringLiteral("new"));
}

Item::Flags maildirFlags(const QString &fileName, bool inNew)
{
    Item::Flags flags;
    if (inNew) {
        return flags;
    }
    const qsizetype info = fileName.lastIndexOf(QLatin1String(":2,"));
    if (info < 0) {
        return flags;
    }
    for (const QChar c : QStringView(fileName).mid(info + 3)) {
        switch (c.toLatin1()) {
        case 'S':
            flags.insert(MessageFlags::Seen);
            break;
        case 'R':
            flags.insert(MessageFlags::Answered);
            break;
        case 'F':
            flags.insert(MessageFlags::Flagged);
            break;
        case 'P':
            flags.insert(MessageFlags::Forwarded);
            break;
        case 'T':
            flags.insert(MessageFlags::Deleted);
            break;
        default:
            break;
        }
    }
    return flags;
}

// Reads the bytes of one message; `mbox` is the mbox file, opened on first use and kept open.
bool readSource(const Source &source, QFile *mbox, QByteArray *bytes)
{
    if (source.fromMaildir) {
        QFile file(source.file);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        *bytes = file.readAll();
        // A read error ends readAll() as the end of the file does.
        return file.error() == QFileDevice::NoError;
    }
    // Read here rather than through MBox::readRawMessage(), which looks the entry up in its
    // whole list on every call.
    const qint64 start = qint64(source.entry.messageOffset() + source.entry.separatorSize());
    if (!mbox->isOpen()) {
        mbox->setFileName(source.file);
        (void)mbox->open(QIODevice::ReadOnly);
    }
    if (!mbox->isOpen() || !mbox->seek(start)) {
        return false;
    }
    const qint64 size = qint64(source.entry.messageSize());
    const QByteArray raw = mbox->read(size);
    // Fewer bytes than the scan found: a read error, or a file cut short since.
    if (raw.size() != size) {
        return false;
    }
    *bytes = ZuvoMBox::MBox::unescapeFrom(raw);
    return true;
}

// Where a message is in the source: its file below a Maildir, its byte in an mbox.
QString positionOf(const QString &root, const Source &source)
{
    return source.fromMaildir ? QDir(root).relativeFilePath(source.file)
                              : QString::number(source.entry.messageOffset());
}

// The check of the source as a whole, made off the GUI thread before anything is stored: every
// message in it, or why it is refused.
struct Scan
{
    QList<Source> sources;
    // Every Maildir folder found, parents first, messages or not.
    QList<QStringList> folderPaths;
    QStringList unreadable;
    qint64 separators = 0;
    // The messages an earlier import of this source into the same folder stored (see resumeAt()).
    qsizetype stored = 0;
    int error = 0;
    QString errorText;

    bool fail(int code, const QString &text)
    {
        error = code;
        errorText = text;
        return false;
    }
};

bool scanMbox(const QString &file, Scan *scan)
{
    const QFileInfo info(file);
    // ZuvoMBox makes a missing file on load; an import must not.
    if (!info.isFile() || !info.isReadable()) {
        return scan->fail(
            StoreError::InvalidArgument, zuvoi18n("Cannot read the mbox file \"%1\"", file));
    }
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly)) {
        return scan->fail(
            StoreError::InvalidArgument, zuvoi18n("Cannot read the mbox file \"%1\"", file));
    }
    const QByteArray firstLine = raw.readLine(1024);
    if (!firstLine.isEmpty() && !firstLine.startsWith("From ")) {
        return scan->fail(StoreError::InvalidArgument,
            zuvoi18n("\"%1\" is not an mbox file: it does not begin with a \"From \" line", file));
    }
    ZuvoMBox::MBox mbox;
    if (!mbox.load(file)) {
        return scan->fail(
            StoreError::InvalidArgument, zuvoi18n("Cannot read the mbox file \"%1\"", file));
    }
    // A separator names a sender and a date with a time and a year. A "From " line without them
    // is a body line that was not quoted, and the mbox reader leaves it in its message; only the
    // file's first line can be such a line here, and then the file is no mbox. A tab may follow
    // the sender.
    static const QRegularExpression separator(
        QStringLiteral("^From \\S+[ \\t]+.*\\b\\d{1,2}:\\d{2}\\b.*\\b\\d{4}\\b"));
    const ZuvoMBox::MBoxEntry::List entries = mbox.entries();
    for (const ZuvoMBox::MBoxEntry &entry : entries) {
        raw.seek(qint64(entry.messageOffset()));
        const QByteArray line = raw.readLine(qint64(entry.separatorSize()) + 1).trimmed();
        if (!separator.match(QString::fromLatin1(line)).hasMatch()) {
            return scan->fail(StoreError::InvalidArgument,
                zuvoi18n(
                    "The mbox file \"%1\" has a \"From \" line that is not a message separator at "
                    "byte %2: \"%3\"; nothing was imported",
                    file, entry.messageOffset(), QString::fromLatin1(line.left(80))));
        }
        Source source;
        source.file = file;
        source.entry = entry;
        source.size = qint64(entry.messageSize());
        scan->sources.append(source);
    }
    scan->separators = entries.size();
    qCInfo(OLVENDA_LOG) << file << "holds" << scan->separators << "messages (\"From \" separators)";
    return true;
}

bool scanMaildir(const QDir &dir, const QStringList &folder, Scan *scan)
{
    if (!folder.isEmpty() && !scan->folderPaths.contains(folder)) {
        scan->folderPaths.append(folder);
    }
    for (const char *sub : { "cur", "new" }) {
        const QDir messages(dir.filePath(QLatin1String(sub)));
        if (!messages.exists()) {
            continue;
        }
        const bool inNew = qstrcmp(sub, "new") == 0;
        const QFileInfoList files
            = messages.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        for (const QFileInfo &file : files) {
            if (file.fileName().startsWith(QLatin1Char('.'))) {
                continue;
            }
            // A dangling link, a special file, no read permission: named in the error.
            if (!file.isFile() || !file.isReadable()) {
                scan->unreadable.append(file.filePath());
                continue;
            }
            Source source;
            source.file = file.filePath();
            source.folder = folder;
            source.flags = maildirFlags(file.fileName(), inNew);
            source.size = file.size();
            source.fromMaildir = true;
            scan->sources.append(source);
        }
        // Dangling links are not listed as files.
        const QFileInfoList links = messages.entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        for (const QFileInfo &link : links) {
            if (link.isSymLink() && !link.exists()) {
                scan->unreadable.append(link.filePath());
            }
        }
    }
    const QFileInfoList subdirs
        = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : subdirs) {
        const QString name = info.fileName();
        if (name == QLatin1String("cur") || name == QLatin1String("new")
            || name == QLatin1String("tmp")) {
            continue;
        }
        const QDir sub(info.filePath());
        if (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".directory"))) {
            // The sub-folders of the folder "name".
            const QString owner = name.mid(1, name.size() - 1 - int(qstrlen(".directory")));
            if (!owner.isEmpty() && !scanMaildir(sub, folder + QStringList { owner }, scan)) {
                return false;
            }
        } else if (name.startsWith(QLatin1Char('.')) && isMaildir(sub)) {
            // Maildir++: ".Parent.Child" is the folder Child in Parent.
            const QStringList parts = name.mid(1).split(QLatin1Char('.'), Qt::SkipEmptyParts);
            if (!parts.isEmpty() && !scanMaildir(sub, folder + parts, scan)) {
                return false;
            }
        } else if (!name.startsWith(QLatin1Char('.')) && isMaildir(sub)) {
            if (!scanMaildir(sub, folder + QStringList { name }, scan)) {
                return false;
            }
        }
    }
    return true;
}

// How many messages the earlier import that left `note` stored: the first ones of the source,
// when the last of them is still where it was, with the same Message-ID; else none (a source
// that changed under the stored messages is imported whole again).
qsizetype resumeAt(const QString &root, const QList<Source> &sources, const QByteArray &note)
{
    if (note.isEmpty()) {
        return 0;
    }
    QDataStream stream(note);
    stream.setVersion(QDataStream::Qt_6_0);
    qint64 done = 0;
    QString position;
    QByteArray messageId;
    stream >> done >> position >> messageId;
    if (stream.status() != QDataStream::Ok || done <= 0 || done > sources.size()) {
        return 0;
    }
    const Source &last = sources.at(done - 1);
    QByteArray bytes;
    QFile mbox;
    if (positionOf(root, last) != position || !readSource(last, &mbox, &bytes)) {
        return 0;
    }
    ZuvoMime::Message message;
    message.setContent(bytes);
    message.parse();
    return messageIdOf(message) == messageId ? done : 0;
}

// The whole check, on a worker thread; `note` is how far an earlier import got, if one did.
Scan scanSource(
    const QString &path, MailImportJob::Format format, const QByteArray &note, HeldMessages held)
{
    Scan scan;
    const QFileInfo info(path);
    if (format == MailImportJob::AutoDetect) {
        format = info.isDir() ? MailImportJob::Maildir : MailImportJob::Mbox;
    }
    if (format == MailImportJob::Mbox) {
        if (!scanMbox(path, &scan)) {
            return scan;
        }
    } else {
        const QDir dir(path);
        if (!info.isDir()) {
            scan.fail(
                StoreError::InvalidArgument, zuvoi18n("The folder \"%1\" does not exist", path));
            return scan;
        }
        if (!scanMaildir(dir, {}, &scan)) {
            return scan;
        }
        if (!scan.unreadable.isEmpty()) {
            scan.fail(StoreError::InvalidArgument,
                zuvoi18n("Cannot read the message file \"%1\" (%2 unreadable in all); nothing was "
                         "imported",
                    scan.unreadable.constFirst(), scan.unreadable.size()));
            return scan;
        }
        if (scan.sources.isEmpty() && !isMaildir(dir)) {
            scan.fail(
                StoreError::InvalidArgument, zuvoi18n("\"%1\" is not a Maildir folder", path));
            return scan;
        }
    }
    // An import of this source into the folder was cut short: what it stored is known by
    // content, whatever changed in the source since (messages added, removed, renamed); those
    // go first, in the order of the source, and the others after them. A note of the form an
    // earlier version wrote tells a count of first messages instead.
    const qsizetype resumed = resumeAt(path, scan.sources, note);
    scan.stored = resumed;
    if (!held.isEmpty()) {
        QList<Source> stored = scan.sources.mid(0, resumed);
        QList<Source> others;
        QFile mbox;
        for (qsizetype i = resumed; i < scan.sources.size(); ++i) {
            const Source &source = scan.sources.at(i);
            QByteArray bytes;
            if (readSource(source, &mbox, &bytes)) {
                const auto it = held.find(digestOf(bytes));
                if (it != held.end() && it.value() > 0) {
                    --it.value();
                    stored.append(source);
                    continue;
                }
            }
            others.append(source);
        }
        scan.stored = stored.size();
        scan.sources = stored + others;
    }
    return scan;
}

// One batch of messages read, parsed and made ready to store, off the GUI thread.
struct Batch
{
    std::vector<ItemRecord> records;
    std::vector<IndexDocument> documents;
    // The digests of the messages, one after the other.
    QByteArray digests;
    // The first message that could not be read, counted from the batch's start; -1 when none.
    qsizetype unreadable = -1;
    // The messages too big for the store, counted from the batch's start: read, not stored.
    QList<qsizetype> tooBig;
};

Batch prepareBatch(QList<Source> sources, qint64 rowSize)
{
    Batch batch;
    QList<QByteArray> bytes(sources.size());
    QFile mbox;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (!readSource(sources.at(i), &mbox, &bytes[i])) {
            batch.unreadable = i;
            return batch;
        }
    }
    // What does not fit in a row of the store is let go before it is parsed.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        if (!StoreBackend::fitsInRow(bytes.at(i), rowSize)) {
            batch.tooBig.prepend(i);
            bytes.removeAt(i);
            sources.removeAt(i);
        }
    }
    batch.records.resize(size_t(sources.size()));
    batch.documents.resize(size_t(sources.size()));
    batch.digests.resize(sources.size() * DigestSize);
    char *const digests = batch.digests.data();
    // Parsing is most of the work: the messages are parsed side by side, each once, for its flags,
    // the bytes the store keeps and what the index keeps.
    // A large message is held as few times over as can be. The parsed message shares the bytes
    // read, which the store keeps as they are when they are what it would write (all LF mail
    // that needs no change); else they go once the bytes kept are made, and the index reads
    // these, parsed again, as the index does from the store. The words are taken last.
    QByteArray *const read = bytes.data();
    sideBySide(sources.size(), [&](qsizetype i) {
        QByteArray source = std::exchange(read[i], QByteArray());
        const QByteArray digest = digestOf(source);
        std::copy(digest.cbegin(), digest.cend(), digests + i * DigestSize);
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent(source);
        message->parse();
        ItemRecord &record = batch.records[size_t(i)];
        const bool asRead = ZuvoMime::losslessContentIs(*message, source);
        {
            Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
            item.setPayload(message);
            MessageFlags::copyMessageFlags(*message, item);
            for (const QByteArray &flag : sources.at(i).flags) {
                item.setFlag(flag);
            }
            (void)StoreBackend::describeItem(item, &record, asRead ? source : QByteArray());
        }
        const bool reparse = !asRead && source.size() > ReparsedAbove;
        source = QByteArray();
        if (reparse) {
            message = std::make_shared<ZuvoMime::Message>();
            message->setContent(record.rare.bytes());
            message->parse();
        }
        batch.documents[size_t(i)] = IndexDocument(*message);
    });
    return batch;
}
}

class Olvenda::MailImportJobPrivate
{
public:
    explicit MailImportJobPrivate(MailImportJob *q)
        : q(q)
    { }

    void scanned(Scan scan);
    void importBatch();
    void prepared(const Collection &folder, qsizetype end, Batch batch);
    void stored(const StoreResult &result, qsizetype end, qsizetype count);
    // A message the store cannot hold is left out, and named when the import ends.
    bool tooBigToRead(const Source &source) const
    {
        return source.size + StoreBackend::OtherColumnsSize > rowSize;
    }
    void leaveOut(const Source &source);
    void finished();
    QString progressKey(Collection::Id folder) const;
    StoreNote progressNote(const Collection &folder, qsizetype end, const Batch &batch) const;
    void forgetProgress();
    void failStopped(int code, const QString &reason);
    Collection folderFor(const QStringList &path);
    Collection childFolder(const Collection &parent, const QString &name, bool *made);
    // Invalid when there is none, or when the folders cannot be read (then `*result` says why).
    Collection existingChild(
        const Collection &parent, const QString &name, StoreResult *result) const;
    void fail(int code, const QString &text)
    {
        q->setError(code);
        q->setErrorText(text);
    }

    MailImportJob *const q;
    QString path;
    Collection target;
    MailImportJob::Format format = MailImportJob::AutoDetect;
    // A thousand new messages are one transaction, of which a list hears once: it shows them
    // sooner than in two.
    int batchSize = 1000;
    QList<Source> sources;
    qsizetype next = 0;
    qint64 imported = 0;
    qint64 resumed = 0;
    qint64 separators = 0;
    QHash<QString, Collection> folders;
    Collection::List created;
    bool killed = false;
    // The host's import names its top-level folder after the source; the folder is made (or an
    // earlier one of that name taken) only once the source passed its check, so that a refused
    // or crashed import leaves nothing that stands in the way of the next attempt.
    QString targetName;
    // The folder whose note of an earlier import the check was given.
    Collection::Id noteFolder = -1;
    qint64 rowSize = 0;
    QStringList leftOut;
    // Tells this attempt's notes from those of an earlier one.
    QString attempt = QUuid::createUuid().toString(QUuid::WithoutBraces);
};

Collection MailImportJobPrivate::folderFor(const QStringList &path)
{
    if (path.isEmpty()) {
        return target;
    }
    const QString key = path.join(QLatin1Char('/'));
    if (folders.contains(key)) {
        return folders.value(key);
    }
    const Collection parent = folderFor(path.mid(0, path.size() - 1));
    if (!parent.isValid()) {
        return parent;
    }
    bool made = false;
    const Collection folder = childFolder(parent, path.last(), &made);
    if (folder.isValid()) {
        if (made) {
            created.append(folder);
        }
        folders.insert(key, folder);
    }
    return folder;
}

Collection MailImportJobPrivate::existingChild(
    const Collection &parent, const QString &name, StoreResult *result) const
{
    Collection::List children;
    *result = StoreBackend::self()->fetchCollections(
        { parent }, StoreBackend::FirstLevel, CollectionFetchScope(), &children);
    for (const Collection &child : std::as_const(children)) {
        if (child.name() == name) {
            return child;
        }
    }
    return Collection();
}

Collection MailImportJobPrivate::childFolder(
    const Collection &parent, const QString &name, bool *made)
{
    *made = false;
    // A folder of that name that is there already takes the messages.
    StoreResult read;
    if (const Collection existing = existingChild(parent, name, &read); existing.isValid()) {
        return existing;
    }
    // A folder that cannot be looked for is not made again beside the one there may be.
    if (!read.ok()) {
        fail(read.error, read.text);
        return Collection();
    }
    Collection folder;
    folder.setName(name);
    folder.setParentCollection(parent);
    folder.setContentMimeTypes(
        { QString::fromLatin1(ZuvoMime::Message::mimeType()), Collection::mimeType() });
    Collection result;
    const StoreResult stored = StoreBackend::self()->createCollection(folder, &result);
    if (!stored.ok()) {
        fail(stored.error, stored.text);
        return Collection();
    }
    *made = true;
    return result;
}

// How far an import got is noted in the store with each batch, in the batch's transaction, so
// that the note never tells more or less than what is stored: one note per folder and source.
QString MailImportJobPrivate::progressKey(Collection::Id folder) const
{
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath().isEmpty()
        ? QDir::cleanPath(info.absoluteFilePath())
        : info.canonicalFilePath();
    return QStringLiteral("import:%1:%2").arg(folder).arg(file);
}

// Each batch notes what it stored, by content (see HeldMessages): a retry then knows what the
// folder holds from the source whatever changed in it. The last batch removes the notes of the
// source: the import is whole.
StoreNote MailImportJobPrivate::progressNote(
    const Collection &folder, qsizetype end, const Batch &batch) const
{
    const QString key = progressKey(target.id());
    StoreNote note;
    if (end >= sources.size()) {
        note.key = key;
        note.clearPrefix = key + QLatin1Char('#');
        return note;
    }
    note.key = QStringLiteral("%1#%2#%3").arg(key, attempt).arg(next);
    appendId(&note.value, folder.id());
    note.value += batch.digests;
    note.withFirstId = true;
    return note;
}

// Nothing was left to store: the notes go as the last batch would take them.
void MailImportJobPrivate::forgetProgress()
{
    Batch none;
    const StoreNote note = progressNote(target, sources.size(), none);
    const StoreResult queued = StoreBackend::self()->createItemsLater(
        {}, {}, target, note, [this, job = QPointer<MailImportJob>(q)](const StoreResult &result) {
            if (!job || killed) {
                return;
            }
            if (!result.ok()) {
                fail(result.error, result.text);
                q->emitResult();
                return;
            }
            Q_EMIT q->percentChanged(q, 100);
            finished();
        });
    if (!queued.ok()) {
        fail(queued.error, queued.text);
        q->emitResult();
    }
}

void MailImportJobPrivate::failStopped(int code, const QString &reason)
{
    // The messages stored stay, and so does the note of how far the import got: importing the
    // same source into the same folder again stores only the rest.
    fail(code,
        zuvoi18n("%1; %2 of the %3 messages are stored, and importing \"%4\" into the same "
                 "folder again adds only the others",
            reason, imported, sources.size(), path));
    q->emitResult();
}

void MailImportJobPrivate::scanned(Scan scan)
{
    if (killed) {
        return;
    }
    if (scan.error != 0) {
        fail(scan.error, scan.errorText);
        q->emitResult();
        return;
    }
    sources = std::move(scan.sources);
    separators = scan.separators;
    if (!targetName.isEmpty()) {
        bool made = false;
        target = childFolder(Collection::root(), targetName, &made);
        if (!target.isValid()) {
            q->emitResult();
            return;
        }
    }
    // Folders come before their messages, so that empty Maildir folders exist too.
    for (const QStringList &folder : std::as_const(scan.folderPaths)) {
        if (!folderFor(folder).isValid()) {
            q->emitResult();
            return;
        }
    }
    if (scan.stored > 0 && target.id() == noteFolder) {
        next = scan.stored;
        imported = scan.stored;
        resumed = scan.stored;
        qCInfo(OLVENDA_LOG) << "Continuing the import of" << path << "after the" << scan.stored
                            << "messages an earlier import stored";
    }
    if (next >= sources.size()) {
        if (resumed > 0) {
            forgetProgress();
            return;
        }
        Q_EMIT q->percentChanged(q, 100);
        q->emitResult();
        return;
    }
    importBatch();
}

void MailImportJobPrivate::leaveOut(const Source &source)
{
    const QString where = source.fromMaildir
        ? zuvoi18n("the message \"%1\" (%2 bytes)", positionOf(path, source), source.size)
        : zuvoi18n("the message at byte %1 (%2 bytes)", positionOf(path, source), source.size);
    qCWarning(OLVENDA_LOG) << "Not imported from" << path << "- too big for the store:" << where;
    leftOut.append(where);
}

void MailImportJobPrivate::finished()
{
    if (!leftOut.isEmpty()) {
        // The others are stored; these would not be on any retry.
        constexpr qsizetype Named = 5;
        QString which = leftOut.mid(0, Named).join(QStringLiteral(", "));
        if (leftOut.size() > Named) {
            which = zuvoi18n("%1 and %2 more", which, leftOut.size() - Named);
        }
        fail(StoreError::StoreFailed,
            zuvoi18n("%1 of \"%2\" cannot be held by the store (up to %3 bytes for a message "
                     "and its header) and %4 not imported; the other %5 messages are stored",
                which, path, rowSize - StoreBackend::OtherColumnsSize,
                leftOut.size() == 1 ? zuvoi18n("was") : zuvoi18n("were"), imported));
    }
    q->emitResult();
}

void MailImportJobPrivate::importBatch()
{
    while (next < sources.size() && tooBigToRead(sources.at(next))) {
        leaveOut(sources.at(next));
        ++next;
    }
    if (next >= sources.size()) {
        // What is stored is whole: the notes go.
        forgetProgress();
        return;
    }
    // One batch goes into one folder, so it is one transaction of one write.
    const QStringList folderPath = sources.value(next).folder;
    const Collection folder = folderFor(folderPath);
    if (!folder.isValid()) {
        q->emitResult();
        return;
    }
    qsizetype end = next;
    qint64 bytes = 0;
    while (end < sources.size() && end - next < batchSize && sources.at(end).folder == folderPath
        && (end == next || bytes + sources.at(end).size <= MaxBatchBytes)
        && !tooBigToRead(sources.at(end))) {
        bytes += sources.at(end).size;
        ++end;
    }
    QtConcurrent::run(prepareBatch, sources.mid(next, end - next), rowSize)
        .then(q, [this, folder = folder.id(), end](QFuture<Batch> batch) {
            prepared(Collection(folder), end, batch.takeResult());
        });
}

void MailImportJobPrivate::prepared(const Collection &folder, qsizetype end, Batch batch)
{
    if (killed) {
        return;
    }
    if (batch.unreadable >= 0) {
        const Source &source = sources.at(next + batch.unreadable);
        failStopped(StoreError::InvalidArgument,
            source.fromMaildir ? zuvoi18n("Cannot read the message file \"%1\"", source.file)
                               : zuvoi18n("Cannot read the mbox file \"%1\"", source.file));
        return;
    }
    for (const qsizetype i : std::as_const(batch.tooBig)) {
        leaveOut(sources.at(next + i));
    }
    const StoreNote note = progressNote(folder, end, batch);
    const qsizetype count = qsizetype(batch.records.size());
    const StoreResult queued = StoreBackend::self()->createItemsLater(std::move(batch.records),
        std::move(batch.documents), folder, note,
        [this, job = QPointer<MailImportJob>(q), end, count](const StoreResult &result) {
            if (job && !killed) {
                stored(result, end, count);
            }
        });
    if (!queued.ok()) {
        failStopped(queued.error, queued.text);
    }
}

void MailImportJobPrivate::stored(const StoreResult &result, qsizetype end, qsizetype count)
{
    if (!result.ok()) {
        failStopped(result.error, result.text);
        return;
    }
    imported += count;
    next = end;
    Q_EMIT q->progress(q, imported, sources.size());
    Q_EMIT q->percentChanged(
        q, sources.isEmpty() ? 100 : (unsigned long)(next * 100 / sources.size()));
    if (next >= sources.size()) {
        finished();
        return;
    }
    importBatch();
}

MailImportJob::MailImportJob(const QString &path, const Collection &target, QObject *parent)
    : Job(parent)
    , d(std::make_unique<MailImportJobPrivate>(this))
{
    d->path = path;
    d->target = target;
}

MailImportJob::~MailImportJob() = default;

void MailImportJob::setFormat(Format format)
{
    d->format = format;
}

void MailImportJob::setBatchSize(int messages)
{
    d->batchSize = qMax(1, messages);
}

qint64 MailImportJob::importedCount() const
{
    return d->imported;
}

qint64 MailImportJob::totalCount() const
{
    return d->sources.size();
}

qint64 MailImportJob::resumedCount() const
{
    return d->resumed;
}

qint64 MailImportJob::separatorCount() const
{
    return d->separators;
}

Collection::List MailImportJob::createdCollections() const
{
    return d->created;
}

void MailImportJob::doStart()
{
    StoreBackend *store = StoreBackend::self();
    const StoreResult ready = store->ready();
    if (!ready.ok()) {
        d->fail(ready.error, ready.text);
        return;
    }
    if (d->targetName.isEmpty()
        && (!d->target.isValid() || !store->collectionExists(d->target.id()))) {
        d->fail(StoreError::NotFound, zuvoi18n("Folder %1 does not exist", d->target.id()));
        return;
    }
    // The source is read and checked off the GUI thread, with the note of how far an earlier
    // import into the folder the messages go to got, when that folder is there already.
    StoreResult read;
    const Collection folder = d->targetName.isEmpty()
        ? d->target
        : d->existingChild(Collection::root(), d->targetName, &read);
    if (!read.ok()) {
        d->fail(read.error, read.text);
        return;
    }
    // A note that cannot be read would have the import start again from the first message.
    QByteArray note;
    if (folder.isValid()) {
        read = store->note(d->progressKey(folder.id()), &note);
        if (!read.ok()) {
            d->fail(read.error, read.text);
            return;
        }
    }
    // What the folder still holds of what the notes of an earlier attempt say it stored.
    HeldMessages held;
    if (folder.isValid()) {
        // What an earlier attempt stored is not imported again: notes that cannot be read
        // would tell nothing was.
        QMap<QString, QByteArray> notes;
        read = store->notes(d->progressKey(folder.id()) + QLatin1Char('#'), &notes);
        if (!read.ok()) {
            d->fail(read.error, read.text);
            return;
        }
        for (const QByteArray &value : notes) {
            if (value.size() < 16 || (value.size() - 16) % DigestSize != 0) {
                continue;
            }
            const Item::Id first = idAt(value, 0);
            const Collection::Id where = idAt(value, 8);
            for (qsizetype i = 0; 16 + i * DigestSize < value.size(); ++i) {
                if (store->collectionOf(first + i) == where) {
                    ++held[value.mid(16 + i * DigestSize, DigestSize)];
                }
            }
        }
    }
    d->noteFolder = folder.id();
    d->rowSize = store->maxRowSize();
    holdResult();
    QtConcurrent::run(scanSource, d->path, d->format, note, std::move(held))
        .then(this, [this](QFuture<Scan> scan) { d->scanned(scan.takeResult()); });
}

bool MailImportJob::doKill()
{
    d->killed = true;
    return true;
}

MailImportJob *Olvenda::importMail(const QString &path, const Collection &target, QObject *parent)
{
    auto *job = new MailImportJob(path, target, parent);
    if (!target.isValid()) {
        job->d->targetName = QFileInfo(QDir::cleanPath(path)).fileName();
        if (job->d->targetName.isEmpty()) {
            job->d->targetName = path;
        }
    }
    return job;
}
