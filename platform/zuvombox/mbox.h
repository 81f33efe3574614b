// An mbox mailbox file: messages each introduced by a "From sender date" line, body lines that
// begin with "From " (or an already quoted ">From ") quoted with one more ">" (mboxrd).
// A separator starts the file or follows a blank line; as other programs write them, one that
// follows no blank line is read too when it has the full form "From sender Thu Nov 16 05:13:20
// 2023" and a header field below it. Other "From " lines stay body text.
#pragma once

#include "zuvombox/mboxentry.h"
#include "zuvombox/zuvombox_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace ZuvoMBox
{
class MBoxPrivate;

class ZUVOMBOX_EXPORT MBox
{
public:
    MBox();
    ~MBox();

    // Opens the file (creating it when absent) and reads where its entries are (the messages stay
    // in the file); false when the file cannot be opened or read.
    bool load(const QString &fileName);
    QString fileName() const;

    // Appends in memory (written by save()); an invalid entry when no file was loaded or the
    // message is null. The message is written in the LF form, or in the CRLF form when a line
    // of it ends in a CR, so that it reads back with every byte.
    MBoxEntry appendMessage(const std::shared_ptr<ZuvoMime::Message> &message);

    // The entries loaded and appended, in file order.
    MBoxEntry::List entries() const;
    // The message bytes of an entry, unquoted, with the line ends it has in the file (LF as
    // appendMessage() writes them, but see there); without the blank line that ends the file or
    // comes before the next separator. Empty for an unknown entry.
    QByteArray readRawMessage(const MBoxEntry &entry) const;
    // The entry parsed; null for an unknown entry.
    std::shared_ptr<ZuvoMime::Message> readMessage(const MBoxEntry &entry) const;

    // Writes the appended entries; an empty name is the loaded file, to which they are appended
    // (the entries there are never rewritten; false when the file changed since it was loaded).
    // Another name gets the loaded entries and the appended ones, through a temporary file that
    // replaces it, so a failure leaves that file as it was.
    bool save(const QString &fileName = QString());

    // The separator line for a message ("From sender asctime-date\n"): the envelope sender is
    // the Return-Path, else the first From address, else "MAILER-DAEMON".
    static QByteArray separatorFor(const ZuvoMime::Message &message);
    // ">"-quotes lines of the message that begin with ">*From " (mboxrd).
    static QByteArray escapeFrom(const QByteArray &message);
    // The inverse of escapeFrom.
    static QByteArray unescapeFrom(const QByteArray &message);

private:
    Q_DISABLE_COPY(MBox)
    std::unique_ptr<MBoxPrivate> const d;
};
}
