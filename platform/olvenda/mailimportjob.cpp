#include "mailimportjob.h"

#include "olvenda/messageflags.h"
#include "olvenda/storebackend_p.h"
#include "olvenda_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvombox/mbox.h"
#include "zuvomime/message.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>

using namespace Olvenda;

namespace
{
// One message to store: where its bytes are, which folder it goes to (a path of names below the
// target), and the flags its Maildir file name tells.
struct Source
{
    QString file;
    ZuvoMBox::MBoxEntry entry;
    QStringList folder;
    Item::Flags flags;
    bool fromMaildir = false;
};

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
}

class Olvenda::MailImportJobPrivate
{
public:
    explicit MailImportJobPrivate(MailImportJob *q)
        : q(q)
    { }

    bool scanMbox(const QString &path);
    bool scanMaildir(const QDir &dir, const QStringList &folder);
    bool readSource(const Source &source, QByteArray *bytes);
    QString progressKey() const;
    QByteArray progressNote(qsizetype done, const QByteArray &messageId) const;
    QString positionOf(const Source &source) const;
    void resume();
    void failStopped(int code, const QString &reason);
    void importBatch();
    Collection folderFor(const QStringList &path);
    Collection childFolder(const Collection &parent, const QString &name, bool *made);
    void fail(int code, const QString &text)
    {
        q->setError(code);
        q->setErrorText(text);
    }

    MailImportJob *const q;
    QString path;
    Collection target;
    MailImportJob::Format format = MailImportJob::AutoDetect;
    int batchSize = 500;
    QList<Source> sources;
    qsizetype next = 0;
    qint64 imported = 0;
    qint64 resumed = 0;
    qint64 separators = 0;
    ZuvoMBox::MBox mbox;
    QFile mboxFile;
    QHash<QString, Collection> folders;
    Collection::List created;
    bool killed = false;
    QStringList unreadable;
    // The host's import names its top-level folder after the source; the folder is made (or an
    // earlier one of that name taken) only once the source passed its check, so that a refused
    // or crashed import leaves nothing that stands in the way of the next attempt.
    QString targetName;
    // Every Maildir folder found, parents first, messages or not.
    QList<QStringList> folderPaths;
};

bool MailImportJobPrivate::scanMbox(const QString &file)
{
    const QFileInfo info(file);
    // ZuvoMBox makes a missing file on load; an import must not.
    if (!info.isFile() || !info.isReadable()) {
        fail(StoreError::InvalidArgument, zuvoi18n("Cannot read the mbox file \"%1\"", file));
        return false;
    }
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly)) {
        fail(StoreError::InvalidArgument, zuvoi18n("Cannot read the mbox file \"%1\"", file));
        return false;
    }
    const QByteArray firstLine = raw.readLine(1024);
    if (!firstLine.isEmpty() && !firstLine.startsWith("From ")) {
        fail(StoreError::InvalidArgument,
            zuvoi18n("\"%1\" is not an mbox file: it does not begin with a \"From \" line", file));
        return false;
    }
    if (!mbox.load(file)) {
        fail(StoreError::InvalidArgument, zuvoi18n("Cannot read the mbox file \"%1\"", file));
        return false;
    }
    // A separator names a sender and a date with a time and a year. A "From " line without them
    // is a body line that was not quoted: splitting there would cut a message in two.
    static const QRegularExpression separator(
        QStringLiteral("^From \\S+ +.*\\b\\d{1,2}:\\d{2}\\b.*\\b\\d{4}\\b"));
    const ZuvoMBox::MBoxEntry::List entries = mbox.entries();
    for (const ZuvoMBox::MBoxEntry &entry : entries) {
        raw.seek(qint64(entry.messageOffset()));
        const QByteArray line = raw.readLine(qint64(entry.separatorSize()) + 1).trimmed();
        if (!separator.match(QString::fromLatin1(line)).hasMatch()) {
            fail(StoreError::InvalidArgument,
                zuvoi18n(
                    "The mbox file \"%1\" has a \"From \" line that is not a message separator at "
                    "byte %2: \"%3\"; nothing was imported",
                    file, entry.messageOffset(), QString::fromLatin1(line.left(80))));
            return false;
        }
        Source source;
        source.file = file;
        source.entry = entry;
        sources.append(source);
    }
    separators = entries.size();
    qCInfo(OLVENDA_LOG) << file << "holds" << separators << "messages (\"From \" separators)";
    return true;
}

bool MailImportJobPrivate::scanMaildir(const QDir &dir, const QStringList &folder)
{
    if (!folder.isEmpty() && !folderPaths.contains(folder)) {
        folderPaths.append(folder);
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
                unreadable.append(file.filePath());
                continue;
            }
            Source source;
            source.file = file.filePath();
            source.folder = folder;
            source.flags = maildirFlags(file.fileName(), inNew);
            source.fromMaildir = true;
            sources.append(source);
        }
        // Dangling links are not listed as files.
        const QFileInfoList links = messages.entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        for (const QFileInfo &link : links) {
            if (link.isSymLink() && !link.exists()) {
                unreadable.append(link.filePath());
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
            if (!owner.isEmpty() && !scanMaildir(sub, folder + QStringList { owner })) {
                return false;
            }
        } else if (name.startsWith(QLatin1Char('.')) && isMaildir(sub)) {
            // Maildir++: ".Parent.Child" is the folder Child in Parent.
            const QStringList parts = name.mid(1).split(QLatin1Char('.'), Qt::SkipEmptyParts);
            if (!parts.isEmpty() && !scanMaildir(sub, folder + parts)) {
                return false;
            }
        } else if (!name.startsWith(QLatin1Char('.')) && isMaildir(sub)) {
            if (!scanMaildir(sub, folder + QStringList { name })) {
                return false;
            }
        }
    }
    return true;
}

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

Collection MailImportJobPrivate::childFolder(
    const Collection &parent, const QString &name, bool *made)
{
    *made = false;
    StoreBackend *store = StoreBackend::self();
    // A folder of that name that is there already takes the messages.
    Collection::List children;
    store->fetchCollections(
        { parent }, StoreBackend::FirstLevel, CollectionFetchScope(), &children);
    for (const Collection &child : std::as_const(children)) {
        if (child.name() == name) {
            return child;
        }
    }
    Collection folder;
    folder.setName(name);
    folder.setParentCollection(parent);
    folder.setContentMimeTypes(
        { QString::fromLatin1(ZuvoMime::Message::mimeType()), Collection::mimeType() });
    Collection result;
    const StoreResult stored = store->createCollection(folder, &result);
    if (!stored.ok()) {
        fail(stored.error, stored.text);
        return Collection();
    }
    *made = true;
    return result;
}

bool MailImportJobPrivate::readSource(const Source &source, QByteArray *bytes)
{
    if (source.fromMaildir) {
        QFile file(source.file);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        *bytes = file.readAll();
        return true;
    }
    // Read here rather than through MBox::readRawMessage(), which looks the entry up in its
    // whole list on every call.
    const qint64 start = qint64(source.entry.messageOffset() + source.entry.separatorSize());
    if (!mboxFile.isOpen()) {
        mboxFile.setFileName(source.file);
        (void)mboxFile.open(QIODevice::ReadOnly);
    }
    if (!mboxFile.isOpen() || !mboxFile.seek(start)) {
        return false;
    }
    *bytes = ZuvoMBox::MBox::unescapeFrom(mboxFile.read(qint64(source.entry.messageSize())));
    return true;
}

// How far an import got is noted in the store with each batch, in the batch's transaction, so
// that the note never tells more or less than what is stored: one note per folder and source.
QString MailImportJobPrivate::progressKey() const
{
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath().isEmpty()
        ? QDir::cleanPath(info.absoluteFilePath())
        : info.canonicalFilePath();
    return QStringLiteral("import:%1:%2").arg(target.id()).arg(file);
}

// The messages stored (the first `done` of the source), and where the last of them is in the
// source with its Message-ID, by which a retry knows the source is still the same.
QByteArray MailImportJobPrivate::progressNote(qsizetype done, const QByteArray &messageId) const
{
    const Source &last = sources.at(done - 1);
    QByteArray note;
    QDataStream stream(&note, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << qint64(done) << positionOf(last) << messageId;
    return note;
}

// Where a message is in the source: its file below a Maildir, its byte in an mbox.
QString MailImportJobPrivate::positionOf(const Source &source) const
{
    return source.fromMaildir ? QDir(path).relativeFilePath(source.file)
                              : QString::number(source.entry.messageOffset());
}

void MailImportJobPrivate::resume()
{
    const QByteArray note = StoreBackend::self()->note(progressKey());
    if (note.isEmpty()) {
        return;
    }
    QDataStream stream(note);
    stream.setVersion(QDataStream::Qt_6_0);
    qint64 done = 0;
    QString position;
    QByteArray messageId;
    stream >> done >> position >> messageId;
    // A source that changed under the stored messages is imported whole again.
    if (stream.status() != QDataStream::Ok || done <= 0 || done > sources.size()) {
        return;
    }
    const Source &last = sources.at(done - 1);
    QByteArray bytes;
    if (positionOf(last) != position || !readSource(last, &bytes)) {
        return;
    }
    ZuvoMime::Message message;
    message.setContent(bytes);
    message.parse();
    if (messageIdOf(message) != messageId) {
        return;
    }
    next = done;
    imported = done;
    resumed = done;
    qCInfo(OLVENDA_LOG) << "Continuing the import of" << path << "after the" << done
                        << "messages an earlier import stored";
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

void MailImportJobPrivate::importBatch()
{
    if (killed) {
        return;
    }
    StoreBackend *store = StoreBackend::self();
    // One batch goes into one folder, so it is one transaction of one createItems().
    const QStringList folderPath = sources.value(next).folder;
    const Collection folder = folderFor(folderPath);
    if (!folder.isValid()) {
        q->emitResult();
        return;
    }
    Item::List batch;
    QByteArray lastMessageId;
    qsizetype end = next;
    while (
        end < sources.size() && batch.size() < batchSize && sources.at(end).folder == folderPath) {
        const Source &source = sources.at(end);
        QByteArray bytes;
        if (!readSource(source, &bytes)) {
            failStopped(StoreError::InvalidArgument,
                source.fromMaildir ? zuvoi18n("Cannot read the message file \"%1\"", source.file)
                                   : zuvoi18n("Cannot read the mbox file \"%1\"", source.file));
            return;
        }
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent(bytes);
        message->parse();
        lastMessageId = messageIdOf(*message);
        Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        item.setPayload(message);
        MessageFlags::copyMessageFlags(*message, item);
        for (const QByteArray &flag : source.flags) {
            item.setFlag(flag);
        }
        batch.append(item);
        ++end;
    }
    // The last batch removes the note: the import is whole.
    const StoreNote note { progressKey(),
        end < sources.size() ? progressNote(end, lastMessageId) : QByteArray() };
    const StoreResult result = store->createItems(batch, folder, nullptr, &note);
    if (!result.ok()) {
        failStopped(result.error, result.text);
        return;
    }
    imported += batch.size();
    next = end;
    Q_EMIT q->progress(q, imported, sources.size());
    Q_EMIT q->percentChanged(
        q, sources.isEmpty() ? 100 : (unsigned long)(imported * 100 / sources.size()));
    if (next >= sources.size()) {
        q->emitResult();
        return;
    }
    // Let the event loop breathe between batches.
    QMetaObject::invokeMethod(
        q, [this] { importBatch(); }, Qt::QueuedConnection);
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
    const QFileInfo info(d->path);
    Format format = d->format;
    if (format == AutoDetect) {
        format = info.isDir() ? Maildir : Mbox;
    }
    if (format == Mbox) {
        if (!d->scanMbox(d->path)) {
            return;
        }
    } else {
        const QDir dir(d->path);
        if (!info.isDir()) {
            d->fail(
                StoreError::InvalidArgument, zuvoi18n("The folder \"%1\" does not exist", d->path));
            return;
        }
        if (!d->scanMaildir(dir, {})) {
            return;
        }
        if (!d->unreadable.isEmpty()) {
            d->fail(StoreError::InvalidArgument,
                zuvoi18n("Cannot read the message file \"%1\" (%2 unreadable in all); nothing was "
                         "imported",
                    d->unreadable.constFirst(), d->unreadable.size()));
            return;
        }
        if (d->sources.isEmpty() && !isMaildir(dir)) {
            d->fail(
                StoreError::InvalidArgument, zuvoi18n("\"%1\" is not a Maildir folder", d->path));
            return;
        }
    }
    if (!d->targetName.isEmpty()) {
        bool made = false;
        d->target = d->childFolder(Collection::root(), d->targetName, &made);
        if (!d->target.isValid()) {
            return;
        }
    }
    // Folders come before their messages, so that empty Maildir folders exist too.
    for (const QStringList &folder : std::as_const(d->folderPaths)) {
        if (!d->folderFor(folder).isValid()) {
            return;
        }
    }
    if (d->sources.isEmpty()) {
        Q_EMIT percentChanged(this, 100);
        return;
    }
    d->resume();
    if (d->next >= d->sources.size()) {
        Q_EMIT percentChanged(this, 100);
        return;
    }
    holdResult();
    QMetaObject::invokeMethod(
        this, [this] { d->importBatch(); }, Qt::QueuedConnection);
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
