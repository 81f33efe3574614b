// Loads a text file (local or remote) and inserts its text at the cursor of an editor.
#pragma once

#include "scrivel/scrivel_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QUrl>

#include <memory>

class QTextEdit;

namespace ZuvoIO
{
class Job;
}

namespace Scrivel
{
class InsertTextFileJobPrivate;

class SCRIVEL_EXPORT InsertTextFileJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum
    {
        // The bytes are no text in the encoding (nor in the local 8-bit one).
        DecodingError = ZuvoJob::UserDefinedError + 100,
    };

    // The job is a child of the editor and goes with it.
    InsertTextFileJob(QTextEdit *editor, const QUrl &url);
    ~InsertTextFileJob() override;

    // The encoding's name; empty (the default) or unknown to Qt means the local 8-bit one.
    void setEncoding(const QString &encoding);

    void start() override;

private:
    void slotDataReceived(ZuvoIO::Job *job, const QByteArray &data);
    void slotFileFetched(ZuvoJob *job);

    std::unique_ptr<InsertTextFileJobPrivate> const d;
};
}
