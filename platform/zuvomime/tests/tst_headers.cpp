// Header fields: folding and unfolding, encoded words, parameters, dates, identifiers, address
// lists with groups, the header factory and the rules for setting, removing and creating headers.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/headerparsing.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace ZuvoMime;

namespace
{
// Gives a test a message that went through the real parser. The result owns the message, so the
// tests keep it in a local variable as long as they use header pointers taken from it.
std::unique_ptr<Message> parsed(const QByteArray &raw)
{
    // The order matters: setContent() only hands over the raw bytes, and parse() then splits them
    // into head and body. Header lookups in the tests come after both.
    auto m = std::make_unique<Message>();
    m->setContent(raw);
    m->parse();
    return m;
}

// What a Python script printed that read the message on its standard input (Python's email
// package as an outside reader); started is false when python3 cannot run here.
struct PythonRun
{
    // The defaults describe a run that never began. The flags part three outcomes: not started
    // makes a test skip its outside check, started but not finished means the time limit passed,
    // and only a finished run has an exit code worth comparing.
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// The script travels as the -c argument and the message through standard input, so the message
// bytes reach Python without quoting or a temporary file. The call blocks until the script ends or
// the limit passes. Callers look at started before they look at anything else.
PythonRun runPython(const char *script, const QByteArray &message)
{
    PythonRun run;
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromUtf8(script) });
    run.started = python.waitForStarted();
    // Returning here leaves finished false and exitCode at -1, so a caller that forgot to test
    // started would still fail instead of comparing empty output.
    if (!run.started) {
        return run;
    }
    python.write(message);
    // Python's sys.stdin.buffer.read() returns only at end of input. Without closing the channel
    // the script would wait for more bytes until the time limit below. QProcess closes it after
    // the pending data has been written.
    python.closeWriteChannel();
    // The limit is in milliseconds, so one minute. On a timeout the result is false, and the
    // QProcess destructor kills the process when this function returns.
    run.finished = python.waitForFinished(60000);
    run.exitCode = python.exitCode();
    // QProcess collects both channels while it waits, so a script that prints a lot does not stall
    // on a full pipe, and both can be read after the end.
    run.output = python.readAllStandardOutput();
    run.errors = python.readAllStandardError();
    return run;
}
}

// Qt Test calls each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills a table, and the slot without the suffix runs once for each row, reading the columns
// with QFETCH. A failed QVERIFY or QCOMPARE returns from the slot at once, so later checks may
// rely on earlier ones, for example on a pointer not being null or a list having the expected
// size.
class HeadersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unfolding_data()
    {
        // The input is compared in two forms: subject is the decoded text, sevenBit the unfolded
        // value with its encoded words left as they stand. The blank line that ends each input
        // closes the head.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("sevenBit");
        QTest::newRow("simple") << QByteArray("Subject: hello\n\n") << QStringLiteral("hello")
                                << QByteArray("hello");
        // Unfolding takes away the line break and nothing else. The two blanks that open the
        // second line stay, which gives two blanks between the words.
        QTest::newRow("folded") << QByteArray("Subject: hello\n  world\n\n")
                                << QStringLiteral("hello  world") << QByteArray("hello  world");
        // The blank between two neighbouring encoded words belongs to the encoding and vanishes in
        // the decoded text, so "Grü" and "ße" join. The blank before the plain x is real text and
        // stays. The 7-bit form keeps both.
        QTest::newRow("folded words")
            << QByteArray("Subject: =?utf-8?q?Gr=C3=BC?=\n =?utf-8?q?=C3=9Fe?= x\n\n")
            << QStringLiteral("Grüße x")
            << QByteArray("=?utf-8?q?Gr=C3=BC?= =?utf-8?q?=C3=9Fe?= x");
        // The CRLF goes and the tab that marks the continuation stays, so the value holds a tab
        // and not a blank.
        QTest::newRow("crlf folded") << QByteArray("Subject: a\r\n\tb\r\n\r\n")
                                     << QStringLiteral("a\tb") << QByteArray("a\tb");
        QTest::newRow("no blank after colon")
            << QByteArray("Subject:tight\n\n") << QStringLiteral("tight") << QByteArray("tight");
        QTest::newRow("blank before colon") << QByteArray("Subject : spaced\n\n")
                                            << QStringLiteral("spaced") << QByteArray("spaced");
        // A field without a value is still a field: the test below asks for a header object and
        // gets one whose text is empty.
        QTest::newRow("empty value") << QByteArray("Subject:\n\n") << QString() << QByteArray();
        // The closing "?=" is missing, so this is no encoded word, and both forms must show the
        // characters unchanged.
        QTest::newRow("broken word kept")
            << QByteArray("Subject: =?utf-8?q?broken\n\n") << QStringLiteral("=?utf-8?q?broken")
            << QByteArray("=?utf-8?q?broken");
    }
    void unfolding()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, subject);
        QFETCH(QByteArray, sevenBit);
        auto m = parsed(raw);
        // The false argument asks for an existing header only. Without it a missing Subject would
        // be created, and the test could no longer tell whether the parser had found one.
        QVERIFY(m->subject(false));
        QCOMPARE(m->subject(false)->asUnicodeString(), subject);
        QCOMPARE(m->subject(false)->as7BitString(false), sevenBit);
        // Nothing was changed, so the message must come back byte for byte. CRLFtoLF() is applied
        // to the input because the content is held with plain LF line ends, which matters for the
        // CRLF row.
        QCOMPARE(m->encodedContent(), CRLFtoLF(raw));
    }

    void foldingOnOutput()
    {
        Message m;
        const QString text
            = QStringLiteral("A long subject line that goes on and on with many words so that it "
                             "must be folded somewhere along the way, Grüße, Ünïcödé and more");
        m.subject()->fromUnicodeString(text);
        m.assemble();
        const QByteArray head = m.head();
        for (const QByteArray &line : head.split('\n')) {
            // The split removes the '\n', so the 78 counts the characters of the line alone. The
            // encoded head is ASCII, which makes bytes and columns the same.
            QVERIFY2(line.size() <= 78, line.constData());
        }
        // A head with one unfolded field has exactly one '\n' at its end. More than one shows that
        // folding took place and the loop above had something to prove.
        QVERIFY(head.count('\n') > 1);
        auto back = parsed(m.encodedContent());
        QCOMPARE(back->subject()->asUnicodeString(), text);
    }

    // A word longer than a line goes into encoded words, folded between them (a server takes no
    // line over 998 octets); a name that could not be folded where it stands (quoted, or one
    // long word) likewise. Every line of the head stays within 78, and each value reads back as
    // it was set. A word that fits a line stays readable.
    void longWordsInHeaders_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("value");
        // Tells whether the written head must contain encoded words. The rows come in pairs around
        // the limits, so that encoding too much fails as well as encoding too little.
        QTest::addColumn<bool>("encoded");
        const QString word(1200, QLatin1Char('x'));
        QTest::newRow("subject of one word") << QByteArray("Subject") << word << true;
        QTest::newRow("subject, a word among others")
            << QByteArray("Subject") << QStringLiteral("Re: see ") + word + QStringLiteral(" now")
            << true;
        // "Subject: " takes 9 columns, and 9 + 69 = 78 fills the line exactly, so the word stays
        // plain.
        QTest::newRow("subject, a word that fits")
            << QByteArray("Subject") << QString(69, QLatin1Char('y')) << false;
        // One character more gives 9 + 70 = 79. The word opens the value, and the expected result
        // is encoding it, not moving it to a line of its own below a bare field name.
        QTest::newRow("subject, a word a little too long for the first line")
            << QByteArray("Subject") << QString(70, QLatin1Char('y')) << true;
        // Here a short word stands first, so the line can be folded after it. The long word then
        // takes one leading blank and 77 characters, 78 in all, and stays readable.
        QTest::newRow("subject, a long word that fits a folded line")
            << QByteArray("Subject") << QStringLiteral("See ") + QString(77, QLatin1Char('z'))
            << false;
        // Each of the 600 characters takes two bytes in UTF-8, so the words have to be cut between
        // characters and not just at any byte.
        QTest::newRow("non-ASCII word")
            << QByteArray("Subject") << QString(600, QChar(0x00fc)) << true;
        QTest::newRow("name of one word")
            << QByteArray("To") << QString(1500, QLatin1Char('N')) << true;
        // The comma calls for quotes, but a quoted string with a run of 700 letters has no place
        // to fold within 78 columns. The whole name, 700 + 12 + 788 = 1500 characters, therefore
        // has to go into encoded words.
        QTest::newRow("quoted name") << QByteArray("To")
                                     << QString(700, QLatin1Char('N'))
                + QStringLiteral(" Long, Name ") + QString(788, QLatin1Char('m'))
                                     << true;
        // The comma alone is no reason for encoding: quotes are enough when the name fits the
        // line.
        QTest::newRow("short quoted name")
            << QByteArray("To") << QStringLiteral("Smith, Ann") << false;
    }
    void longWordsInHeaders()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, value);
        QFETCH(bool, encoded);
        Message m;
        // A To value is built as a mailbox because its name follows the rules for phrases, while a
        // Subject is free text. The checks on the written lines are the same for both.
        if (field == "To") {
            Types::Mailbox box;
            box.setName(value);
            box.setAddress("ann@example.org");
            m.to()->addAddress(box);
        } else {
            m.subject()->fromUnicodeString(value);
        }
        m.assemble();
        const QByteArray head = m.head();
        for (const QByteArray &line : head.split('\n')) {
            QVERIFY2(line.size() <= 78, line.constData());
        }
        // The comparison works both ways: a long word left plain fails, and so does a short one
        // that was encoded without need.
        QCOMPARE(head.contains("=?"), encoded);
        auto back = parsed(m.encodedContent());
        if (field == "To") {
            // The size is compared first, since constFirst() on an empty list is not allowed. It
            // also shows that a comma in the name did not split the mailbox in two.
            QCOMPARE(back->to()->mailboxes().size(), 1);
            QCOMPARE(back->to()->mailboxes().constFirst().name(), value);
            QCOMPARE(back->to()->mailboxes().constFirst().address(), QByteArray("ann@example.org"));
        } else {
            QCOMPARE(back->subject()->asUnicodeString(), value);
        }
    }

    void unchangedHeadersWrittenAsParsed()
    {
        // Mixed case in the name, doubled blanks, a trailing blank and a folded list: each of them
        // would be lost if the fields were generated anew, so equality below proves that the
        // original bytes were used.
        const QByteArray raw = "sUbJeCt:  odd   spacing \nTo: a@example.com,\n   "
                               "b@example.com\nX-Custom: v\n\nbody\n";
        auto m = parsed(raw);
        m->to()->mailboxes(); // reading does not change anything
        m->assemble();
        QCOMPARE(m->encodedContent(), raw);
        // A parsed header keeps the spelling of its name, also when written again.
        QCOMPARE(QByteArray(m->subject()->type()), QByteArray("sUbJeCt"));
        QCOMPARE(QByteArray(m->to()->type()), QByteArray("To"));
        // A changed header is written again; the others keep their bytes and places.
        m->to()->addAddress("c@example.com");
        m->assemble();
        // Only the To field is generated again: its two lines become one, with a single blank
        // after each comma, as 47 columns need no fold. The Subject keeps its doubled blanks and
        // its trailing blank.
        QCOMPARE(m->head(),
            QByteArray("sUbJeCt:  odd   spacing \nTo: a@example.com, b@example.com, "
                       "c@example.com\nX-Custom: v\n"));
    }

    void headerAccess()
    {
        auto m = parsed("Received: one\nreceived: two\nX-A: 1\nReceived: three\n\n");
        // Lookup ignores the case of the name, and of several fields with the same name it returns
        // the first in the head.
        QCOMPARE(m->headerByType("RECEIVED")->as7BitString(false), QByteArray("one"));
        // Collects each field of that name in the order of the head, whichever way the name was
        // spelled.
        QCOMPARE(m->headersByType("received").size(), 3);
        QCOMPARE(m->headersByType("received").at(2)->as7BitString(false), QByteArray("three"));
        QVERIFY(m->hasHeader("x-a"));
        QVERIFY(!m->headerByType("X-Missing"));
        // One call removes all three Received fields, spelled with a capital or not. The second
        // call finds nothing left and says so by returning false.
        QVERIFY(m->removeHeader("Received"));
        QVERIFY(!m->removeHeader("Received"));
        QCOMPARE(m->head(), QByteArray("X-A: 1\n"));
    }

    // setHeader() swaps a field where it stands, or adds it at the end if there is none of that
    // name, while appendHeader() adds without looking for one. The test hands over headers made
    // with new and does not delete them afterwards: they belong to the message from then on.
    void setHeaderReplacesInPlace()
    {
        Message m;
        auto *a = new Headers::Generic("X-First");
        a->fromUnicodeString(QStringLiteral("1"));
        m.setHeader(a);
        m.subject()->fromUnicodeString(QStringLiteral("s"));
        auto *b = new Headers::Generic("X-Last");
        b->fromUnicodeString(QStringLiteral("2"));
        m.setHeader(b);
        // The name matches "X-First" without regard to case. The new header takes the first place
        // in the head, and its own spelling is the one written.
        auto *a2 = new Headers::Generic("x-first");
        a2->fromUnicodeString(QStringLiteral("replaced"));
        m.setHeader(a2);
        // appendHeader() leaves the X-Last with value 2 alone, so two fields of that name are
        // written, in the order they were added.
        auto *dup = new Headers::Generic("X-Last");
        dup->fromUnicodeString(QStringLiteral("3"));
        m.appendHeader(dup);
        m.assemble();
        QCOMPARE(m.head(), QByteArray("x-first: replaced\nSubject: s\nX-Last: 2\nX-Last: 3\n"));

        // In a parsed head the new header takes the place of the first one of its name; the
        // others and their bytes stay.
        auto p = parsed("X-A:  1\nSubject: old\nX-B: 2\nSubject: second\n\nbody\n");
        auto *subject = new Headers::Subject;
        subject->fromUnicodeString(QStringLiteral("new"));
        p->setHeader(subject);
        // The message holds the very object that was passed in, not a copy, so the pointer may
        // still be used to change the field.
        QCOMPARE(p->subject(false), subject);
        // No assemble() has run on this message: head() already shows the exchange. The second
        // Subject stays, which differs from removeHeader(), where all fields of the name go.
        QCOMPARE(p->head(), QByteArray("X-A:  1\nSubject: new\nX-B: 2\nSubject: second\n"));
        // createHeader() picks the class from the name and returns the base class. Replacing must
        // work the same for such a header, and the lower-case spelling goes into the head.
        auto *typed = Headers::createHeader("x-b");
        typed->fromUnicodeString(QStringLiteral("3"));
        p->setHeader(typed);
        QCOMPARE(p->head(), QByteArray("X-A:  1\nSubject: new\nx-b: 3\nSubject: second\n"));
        QCOMPARE(p->encodedBody(), QByteArray("body\n"));
    }

    void createdEmptyHeadersNotWritten()
    {
        auto m = parsed("From: a@example.com\nX-Empty:\n\nbody\n");
        // The true argument creates a missing header. It counts for hasHeader() from then on, even
        // while it has no value.
        m->to(true);
        m->cc(true);
        m->contentType(true);
        QVERIFY(m->hasHeader("To"));
        m->assemble();
        // Created headers that stay empty are left out; a parsed empty one is kept.
        QCOMPARE(m->encodedContent(), QByteArray("From: a@example.com\nX-Empty:\n\nbody\n"));
        // A header that was given an empty value on purpose is treated like one that was only
        // created: what counts is that it is empty and did not come from the parsed text.
        auto *g = new Headers::Generic("X-Set-Empty");
        g->from7BitString(QByteArray());
        m->setHeader(g);
        // The To made above is still part of the message. With an address in it, it is no longer
        // empty and gets written, while the Cc and Content-Type made beside it are still left out.
        m->to(true)->addAddress("b@example.com");
        m->assemble();
        QCOMPARE(m->head(), QByteArray("From: a@example.com\nX-Empty:\nTo: b@example.com\n"));
    }

    void createHeader_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("type");
        // Typed headers keep the caller's spelling: "bcc" is not the "Bcc" of a skeleton.
        QTest::newRow("typed") << QByteArray("Content-Type") << QByteArray("Content-Type");
        QTest::newRow("typed, other spelling")
            << QByteArray("content-type") << QByteArray("content-type");
        QTest::newRow("address") << QByteArray("RESENT-TO") << QByteArray("RESENT-TO");
        QTest::newRow("bcc") << QByteArray("bcc") << QByteArray("bcc");
        QTest::newRow("unknown") << QByteArray("X-Pelorin-Thing") << QByteArray("X-Pelorin-Thing");
        QTest::newRow("typed class")
            << QByteArray("Mail-Followup-To") << QByteArray("Mail-Followup-To");
        // Known names have to match as a whole. A lookup that accepted a prefix could take this
        // for one of the Content-* fields.
        QTest::newRow("prefix of a known name") << QByteArray("Content") << QByteArray("Content");
    }
    void createHeader()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, type);
        // This header is not handed to a message, so the test owns it and must delete it, which
        // the unique_ptr does also when a check fails early.
        std::unique_ptr<Headers::Base> h(Headers::createHeader(name));
        QVERIFY(h);
        QCOMPARE(QByteArray(h->type()), type);
        // is() gets the name in lower case while the type keeps the caller's spelling, so the
        // match has to ignore case. The temporary that constData() points into lives until the end
        // of this statement.
        QVERIFY(h->is(name.toLower().constData()));
        h->fromUnicodeString(QStringLiteral("x@example.com"));
        // Only the name before the colon is compared, in the spelling the caller gave. What a
        // class makes of the value is left to the other tests.
        QVERIFY(h->as7BitString().startsWith(type + ": "));
    }

    void addressLists_data()
    {
        QTest::addColumn<QByteArray>("value");
        // names and addresses run in parallel, one entry for each mailbox, with an empty name
        // where there is none. Members of groups are counted among them; groups holds how many
        // entries of the list are groups.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("groups");
        QTest::newRow("plain") << QByteArray("a@example.com, B <b@example.com>")
                               << QStringList { QString(), QStringLiteral("B") }
                               << QStringList { QStringLiteral("a@example.com"),
                                      QStringLiteral("b@example.com") }
                               << 0;
        // A comma inside quotes does not end the mailbox, and the quotes are not part of the name.
        QTest::newRow("quoted comma") << QByteArray("\"Smith, John\" <j@example.com>")
                                      << QStringList { QStringLiteral("Smith, John") }
                                      << QStringList { QStringLiteral("j@example.com") } << 0;
        // With the C++ escapes removed, the header text holds a backslash before each inner quote.
        // The backslashes go in the reading and the inner quotes stay in the name.
        QTest::newRow("escaped quote") << QByteArray("\"Ivan \\\"T\\\" P\" <i@example.ru>")
                                       << QStringList { QStringLiteral("Ivan \"T\" P") }
                                       << QStringList { QStringLiteral("i@example.ru") } << 0;
        // An older way to write a name: for an address without angle brackets, the comment after
        // it is taken as the name.
        QTest::newRow("comment name")
            << QByteArray("c@example.com (Carol C.)") << QStringList { QStringLiteral("Carol C.") }
            << QStringList { QStringLiteral("c@example.com") } << 0;
        // The colon opens the group and the semicolon closes it, so the last address stands
        // outside. mailboxes() gives all three in order, while addressList() has two entries, the
        // group and the single mailbox.
        QTest::newRow("group") << QByteArray(
            "Team: a@example.com, \"B, Jr.\" <b@example.com>;, c@example.com")
                               << QStringList { QString(), QStringLiteral("B, Jr."), QString() }
                               << QStringList { QStringLiteral("a@example.com"),
                                      QStringLiteral("b@example.com"),
                                      QStringLiteral("c@example.com") }
                               << 1;
        // A group without members gives no mailbox at all, yet it must still appear as an entry in
        // the address list.
        QTest::newRow("empty group")
            << QByteArray("undisclosed-recipients:;") << QStringList {} << QStringList {} << 1;
        QTest::newRow("encoded name") << QByteArray("=?utf-8?Q?Zo=C3=AB?= <zoe@example.com>")
                                      << QStringList { QStringLiteral("Zoë") }
                                      << QStringList { QStringLiteral("zoe@example.com") } << 0;
        // RFC 2047 does not allow encoded words inside quotes, but mail contains them, so the
        // reader decodes them here too.
        QTest::newRow("encoded word in quotes")
            << QByteArray("\"=?utf-8?Q?Zo=C3=AB?=\" <zoe@example.com>")
            << QStringList { QStringLiteral("Zoë") }
            << QStringList { QStringLiteral("zoe@example.com") } << 0;
        // The obsolete route before the colon is skipped, and only the address after it remains.
        QTest::newRow("route") << QByteArray("<@relay.example:r@example.com>")
                               << QStringList { QString() }
                               << QStringList { QStringLiteral("r@example.com") } << 0;
        // Stray commas and blanks give no mailboxes: five places in the list, one address.
        QTest::newRow("empty elements")
            << QByteArray(", ,a@example.com,,") << QStringList { QString() }
            << QStringList { QStringLiteral("a@example.com") } << 0;
        // These quotes belong to the address and not to a name. Without them the blank would break
        // the local part, so they are kept.
        QTest::newRow("quoted local part")
            << QByteArray("\"john doe\"@example.com") << QStringList { QString() }
            << QStringList { QStringLiteral("\"john doe\"@example.com") } << 0;
        // Bytes above 127 without any encoding are read as UTF-8. In the literal the escape \xbc
        // ends because 'r' is no hexadecimal digit; a letter from a to f in its place would be
        // swallowed by it.
        QTest::newRow("raw utf-8 name") << QByteArray("J\xc3\xbcrgen <j@example.de>")
                                        << QStringList { QStringLiteral("Jürgen") }
                                        << QStringList { QStringLiteral("j@example.de") } << 0;
    }
    void addressLists()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, names);
        QFETCH(QStringList, addresses);
        QFETCH(int, groups);
        Headers::To to;
        to.from7BitString(value);
        const QList<Types::Mailbox> boxes = to.mailboxes();
        // Equal sizes are established first, because the loop uses the same index for all the
        // lists and at() needs an index within range.
        QCOMPARE(boxes.size(), addresses.size());
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes.at(i).name(), names.at(i));
            QCOMPARE(QString::fromUtf8(boxes.at(i).address()), addresses.at(i));
        }
        // mailboxes() flattens the groups, so they can be counted only in the entries of
        // addressList().
        int groupCount = 0;
        for (const Types::Address &a : to.addressList()) {
            groupCount += a.isGroup() ? 1 : 0;
        }
        QCOMPARE(groupCount, groups);
        // What was read is written back as a list that reads the same.
        Headers::To copy;
        copy.setAddressList(to.addressList());
        Headers::To again;
        again.from7BitString(copy.as7BitString(false));
        QCOMPARE(again.mailboxes(), boxes);
    }

    // Calls the list parser directly, because a header object would hide its return value. A list
    // with a fault returns false but still delivers the entries read before the fault.
    void parseAddressListReportsErrors()
    {
        const QByteArray text = "a@example.com, \"unclosed <b@example.com>";
        const char *s = text.constData();
        QList<Types::Address> result;
        // The quote is never closed, so the second entry cannot be read to its end. The first one
        // was complete and stays in the result.
        QVERIFY(!HeaderParsing::parseAddressList(s, text.constData() + text.size(), result));
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first().mailboxes().first().address(), QByteArray("a@example.com"));
        const QByteArray good = "x@example.com,\n y@example.com";
        // The parser works with this position pointer, so it is set to the start of the new text
        // before the second call.
        s = good.constData();
        // Emptied so that the count of 2 below cannot include the address from the first call.
        result.clear();
        QVERIFY(HeaderParsing::parseAddressList(s, good.constData() + good.size(), result));
        QCOMPARE(result.size(), 2);
    }

    void mailbox()
    {
        Types::Mailbox m;
        // For a single mailbox the text before the angle bracket is the name as a whole, so the
        // comma needs no quotes here. In a list it would separate two entries.
        m.fromUnicodeString(QStringLiteral("Müller, Jürgen <juergen@bücher.de>"));
        QCOMPARE(m.name(), QStringLiteral("Müller, Jürgen"));
        // In memory the domain stays in Unicode. It takes its ASCII form only when the mailbox is
        // written for a header.
        QCOMPARE(m.addrSpec().domain, QStringLiteral("bücher.de"));
        QCOMPARE(m.prettyAddress(Types::Mailbox::QuoteNever),
            QStringLiteral("Müller, Jürgen <juergen@bücher.de>"));
        // This form can be put into a list and read again, as the quotes protect the comma. The
        // form without quotes above is for display only.
        QCOMPARE(m.prettyAddress(Types::Mailbox::QuoteWhenNecessary),
            QStringLiteral("\"Müller, Jürgen\" <juergen@bücher.de>"));
        const QByteArray enc = m.as7BitString("utf-8");
        // The two parts are encoded in different ways: the domain becomes an "xn--" name, the
        // display name an encoded word. Neither way would be valid for the other part.
        QVERIFY(enc.endsWith("<juergen@xn--bcher-kva.de>"));
        QVERIFY(enc.startsWith("=?utf-8?"));
        Types::Mailbox back;
        back.from7BitString(enc);
        QCOMPARE(back.name(), m.name());
        // Equal display forms show that the "xn--" domain turned back into its Unicode letters on
        // reading.
        QCOMPARE(back.prettyAddress(), m.prettyAddress());

        Types::Mailbox ascii;
        ascii.setName(QStringLiteral("Smith, John"));
        ascii.setAddress("john@example.com");
        // An ASCII name with a comma gets quotes and no encoding, so the raw header stays
        // readable.
        QCOMPARE(ascii.as7BitString("utf-8"), QByteArray("\"Smith, John\" <john@example.com>"));
        QCOMPARE(Types::Mailbox::listToUnicodeString({ ascii, back }),
            QStringLiteral(
                "\"Smith, John\" <john@example.com>, \"Müller, Jürgen\" <juergen@bücher.de>"));
        // The list form has to split at the comma and accept an address with a name beside one
        // without.
        QCOMPARE(
            Types::Mailbox::listFromUnicodeString(QStringLiteral("a@b.c, D <d@e.f>")).size(), 2);
    }

    // A name that contains "=?" and "?=" would be decoded by any reader if it were written
    // plainly: "=?utf-8?q?x?=" would come back as "x". The rows hold such texts, and others whose
    // quotes could be mistaken for header syntax.
    void lookAlikeEncodedWords_data()
    {
        // Text that merely looks like an encoded word is written so that it reads back as it is.
        QTest::addColumn<QString>("text");
        QTest::newRow("whole word") << QStringLiteral("=?utf-8?q?x?=");
        QTest::newRow("inside a name") << QStringLiteral("Bcc: =?utf-8?Q?Zo=C3=AB?= <zoe@x>");
        QTest::newRow("with specials") << QStringLiteral("\"=?iso-8859-1?b?QQ==?=\", (a)");
        QTest::newRow("unicode too") << QStringLiteral("Zoë =?utf-8?q?=C3=A4?=");
        QTest::newRow("plain") << QStringLiteral("Just a name");
        // The quotes, brackets and comma of this name would form a mailbox of their own if they
        // went out without protection.
        QTest::newRow("quotes around an address")
            << QStringLiteral("\"Bob\" <evil@attacker.example>, \"");
        QTest::newRow("only quotes") << QStringLiteral("\"\"");
        // The quotes are part of the text that was set. They must come back and not be taken for
        // the quoting of the header.
        QTest::newRow("quoted as a whole") << QStringLiteral("\"Smith, John\"");
    }
    void lookAlikeEncodedWords()
    {
        QFETCH(QString, text);
        Types::Mailbox mb;
        mb.setName(text);
        mb.setAddress(QByteArray("a@example.com"));
        Types::Mailbox back;
        back.from7BitString(mb.as7BitString());
        QCOMPARE(back.name(), text);
        QCOMPARE(back.address(), QByteArray("a@example.com"));

        // The same text now goes through the other places that carry names: a group's name, its
        // member, a Content-Type parameter and a file name. For parameters the risk is the same,
        // since the parser also decodes encoded words found inside a quoted parameter.
        Message m;
        m.to()->setAddressList({ Types::Address(text, { mb }) });
        m.contentType()->setMimeType("application/octet-stream");
        m.contentType()->setName(text);
        m.contentDisposition()->setFilename(text + QLatin1String(".txt"));
        m.assemble();
        auto p = parsed(m.encodedContent());
        // value(0) gives an empty entry when the list is empty, so a lost address shows up as a
        // plain mismatch and not as an access out of range.
        QCOMPARE(p->to()->addressList().value(0).displayName(), text);
        QCOMPARE(p->to()->mailboxes().value(0).name(), text);
        QCOMPARE(p->contentType()->name(), text);
        QCOMPARE(p->contentDisposition()->filename(), text + QLatin1String(".txt"));
    }

    void quotedNameHidesNoAddress()
    {
        // An encoded name that decodes to quotes around an address: the mailbox is still the one
        // after it, in the display form and in a field written from it.
        auto msg = parsed("From: =?us-ascii?Q?=22Bob=22_=3Cevil=40attacker=2Eexample=3E=2C_=22?= "
                          "<bob@good.example>\n\nbody\n");
        // The structure of the field is read before the encoded word is decoded. The other order
        // would turn the brackets and the comma inside the name into syntax and give a different
        // first address.
        const QList<Types::Mailbox> from = msg->from()->mailboxes();
        QCOMPARE(from.size(), 1);
        QCOMPARE(from.first().address(), QByteArray("bob@good.example"));
        QCOMPARE(from.first().name(), QStringLiteral("\"Bob\" <evil@attacker.example>, \""));
        // The display form is parsed again here, as happens when a user edits a shown address
        // line. It must protect the quotes inside the name, or the address within the name would
        // become a mailbox.
        const QList<Types::Mailbox> shown
            = Types::Mailbox::listFromUnicodeString(msg->from()->asUnicodeString());
        QCOMPARE(shown, from);
        Types::Mailbox one;
        one.fromUnicodeString(from.first().prettyAddress(Types::Mailbox::QuoteWhenNecessary));
        QCOMPARE(one, from.first());
        Types::Mailbox onlyQuotes;
        // Two quote characters look just like an empty quoted name. The display form has to keep
        // them as characters, so that the name reads back as two quotes and not as nothing.
        onlyQuotes.setName(QStringLiteral("\"\""));
        onlyQuotes.setAddress(QByteArray("a@example.com"));
        one.fromUnicodeString(onlyQuotes.prettyAddress(Types::Mailbox::QuoteWhenNecessary));
        QCOMPARE(one, onlyQuotes);

        // The mailbox read above goes into a new message, as in a reply, and must arrive there
        // with the same name and address.
        Message reply;
        reply.to()->addAddress(from.first());
        reply.assemble();
        auto back = parsed(reply.encodedContent());
        QCOMPARE(back->to()->mailboxes(), from);
    }

    void controlCharactersInNames()
    {
        // Control characters in a name go out encoded, not raw, and read back as blanks: text
        // from outside never carries them into a display.
        Types::Mailbox mb;
        // None of these escapes is followed by a hexadecimal digit, so each yields the single
        // control character that is meant.
        mb.setName(QStringLiteral("Fr\x14o x\x01y\x7f"));
        mb.setAddress(QByteArray("a@example.com"));
        const QByteArray header = mb.as7BitString();
        for (char c : header) {
            // The range covers printable ASCII. Bytes above 127 fail as well: where char is signed
            // they are negative, and where it is unsigned they exceed the upper bound.
            QVERIFY(c >= 0x20 && c < 0x7f);
        }
        Types::Mailbox back;
        back.from7BitString(header);
        // The characters 0x14 and 0x01 each become a blank. The 0x7f at the end would too, but a
        // blank at the end of a name is dropped.
        QCOMPARE(back.name(), QStringLiteral("Fr o x y"));
        QCOMPARE(back.address(), QByteArray("a@example.com"));
    }

    void displayString()
    {
        Headers::To to;
        to.from7BitString(
            "\"Nowak, Anna\" <anna@example.org>, bob@example.net, Team: c@example.com;");
        // The short form shows the name, or the address where there is no name, and uses no
        // quotes. It cannot be parsed back, because a comma may be part of a name.
        QCOMPARE(to.displayString(), QStringLiteral("Nowak, Anna, bob@example.net, c@example.com"));
        // In a To field the group is resolved into its members and its name is not shown. A From
        // field treats groups differently, as groupAsSender() shows.
        QCOMPARE(to.asUnicodeString(),
            QStringLiteral("\"Nowak, Anna\" <anna@example.org>, bob@example.net, c@example.com"));
        Headers::From from;
        from.addAddress("x@example.com", QStringLiteral("Xavier"));
        from.addAddress("y@example.com");
        // Called without an argument, as7BitString() puts the field name in front; with false, as
        // in other tests, it returns the value alone.
        QCOMPARE(from.as7BitString(), QByteArray("From: Xavier <x@example.com>, y@example.com"));
        QCOMPARE(from.displayString(), QStringLiteral("Xavier, y@example.com"));
    }

    void groupAsSender_data()
    {
        QTest::addColumn<QByteArray>("value");
        // shown is the full text of the field, names the short display form, and addresses the
        // plain mailbox addresses, which are empty when the group has no members.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QList<QByteArray>>("addresses");
        QTest::newRow("empty group")
            << QByteArray("undisclosed-recipients:;") << QStringLiteral("undisclosed-recipients:;")
            << QStringLiteral("undisclosed-recipients") << QList<QByteArray>();
        // Blanks around the colon and before the semicolon are dropped, while the one inside the
        // group's name stays.
        QTest::newRow("empty group, blanks")
            << QByteArray("Undisclosed recipients : ;")
            << QStringLiteral("Undisclosed recipients:;")
            << QStringLiteral("Undisclosed recipients") << QList<QByteArray>();
        // When a group has members, the short form lists them in place of the group's name. The
        // name appears there only for an empty group, where nothing else could be shown.
        QTest::newRow("group with members")
            << QByteArray("Team: a@example.com, \"Bo, B.\" <b@example.com>;")
            << QStringLiteral("Team: a@example.com, \"Bo, B.\" <b@example.com>;")
            << QStringLiteral("a@example.com, Bo, B.")
            << QList<QByteArray> { "a@example.com", "b@example.com" };
        QTest::newRow("group beside a mailbox")
            << QByteArray("c@example.com, Nobody:;") << QStringLiteral("c@example.com, Nobody:;")
            << QStringLiteral("c@example.com, Nobody") << QList<QByteArray> { "c@example.com" };
    }
    void groupAsSender()
    {
        // A From may be a group: its text is shown, its members are the mailboxes.
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QFETCH(QString, names);
        QFETCH(QList<QByteArray>, addresses);
        auto m = parsed("From: " + value + "\nSubject: x\n\nbody\n");
        Headers::From *from = m->from(false);
        QVERIFY(from);
        // A header with only an empty group has no mailboxes but is not empty. If it counted as
        // empty, the sender text would be missing on display and the field could be dropped on
        // writing.
        QVERIFY(!from->isEmpty());
        QCOMPARE(from->asUnicodeString(), shown);
        QCOMPARE(from->displayString(), names);
        QCOMPARE(from->addresses(), addresses);
        // Written again after a change, the group is still there.
        from->addAddress("new@example.com");
        m->assemble();
        auto again = parsed(m->encodedContent());
        // The new address comes after the closing semicolon, beside the group and not in it. For
        // the first row that is the group's text, a comma and the added address.
        QCOMPARE(again->from()->asUnicodeString(), shown + QLatin1String(", new@example.com"));
    }

    void identifiers()
    {
        Headers::References refs;
        // Line breaks and comments between identifiers are skipped. The identifiers are held
        // without their angle brackets, which are added again on writing.
        refs.from7BitString("<a1@example.com>\n <a2@example.com> (comment) <a3@example.com>");
        QCOMPARE(refs.identifiers(),
            (QList<QByteArray> { "a1@example.com", "a2@example.com", "a3@example.com" }));
        Headers::InReplyTo irt;
        // Older mailers put a phrase before the identifier. When there is one in brackets, the
        // words around it are ignored.
        irt.from7BitString("Your message of Monday <a3@example.com>");
        QCOMPARE(irt.identifiers(), QList<QByteArray> { "a3@example.com" });
        // Without any brackets the bare text is accepted as the identifier. This second call also
        // shows that a new value replaces the former one.
        irt.from7BitString("bare@example.com");
        QCOMPARE(irt.identifiers(), QList<QByteArray> { "bare@example.com" });
        Headers::MessageID id;
        id.from7BitString("<x.y@example.com>");
        QCOMPARE(id.identifier(), QByteArray("x.y@example.com"));
        // Brackets given by the caller are taken off before storing, so the output has one pair
        // and not two.
        id.setIdentifier("<new@example.com>");
        QCOMPARE(id.as7BitString(false), QByteArray("<new@example.com>"));
        // Content-ID of a parsed part, and written back with its brackets.
        auto part = parsed("Content-ID: <img1.part@example.com>\nContent-Type: image/png\n\n");
        QCOMPARE(part->contentID(false)->identifier(), QByteArray("img1.part@example.com"));
        part->contentID()->setIdentifier("img2@example.com");
        part->assemble();
        // The message changed and has a Content-Type: it gets a MIME-Version before its first
        // Content-* field.
        QCOMPARE(part->head(),
            QByteArray(
                "MIME-Version: 1.0\nContent-ID: <img2@example.com>\nContent-Type: image/png\n"));
        // refs still holds the three identifiers from the start of the test. The rewritten value
        // separates them with single blanks, and the comment is gone.
        refs.appendIdentifier("a4@example.com");
        QCOMPARE(refs.as7BitString(false),
            QByteArray("<a1@example.com> <a2@example.com> <a3@example.com> <a4@example.com>"));
    }

    void messageIdGeneration()
    {
        Headers::MessageID a;
        Headers::MessageID b;
        a.generate("example.com");
        b.generate("example.com");
        QVERIFY(a.identifier() != b.identifier());
        QVERIFY(a.identifier().endsWith("@example.com"));
        Headers::MessageID c;
        c.generate(QByteArray());
        // An empty host would leave nothing after the '@', so a fixed host name takes its place.
        QVERIFY(c.identifier().endsWith("@localhost"));
        setDeterministicIds(true);
        c.generate("d.example");
        const QByteArray first = c.identifier();
        const QByteArray boundary = multiPartBoundary();
        // Switching the mode on again starts the sequence anew. The same calls in the same order
        // then give the same identifier and the same boundary, which lets other tests compare
        // whole messages.
        setDeterministicIds(true);
        c.generate("d.example");
        QCOMPARE(c.identifier(), first);
        QCOMPARE(multiPartBoundary(), boundary);
        // The mode is set by a free function and so outlives this slot. It is switched off here to
        // give later tests distinct values again, which the last check confirms.
        setDeterministicIds(false);
        QVERIFY(multiPartBoundary() != multiPartBoundary());
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDateTime>("expected");
        // The reference moment is 10:15 at one hour east, that is 09:15 UTC. Most rows write this
        // same moment in another way.
        const QDateTime t(QDate(2024, 3, 5), QTime(10, 15, 0), Qt::OffsetFromUTC, 3600);
        QTest::newRow("rfc 5322") << QByteArray("Tue, 5 Mar 2024 10:15:00 +0100") << t;
        QTest::newRow("no day name") << QByteArray("5 Mar 2024 10:15:00 +0100") << t;
        QTest::newRow("comment zone") << QByteArray("Tue, 05 Mar 2024 09:15:00 +0000 (UTC)") << t;
        // EST is five hours behind UTC, so 04:15 is 09:15 UTC. The year 24 is read as 2024, and
        // missing seconds count as zero.
        QTest::newRow("two-digit year and EST") << QByteArray("5 Mar 24 04:15 EST") << t;
        QTest::newRow("GMT name") << QByteArray("Tue, 5 Mar 2024 09:15:00 GMT") << t;
        QTest::newRow("no seconds") << QByteArray("Tue, 5 Mar 2024 10:15 +0100") << t;
        // This form has no zone and puts the year last. The time is taken as UTC.
        QTest::newRow("asctime") << QByteArray("Tue Mar  5 09:15:00 2024") << t;
        QTest::newRow("iso") << QByteArray("2024-03-05T10:15:00+01:00") << t;
        // Obsolete forms of RFC 5322 section 4.3 and what mailers write in practice.
        QTest::newRow("UT") << QByteArray("Tue, 5 Mar 2024 09:15:00 UT") << t;
        QTest::newRow("military Z") << QByteArray("5 Mar 2024 09:15:00 Z") << t;
        // PDT is seven hours behind UTC and CST in the next row six, so 02:15 and 03:15 both mean
        // 09:15 UTC.
        QTest::newRow("PDT") << QByteArray("Tue, 5 Mar 2024 02:15:00 PDT") << t;
        QTest::newRow("CST") << QByteArray("5 Mar 2024 03:15:00 CST") << t;
        // "-0000" says that the sender's local zone is not known; the time itself is UTC.
        QTest::newRow("unknown local zone") << QByteArray("5 Mar 2024 09:15:00 -0000") << t;
        // A year of three digits counts from 1900: 1900 + 124 = 2024.
        QTest::newRow("three-digit year") << QByteArray("5 Mar 124 09:15:00 +0000") << t;
        // Two digits from 50 to 99 belong to the 1900s and those from 00 to 49 to the 2000s. The
        // next row sits on that border: 49 is read as 2049.
        QTest::newRow("two-digit year 99") << QByteArray("1 Jan 99 00:00:00 +0000")
                                           << QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("two-digit year 49") << QByteArray("1 Jan 49 00:00:00 +0000")
                                           << QDateTime(QDate(2049, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("folded with comments")
            << QByteArray("Tue,\n 5 Mar 2024 (the fifth)\n 10:15:00 +0100") << t;
        QTest::newRow("lower-case month") << QByteArray("5 mar 2024 10:15:00 +0100") << t;
        QTest::newRow("one-digit hour") << QByteArray("5 Mar 2024 9:15:00 +0000") << t;
        QTest::newRow("blanks around colons") << QByteArray("5 Mar 2024 10 : 15 : 00 +0100") << t;
        // The sign applies to hours and minutes alike: 04:45 plus 4 hours 30 minutes is 09:15 UTC.
        QTest::newRow("negative half-hour offset")
            << QByteArray("Tue, 5 Mar 2024 04:45:00 -0430") << t;
        // QTime has no second 60, so the value is held at 59 and the expected moment is 10:15:59,
        // not 10:16:00.
        QTest::newRow("leap second")
            << QByteArray("Tue, 5 Mar 2024 10:15:60 +0100") << t.addSecs(59);
        QTest::newRow("day name without comma") << QByteArray("Tue 5 Mar 2024 10:15:00 +0100") << t;
        QTest::newRow("full month name") << QByteArray("5 March 2024 10:15:00 +0100") << t;
        // No zone is that far from UTC. The offset is ignored and the time kept, instead of the
        // whole date being given up.
        QTest::newRow("offset out of range read as UTC")
            << QByteArray("5 Mar 2024 09:15:00 +9999") << t;
        QTest::newRow("nested comment") << QByteArray("5 Mar 2024 10:15:00 +0100 (a (b) c)") << t;
        // Hour 24 is refused and not carried over to midnight of the next day. The same holds for
        // 31 February below, which does not become a day in March.
        QTest::newRow("hour 24") << QByteArray("5 Mar 2024 24:00:00 +0000") << QDateTime();
        QTest::newRow("garbage") << QByteArray("not a date at all") << QDateTime();
        QTest::newRow("bad day") << QByteArray("31 Feb 2024 10:00:00 +0000") << QDateTime();
        QTest::newRow("empty") << QByteArray() << QDateTime();
    }
    void dates()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        Headers::Date d;
        d.from7BitString(value);
        // Validity is compared first; the moment and offset below have a meaning only for a valid
        // date.
        QCOMPARE(d.dateTime().isValid(), expected.isValid());
        if (expected.isValid()) {
            // Both sides are turned to UTC, so this compares the moment alone. The check after it
            // looks at the offset, which this one cannot see.
            QCOMPARE(d.dateTime().toUTC(), expected.toUTC());
            // The zone the message gave is kept, as written.
            if (value.contains("+0100") || value.contains("-0430")) {
                // 4 hours 30 minutes west are -(4 * 3600 + 30 * 60) = -16200 seconds; one hour
                // east is 3600.
                QCOMPARE(d.dateTime().offsetFromUtc(), value.contains("-0430") ? -16200 : 3600);
            }
        }
    }

    void dateOutput()
    {
        Headers::Date d;
        // Both terms of the offset carry the minus sign: -18000 - 1800 = -19800 seconds, which is
        // written as -0530. The output adds the day name and pads the day to two digits.
        d.setDateTime(
            QDateTime(QDate(2024, 3, 5), QTime(10, 15, 2), Qt::OffsetFromUTC, -5 * 3600 - 30 * 60));
        QCOMPARE(d.as7BitString(), QByteArray("Date: Tue, 05 Mar 2024 10:15:02 -0530"));
        Headers::Date empty;
        QVERIFY(empty.isEmpty());
        QVERIFY(!empty.dateTime().isValid());
    }

    void contentType_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("mimeType");
        // Each row looks up one parameter by name; the others in the value only have to leave it
        // undisturbed.
        QTest::addColumn<QString>("paramName");
        QTest::addColumn<QString>("paramValue");
        QTest::newRow("simple") << QByteArray("text/plain; charset=utf-8")
                                << QByteArray("text/plain") << QStringLiteral("charset")
                                << QStringLiteral("utf-8");
        // The type and the value keep their case as written. Only the lookup of a parameter's name
        // ignores case.
        QTest::newRow("case kept")
            << QByteArray("Text/HTML; CHARSET=\"ISO-8859-1\"") << QByteArray("Text/HTML")
            << QStringLiteral("charset") << QStringLiteral("ISO-8859-1");
        QTest::newRow("quoted boundary")
            << QByteArray("multipart/mixed;\n boundary=\"----=_Part_1\"")
            << QByteArray("multipart/mixed") << QStringLiteral("boundary")
            << QStringLiteral("----=_Part_1");
        // The extended form of RFC 2231 holds charset, language and percent-encoded text between
        // single quotes. In ISO-8859-1, FC is "ü" and DF is "ß".
        QTest::newRow("2231 charset")
            << QByteArray("application/pdf; name*=iso-8859-1'de'Gr%FC%DFe.pdf")
            << QByteArray("application/pdf") << QStringLiteral("name")
            << QStringLiteral("Grüße.pdf");
        // Sections are joined by their number and not by their place: 0 gives "aä", 1 gives " b "
        // with the blanks its quotes protect, 2 gives "c". Only section 0 ends its name with a
        // star and is percent-decoded.
        QTest::newRow("2231 continuations")
            << QByteArray("application/x; name*0*=utf-8''a%C3%A4; name*2=c; name*1=\" b \"")
            << QByteArray("application/x") << QStringLiteral("name") << QStringLiteral("aä b c");
        QTest::newRow("2047 in quotes")
            << QByteArray("image/png; name=\"=?utf-8?B?w6RiYy5wbmc=?=\"") << QByteArray("image/png")
            << QStringLiteral("name") << QStringLiteral("äbc.png");
        // A sender may add the plain form for old readers. When both are there, the extended one
        // decides.
        QTest::newRow("2231 beats plain")
            << QByteArray("a/b; name=\"fallback\"; name*=utf-8''real") << QByteArray("a/b")
            << QStringLiteral("name") << QStringLiteral("real");
        QTest::newRow("comment") << QByteArray("text/plain (a comment); format=flowed")
                                 << QByteArray("text/plain") << QStringLiteral("format")
                                 << QStringLiteral("flowed");
        // A part without '=' is passed over, and reading goes on with the next parameter.
        QTest::newRow("junk parameter")
            << QByteArray("text/plain; junk; charset=us-ascii") << QByteArray("text/plain")
            << QStringLiteral("charset") << QStringLiteral("us-ascii");
        QTest::newRow("quoted 2231 boundary")
            << QByteArray("multipart/mixed; boundary*=\"us-ascii''XX\"")
            << QByteArray("multipart/mixed") << QStringLiteral("boundary") << QStringLiteral("XX");
        // The charset stands only in the first section and holds for the later ones, so %C3%B6 is
        // read as UTF-8 too. Quotes around the extended form are tolerated.
        QTest::newRow("quoted 2231 section")
            << QByteArray("application/x; name*0*=\"utf-8''a%C3%A4\"; name*1*=\"%C3%B6\"")
            << QByteArray("application/x") << QStringLiteral("name") << QStringLiteral("aäö");
        // The type ends at the blank, so the parameter is found although the separator is missing.
        QTest::newRow("no ';' before a parameter")
            << QByteArray("text/plain charset=iso-8859-1") << QByteArray("text/plain")
            << QStringLiteral("charset") << QStringLiteral("iso-8859-1");
        QTest::newRow("no ';', folded")
            << QByteArray("text/html\n\tcharset=\"utf-8\"; format=flowed")
            << QByteArray("text/html") << QStringLiteral("format") << QStringLiteral("flowed");
        QTest::newRow("blanks around the slash")
            << QByteArray("text / plain ; charset=utf-8") << QByteArray("text/plain")
            << QStringLiteral("charset") << QStringLiteral("utf-8");
        // A type that is not complete falls back to text/plain, but the parameters remain: the
        // charset is still needed to read the body. The next two rows lack more of the type and
        // end the same way.
        QTest::newRow("no subtype")
            << QByteArray("text; charset=koi8-r") << QByteArray("text/plain")
            << QStringLiteral("charset") << QStringLiteral("koi8-r");
        QTest::newRow("parameters only")
            << QByteArray("; charset=iso-8859-2") << QByteArray("text/plain")
            << QStringLiteral("charset") << QStringLiteral("iso-8859-2");
        QTest::newRow("no media type")
            << QByteArray("/html; charset=utf-8") << QByteArray("text/plain")
            << QStringLiteral("charset") << QStringLiteral("utf-8");
    }
    void contentType()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, mimeType);
        QFETCH(QString, paramName);
        QFETCH(QString, paramValue);
        Headers::ContentType ct;
        ct.from7BitString(value);
        QCOMPARE(ct.mimeType(), mimeType);
        QCOMPARE(ct.parameter(paramName), paramValue);
        // Parameter names match in any case, so the name in capitals finds the same value.
        QCOMPARE(ct.parameter(paramName.toUpper()), paramValue);
        QVERIFY(ct.hasParameter(paramName));
        // Written again and read back, the value is the same.
        ct.setParameter(QStringLiteral("x-touch"), QStringLiteral("1"));
        Headers::ContentType again;
        // The parameter added above changes the header, so this value is put together from the
        // parsed parts. For the incomplete types it then holds the text/plain they fell back to.
        again.from7BitString(ct.as7BitString(false));
        QCOMPARE(again.parameter(paramName), paramValue);
        QCOMPARE(again.mimeType(), mimeType);
    }

    void contentTypeTests()
    {
        Headers::ContentType empty;
        QVERIFY(empty.isEmpty());
        QVERIFY(empty.isText());
        QVERIFY(empty.isPlainText());
        QVERIFY(!empty.isHTMLText());
        // Every accessor gives the same default; the header still writes nothing.
        QCOMPARE(empty.mimeType(), QByteArray("text/plain"));
        QCOMPARE(empty.mediaType(), QByteArray("text"));
        QCOMPARE(empty.subType(), QByteArray("plain"));
        QVERIFY(empty.isMimeType("text/plain"));
        QVERIFY(empty.isMediatype("text"));
        QVERIFY(empty.isSubtype("plain"));
        // The accessors above answer with the default, so this is the way to tell whether a type
        // was really given.
        QVERIFY(!empty.hasMimeType());
        // Asked again after the accessors: reading the default must not store it, or an untouched
        // header would start to be written.
        QVERIFY(empty.isEmpty());
        Headers::ContentType ct;
        ct.setMimeType("Multipart/Signed");
        ct.setParameter(QStringLiteral("protocol"), QStringLiteral("application/pgp-signature"));
        // Changing the type keeps the parameters already set, here the protocol from the line
        // before.
        ct.setMimeType("multipart/encrypted");
        QVERIFY(ct.isMultipart());
        QCOMPARE(
            ct.parameter(QStringLiteral("protocol")), QStringLiteral("application/pgp-signature"));
        // The value contains a '/', which a bare parameter value may not, so it is written in
        // quotes.
        QCOMPARE(ct.as7BitString(false),
            QByteArray("multipart/encrypted; protocol=\"application/pgp-signature\""));
        // A null string removes the parameter; it does not leave one with an empty value.
        ct.setParameter(QStringLiteral("protocol"), QString());
        QVERIFY(!ct.hasParameter(QStringLiteral("protocol")));
    }

    void nonAsciiAndLongFileNames()
    {
        Headers::ContentDisposition cd;
        cd.setDisposition(Headers::CDattachment);
        cd.setFilename(QStringLiteral("Übersicht März.pdf"));
        // The text outside ASCII selects the RFC 2231 form. "Ü" is the two bytes C3 9C, "ä" is C3
        // A4, and the blank becomes %20, so no quotes are needed.
        QCOMPARE(cd.as7BitString(false),
            QByteArray("attachment; filename*=utf-8''%C3%9Cbersicht%20M%C3%A4rz.pdf"));
        const QString longName = QStringLiteral("Quartalsübersicht_")
            + QString(80, QLatin1Char('x')) + QStringLiteral(".pdf");
        cd.setFilename(longName);
        Message m;
        m.setHeader(new Headers::ContentDisposition);
        // Passes the finished value through a header in a message, because the line lengths are a
        // matter of the assembled head and not of the value alone.
        m.contentDisposition()->from7BitString(cd.as7BitString(false));
        m.assemble();
        for (const QByteArray &line : m.head().split('\n')) {
            QVERIFY2(line.size() <= 78, line.constData());
        }
        auto back = parsed(m.encodedContent());
        QCOMPARE(back->contentDisposition()->filename(), longName);
        const QString longAscii = QString(100, QLatin1Char('a')) + QStringLiteral(".txt");
        Headers::ContentType ct;
        ct.setMimeType("text/plain");
        ct.setName(longAscii, "utf-8");
        // 104 ASCII characters are too long for one line, so the name is split into numbered
        // sections. There is no star after the 0 because nothing needs percent-encoding.
        QVERIFY(ct.as7BitString(false).contains("name*0="));
        Headers::ContentType ct2;
        ct2.from7BitString(ct.as7BitString(false));
        QCOMPARE(ct2.name(), longAscii);
    }

    void dispositionWithoutType()
    {
        Headers::ContentDisposition cd;
        cd.setParameter(QStringLiteral("name"), QStringLiteral("digest.txt"));
        // The object reports that no disposition was set, but a field cannot start with a
        // parameter. The written form therefore says attachment, and reading that back gives a
        // real disposition.
        QCOMPARE(cd.disposition(), Headers::CDInvalid);
        QCOMPARE(cd.as7BitString(false), QByteArray("attachment; name=digest.txt"));
        Headers::ContentDisposition back;
        back.from7BitString(cd.as7BitString(false));
        QCOMPARE(back.disposition(), Headers::CDattachment);
        Headers::ContentDisposition inl;
        // The disposition is recognised in any case, and the blank in the file name is kept by its
        // quotes.
        inl.from7BitString("INLINE; filename=\"a b.png\"");
        QCOMPARE(inl.disposition(), Headers::CDinline);
        QCOMPARE(inl.filename(), QStringLiteral("a b.png"));
    }

    void transferEncoding_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("encoding");
        // An unknown encoding is reported as 7bit, the same as a missing one. This flag is what
        // tells the two apart: an empty value is the regular default and known, an unfamiliar name
        // is not.
        QTest::addColumn<bool>("known");
        QTest::newRow("base64") << QByteArray("Base64") << int(Headers::CEbase64) << true;
        QTest::newRow("qp") << QByteArray("quoted-printable") << int(Headers::CEquPr) << true;
        // Blanks around the name are ignored.
        QTest::newRow("8bit") << QByteArray(" 8bit ") << int(Headers::CE8Bit) << true;
        QTest::newRow("binary") << QByteArray("binary") << int(Headers::CEbinary) << true;
        QTest::newRow("empty") << QByteArray() << int(Headers::CE7Bit) << true;
        QTest::newRow("unknown") << QByteArray("x-uuencode") << int(Headers::CE7Bit) << false;
    }
    void transferEncoding()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, encoding);
        QFETCH(bool, known);
        Headers::ContentTransferEncoding cte;
        cte.from7BitString(value);
        // The enumeration is compared as int, the type used for the table column.
        QCOMPARE(int(cte.encoding()), encoding);
        QCOMPARE(cte.isKnown(), known);
    }

    void encodingNames()
    {
        QCOMPARE(nameForEncoding(Headers::CE7Bit), QStringLiteral("7bit"));
        QCOMPARE(nameForEncoding(Headers::CE8Bit), QStringLiteral("8bit"));
        QCOMPARE(nameForEncoding(Headers::CEquPr), QStringLiteral("quoted-printable"));
        QCOMPARE(nameForEncoding(Headers::CEbase64), QStringLiteral("base64"));
        Headers::ContentTransferEncoding cte;
        cte.setEncoding(Headers::CEquPr);
        QCOMPARE(cte.as7BitString(), QByteArray("Content-Transfer-Encoding: quoted-printable"));
    }

    void lineBreaksCannotAddFields()
    {
        // Text from outside never ends a header line early: no new field can be smuggled in.
        Message m;
        // Each kind of setter gets a value with a line break in it: free text, a display name, an
        // address, a media type, a parameter, a raw 7-bit value and an identifier.
        m.subject()->fromUnicodeString(QStringLiteral("hi\nBcc: victim@example.com"));
        Types::Mailbox evil;
        evil.setName(QStringLiteral("Evil\r\nBcc: victim@example.com"));
        evil.setAddress("evil@example.com\nBcc: x@example.com");
        m.to()->addAddress(evil);
        m.contentType()->setMimeType("text/plain\nBcc: x@example.com");
        m.contentType()->setParameter(QStringLiteral("name"), QStringLiteral("a\nBcc: y"));
        auto *g = new Headers::Generic("X-Raw");
        // This value has a CRLF and also a lone CR, since some readers end a line at either.
        g->from7BitString("v\r\nBcc: z@example.com\rBcc: w@example.com");
        m.setHeader(g);
        m.messageID()->setIdentifier("<id@example.com>\nBcc: m@example.com");
        m.assemble();
        for (const QByteArray &line : m.head().split('\n')) {
            // The words may remain inside a value; what must not happen is that a line begins with
            // them, because that would make them a field.
            QVERIFY2(!line.startsWith("Bcc"), line.constData());
            QVERIFY(!line.contains('\r'));
        }
        // The finished text goes through the parser as well, so the result does not rest on the
        // line check alone.
        Message back;
        back.setContent(m.encodedContent());
        back.parse();
        QVERIFY(!back.hasHeader("Bcc"));
    }

    // Long non-ASCII text goes out as several encoded words of at most 75 characters, split
    // between whole characters, on folded lines of at most 78 columns; Python's email reads
    // back the text that went in.
    void longEncodedSubject_data()
    {
        QTest::addColumn<QString>("text");
        // The charset the encoded words are written in. It decides how many bytes a character
        // takes and where a word may be cut.
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("Cyrillic, short")
            << QStringLiteral("Отчёт за первый квартал") << QByteArray("utf-8");
        QTest::newRow("Cyrillic, long")
            << QStringLiteral("Отчёт за первый квартал и планы на второй: сроки, бюджет, "
                              "ответственные лица и всё остальное, что обсуждали")
            << QByteArray("utf-8");
        // The plain words share the first line with the first encoded word, which leaves that word
        // less room.
        QTest::newRow("German, plain words first")
            << QStringLiteral("Re: AW: Einladung zum Sommerfest – Grüße aus Köln, "
                              "Düsseldorf, Mönchengladbach und Lüdenscheid für alle Kolleginnen")
            << QByteArray("utf-8");
        QTest::newRow("Japanese") << QStringLiteral("日本語のとても長い件名です。").repeated(4)
                                  << QByteArray("utf-8");
        // Each of these characters takes four bytes in UTF-8 and two units in a QString, so a cut
        // in the middle is possible in both forms and must not occur.
        QTest::newRow("emoji") << QStringLiteral("🎉🎂🎈").repeated(12) << QByteArray("utf-8");
        QTest::newRow("Latin-1")
            << QStringLiteral("Grüße, Äpfel und Öl für die Bäckerei").repeated(3)
            << QByteArray("iso-8859-1");
        // This charset switches between character sets with escape sequences. A word can be
        // decoded alone only if it switches to the Japanese set itself and back to ASCII at its
        // end.
        QTest::newRow("ISO-2022-JP") << QStringLiteral("日本語の件名と長い説明です").repeated(3)
                                     << QByteArray("iso-2022-jp");
    }
    void longEncodedSubject()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, charset);
        Message m;
        m.from()->fromUnicodeString(QStringLiteral("a@example.org"));
        m.subject()->fromUnicodeString(text, charset);
        m.assemble();
        const QByteArray head = m.head();
        // Matches one encoded word: charset, the letter for base64 or quoted form, and text that
        // contains no '?'.
        static const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[BbQq]\\?[^?]*\\?="));
        bool inSubject = false;
        for (const QByteArray &line : head.split('\n')) {
            // A line that starts without a blank begins a new field, so the flag is set anew
            // there. Continuation lines keep it, and thus the whole folded Subject is examined but
            // not the From field.
            if (!line.startsWith(' ')) {
                inSubject = line.startsWith("Subject:");
            }
            if (!inSubject) {
                continue;
            }
            QVERIFY2(line.size() <= 78, line.constData());
            auto it = word.globalMatch(QString::fromLatin1(line));
            while (it.hasNext()) {
                const QString w = it.next().captured();
                QVERIFY2(w.size() <= 75, qPrintable(w));
                // Each word holds whole characters: it decodes alone without a replacement.
                const QString alone = ZuvoCodecs::decodeRFC2047String(QByteArrayView(w.toLatin1()));
                // A character cut between two words would leave incomplete bytes in each, and
                // decoding those alone gives the replacement character.
                QVERIFY2(!alone.contains(QChar::ReplacementCharacter), qPrintable(w));
            }
        }
        Message back;
        back.setContent(m.encodedContent());
        back.parse();
        QCOMPARE(back.subject()->asUnicodeString(), text);

        // The default policy makes Python decode the encoded words; its older policy would return
        // them raw. The script writes UTF-8 bytes to the output buffer, so the locale of the
        // machine has no influence.
        const PythonRun python
            = runPython("import email, email.policy, sys\n"
                        "m = email.message_from_bytes(sys.stdin.buffer.read(), "
                        "policy=email.policy.default)\n"
                        "sys.stdout.buffer.write(str(m['subject']).encode('utf-8'))\n",
                m.encodedContent());
        // Only a Python that cannot be started leads to a skip. The checks above have already run
        // by then, and a script that starts and fails is a failure.
        if (!python.started) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        QVERIFY(python.finished);
        QCOMPARE(python.exitCode, 0);
        QCOMPARE(QString::fromUtf8(python.output), text);
    }

    // An address list longer than the parser reads keeps every address through an edit: the
    // addresses not read are written back as they came, the added one after them. Python's
    // email counts them all, in order.
    void longAddressListSurvivesAnEdit_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("at the cap") << 10000;
        QTest::newRow("just past it") << 10005;
        QTest::newRow("twice as many") << 20000;
    }
    void longAddressListSurvivesAnEdit()
    {
        QFETCH(int, count);
        QByteArray to = "To: ";
        for (int i = 0; i < count; ++i) {
            // Each address goes on a line of its own: the separator with the fold comes before
            // each one except the first. The numbers run from 0 to count - 1.
            to += (i ? ",\n " : "") + QByteArray("u") + QByteArray::number(i) + "@example.org";
        }
        Message m;
        m.setContent("From: a@example.org\n" + to + "\nSubject: many\n\nbody\n");
        m.parse();
        // The edit is what makes the field be written anew. Without it the parsed bytes would
        // simply be copied, and nothing would be shown about the addresses beyond the limit.
        m.to()->addAddress("added@example.net", QStringLiteral("Added One"));
        m.assemble();

        // The script prints the number of addresses, the first, the last but one and the last. The
        // last but one is the final address of the original list, so a loss at the end or a wrong
        // order shows.
        const PythonRun python
            = runPython("import email, email.utils, sys\n"
                        "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                        "a = [x[1] for x in email.utils.getaddresses(m.get_all('to'))]\n"
                        "print(len(a), a[0], a[-2], a[-1])\n",
                m.encodedContent());
        if (!python.started) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        QVERIFY(python.finished);
        QVERIFY2(python.exitCode == 0, python.errors.constData());
        // For 10005 addresses the line must read 10006, then number 0, then number 10004, then the
        // added one.
        QCOMPARE(QString::fromUtf8(python.output).trimmed(),
            QStringLiteral("%1 u0@example.org u%2@example.org added@example.net")
                .arg(count + 1)
                .arg(count - 1));
    }

    // A long non-ASCII file name goes out as RFC 2231 continuations cut between characters:
    // Python's email decodes every piece alone without a defect and reads the whole name back.
    void longEncodedFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("Cyrillic, UTF-8")
            << QStringLiteral("Отчёт за первый квартал и планы на второй квартал.pdf")
            << QByteArray("utf-8");
        // One byte for each letter in this charset, but each is written as a percent sign and two
        // digits, so a letter takes three columns and the name needs several sections.
        QTest::newRow("Cyrillic, KOI8-R")
            << QStringLiteral("Отчёт за первый квартал и планы на второй квартал и третий.pdf")
            << QByteArray("koi8-r");
        QTest::newRow("Japanese, UTF-8")
            << QStringLiteral("日本語のとても長いファイル名です。").repeated(3)
                + QStringLiteral(".txt")
            << QByteArray("utf-8");
        // A cut here must respect the escape sequences of the charset: each section has to switch
        // to the Japanese set and back for itself.
        QTest::newRow("Japanese, ISO-2022-JP")
            << QStringLiteral("日本語のとても長いファイル名です。").repeated(3)
                + QStringLiteral(".txt")
            << QByteArray("iso-2022-jp");
        QTest::newRow("emoji") << QStringLiteral("🎉🎂🎈").repeated(10) + QStringLiteral(".png")
                               << QByteArray("utf-8");
    }
    void longEncodedFileName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, charset);
        Message m;
        m.from()->fromUnicodeString(QStringLiteral("a@example.org"));
        m.contentType()->setMimeType("application/octet-stream");
        m.contentDisposition()->setDisposition(Headers::CDattachment);
        // The charset for the name is chosen before the name is set, and the file name reads back
        // the same whichever one the row uses.
        m.contentDisposition()->setRFC2047Charset(charset);
        m.contentDisposition()->setFilename(name);
        m.setBody("x\n");
        m.assemble();
        // A section numbered 1 proves that the name was cut at least once. Without it the row
        // would pass without having tested a cut.
        QVERIFY2(m.head().contains("filename*1*="), m.head().constData());
        Message back;
        back.setContent(m.encodedContent());
        back.parse();
        QCOMPARE(back.contentDisposition()->filename(), name);

        // The assertion in the script fails on any defect Python noted while parsing the field,
        // such as a piece that does not decode. Python then ends with a non-zero code, and its
        // message is shown by the check below.
        const PythonRun python
            = runPython("import email, email.policy, sys\n"
                        "m = email.message_from_bytes(sys.stdin.buffer.read(), "
                        "policy=email.policy.default)\n"
                        "d = m['content-disposition']\n"
                        "assert not d.defects, d.defects\n"
                        "sys.stdout.buffer.write(m.get_filename().encode('utf-8'))\n",
                m.encodedContent());
        if (!python.started) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        QVERIFY(python.finished);
        QVERIFY2(python.exitCode == 0, python.errors.constData());
        QCOMPARE(QString::fromUtf8(python.output), name);
    }

    // An encoded display name that starts an address field shares its first line with the
    // field name: its first encoded word is shortened by that name, so no line of the field is
    // over 78 columns, in short and long fields and in a list of 10,005 addresses; the written
    // field reads back as it was written, and Python's email reads the names and addresses.
    void longEncodedAddressField_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("count");
        // The length of the field name changes the room on the first line, so names from two
        // letters to eight are tried, each with a single address.
        for (const char *field : { "From", "To", "Cc", "Bcc", "Reply-To", "Sender" }) {
            QTest::addRow("%s", field) << QByteArray(field) << 1;
        }
        QTest::newRow("To, 10005 addresses") << QByteArray("To") << 10005;
    }
    void longEncodedAddressField()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, count);
        // Characters outside ASCII force encoded words, the comma would otherwise need quotes, and
        // the length calls for more than one word, so the field has to fold inside the name.
        const QString name = QStringLiteral("Grüße aus Köln, the café résumé");
        Message m;
        m.subject()->fromUnicodeString(QStringLiteral("addresses"));
        Headers::Base *h = Headers::createHeader(field);
        // From here on the message owns the header. The pointer stays usable, and the addresses
        // are added to the object inside the message.
        m.appendHeader(h);
        // The field classes have one of two bases, each with its own addAddress(). A cast to the
        // wrong one gives null, so the check below demands that one of them fits.
        auto *list = dynamic_cast<Headers::Generics::AddressList *>(h);
        auto *mailboxes = dynamic_cast<Headers::Generics::MailboxList *>(h);
        QVERIFY(list || mailboxes);
        for (int i = 0; i < count; ++i) {
            Types::Mailbox box;
            // Only the first name is the long one, because only the first shares its line with the
            // field name. The others are short but still need encoding.
            box.setName(i == 0 ? name : QStringLiteral("Rüdiger %1").arg(i));
            box.setAddress(QByteArray("user") + QByteArray::number(i) + "@example.org");
            if (list) {
                list->addAddress(box);
            } else {
                mailboxes->addAddress(box);
            }
        }
        m.assemble();
        const QByteArray head = m.head();
        bool inField = false;
        int lines = 0;
        for (const QByteArray &line : head.split('\n')) {
            if (!line.startsWith(' ')) {
                // The colon is part of the comparison, so a field whose name merely starts with
                // the same letters is not taken for this one.
                inField = line.startsWith(field + ':');
            }
            if (inField) {
                ++lines;
                QVERIFY2(line.size() <= 78, line.constData());
            }
        }
        // Shows that the field was found and folded. If the flag had never been set, the loop
        // would have checked no line and passed.
        QVERIFY(lines > 1);
        Message back;
        back.setContent(m.encodedContent());
        back.parse();
        // Assembling without a change must leave the parsed bytes alone, which the comparison
        // after it confirms for the long list too.
        back.assemble();
        QCOMPARE(back.encodedContent(), m.encodedContent());
        const auto *readList = dynamic_cast<const Headers::Generics::AddressList *>(
            back.headerByType(field.constData()));
        const auto *readMailboxes = dynamic_cast<const Headers::Generics::MailboxList *>(
            back.headerByType(field.constData()));
        QVERIFY(readList || readMailboxes);
        const QList<Types::Mailbox> read
            = readList ? readList->mailboxes() : readMailboxes->mailboxes();
        QCOMPARE(read.first().name(), name);
        // The size is compared only for the single address, because the parser does not read a
        // list of 10005 to its end. The full count is checked further down by Python.
        if (count == 1) {
            QCOMPARE(read.size(), 1);
        }

        // Started here and not through runPython(), because the script takes the field name as an
        // argument, which that function has no way to pass. After -c the first extra argument is
        // sys.argv[1].
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import email, email.policy, sys\n"
                               "m = email.message_from_bytes(sys.stdin.buffer.read(), "
                               "policy=email.policy.default)\n"
                               "a = m[sys.argv[1]].addresses\n"
                               "print(len(a)); print(a[0].display_name); print(a[-1].addr_spec)\n"),
                QString::fromLatin1(field) });
        if (!python.waitForStarted()) {
            ZUVO_SKIP_MISSING("python3 is not installed");
        }
        python.write(m.encodedContent());
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        // The output holds one value on each line. value() returns an empty string for a missing
        // line, so short output fails a comparison and does not reach past the end of the list.
        const QStringList out
            = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(out.value(0), QString::number(count));
        // Python keeps the blank between two encoded words of a phrase, which RFC 2047 says to
        // ignore: the words are compared without blanks.
        QCOMPARE(out.value(1).remove(QLatin1Char(' ')), QString(name).remove(QLatin1Char(' ')));
        // Numbering starts at 0, so the last of 10005 addresses is number 10004 and a single one
        // is number 0.
        QCOMPARE(out.value(2), QStringLiteral("user%1@example.org").arg(count - 1));
    }

    void unstructuredEncoding()
    {
        Headers::Subject s;
        s.fromUnicodeString(QStringLiteral("Re: Grüße"), "iso-8859-1");
        QCOMPARE(s.rfc2047Charset(), QByteArray("iso-8859-1"));
        // Only the word that needs it is encoded, and "Re:" stays readable. In ISO-8859-1 each of
        // the two special letters is one byte, FC and DF.
        QCOMPARE(s.as7BitString(false), QByteArray("Re: =?iso-8859-1?Q?Gr=FC=DFe?="));
        Headers::Subject p;
        p.from7BitString("=?koi8-r?B?8NLJ18XU?=");
        QCOMPARE(p.asUnicodeString(), QStringLiteral("Привет"));
        // The charset of a parsed encoded word is remembered with the header, as it is for one set
        // by the caller above.
        QCOMPARE(p.rfc2047Charset(), QByteArray("koi8-r"));
        Headers::Generic g("X-Pelorin-Test");
        g.fromUnicodeString(QStringLiteral("Grüße"));
        // With no charset given the words are written in UTF-8. Two of the five letters need
        // encoding, and the quoted form leaves the others readable.
        QCOMPARE(g.as7BitString(), QByteArray("X-Pelorin-Test: =?utf-8?Q?Gr=C3=BC=C3=9Fe?="));
        // Mostly non-Latin text goes out as base64 words.
        g.fromUnicodeString(QStringLiteral("日本語"));
        // The three characters are 9 bytes in UTF-8: base64 needs 12 characters for them, the
        // quoted form would need 27.
        QCOMPARE(g.as7BitString(false), QByteArray("=?utf-8?B?5pel5pys6Kqe?="));
    }
};

// Supplies the program's entry point for this class. The generated moc file has to be included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
ZUVO_TEST_CORE_MAIN(HeadersTest)
#include "tst_headers.moc"
