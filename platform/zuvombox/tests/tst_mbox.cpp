// mbox files: loading entries, appending messages with "From " quoting, saving. Python's mailbox
// reads the files too, and dkimpy the signed messages that went through one.
#include "testsupport/dkimjudge.h"
#include "testsupport/testenvironment.h"

#include "zuvombox/mbox.h"
#include "zuvomime/message.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Parses the raw bytes as a complete message. The result is a shared pointer because
// appendMessage() takes one, and the round-trip tests keep it to compare its encodedContent() with
// what the file gives back.
std::shared_ptr<ZuvoMime::Message> message(const QByteArray &raw)
{
    auto m = std::make_shared<ZuvoMime::Message>();
    m->setContent(raw);
    m->parse();
    return m;
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as a failure. The file is closed when the function returns, so a load()
// that follows sees the complete content.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Python's mailbox on an mbox file: the bytes of each message as it reads them (get_bytes()).
// With messages, the script first writes them to the file with mailbox.mbox.add().
QList<QByteArray> pythonMailbox(const QString &path, const QList<QByteArray> &add = {})
{
    // The path becomes sys.argv[1]. Messages travel in both directions as one base64 line each, so
    // their own line ends and carriage returns cannot be mistaken for the end of a message.
    // Without messages the loop over stdin does nothing and the script only reads the mailbox.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import base64, mailbox, sys\n"
                           "box = mailbox.mbox(sys.argv[1])\n"
                           "for line in sys.stdin.buffer.read().split():\n"
                           "    box.add(base64.b64decode(line))\n"
                           "box.flush()\n"
                           "for key in box.keys():\n"
                           "    print(base64.b64encode(box.get_bytes(key)).decode())\n"),
            path });
    if (!p.waitForStarted(10000)) {
        return {};
    }
    for (const QByteArray &message : add) {
        p.write(message.toBase64() + '\n');
    }
    // The script reads stdin to its end before it adds anything. Without closing the channel it
    // would wait for more input and waitForFinished() would run into its 30 seconds.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        // One marker entry instead of an empty list, so that a failing script cannot pass for a
        // mailbox without messages.
        return { QByteArray("<python failed>") };
    }
    QList<QByteArray> messages;
    // print() ends each line with a newline, so split() yields an empty last piece, which is
    // skipped. A message of no bytes would print an empty line and be skipped as well.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            messages.append(QByteArray::fromBase64(line));
        }
    }
    return messages;
}
}

// A slot whose name ends in _data supplies the rows for the slot of the same name, which runs once
// per row. Each test that writes files makes its own temporary folder, so no test depends on what
// another left behind or on the order they run in.
class MBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadExisting()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.mbox"));
        QVERIFY(QFile::copy(ZUVO_TEST_DATA("two.mbox"), path));
        // QFile::copy() copies the permissions too, so a read-only source would give a read-only
        // copy.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        QCOMPARE(mbox.entries().size(), 2);
        // An entry's offset is that of its separator line, not of the first header field, so the
        // first entry of a file starts at 0.
        QCOMPARE(mbox.entries().at(0).messageOffset(), 0u);
        const auto first = mbox.readMessage(mbox.entries().at(0));
        QCOMPARE(first->subject()->asUnicodeString(), QStringLiteral("first"));
        QCOMPARE(first->body(), QByteArray("Hello\nFrom the start of a line\n"));
        QCOMPARE(mbox.readMessage(mbox.entries().at(1))->subject()->asUnicodeString(),
            QStringLiteral("second"));
    }

    // Files are scanned in chunks of a few MiB: separators and blank lines that straddle a chunk
    // end, lines longer than a chunk, CRLF lines and a last line without its newline.
    void separatorsWhereverTheyFall_data()
    {
        QTest::addColumn<int>("bodyLength");
        QTest::addColumn<QByteArray>("newline");
        const int chunk = 4 << 20;
        // The first message's lines around its body, so that the second separator starts at the
        // chunk end shifted by the row's amount.
        const int around
            = int(qstrlen("From a@example.org Mon Dec 28 10:00:00 2026\nSubject: first\n\n"
                          "\nFrom inside the body, not after a blank line\n\n"));
        // The fixed lines take 107 bytes, so with shift -3 the body is 4194304 - 3 - 107 = 4194194
        // bytes long and the second separator starts 3 bytes before the chunk end: "Fro" lies in
        // one chunk, "m " in the next. With 0 the separator opens the next chunk, and with 1 the
        // blank line's LF is that chunk's first byte.
        for (const int shift : { -8, -3, -2, -1, 0, 1, 2, 3 }) {
            QTest::addRow("second separator at chunk end %+d", shift)
                << chunk + shift - around << QByteArray("\n");
        }
        // The blank line before the separator: its CR ends one chunk, its LF starts the next.
        QTest::newRow("CRLF across the chunk end")
            << chunk + 1 - (around + 6) << QByteArray("\r\n");
        // This body is a single line that covers one whole chunk and runs on past the next chunk
        // end, so a complete chunk goes by without any line end in it.
        QTest::newRow("a line longer than two chunks") << 2 * chunk + 5 << QByteArray("\n");
        QTest::newRow("short") << 10 << QByteArray("\n");
    }

    // Builds the file from a row and checks where the second entry starts, to the byte. The "From
    // inside" line has neither a blank line before it nor a date, so it must not count as a third
    // entry.
    void separatorsWhereverTheyFall()
    {
        QFETCH(int, bodyLength);
        QFETCH(QByteArray, newline);
        // These fixed lines must stay the same as those counted in the data function, or the rows
        // no longer put the separator at the chunk end. There are six line ends around the body,
        // so with CRLF they take 6 bytes more, which is the 6 in the CRLF row.
        const QByteArray first = "From a@example.org Mon Dec 28 10:00:00 2026" + newline
            + "Subject: first" + newline + newline + QByteArray(bodyLength, 'x') + newline
            + "From inside the body, not after a blank line" + newline + newline;
        const QByteArray second = "From b@example.org Mon Dec 28 10:00:01 2026" + newline
            + "Subject: second" + newline + newline + "last line without newline";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chunks.mbox"));
        // Only the rows aimed at the first chunk end are checked: the lower bound leaves out the
        // short row and the upper one the row of 2 * 4 MiB + 5 bytes. The largest distance is the
        // 8 bytes of shift -8.
        if (bodyLength > 1000 && bodyLength < 8 << 20) {
            const qsizetype chunkEnd = 4 << 20;
            QVERIFY(qAbs(first.size() - chunkEnd) <= 8);
        }
        QVERIFY(writeFile(path, first + second));
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        const auto entries = mbox.entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).messageOffset(), 0u);
        QCOMPARE(entries.at(1).messageOffset(), quint64(first.size()));
        // The separator's size includes its line end: 43 characters and 1 byte for LF make 44, and
        // 45 with CRLF.
        QCOMPARE(entries.at(1).separatorSize(),
            quint64(qstrlen("From b@example.org Mon Dec 28 10:00:01 2026") + newline.size()));
        QCOMPARE(mbox.readMessage(entries.at(1))->subject()->asUnicodeString(),
            QStringLiteral("second"));
        QCOMPARE(
            mbox.readMessage(entries.at(0))->subject()->asUnicodeString(), QStringLiteral("first"));
    }

    // Other programs write separators without a blank line before them. Such a "From " line
    // starts a message only in the full form ("From sender Thu Nov 16 05:13:20 2023", however
    // the date is spelt) above a header field or the blank line of a message without any; other
    // "From " lines there are body text. After a blank line a "From " line without a date is body
    // text too.
    void separatorsWithoutABlankLine_data()
    {
        // Each row gives the file's bytes, one subject per expected entry, and the bytes the first
        // message must end with. The length of the subject list is thus also the expected number
        // of entries.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QByteArray>("lastBodyOfFirst");
        const QByteArray first = "From a@example.org Thu Nov 16 05:13:20 2023\nSubject: first\n\n"
                                 "body\n";
        QTest::newRow("separator right after the body")
            << first + "From b@example.org Thu Nov 16 05:13:21 2023\nSubject: second\n\nx\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\n");
        QTest::newRow("with a zone after the year, CRLF")
            << QByteArray(first).replace("\n", "\r\n")
                + "From b@example.org Fri Nov 17 18:30:00 2023 +0100\r\nSubject: "
                  "second\r\n\r\nx\r\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\r\n");
        // The second message has no Subject field, hence the null string, which compares equal to
        // an empty one. The day is padded with a second space, and the field name contains a dot,
        // so neither may stop the line from being taken as a separator.
        QTest::newRow("one-digit day")
            << first + "From b@example.org Thu Nov  2 05:13:21 2023\nX-Custom.Field: 1\n\nx\n"
            << QStringList { QStringLiteral("first"), QString() } << QByteArray("body\n");
        QTest::newRow("a body line beginning with From")
            << first + "From the desk of Bob\nSubject: not a header here\n"
            << QStringList { QStringLiteral("first") }
            << QByteArray("From the desk of Bob\nSubject: not a header here\n");
        // The date alone is not enough: the line below is neither a header field nor blank, so
        // both lines stay in the first message's body.
        QTest::newRow("a dated From line above body text")
            << first + "From b@example.org Thu Nov 16 05:13:21 2023\nand then some text\n"
            << QStringList { QStringLiteral("first") }
            << QByteArray("From b@example.org Thu Nov 16 05:13:21 2023\nand then some text\n");
        // A message without header fields: its body follows the separator's blank line.
        QTest::newRow("a dated From line above a blank line")
            << first + "From b@example.org Thu Nov 16 05:13:21 2023\n\nSubject: x\n"
            << QStringList { QStringLiteral("first"), QString() } << QByteArray("body\n");
        QTest::newRow("a date without seconds")
            << first + "From b@example.org Thu Nov 16 05:13 2023\nSubject: second\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\n");
        QTest::newRow("a zone name before the year")
            << first + "From b@example.org Sat Jan  4 10:00:00 UTC 2025\nSubject: second\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\n");
        QTest::newRow("a tab after the sender")
            << first + "From b@example.org\tSat Jan  4 10:00:00 2025\nSubject: second\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\n");
        QTest::newRow("no weekday")
            << first + "From b@example.org Jan  4 10:00:00 2025\nSubject: second\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\n");
        // The blank line here is body text as well. It stays in the message because no separator
        // follows it.
        QTest::newRow("an undated From line after a blank line")
            << first + "\nFrom now on, please write to the list.\nSubject: not a header\n"
            << QStringList { QStringLiteral("first") }
            << QByteArray(
                   "body\n\nFrom now on, please write to the list.\nSubject: not a header\n");
        // The undated line does not end the message, but the dated one after the next blank line
        // does. That blank line belongs to the separator, so the expected body ends right after
        // "list." and its line end.
        QTest::newRow("an undated From line after a blank line, then a separator")
            << first
                + "\nFrom now on, please write to the list.\n\n"
                  "From b@example.org Thu Nov 16 05:13:21 2023\nSubject: second\n\nx\n"
            << QStringList { QStringLiteral("first"), QStringLiteral("second") }
            << QByteArray("body\n\nFrom now on, please write to the list.\n");
        // The file is read in chunks of 4 MiB: the separator's first bytes, its date or the
        // header field below it on both sides of a chunk end.
        const QByteArray second
            = "From b@example.org Thu Nov 16 05:13:21 2023\nSubject: second\n\nx\n";
        // The second separator starts this many bytes before the chunk end. With 2 the cut falls
        // after "Fr". With 30 it falls between the day and the time. With 46 the 44 bytes of the
        // separator line and the "Su" of the field below it come before the cut.
        for (const int before : { 2, 30, 46 }) {
            const qsizetype padding = (4 << 20) - before - first.size();
            QByteArray padded = first;
            // The padding goes in front of the 5 bytes of "body\n", as one line of its own. It is
            // exactly `padding` bytes long with its newline, so the first message ends at 4 MiB -
            // before, and its last lines read "y\nbody\n".
            padded.insert(first.size() - 5, QByteArray(padding - 1, 'y') + '\n');
            QTest::addRow("separator %d bytes before the end of a read", before)
                << padded + second
                << QStringList { QStringLiteral("first"), QStringLiteral("second") }
                << QByteArray("y\nbody\n");
        }
        // Nothing follows the dated line, neither a header field nor a blank line, so it does not
        // start an empty second message.
        QTest::newRow("the last line of the file")
            << first + "From b@example.org Thu Nov 16 05:13:21 2023\n"
            << QStringList { QStringLiteral("first") }
            << QByteArray("From b@example.org Thu Nov 16 05:13:21 2023\n");
    }

    void separatorsWithoutABlankLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, subjects);
        QFETCH(QByteArray, lastBodyOfFirst);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.mbox"));
        QVERIFY(writeFile(path, content));
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        const auto entries = mbox.entries();
        // A failed QCOMPARE leaves the test function, so the loop below cannot index past the end
        // of `subjects`.
        QCOMPARE(entries.size(), subjects.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto m = mbox.readMessage(entries.at(i));
            QCOMPARE(m->subject()->asUnicodeString(), subjects.at(i));
        }
        // The message before such a separator keeps its last line whole.
        QVERIFY2(mbox.readRawMessage(entries.at(0)).endsWith(lastBodyOfFirst),
            mbox.readRawMessage(entries.at(0)).constData());
    }

    // Follows one file through three MBox objects: created and filled by the first, extended by
    // the second and read by the third. Each loads the path afresh, so the later checks see what
    // was saved rather than what an object still holds in memory.
    void appendAndSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mbox"));
        ZuvoMBox::MBox mbox;
        QVERIFY(!mbox.appendMessage(message("Subject: x\n\ny\n")).isValid()); // nothing loaded
        // Loading a file that does not exist creates it and succeeds, as long as its folder
        // exists.
        QVERIFY(mbox.load(path)); // created
        QVERIFY(QFile::exists(path));
        QVERIFY(!mbox.appendMessage(nullptr).isValid());
        // The Return-Path differs from the From address to show which of the two names the sender
        // in the separator. The Date is 10:15 at +0100, which the separator gives in UTC as
        // 09:15:00, with the day padded to two columns.
        const auto msg
            = message("Return-Path: <bounce@example.com>\nFrom: Anna <anna@example.org>\n"
                      "Date: Tue, 5 Mar 2024 10:15:00 +0100\nSubject: quoting\n\n"
                      "From here on\n>From there\nno newline at the end");
        QVERIFY(mbox.appendMessage(msg).isValid());
        const auto second = message("From: x@example.com\n\nsecond\n");
        QVERIFY(mbox.appendMessage(second).isValid());
        QVERIFY(mbox.save());
        const QByteArray data = readFile(path);
        QVERIFY(data.startsWith("From bounce@example.com Tue Mar  5 09:15:00 2024\nReturn-Path:"));
        // Quoting adds one ">" to lines that already have some, so ">From there" is stored as
        // ">>From there" and can be told from a line that was quoted here. The missing last
        // newline is supplied first, and the blank line before the next separator comes on top of
        // it.
        QVERIFY(data.contains(
            "\n>From here on\n>>From there\nno newline at the end\n\nFrom x@example.com "));
        QVERIFY(data.endsWith("second\n\n"));

        // Appending to the existing file keeps its entries.
        ZuvoMBox::MBox again;
        QVERIFY(again.load(path));
        QCOMPARE(again.entries().size(), 2);
        // Reading takes the quoting off again. The newline supplied on writing stays, as the file
        // does not record that it was missing, hence the '\n' added to the expected bytes.
        QCOMPARE(again.readRawMessage(again.entries().at(0)), msg->encodedContent() + '\n');
        QVERIFY(again.appendMessage(message("Subject: third\n\nthird\n")).isValid());
        QVERIFY(again.save());
        ZuvoMBox::MBox check;
        QVERIFY(check.load(path));
        QCOMPARE(check.entries().size(), 3);
        QCOMPARE(check.readMessage(check.entries().at(2))->subject()->asUnicodeString(),
            QStringLiteral("third"));
        // The third message has neither a Return-Path nor a From field, so its separator falls
        // back to this sender.
        QVERIFY(readFile(path).contains("\nFrom MAILER-DAEMON "));
    }

    void existingBytesStay()
    {
        // Appending never rewrites what is in the file, and a file changed meanwhile is left alone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.mbox"));
        QVERIFY(QFile::copy(ZUVO_TEST_DATA("two.mbox"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = readFile(path);
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        QVERIFY(mbox.appendMessage(message("Subject: new\n\nnew\n")).isValid());
        QVERIFY(mbox.save());
        QVERIFY(readFile(path).startsWith(before));
        // The object that saved the message can read it back without another load(). The test file
        // brings two entries, so the new one has index 2.
        QCOMPARE(mbox.readMessage(mbox.entries().at(2))->subject()->asUnicodeString(),
            QStringLiteral("new"));
        // This message is still waiting to be saved when the file changes below.
        QVERIFY(mbox.appendMessage(message("Subject: later\n\nx\n")).isValid());
        {
            // Stands for another program that appends to the file after this object last saw it.
            // The inner block closes the file, so the bytes are written before the file is read
            // again.
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("From someone-else Tue Mar  5 10:15:00 2024\n\nx\n");
        }
        const QByteArray changed = readFile(path);
        // The save is refused as a whole: it reports failure, and the comparison below shows that
        // not even a part of the pending message was written.
        QVERIFY(!mbox.save());
        QCOMPARE(readFile(path), changed);
    }

    void appendRoundTrip_data()
    {
        // Messages whose lines look like separators come back from the file exactly.
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("from at body start")
            << QByteArray("Subject: a\n\nFrom the top\nFrom again\n");
        // Each line gains one ">" on its way in and loses one on its way out, so ">>>From three"
        // is stored with four and comes back with three. Taking off more than one would merge the
        // levels.
        QTest::newRow("quoted levels")
            << QByteArray("Subject: b\n\n>From one\n>>From two\n>>>From three\n");
        QTest::newRow("from after blank line")
            << QByteArray("Subject: c\n\npara\n\nFrom someone Tue Mar  5 10:15:00 2024\nx\n");
        // None of these lines begins with "From " exactly: one has a colon in place of the space,
        // one is indented and one is in capitals. They must pass through without a ">".
        QTest::newRow("not a from line")
            << QByteArray("Subject: d\n\nFrom:colon\n From indented\nFROM upper\n");
        QTest::newRow("empty body") << QByteArray("Subject: e\n\n");
        // In the file one more blank line follows these two, in front of the next separator. Only
        // that one may be dropped on reading.
        QTest::newRow("blank lines at the end") << QByteArray("Subject: f\n\nbody\n\n\n");
        QTest::newRow("multipart with from")
            << QByteArray("Subject: g\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\n"
                          "From inside a part\n--b--\n");
    }
    // The message under test is stored between two others, so the test shows that it neither takes
    // bytes from its neighbours nor loses any to them.
    void appendRoundTrip()
    {
        QFETCH(QByteArray, raw);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rt.mbox"));
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        const auto before = message("Subject: before\n\nx\n");
        const auto msg = message(raw);
        const auto after = message("Subject: after\n\ny\n");
        QVERIFY(mbox.appendMessage(before).isValid());
        QVERIFY(mbox.appendMessage(msg).isValid());
        QVERIFY(mbox.appendMessage(after).isValid());
        QVERIFY(mbox.save());
        // No line of the file but the separators begins with "From ".
        int separators = 0;
        for (const QByteArray &line : readFile(path).split('\n')) {
            separators += line.startsWith("From ") ? 1 : 0;
        }
        // One line per message. In the first row, for instance, the two body lines beginning with
        // "From " would raise the count to 5 if they were stored unquoted.
        QCOMPARE(separators, 3);

        ZuvoMBox::MBox back;
        QVERIFY(back.load(path));
        QCOMPARE(back.entries().size(), 3);
        QCOMPARE(back.readRawMessage(back.entries().at(1)), msg->encodedContent());
        QCOMPARE(back.readMessage(back.entries().at(1))->encodedContent(), msg->encodedContent());
        QCOMPARE(back.readMessage(back.entries().at(2))->subject()->asUnicodeString(),
            QStringLiteral("after"));
    }

    // The blank line after the last message ends the file and is no part of that message, in a
    // file Python wrote as in one written here: each message reads back as Python reads it, and
    // as it was given.
    void lastMessageReadsBackAsWritten_data()
    {
        QTest::addColumn<bool>("byPython");
        QTest::addColumn<QList<QByteArray>>("messages");
        const QByteArray first = "From: a@example.org\nSubject: one\n\nbody1\n";
        for (const bool byPython : { true, false }) {
            const char *writer = byPython ? "by Python" : "here";
            QTest::addRow("written %s, one line end", writer)
                << byPython
                << QList<QByteArray> { first, "From: b@example.org\nSubject: two\n\nbody2\n" };
            // The file then ends in three blank lines after "body2": two belong to the message and
            // the last one ends the file. Dropping all of them, or none, changes the message.
            QTest::addRow("written %s, blank lines at the end", writer)
                << byPython
                << QList<QByteArray> { first, "From: b@example.org\nSubject: two\n\nbody2\n\n\n" };
            // Here the blank line that ends the header is directly followed by the one that ends
            // the file, so the first must be kept and the second dropped.
            QTest::addRow("written %s, one message of an empty body", writer)
                << byPython << QList<QByteArray> { "From: a@example.org\nSubject: one\n\n" };
        }
    }
    void lastMessageReadsBackAsWritten()
    {
        ZUVO_REQUIRE(QFile::exists(QStringLiteral("/usr/bin/python3")), "python3 is not installed");
        QFETCH(bool, byPython);
        QFETCH(QList<QByteArray>, messages);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.mbox"));
        QList<QByteArray> python;
        if (byPython) {
            // The script writes the messages and reads them back in the same run. In the other
            // branch it is given no messages and only reads the file saved here.
            python = pythonMailbox(path, messages);
        } else {
            ZuvoMBox::MBox mbox;
            QVERIFY(mbox.load(path));
            for (const QByteArray &raw : std::as_const(messages)) {
                QVERIFY(mbox.appendMessage(message(raw)).isValid());
            }
            QVERIFY(mbox.save());
            python = pythonMailbox(path);
        }
        // Checked first, so that Python's reading is known to equal the given messages before this
        // class is held to the same bytes.
        QCOMPARE(python, messages);
        ZuvoMBox::MBox back;
        QVERIFY(back.load(path));
        QCOMPARE(back.entries().size(), messages.size());
        for (qsizetype i = 0; i < messages.size(); ++i) {
            QCOMPARE(back.readRawMessage(back.entries().at(i)), messages.at(i));
            QCOMPARE(back.readMessage(back.entries().at(i))->encodedContent(), messages.at(i));
        }
        // A message appended after them reads back the same, and so do they.
        QVERIFY(back.appendMessage(message("Subject: three\n\nbody3\n")).isValid());
        QVERIFY(back.save());
        QCOMPARE(pythonMailbox(path), messages + QList<QByteArray> { "Subject: three\n\nbody3\n" });
    }

    // Files of CRLF lines, as other programs write them: the blank line before a separator is
    // "\r\n" and is taken whole or not at all, never its LF alone (which left a message ending
    // in a lone CR). Each message reads back as Python's mailbox reads it.
    void crlfFilesReadAsPythonReadsThem_data()
    {
        // A row holds only the file's bytes. What each message should read as is not written down
        // here but taken from Python's mailbox when the test runs.
        QTest::addColumn<QByteArray>("content");
        const QByteArray one = "From a@example.org Thu Nov 16 05:13:20 2023\r\nSubject: one\r\n\r\n"
                               "body one\r\n";
        const QByteArray two = "From b@example.org Thu Nov 16 05:13:21 2023\r\nSubject: two\r\n\r\n"
                               "body two\r\n";
        QTest::newRow("CRLF blank lines") << one + "\r\n" + two + "\r\n" + one + "\r\n";
        QTest::newRow("CRLF messages, LF blank lines") << one + "\n" + two + "\n" + one;
        QTest::newRow("two CRLF blank lines") << one + "\r\n\r\n" + two;
        // The bytes before the second separator are LF, CR, LF: the line above the blank line ends
        // differently from the blank line itself, so the one cannot be inferred from the other.
        QTest::newRow("an LF line, then a CRLF blank line") << one + "last line\n\r\n" + two;
    }

    void crlfFilesReadAsPythonReadsThem()
    {
        ZUVO_REQUIRE(QFile::exists(QStringLiteral("/usr/bin/python3")), "python3 is not installed");
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crlf.mbox"));
        QVERIFY(writeFile(path, content));
        const QList<QByteArray> python = pythonMailbox(path);
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        // Compared before the loop, which takes its length from Python's list and indexes the
        // entries with it.
        QCOMPARE(mbox.entries().size(), python.size());
        for (qsizetype i = 0; i < python.size(); ++i) {
            QCOMPARE(mbox.readRawMessage(mbox.entries().at(i)), python.at(i));
        }
    }

    // Signed mail with a line that ends in a CR keeps every byte through the file, as Python's
    // mailbox and this class read it back: dkimpy verifies what either reads.
    void signedMessagesKeepEveryByte()
    {
        ZUVO_REQUIRE_DKIMPY();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("signed.mbox"));
        // DKIM signs a hash of the body, so a single CR lost or added in the file would make a
        // signature fail.
        const QList<ZuvoTest::SignedMessage> signedMessages
            = ZuvoTest::signedMessagesWithCarriageReturns();
        ZuvoMBox::MBox mbox;
        QVERIFY(mbox.load(path));
        for (const ZuvoTest::SignedMessage &m : signedMessages) {
            QVERIFY(mbox.appendMessage(message(m.bytes)).isValid());
        }
        QVERIFY(mbox.save());

        const QList<QByteArray> python = pythonMailbox(path);
        QCOMPARE(python.size(), signedMessages.size());
        ZuvoMBox::MBox back;
        QVERIFY(back.load(path));
        QCOMPARE(back.entries().size(), signedMessages.size());
        QList<QByteArray> copies;
        for (qsizetype i = 0; i < signedMessages.size(); ++i) {
            const QByteArray &original = signedMessages.at(i).bytes;
            // Equality with Python's copy is what extends the verdicts below to this class, since
            // only the copies read by Python are handed to dkimpy.
            QCOMPARE(back.readRawMessage(back.entries().at(i)), python.at(i));
            // The file holds the message in another line-end form than the original, so it is
            // encoded with CRLF before the comparison.
            QCOMPARE(
                back.readMessage(back.entries().at(i))->encodedContent(ZuvoMime::NewlineType::CRLF),
                original);
            copies << ZuvoTest::fileToWire(python.at(i));
        }
        const QList<bool> verdicts = ZuvoTest::dkimpyVerdicts(copies);
        // The verdicts are matched to the messages by position, so a missing one would put the
        // wrong name on a failure.
        QCOMPARE(verdicts.size(), signedMessages.size());
        for (qsizetype i = 0; i < verdicts.size(); ++i) {
            QVERIFY2(verdicts.at(i), qPrintable(signedMessages.at(i).name));
        }
    }

    void saveElsewhere()
    {
        QTemporaryDir dir;
        ZuvoMBox::MBox mbox;
        // The file does not exist yet; load() creates it, and only after that does the object
        // accept messages.
        QVERIFY(mbox.load(dir.filePath(QStringLiteral("a.mbox"))));
        mbox.appendMessage(message("From: a@example.com\n\nbody\n"));
        // With a path given, save() writes the mailbox to that file. The message has no
        // Return-Path, so the separator takes its sender from the From field.
        QVERIFY(mbox.save(dir.filePath(QStringLiteral("b.mbox"))));
        QVERIFY(readFile(dir.filePath(QStringLiteral("b.mbox"))).startsWith("From a@example.com "));
        // The folder for the target is not created: the save fails and says so.
        QVERIFY(!mbox.save(dir.filePath(QStringLiteral("missing/dir/c.mbox"))));
    }

    void unreadableFile()
    {
        ZuvoMBox::MBox mbox;
        // The folder does not exist, so load() cannot create the file as it does for a merely
        // missing one. The object then refuses messages just as one that was never loaded.
        QVERIFY(!mbox.load(QStringLiteral("/nonexistent-dir/x.mbox")));
        QVERIFY(!mbox.appendMessage(message("Subject: x\n\ny\n")).isValid());
    }

    // Each row is read in both directions: `raw` is quoted into `escaped`, and `escaped` must turn
    // back into `raw`. A line gains a ">" only if it begins with "From ", optionally behind other
    // ">" signs, so the last three rows stay the same both ways.
    void escaping_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("from") << QByteArray("From me\n") << QByteArray(">From me\n");
        QTest::newRow("quoted from") << QByteArray(">>From me\n") << QByteArray(">>>From me\n");
        QTest::newRow("not at line start")
            << QByteArray("x From me\n") << QByteArray("x From me\n");
        QTest::newRow("no space") << QByteArray("Fromage\n") << QByteArray("Fromage\n");
        QTest::newRow("quote only") << QByteArray(">quote\n") << QByteArray(">quote\n");
    }
    void escaping()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, escaped);
        QCOMPARE(ZuvoMBox::MBox::escapeFrom(raw), escaped);
        QCOMPARE(ZuvoMBox::MBox::unescapeFrom(escaped), raw);
    }

    void separatorIsOneLine()
    {
        const auto msg = message("Return-Path: <evil\n injected@example.com>\n\nx\n");
        const QByteArray sep = ZuvoMBox::MBox::separatorFor(*msg);
        // The one line end allowed is the separator's own.
        QCOMPARE(sep.count('\n'), 1);
        QVERIFY(sep.startsWith("From evilinjected@example.com "));
    }
};

ZUVO_TEST_CORE_MAIN(MBoxTest)
#include "tst_mbox.moc"
