// Brings mail folders into the store: an mbox file, or a Maildir folder with its sub-folders
// (nested Maildirs, Maildir++ ".Sub" folders and ".name.directory" folders), each becoming a
// folder under the target. Flags come from the Status/X-Status headers and from Maildir file
// names (":2,FRS..." and new/ for unread mail).
//
// The source is checked as a whole before anything is stored: an mbox whose "From " lines are
// not message separators, or a Maildir with a file that cannot be read, fails with the reason
// and stores nothing. Messages are then stored in batches, one transaction each, over several
// event-loop turns, with progress reported; the check, the reading and parsing of the messages
// and their transactions run off the GUI thread. A failure then (a full disk, the program killed)
// stops the import and keeps what was stored before it, which importedCount() tells. Each batch
// notes in the store, in its own transaction, which messages it stored, by their content:
// importing the same source into the same folder again adds exactly the source's messages that
// the folder does not hold from the import that stopped, whatever changed in the source since, so
// each is there once. Once an import is whole its notes go: importing the source again then
// stores every message of it again.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/job.h"

#include <memory>

namespace Olvenda
{
class MailImportJobPrivate;

class OLVENDA_EXPORT MailImportJob : public Job
{
    Q_OBJECT
public:
    enum Format
    {
        // A file is read as mbox, a folder as Maildir.
        AutoDetect,
        Mbox,
        Maildir,
    };
    Q_ENUM(Format)

    MailImportJob(const QString &path, const Collection &target, QObject *parent = nullptr);
    ~MailImportJob() override;

    void setFormat(Format format);
    // Messages stored per transaction (1,000 unless set; fewer when they are large).
    void setBatchSize(int messages);

    // The source's messages that are stored, those an earlier, interrupted import of it stored
    // included.
    qint64 importedCount() const;
    qint64 totalCount() const;
    // How many messages an earlier import of the same source into the same folder had stored
    // before it stopped; this one went on after them (0 when it started at the first message).
    qint64 resumedCount() const;
    // For an mbox: how many "From " separators were read, each the start of a message (0 for a
    // Maildir), so that a host can tell the user how the file was split.
    qint64 separatorCount() const;
    // The folders made for Maildir sub-folders, parents first.
    Collection::List createdCollections() const;

Q_SIGNALS:
    void progress(Olvenda::MailImportJob *job, qint64 imported, qint64 total);

protected:
    void doStart() override;
    bool doKill() override;

private:
    friend class MailImportJobPrivate;
    friend MailImportJob *importMail(const QString &, const Collection &, QObject *);
    std::unique_ptr<MailImportJobPrivate> const d;
};

// For hosts: imports the mbox file or Maildir folder at `path` into a top-level folder named
// after it (or into `target` when given), made once the source passed its check; a folder of that
// name that is there already (an earlier attempt's) takes the messages. The job starts by itself;
// connect to its result and progress signals.
OLVENDA_EXPORT MailImportJob *importMail(
    const QString &path, const Collection &target = Collection(), QObject *parent = nullptr);
}
