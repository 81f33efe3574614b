// The template job end to end on real messages: template look-up, every percent command, quoting,
// signatures, files, pipes through real programs, and the MIME structure written back.
#include "stencilor/ctemplates.h"
#include "stencilor/defaulttemplates.h"
#include "stencilor/stencilorextracthtmlinfo.h"
#include "stencilor/stencilorjob.h"
#include "stencilor/stencilorsettings.h"
#include "stencilor/templates.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

using namespace Stencilor;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

namespace
{
// The bytes go in first and are parsed second; the header and part look-ups in the tests all work
// on a message that has been through both steps. Each call returns a new message, so no two tests
// share one unless they pass the pointer on.
MessagePtr parseMessage(const QByteArray &data)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}

// A data file that cannot be opened gives a null pointer instead of an error. Handed to run(),
// that null goes into the job as the original, and the entry with a template name reports a
// failure for it, so a missing file shows up as a test whose outcome is not done.
MessagePtr loadMessage(const QString &name)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parseMessage(file.readAll());
}

MessagePtr newReply()
{
    return parseMessage(
        "From: Bob Builder <bob@example.org>\nTo: Alice Liddell <alice@example.org>\n"
        "Subject: Re: Tea party\nMessage-ID: <reply@example.org>\n\n");
}

// What a job reported, copied out while the job was still alive. The job deletes itself after it
// has reported, so the tests read this copy and never the job. The message is the one the job
// wrote into, kept alive by the shared pointer.
struct Outcome
{
    // After run(), one of done and failed is set. Both stay false when the result never arrived.
    // The tests that connect their own handler fill done alone.
    bool done = false;
    bool failed = false;
    // How often the job reported, and its error text.
    int results = 0;
    QString errorText;
    bool cursorSet = false;
    bool encrypted = false;
    QStringList errors;
    MessagePtr message;

    // The reply's plain text, wherever the structure puts it: the walk takes the first child at
    // each level until a part has no children. A single text/plain reply is its own leaf; in a
    // multipart/alternative or multipart/mixed reply the text is the first part, so the same call
    // works for each. A missing message gives a null string.
    QString plain() const
    {
        if (!message) {
            return {};
        }
        ZuvoMime::Content *text
            = message->contents().isEmpty() ? message.get() : message->contents().constFirst();
        while (!text->contents().isEmpty()) {
            text = text->contents().constFirst();
        }
        return text->decodedText();
    }
    // An empty string stands for a reply without an HTML part, so a test that needs HTML has to
    // check for that itself, as quotedHtmlIsCleaned() does.
    QString html() const
    {
        auto part = message ? message->mainBodyPart("text/html") : nullptr;
        return part ? part->decodedText() : QString();
    }
    // What a command put into the HTML body, without the wrapping that makeValidHtml adds.
    QString htmlBody() const
    {
        QString h = html();
        // Six is the length of the opening body tag. For
        // <html><head></head><body>hi<br/></body></html> start is 19 and end is 27, so mid(25, 2)
        // gives "hi". The end is searched from the back, so that a similar sequence inside the
        // quoted content does not cut the result short. If either mark is missing, the whole HTML
        // is returned and the comparison then shows what was really there.
        const qsizetype start = h.indexOf(QLatin1String("<body>"));
        const qsizetype end = h.lastIndexOf(QLatin1String("<br/></body>"));
        return start >= 0 && end > start ? h.mid(start + 6, end - start - 6) : h;
    }
};
}

// The test functions share state that outlives each of them: one identity manager, the settings
// singleton, and the stored template sets, above all the custom template named "test" that run()
// overwrites. A test that changes anything init() does not reset has to put it back, or the tests
// after it work with its leftovers.
class StencilorJobTest : public QObject
{
    Q_OBJECT
private:
    // Jobs receive the address of this object, so it has to outlive them; as a member of the test
    // object it does.
    ZuvoIdentityManagementCore::IdentityManager mIdentities;
    // The stored identity's number, filled in by initTestCase(). The tests build the name of the
    // identity's template set from it, IDENTITY_ followed by the number.
    uint mBob = 0;

    // Runs one job from start to finish and returns what it reported. The template text is stored
    // under the name "test" and the job is started by that name. configure sees the job after the
    // identity manager is set and before it starts. Without a message of its own the caller gets a
    // fresh newReply(). The original may be null, which errorsEndTheJob() uses.
    Outcome run(StencilorJob::Mode mode, const MessagePtr &original, const QString &templateText,
        const std::function<void(StencilorJob *)> &configure = {}, MessagePtr message = {})
    {
        {
            // Nothing but the content is set here, so other fields already stored under "test"
            // stay in force; templateAddresses() relies on that for its To and CC. The inner scope
            // ends before the job is created, so the job works from what was saved and not from
            // this object.
            CTemplates custom(QStringLiteral("test"));
            custom.setContent(templateText);
            custom.save();
        }
        Outcome outcome;
        outcome.message = message ? message : newReply();
        auto job = new StencilorJob(outcome.message, mode);
        job->setIdentityManager(&mIdentities);
        if (configure) {
            configure(job);
        }
        // Everything the tests want to know is copied in this handler, because the job no longer
        // exists when run() returns. The count goes up before the error check, so a failed job
        // counts as a report too and a second report of either kind is noticed. On an error the
        // cursor and encryption flags keep their default of false.
        QObject::connect(job, &ZuvoJob::result, job, [&outcome, job]() {
            ++outcome.results;
            outcome.errors = job->errorMessages();
            outcome.errorText = job->errorText();
            if (job->error()) {
                outcome.failed = true;
                return;
            }
            outcome.done = true;
            outcome.cursorSet = job->cursorPositionWasSet();
            outcome.encrypted = job->originalWasEncrypted();
        });
        // The spy watches the deletion and not the result, so that run() returns after the job is
        // really gone. A spy's wait() counts emissions that come while it waits; that works even
        // for jobs that report inside process(), since they are still alive when that call returns
        // and are deleted later from the event loop.
        QSignalSpy destroyed(job, &QObject::destroyed);
        // The last argument is the number of the folder whose templates may apply; -1 means no
        // folder. templateLookup() passes 17 to reach the set stored under "17".
        job->process(QStringLiteral("test"), original, -1);
        // QVERIFY and QCOMPARE leave the surrounding function with a plain return, which does not
        // compile in a function that returns an Outcome. The lambda, called on the spot, gives
        // them a void function to leave. A failure is still recorded against the running test, and
        // run() goes on to return what it has.
        [&] {
            QVERIFY(destroyed.wait(30000));
            QCOMPARE(outcome.results, 1);
        }();
        return outcome;
    }

    // The text of plain.eml without its signature, as %TEXT gives it in a reply. The angle
    // brackets, the ampersand and the é are there to show up wrong escaping or a wrong charset.
    // The two line feeds at the end belong to the text; the %QUOTE rows end without them, so
    // quoting drops trailing blank lines.
    static QString plainText()
    {
        return QStringLiteral("Hello Bob,\nthe tea is <ready> & hot, café.\n\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The date and time commands speak the user's language and zone: both are pinned so
        // the rows below can say literally what the user reads.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        qputenv("TZ", "UTC");
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        ZuvoIdentityManagementCore::Identity bob(QStringLiteral("Bob"),
            QStringLiteral("Bob Builder"), QStringLiteral("bob@example.org"));
        // The manager hands back a reference to its own stored identity. The number is read from
        // that one and the signature is set on it, not on the local bob, which plays no further
        // part. The address is the one newReply() writes from.
        auto &stored = mIdentities.addIdentity(bob);
        mBob = stored.uoid();
        // The line break and the ampersand make the signature look different in the two bodies:
        // unchanged in plain text, Bob<br />Builder &amp; Co in HTML.
        ZuvoIdentityManagementCore::setSignatureOf(
            stored, ZuvoIdentityManagementCore::Signature(QStringLiteral("Bob\nBuilder & Co")));
        // Lies in the home directory because the template rows name it once as a relative path and
        // once with a tilde, and both have to lead here. The QFile is flushed and closed when it
        // goes out of scope at the end of this function, before the first test reads the content.
        QFile file(QDir::homePath() + QStringLiteral("/insert.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("from <file> é\n");
    }

    // Qt Test calls this before each test function and again before each data row, so a row that
    // switches one of these three settings does not affect the next. Other settings, such as the
    // global reply template, are not reset here, and the tests that change them restore them by
    // hand.
    void init()
    {
        StencilorSettings::self()->setReplyUsingVisualFormat(false);
        StencilorSettings::self()->setStripSignature(true);
        StencilorSettings::self()->setSmartQuote(true);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal text") << "Dear friend"
                                      << "Dear friend";
        QTest::newRow("unknown command stays") << "50% %UNKNOWN"
                                               << "50% %UNKNOWN";
        // The first percent sign does not start a command and stays as text; the second one starts
        // %OFROMFNAME. The result is a percent sign followed by Alice.
        QTest::newRow("double percent before a command") << "%%OFROMFNAME"
                                                         << "%Alice";
        // An escaped quote does not end the argument, so the whole remark disappears. The %- after
        // it then removes the line break, and Body is all that is left.
        QTest::newRow("comment and join") << "%REM=\"a \\\"quoted\\\" note\"%-\nBody"
                                          << "Body";
        QTest::newRow("join CR LF") << "one%-\r\ntwo"
                                    << "onetwo";
        // The join acts on the next line break and not on what directly follows it: a, then the
        // name from the command in between, then b without the break gives aAliceb.
        QTest::newRow("join keeps commands before the break") << "a%-%OFROMFNAME\nb"
                                                              << "aAliceb";
        // Without a closing quote the argument runs to the end of the template. The rest is lost
        // with the remark, and the command inside it is not expanded.
        QTest::newRow("missing closing quote") << "x%REM=\"never closed %OFROMNAME"
                                               << "x";
        QTest::newRow("OFROMADDR") << "%OFROMADDR"
                                   << "Alice Liddell <alice@example.org>";
        QTest::newRow("OFROMNAME") << "%OFROMNAME"
                                   << "Alice Liddell";
        QTest::newRow("OFROMFNAME") << "%OFROMFNAME"
                                    << "Alice";
        QTest::newRow("OFROMLNAME") << "%OFROMLNAME"
                                    << "Liddell";
        // The CC entry is written as "Doe, John". The part after the comma is the first name, so
        // cutting at the blank would give the wrong one.
        QTest::newRow("OCCFNAME comma form") << "%OCCFNAME"
                                             << "John";
        QTest::newRow("OCCLNAME comma form") << "%OCCLNAME"
                                             << "Doe";
        QTest::newRow("OTOADDR") << "%OTOADDR"
                                 << "Bob Builder <bob@example.org>, carol@example.org";
        QTest::newRow("OTO and OTOLIST") << "%OTO|%OTOLIST"
                                         << "Bob Builder <bob@example.org>, carol@example.org|Bob "
                                            "Builder <bob@example.org>, carol@example.org";
        QTest::newRow("OFULLSUBJECT and OFULLSUBJ") << "%OFULLSUBJECT/%OFULLSUBJ"
                                                    << "Tea party/Tea party";
        QTest::newRow("OMSGID") << "%OMSGID"
                                << "<tea@example.org>";
        QTest::newRow("OHEADER=") << "%OHEADER=\"X-Custom\""
                                  << "hello there";
        QTest::newRow("HEADER=") << "%HEADER=\"X-Custom\""
                                 << "hello there";
        QTest::newRow("HEADER( )") << "%HEADER( Subject )!"
                                   << "Tea party!";
        // The form with parentheses counts as a command when a blank follows the opening one, as
        // in the row above. Without it the text stays as typed, even though it looks like a
        // command.
        QTest::newRow("HEADER( without blank is text") << "%HEADER(Subject)"
                                                       << "%HEADER(Subject)";
        QTest::newRow("absent header") << "[%OHEADER=\"X-None\"]"
                                       << "[]";
        QTest::newRow("new message addresses")
            << "%TOADDR|%TOFNAME|%TOLNAME|%TOLIST"
            << "Alice Liddell <alice@example.org>|Alice|Liddell|Alice Liddell <alice@example.org>";
        QTest::newRow("new message from")
            << "%FROMADDR|%FROMNAME|%FROMFNAME|%FROMLNAME"
            << "Bob Builder <bob@example.org>|Bob Builder|Bob|Builder";
        QTest::newRow("new message without CC") << "[%CCADDR%CCNAME%CCFNAME%CCLNAME]"
                                                << "[]";
        QTest::newRow("new message subject and id")
            << "%FULLSUBJECT %FULLSUBJ %MSGID"
            << "Re: Tea party Re: Tea party <reply@example.org>";
        QTest::newRow("OADDRESSEESADDR")
            << "%OADDRESSEESADDR"
            << "To: Bob Builder <bob@example.org>, carol@example.org\nCC: \"Doe, John\" "
               "<john@example.org>";
        // The original is dated Tue, 03 Mar 2026 14:05:00 +0000.
        QTest::newRow("ODATEEN") << "%ODATEEN"
                                 << "Tuesday, 3 March 2026";
        QTest::newRow("ODATE") << "%ODATE"
                               << "mardi 3 mars 2026";
        QTest::newRow("ODATESHORT") << "%ODATESHORT"
                                    << "03/03/2026";
        QTest::newRow("ODOW") << "%ODOW"
                              << "mardi";
        QTest::newRow("OTIMELONGEN") << "%OTIMELONGEN"
                                     << "14:05:00 UTC";
        QTest::newRow("OTIMELONG") << "%OTIMELONG"
                                   << "14:05:00 UTC";
        QTest::newRow("OTIME") << "%OTIME"
                               << "14:05";
        // %LANGUAGE= works from its place in the template onwards: the French default set in
        // initTestCase() gives way to German for the date commands after it. The commands ending
        // in EN do not follow it, as the next row shows.
        QTest::newRow("LANGUAGE= changes later dates") << "%LANGUAGE=\"de_DE\"%ODATE %ODOW"
                                                       << "Dienstag, 3. März 2026 Dienstag";
        QTest::newRow("LANGUAGE= leaves the EN forms") << "%LANGUAGE=\"de_DE\"%ODATEEN"
                                                       << "Tuesday, 3 March 2026";
        QTest::newRow("blank and nop") << "a%BLANKb%NOPc"
                                       << "abc";
        QTest::newRow("clear") << "before%CLEARafter"
                               << "after";
        QTest::newRow("debug switches insert nothing") << "%DEBUG%DEBUGOFFx"
                                                       << "x";
        QTest::newRow("forced formats insert nothing") << "%FORCEDHTML%FORCEDPLAINx"
                                                       << "x";
        QTest::newRow("TEXT strips the signature in replies") << "%TEXT" << plainText();
        QTest::newRow("OTEXT is TEXT") << "%OTEXT" << plainText();
        // A command name may be followed directly by more letters. %TEXT is recognised and the E
        // is left as text, although longer commands such as %TEXTPIPE= begin the same way.
        QTest::newRow("TEXT followed by E") << "%TEXTE" << plainText() + QLatin1Char('E');
        QTest::newRow("QUOTE") << "%QUOTE"
                               << "> Hello Bob,\n> the tea is <ready> & hot, café.";
        // Without the equals sign this is not the pipe command. It is read as %QUOTE followed by
        // the word PIPE, and the word ends up directly behind the quote's last line.
        QTest::newRow("QUOTE followed by PIPE")
            << "%QUOTEPIPE"
            << "> Hello Bob,\n> the tea is <ready> & hot, café.PIPE";
        QTest::newRow("signature") << "--\n%SIGNATURE"
                                   << "--\nBob\nBuilder & Co";
        QTest::newRow("INSERT= relative to home") << "%INSERT=\"insert.txt\""
                                                  << "from <file> é\n";
        QTest::newRow("PUT= with tilde") << "%PUT=\"~/insert.txt\""
                                         << "from <file> é\n";
        QTest::newRow("SYSTEM=") << "%SYSTEM=\"echo hi\""
                                 << "hi\n";
        // cat ends when its input ends. The empty result without an error shows that the program's
        // input is closed; left open, cat would wait until the pipe time-out and the row would
        // fail on the reported error.
        QTest::newRow("SYSTEM= reading its input sees its end") << "[%SYSTEM=\"cat\"]"
                                                                << "[]";
        // tr changes the letters a to z here, so the é of café stays small. That is the expected
        // result and also shows that the character passed through the program whole.
        QTest::newRow("TEXTPIPE= through tr") << "%TEXTPIPE=\"tr a-z A-Z\""
                                              << "HELLO BOB,\nTHE TEA IS <READY> & HOT, CAFé.\n\n";
        QTest::newRow("TEXTPIPE= keeps UTF-8") << "%TEXTPIPE=\"cat\"" << plainText();
        QTest::newRow("QUOTEPIPE=") << "%QUOTEPIPE=\"tr a-z A-Z\""
                                    << "> HELLO BOB,\n> THE TEA IS <READY> & HOT, CAFé.";
        // The program gets the whole message with its headers, not just the text; otherwise grep
        // would find no Subject line to print.
        QTest::newRow("MSGPIPE=") << "%MSGPIPE=\"grep ^Subject:\""
                                  << "Subject: Tea party\n";
        // The body written so far is the program's input and its output is added behind it: "abc "
        // stays and "ABC " follows. %CLEARPIPE= in the next row replaces the body with the output
        // instead, and the template then goes on after it.
        QTest::newRow("BODYPIPE=") << "abc %BODYPIPE=\"tr a-z A-Z\""
                                   << "abc ABC ";
        QTest::newRow("CLEARPIPE=") << "abc%CLEARPIPE=\"tr a-z A-Z\"!"
                                    << "ABC!";
        QTest::newRow("two pipes in a row") << "%SYSTEM=\"echo one\"%SYSTEM=\"echo two\""
                                            << "one\ntwo\n";
    }
    void commands()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, expected);
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            templateText, [](StencilorJob *job) { job->setWordWrap(true, 80); });
        QVERIFY(outcome.done);
        // An empty error list is required as well as the right text. Failing commands leave
        // nothing in the body and the job still succeeds, so a row that expects an empty result
        // could otherwise pass on a command that had failed.
        QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join(QLatin1Char('\n'))));
        QCOMPARE(outcome.plain(), expected);
    }

    // These commands read the clock, so the expected values are worked out around the run instead
    // of being written down. The EN forms are compared with the C locale, the others with the
    // default locale set in initTestCase().
    void nowCommands()
    {
        const QDate before = QDate::currentDate();
        const QDateTime started = QDateTime::currentDateTime();
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            QStringLiteral("%DATEEN|%DATE|%DATESHORT|%DOW|%TIMELONGEN"));
        const QDateTime finished = QDateTime::currentDateTime();
        QVERIFY(outcome.done);
        const QStringList parts = outcome.plain().split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.at(0), QLocale::c().toString(before, QLocale::LongFormat));
        QCOMPARE(parts.at(1), QLocale().toString(before, QLocale::LongFormat));
        QCOMPARE(parts.at(2), QLocale().toString(before, QLocale::ShortFormat));
        QCOMPARE(parts.at(3), QLocale().dayName(before.dayOfWeek()));
        // The time of the run, to the second, in the C locale's long form.
        QStringList times;
        // The command prints whole seconds, so each second the run touched is a candidate. The
        // start is cut to the full second first. With a run from 10:00:00.900 to 10:00:01.100 this
        // lists 10:00:00 and 10:00:01; counting from .900 would step to 10:00:01.900, past the
        // end, and miss the second one.
        for (QDateTime t = started.addMSecs(-started.time().msec()); t <= finished;
             t = t.addSecs(1)) {
            times << QLocale::c().toString(t.time(), QLocale::LongFormat);
        }
        QVERIFY2(times.contains(parts.at(4)),
            qPrintable(parts.at(4) + QStringLiteral(" not in ") + times.join(QLatin1Char(','))));
    }

    void headersCommands()
    {
        // The == marks where the first block ends and the quoted one begins. It also shows that
        // %HEADERS followed by an equals sign is still the command without an argument and is not
        // mistaken for %HEADER=.
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            QStringLiteral("%HEADERS==\n%QHEADERS"));
        QVERIFY(outcome.done);
        const QString plain = outcome.plain();
        QVERIFY2(plain.startsWith(QStringLiteral("From: Alice Liddell <alice@example.org>\n")),
            qPrintable(plain));
        QVERIFY(plain.contains(QStringLiteral("\n> Subject: Tea party\n")));
        QVERIFY(plain.contains(QStringLiteral("==\n> From: Alice")));
    }

    void otextSize()
    {
        const auto original = loadMessage(QStringLiteral("plain.eml"));
        const Outcome outcome = run(StencilorJob::Reply, original, QStringLiteral("%OTEXTSIZE"));
        QCOMPARE(outcome.plain(), QString::number(original->body().size()));
        // Guards the comparison above: if the file had an empty body, both sides would be 0 and
        // the test would prove nothing.
        QVERIFY(original->body().size() > 40);
    }

    void stripSignatureOnlyInReplies_data()
    {
        // The mode travels through the data table as an int and is cast back in the test. In the
        // last row the setting is on and the signature stays all the same, because the mode is a
        // forward.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("signatureKept");
        QTest::newRow("reply") << int(StencilorJob::Reply) << true << false;
        QTest::newRow("reply all") << int(StencilorJob::ReplyAll) << true << false;
        QTest::newRow("reply, setting off") << int(StencilorJob::Reply) << false << true;
        QTest::newRow("forward") << int(StencilorJob::Forward) << true << true;
    }
    void stripSignatureOnlyInReplies()
    {
        QFETCH(int, mode);
        QFETCH(bool, strip);
        QFETCH(bool, signatureKept);
        StencilorSettings::self()->setStripSignature(strip);
        const Outcome outcome = run(StencilorJob::Mode(mode),
            loadMessage(QStringLiteral("plain.eml")), QStringLiteral("%TEXT"));
        // Looks for the signature's delimiter line, two dashes and a blank, together with the name
        // below it. The blank at the end of that line is part of the delimiter.
        QCOMPARE(outcome.plain().contains(QStringLiteral("-- \nAlice")), signatureKept);
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("quoteString");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("smart");
        // %f in the quote string becomes the initials of the original's sender, so Alice Liddell
        // gives AL and the line starts with "AL| ".
        QTest::newRow("initials prefix") << "%f| "
                                         << "line"
                                         << "AL| line" << true;
        QTest::newRow("selection is quoted") << "> "
                                             << "picked text"
                                             << "> picked text" << true;
        // Of the two blank lines in front one is dropped, while the indentation of the first text
        // line is kept: the prefix "> " plus two blanks gives the three blanks after the sign.
        QTest::newRow("leading blank lines") << "> "
                                             << "\n\n  indented"
                                             << "> \n>   indented" << false;
        // Four words of 30 letters with blanks between them make a line of 123 characters. At a
        // width of 80, two words and the prefix take 63, and a third would make it 94, so the
        // quote breaks after every second word. The next row switches smart quoting off and keeps
        // the same text on one line.
        QTest::newRow("smart quote rewraps")
            << "> " << QString(30, QLatin1Char('w')).append(QLatin1Char(' ')).repeated(4).trimmed()
            << QStringLiteral("> %1 %1\n> %1 %1").arg(QString(30, QLatin1Char('w'))) << true;
        QTest::newRow("without smart quote the line stays")
            << "> " << QString(30, QLatin1Char('w')).append(QLatin1Char(' ')).repeated(4).trimmed()
            << QStringLiteral("> %1 %1 %1 %1").arg(QString(30, QLatin1Char('w'))) << false;
    }
    // Does not use run(), which starts the job by template name. The quote string belongs to a
    // template set, so this test stores one for the identity and uses the entry that looks the
    // template up by itself.
    void quoting()
    {
        QFETCH(QString, quoteString);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QFETCH(bool, smart);
        StencilorSettings::self()->setSmartQuote(smart);
        {
            // The set has to be saved before the job starts, since the job reads it from the
            // stored configuration. The selection, not the text of plain.eml, is what gets quoted;
            // the file still supplies the sender for the initials.
            Templates set(QStringLiteral("IDENTITY_%1").arg(mBob));
            set.setUseCustomTemplates(true);
            set.setTemplateReply(QStringLiteral("%QUOTE"));
            set.setQuoteString(quoteString);
            set.save();
        }
        Outcome outcome;
        outcome.message = newReply();
        auto job = new StencilorJob(outcome.message, StencilorJob::Reply);
        job->setIdentityManager(&mIdentities);
        job->setSelection(selection);
        job->setWordWrap(true, 80);
        connect(job, &ZuvoJob::result, this, [&outcome, job]() { outcome.done = !job->error(); });
        QSignalSpy destroyed(job, &QObject::destroyed);
        job->process(loadMessage(QStringLiteral("plain.eml")), -1);
        QVERIFY(destroyed.wait(30000));
        QVERIFY(outcome.done);
        QCOMPARE(outcome.plain(), expected);
        Templates(QStringLiteral("IDENTITY_%1").arg(mBob)).setUseCustomTemplates(false);
        Templates off(QStringLiteral("IDENTITY_%1").arg(mBob));
        off.setUseCustomTemplates(false);
        // Stored as switched off again, so that later jobs that look up their own template do not
        // pick up this identity's reply template and quote string.
        off.save();
    }

    void cursor_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("position");
        // A cursor that comes last, directly after a line feed, gets one more line feed behind it.
        // The position does not count that one: H, i and the first line feed make 3. When the text
        // before the cursor does not end in a line feed, nothing is added, as the last row shows.
        QTest::newRow("last after a line feed") << "Hi\n%CURSOR"
                                                << "Hi\n\n"
                                                << "3";
        QTest::newRow("in the middle") << "ab%CURSORcd"
                                       << "abcd"
                                       << "2";
        QTest::newRow("last without line feed") << "ab%CURSOR"
                                                << "ab"
                                                << "2";
    }
    void cursor()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, plain);
        QFETCH(QString, position);
        const Outcome outcome
            = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")), templateText);
        QVERIFY(outcome.done);
        QVERIFY(outcome.cursorSet);
        QCOMPARE(outcome.plain(), plain);
        // The job passes the position on as a header of the message, written as a decimal number.
        // The flag on the job says separately whether the template asked for a cursor at all.
        auto header = outcome.message->headerByType("X-Pelorin-CursorPos");
        QVERIFY(header);
        QCOMPARE(header->asUnicodeString(), position);
    }

    // %CLEAR writes position 0 into the header but does not raise the flag. The presence of the
    // header therefore does not mean that the template contained %CURSOR; code that needs to know
    // has to ask the flag.
    void clearSetsCursorWithoutFlag()
    {
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            QStringLiteral("x%CLEARy"));
        QVERIFY(outcome.done);
        QVERIFY(!outcome.cursorSet);
        QCOMPARE(outcome.message->headerByType("X-Pelorin-CursorPos")->asUnicodeString(),
            QStringLiteral("0"));
    }

    void dictionaryHeader()
    {
        // Adjacent literals are joined, so the percent sign at the end of the first one belongs to
        // the command name that opens the second. Of the three commands the second replaces the
        // first, the empty third changes nothing, and a single header with de_DE is left.
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            QStringLiteral("%DICTIONARYLANGUAGE=\"en_GB\"%DICTIONARYLANGUAGE=\"de_DE\"%"
                           "DICTIONARYLANGUAGE=\"\"x"));
        QCOMPARE(outcome.plain(), QStringLiteral("x"));
        QCOMPARE(outcome.message->headersByType("X-Pelorin-Dictionary").size(), 1);
        QCOMPARE(outcome.message->headerByType("X-Pelorin-Dictionary")->asUnicodeString(),
            QStringLiteral("de_DE"));
    }

    // Each row expects the text around the failing command to survive and the error to name
    // something a user can recognise: the path, the exit code or the time-out.
    void failingCommandsAreReported_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("missing file") << "[%INSERT=\"/nonexistent/file.txt\"]"
                                      << "[]"
                                      << "/nonexistent/file.txt";
        QTest::newRow("false") << "[%SYSTEM=\"false\"]"
                               << "[]"
                               << "exit code 1";
        // The program did print something before it failed, but output that comes with a non-zero
        // exit code is dropped and does not reach the body half finished.
        QTest::newRow("non-zero exit with output") << "[%SYSTEM=\"echo partial; exit 3\"]"
                                                   << "[]"
                                                   << "exit code 3";
        QTest::newRow("sleep past the time-out") << "[%SYSTEM=\"sleep 30\"]after"
                                                 << "[]after"
                                                 << "in time";
        // The body is emptied even though the program failed, so "text" is gone. The template then
        // goes on, and the exclamation mark is all that is left.
        QTest::newRow("clearpipe failing empties the body") << "text%CLEARPIPE=\"false\"!"
                                                            << "!"
                                                            << "false";
    }
    void failingCommandsAreReported()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, expected);
        QFETCH(QString, errorPart);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome
            = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")), templateText,
                [](StencilorJob *job) { job->setPipeTimeout(std::chrono::milliseconds(1500)); });
        // A failing command does not make the job fail. The reply is written without the command's
        // output, and the error is kept in the list for the caller to show.
        QVERIFY(outcome.done);
        QCOMPARE(outcome.plain(), expected);
        QVERIFY(!outcome.errors.isEmpty());
        QVERIFY2(outcome.errors.join(QLatin1Char('\n')).contains(errorPart),
            qPrintable(outcome.errors.join(QLatin1Char('\n'))));
        // Shows that the time-out ends the waiting: without it, the row with sleep 30 could not
        // finish in under 20 seconds.
        QVERIFY(clock.elapsed() < 20000);
    }

    void debugShowsErrorBoxes()
    {
        // Three commands fail, but the switch is on for just the second. All three errors have to
        // be in the list, while a single box is shown, for the one between %DEBUG and %DEBUGOFF.
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            QStringLiteral("%INSERT=\"/nonexistent/quiet\"%DEBUG%INSERT=\"/nonexistent/"
                           "loud\"%DEBUGOFF%SYSTEM=\"false\""));
        QVERIFY(outcome.done);
        QCOMPARE(outcome.errors.size(), 3);
        QStringList shown;
        // The box does not hold up the job and is still open after the job is gone. It is
        // therefore found among the top-level widgets by its object name, and closed here so that
        // it does not stay around for the following tests.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto box = qobject_cast<QMessageBox *>(widget);
                box && box->objectName() == QLatin1String("stencilorCommandError")) {
                shown.append(box->text());
                box->close();
            }
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().contains(QStringLiteral("/nonexistent/loud")));
    }

    // The program sleeps for one second and the timer is due after 300 milliseconds. If the job
    // waited for the program without returning to the event loop, the result would come before the
    // timer had a chance to fire.
    void pipesDoNotBlockTheEventLoop()
    {
        bool timerFired = false;
        bool doneBeforeTimer = false;
        Outcome outcome;
        outcome.message = newReply();
        {
            CTemplates custom(QStringLiteral("test"));
            custom.setContent(QStringLiteral("%SYSTEM=\"sleep 1; echo late\""));
            custom.save();
        }
        auto job = new StencilorJob(outcome.message, StencilorJob::Reply);
        job->setIdentityManager(&mIdentities);
        connect(job, &ZuvoJob::result, this, [&]() {
            outcome.done = !job->error();
            // Records whether the result overtook the timer. It keeps its starting value of false
            // if no result comes, which is why done is checked before it.
            doneBeforeTimer = !timerFired;
        });
        QTimer::singleShot(300, this, [&]() { timerFired = true; });
        QSignalSpy destroyed(job, &QObject::destroyed);
        job->process(QStringLiteral("test"), loadMessage(QStringLiteral("plain.eml")));
        // process() has to return with the work still going on. A result that had already arrived
        // here would mean the call itself had waited for the program.
        QVERIFY(!outcome.done);
        QVERIFY(destroyed.wait(30000));
        QVERIFY(outcome.done);
        QVERIFY(!doneBeforeTimer);
        QCOMPARE(outcome.plain(), QStringLiteral("late\n"));
    }

    void pipeBudgetIsShared()
    {
        // Both programs sleep far beyond the 800 milliseconds. Each is listed as an error of its
        // own, neither leaves output behind, and the x after them is still written.
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("plain.eml")),
            QStringLiteral("%SYSTEM=\"sleep 30\"%SYSTEM=\"sleep 30; echo never\"x"),
            [](StencilorJob *job) { job->setPipeTimeout(std::chrono::milliseconds(800)); });
        QVERIFY(outcome.done);
        QCOMPARE(outcome.plain(), QStringLiteral("x"));
        QCOMPARE(outcome.errors.size(), 2);
    }

    // Each row gives both bodies for one template, since the two are built side by side and differ
    // in their escaping. The plain side holds the text as it is. On the HTML side the template's
    // own markup passes through, and inserted plain text is escaped.
    void htmlBodies_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        QTest::newRow("template markup stays markup") << "<i>hi</i>\n"
                                                      << ""
                                                      << "<i>hi</i>\n"
                                                      << "<i>hi</i><br />\n";
        QTest::newRow("inserted values are escaped") << "%INSERT=\"insert.txt\""
                                                     << ""
                                                     << "from <file> é\n"
                                                     << "from &lt;file&gt; é<br />\n";
        // The HTML side is the content of the original's body element with its bold markup intact.
        // It is not escaped a second time, unlike a selection or a file, which come in as plain
        // text.
        QTest::newRow("TEXT gives the body element") << "%TEXT"
                                                     << ""
                                                     << "Hello *Bob*\n"
                                                     << "<p>Hello <b>Bob</b></p>\n";
        QTest::newRow("QUOTE of a selection is escaped")
            << "%QUOTE"
            << "a <b> & c"
            << "> a <b> & c"
            << "<blockquote>a &lt;b&gt; &amp; c</blockquote>";
        QTest::newRow("QUOTE without selection")
            << "%QUOTE"
            << ""
            << "> Hello *Bob*"
            << "<blockquote><p>Hello <b>Bob</b></p>\n</blockquote>";
        QTest::newRow("signature") << "%SIGNATURE"
                                   << ""
                                   << "Bob\nBuilder & Co"
                                   << "Bob<br />Builder &amp; Co";
        // The program is given <u> and returns <U>. The plain body gets that as it is. On the HTML
        // side the template's own tag stays a tag, while the output becomes &lt;U&gt;, because
        // what a program prints counts as text.
        QTest::newRow("BODYPIPE= escapes its HTML output") << "<u>%BODYPIPE=\"tr a-z A-Z\""
                                                           << ""
                                                           << "<u><U>"
                                                           << "<u>&lt;U&gt;";
        // The HTML result keeps its paragraph and bold tags and has the new name between them. The
        // replacement therefore reached the markup itself and was not just the plain output
        // escaped.
        QTest::newRow("TEXTPIPE= HTML side") << "%TEXTPIPE=\"sed s/Bob/Robert/\""
                                             << ""
                                             << "Hello *Robert*\n"
                                             << "<p>Hello <b>Robert</b></p>\n";
    }
    void htmlBodies()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, selection);
        QFETCH(QString, plain);
        QFETCH(QString, html);
        // An HTML reply needs both this setting and setReplyAsHtml() on the job;
        // htmlOnlyWhenAllowed() switches them off one at a time.
        StencilorSettings::self()->setReplyUsingVisualFormat(true);
        const Outcome outcome
            = run(StencilorJob::Reply, loadMessage(QStringLiteral("alternative.eml")), templateText,
                [selection](StencilorJob *job) {
                    job->setReplyAsHtml(true);
                    job->setSelection(selection);
                });
        QVERIFY(outcome.done);
        // The order of the two parts matters: mail programs show the last alternative they can
        // handle, so the plain text has to come first and the HTML second. Outcome::plain() also
        // depends on the text being the first part.
        QCOMPARE(outcome.message->contentType()->mimeType(), QByteArray("multipart/alternative"));
        QCOMPARE(outcome.message->contents().size(), 2);
        QCOMPARE(
            outcome.message->contents().at(0)->contentType()->mimeType(), QByteArray("text/plain"));
        QCOMPARE(
            outcome.message->contents().at(1)->contentType()->mimeType(), QByteArray("text/html"));
        QCOMPARE(outcome.plain(), plain);
        QCOMPARE(outcome.htmlBody(), html);
        // The head of the original comes along once its HTML was used.
        if (outcome.htmlBody().contains(QLatin1String("<p>Hello")))
            QVERIFY2(outcome.html().startsWith(QStringLiteral(
                         "<html><head><style>b { color: red; }</style></head><body>")),
                qPrintable(outcome.html()));
    }

    // The first row has everything that HTML needs, and each row after it changes one thing: the
    // caller's wish, the user's setting, a command in the template, or an original that has no
    // HTML. When %FORCEDPLAIN and %FORCEDHTML both occur, the later one wins here.
    void htmlOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("replyAsHtml");
        QTest::addColumn<bool>("visualFormat");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hasHtml");
        QTest::newRow("all on") << true << true << "%TEXT"
                                << "alternative.eml" << true;
        QTest::newRow("reply as HTML off") << false << true << "%TEXT"
                                           << "alternative.eml" << false;
        QTest::newRow("setting off") << true << false << "%TEXT"
                                     << "alternative.eml" << false;
        QTest::newRow("forced plain") << true << true << "%FORCEDPLAIN%TEXT"
                                      << "alternative.eml" << false;
        QTest::newRow("forced HTML cancels forced plain")
            << true << true << "%FORCEDPLAIN%FORCEDHTML%TEXT"
            << "alternative.eml" << true;
        QTest::newRow("plain original") << true << true << "%TEXT"
                                        << "plain.eml" << false;
    }
    void htmlOnlyWhenAllowed()
    {
        QFETCH(bool, replyAsHtml);
        QFETCH(bool, visualFormat);
        QFETCH(QString, templateText);
        QFETCH(QString, file);
        QFETCH(bool, hasHtml);
        StencilorSettings::self()->setReplyUsingVisualFormat(visualFormat);
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(file), templateText,
            [replyAsHtml](StencilorJob *job) { job->setReplyAsHtml(replyAsHtml); });
        QVERIFY(outcome.done);
        QCOMPARE(outcome.message->contentType()->mimeType(),
            hasHtml ? QByteArray("multipart/alternative") : QByteArray("text/plain"));
        // Without HTML the message is one single text part, so charset and transfer encoding sit
        // on the message itself and can be checked there.
        if (!hasHtml) {
            QCOMPARE(outcome.message->contentType()->charset(), QByteArray("UTF-8"));
            QCOMPARE(
                outcome.message->contentTransferEncoding()->encoding(), ZuvoMime::Headers::CE8Bit);
        }
    }

    // The text @H@ marks the place in the expected results where the head's content goes; the test
    // replaces it before comparing. Whatever the input already has, an html, head or body element,
    // is kept as written in its own letter case, and just the missing ones are added. An empty
    // body stays empty and is not wrapped.
    void makeValidHtml_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("fragment") << "<p>x</p>"
                                  << "<html><head>@H@</head><body><p>x</p><br/></body></html>";
        QTest::newRow("upper-case html tag") << "<HTML><BODY>x</BODY></HTML>"
                                             << "<HTML><BODY>x</BODY></HTML>";
        QTest::newRow("html tag with attributes") << "<html lang=\"en\">x</html>"
                                                  << "<html lang=\"en\">x</html>";
        // The tag begins with the same letters as head. A search for those letters alone would
        // take it for one and leave out the real head element.
        QTest::newRow("header element is no head")
            << "<header>x</header>"
            << "<html><head>@H@</head><body><header>x</header><br/></body></html>";
        QTest::newRow("mixed-case body")
            << "<Body class=\"a\">x</Body>"
            << "<html><head>@H@</head><Body class=\"a\">x</Body></html>";
        QTest::newRow("has head") << "<HEAD></HEAD><body>x</body>"
                                  << "<html><HEAD></HEAD><body>x</body></html>";
    }
    void makeValidHtml()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // The head element comes from the extraction; a job that extracted nothing has none.
        StencilorJob job(newReply(), StencilorJob::Reply);
        QString text = body;
        // Called directly on a job that is never started. It lives on the stack, which works
        // because nothing makes a job delete itself before it has run.
        job.makeValidHtml(text);
        QCOMPARE(text, QString(expected).replace(QLatin1String("@H@"), QString()));
    }

    void forwardAttachments()
    {
        const Outcome outcome = run(StencilorJob::Forward,
            loadMessage(QStringLiteral("attachments.eml")), QStringLiteral("%TEXT"));
        QVERIFY(outcome.done);
        QVERIFY(!outcome.encrypted);
        // The reply is written out and parsed again, so the checks apply to the bytes that would
        // be sent and not to the tree the job built in memory.
        const auto message = parseMessage(outcome.message->encodedContent());
        QCOMPARE(message->contentType()->mimeType(), QByteArray("multipart/mixed"));
        const auto parts = message->contents();
        // The text comes first and the three attachments follow in order. Index 2 is thus the
        // second attachment, which agrees with the number in its name.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0)->contentType()->mimeType(), QByteArray("text/plain"));
        QCOMPARE(parts.at(0)->decodedText(), QStringLiteral("Three files attached.\n"));
        QCOMPARE(parts.at(1)->contentType()->parameter(QStringLiteral("name")),
            QStringLiteral("first.txt"));
        QCOMPARE(parts.at(2)->contentType()->parameter(QStringLiteral("name")),
            QStringLiteral("Attachment 2"));
        // The length is given explicitly because the data begins with a zero byte; built from the
        // literal alone, the expected array would be empty.
        QCOMPARE(parts.at(2)->decodedBody(), QByteArray("\x00\x01\x02\x03", 4));
        QCOMPARE(parts.at(3)->contentType()->parameter(QStringLiteral("name")),
            QStringLiteral("third.txt"));
        QCOMPARE(parts.at(3)->decodedText(), QStringLiteral("three"));

        // An outside parser reads the same structure.
        QProcess python;
        // Prints the type of the whole message and then type and name of each part. The text part
        // has no name parameter, so Python shows None for it.
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "import sys, email; m = email.message_from_bytes(sys.stdin.buffer.read()); "
                    "print(m.get_content_type(), *[p.get_content_type() + '=' + "
                    "str(p.get_param('name')) "
                    "for p in m.get_payload()])") });
        python.write(outcome.message->encodedContent());
        // The script reads its input to the end. Without closing the channel it would wait for
        // more and the test would run into its 20 second limit.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(20000));
        QCOMPARE(python.readAllStandardOutput().trimmed(),
            QByteArray("multipart/mixed text/plain=None text/plain=first.txt "
                       "application/octet-stream=Attachment 2 "
                       "text/plain=third.txt"));
    }

    // Parts nested past the MIME layer's limit cannot be quoted; the quote says so instead of
    // ending as if the original had nothing more. Within the limit nothing is said.
    void tooDeepPartsAreNamedInTheQuote_data()
    {
        // The rows lie on both sides of the limit. The notice speaks of one part for 45 levels as
        // well as for 200, since everything below the point where reading stops counts as a single
        // part.
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("notice");
        QTest::newRow("45 nested multiparts") << 45 << true;
        QTest::newRow("200 nested multiparts") << 200 << true;
        QTest::newRow("30 nested multiparts") << 30 << false;
    }
    void tooDeepPartsAreNamedInTheQuote()
    {
        QFETCH(int, levels);
        QFETCH(bool, notice);
        QByteArray data
            = "From: Alice Liddell <alice@example.org>\nSubject: deep\nMIME-Version: 1.0\n"
              "Content-Type: multipart/mixed; boundary=\"b0\"\n\n"
              "--b0\nContent-Type: text/plain\n\nshallow text\n";
        // Each round opens a multipart inside the one before it: round 0 writes a part of b0 that
        // announces b1, round 1 a part of b1 that announces b2, and so on. The deep text then goes
        // into the innermost one. No boundary is closed. The shallow text sits in the outermost
        // multipart, so it can be read at any depth.
        for (int i = 0; i < levels; ++i) {
            data += "--b" + QByteArray::number(i) + "\nContent-Type: multipart/mixed; boundary=\"b"
                + QByteArray::number(i + 1) + "\"\n\n";
        }
        data += "--b" + QByteArray::number(levels) + "\nContent-Type: text/plain\n\ndeep text\n";
        // Unwrapped, so that the notice stays on one quoted line.
        const Outcome outcome = run(StencilorJob::Reply, parseMessage(data),
            QStringLiteral("%QUOTE"), [](StencilorJob *job) { job->setWordWrap(false, 80); });
        QVERIFY(outcome.done);
        const QString plain = outcome.plain();
        QVERIFY2(plain.startsWith(QLatin1String("> shallow text")), qPrintable(plain));
        const QString expected = QStringLiteral("> [1 part of the original message is nested too "
                                                "deeply to be read; it is not quoted.]");
        // Comparing the two truth values checks both directions with one line: the notice has to
        // be there when the row asks for it and must be missing when it does not.
        QVERIFY2(plain.contains(expected) == notice, qPrintable(plain));
    }

    // The counterpart of forwardAttachments() with the same original: a reply takes the text and
    // leaves the three files behind, so the message stays a single text part.
    void replyDoesNotCarryAttachments()
    {
        const Outcome outcome = run(StencilorJob::Reply,
            loadMessage(QStringLiteral("attachments.eml")), QStringLiteral("%TEXT"));
        QCOMPARE(outcome.message->contentType()->mimeType(), QByteArray("text/plain"));
        QCOMPARE(outcome.plain(), QStringLiteral("Three files attached.\n"));
    }

    // The template does not use the original's text at all, and the image still comes along in a
    // multipart/related. Its Content-ID has to stay the same, because HTML refers to the image by
    // that identifier.
    void inlineImagesAreKept()
    {
        const Outcome outcome = run(StencilorJob::Reply, loadMessage(QStringLiteral("related.eml")),
            QStringLiteral("Thanks"));
        QVERIFY(outcome.done);
        const auto message = parseMessage(outcome.message->encodedContent());
        QCOMPARE(message->contentType()->mimeType(), QByteArray("multipart/related"));
        QCOMPARE(message->contents().size(), 2);
        QCOMPARE(message->contents().at(0)->decodedText(), QStringLiteral("Thanks"));
        QCOMPARE(message->contents().at(1)->contentType()->mimeType(), QByteArray("image/png"));
        QCOMPARE(
            message->contents().at(1)->contentID()->identifier(), QByteArray("dot@example.org"));
        // The decoded bytes are compared with the beginning of a PNG file, which shows that the
        // image data survived writing and parsing and not just the headers.
        QVERIFY(message->contents().at(1)->decodedBody().startsWith("\x89PNG"));
    }

    // The quoted HTML goes into the user's editor and to the recipient: nothing of it may run,
    // send or fetch; the message's own images and the text stay.
    void quotedHtmlIsCleaned_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::newRow("TEXT") << "%TEXT";
        QTest::newRow("QUOTE") << "%QUOTE";
    }
    void quotedHtmlIsCleaned()
    {
        QFETCH(QString, templateText);
        StencilorSettings::self()->setReplyUsingVisualFormat(true);
        const Outcome outcome
            = run(StencilorJob::Reply, loadMessage(QStringLiteral("hostile-html.eml")),
                templateText, [](StencilorJob *job) { job->setReplyAsHtml(true); });
        QVERIFY(outcome.done);
        const QString html = outcome.html();
        QVERIFY2(!html.isEmpty(), qPrintable(outcome.message->encodedContent()));
        // The list mixes tags, attributes and addresses with words from the text of the original.
        // The words matter as much as the tags: removing a script or form element but leaving its
        // content would put that content into the quote as ordinary text. The search ignores
        // letter case.
        for (const char *gone :
            { "<script", "leak", "SCRIPT TEXT", "onload", "onclick", "onmouseover", "onerror",
                "javascript:", "track.gif", "127.0.0.1", "<form", "<input", "<button", "<iframe",
                "srcset", "http-equiv", "<link", "Password", "Log in" }) {
            QVERIFY2(!html.contains(QLatin1String(gone), Qt::CaseInsensitive),
                qPrintable(QLatin1String(gone) + u'\n' + html));
        }
        // The other side of the check, so that dropping too much is noticed as well: images that
        // are part of the message or held inline, an ordinary link, text and the style rule have
        // to be there, exactly as spelled here.
        for (const char *kept :
            { "src=\"cid:logo@example.net\"", "src=\"data:image/gif;base64,", "Read ", "kept cell",
                "href=\"https://example.net/more\"", "p { color: blue; }" }) {
            QVERIFY2(
                html.contains(QLatin1String(kept)), qPrintable(QLatin1String(kept) + u'\n' + html));
        }
    }

    // Plain originals are read without a page: the HTML side of the reply is what the page made
    // of the text (the engine's own serialisation), also for text the HTML parser treats specially.
    void plainOriginalHtmlAsThePageMakesIt()
    {
        // Collects characters that HTML treats in a special way: markup signs, both kinds of
        // quotes, CR LF, a non-breaking space, a tab, an empty line and letters outside ASCII.
        const QString text
            = QStringLiteral("a < b & c > d \"q\" 'x'\r\nno\u00a0break\ttab\n\nlast é 漢字");
        // Escaping has to come before the line breaks are replaced; the other way round, the new
        // br tags would be escaped too. The carriage return stays in front of the tag, so the page
        // gets to deal with it.
        const QString escaped
            = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br />"));
        auto info = new StencilorExtractHtmlInfo;
        QSignalSpy extracted(info, &StencilorExtractHtmlInfo::finished);
        info->setHtmlForExtractingElements(
            QStringLiteral("<html><head></head><body>%1</body></html>\n").arg(escaped));
        info->start();
        // The page works in the background, so the result arrives as a signal. The spy is
        // connected before start() and keeps the argument, from which the body element is read
        // below.
        QVERIFY(extracted.wait(30000));
        const QString pageBody
            = extracted.first().first().value<StencilorExtractHtmlInfoResult>().bodyElement;

        // Base64 carries the CR LF, the non-breaking space and the other special characters
        // through the message as they are, so the job starts from the same text as the page above.
        auto original = parseMessage(
            "From: Alice Liddell <alice@example.org>\nSubject: Plain\nMIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
            + text.toUtf8().toBase64() + "\n");
        QString jobBody;
        const Outcome outcome = run(
            StencilorJob::Reply, original, QStringLiteral("%TEXT"), [&jobBody](StencilorJob *job) {
                // The job's HTML text has to be read while the job exists, that is in its result
                // signal; after run() it would be too late. That is why configure connects a
                // second handler here.
                connect(job, &ZuvoJob::result, job, [&jobBody, job] {
                    jobBody = job->htmlMessageText(false, StencilorJob::SelectionIgnored);
                });
            });
        QVERIFY(outcome.done);
        QCOMPARE(jobBody, pageBody);
    }

    void encryptedOriginal()
    {
        auto *fixture = ZuvoTest::GnuPGFixture::instance();
        // A complete MIME entity with its own headers, a text part and an attachment. All of it is
        // encrypted as one block, so the structure becomes visible after decryption and not
        // before.
        const QByteArray inner
            = "Content-Type: multipart/mixed; boundary=\"in\"\n\n--in\n"
              "Content-Type: text/plain; charset=utf-8\n\nSecret plans.\n--in\n"
              "Content-Type: text/plain; name=\"secret.txt\"\nContent-Disposition: attachment\n\n"
              "hidden\n--in--\n";
        bool ok = false;
        // Encrypts to the fixture's own recipient key, so that the job can decrypt the message
        // again with the same key ring. ok is checked next, since a failed gpg call would
        // otherwise show up later as a puzzling parsing error.
        const QByteArray armoured
            = fixture->gpg({ QStringLiteral("--armor"), QStringLiteral("--recipient"),
                               QString::fromLatin1(fixture->recipient().fingerprint),
                               QStringLiteral("--encrypt") },
                inner, &ok);
        QVERIFY(ok);
        const QByteArray data
            = "From: Alice Liddell <alice@example.org>\nTo: recipient@example.org\nSubject: "
              "Secret\n"
              "MIME-Version: 1.0\nContent-Type: multipart/encrypted; boundary=\"enc\"; "
              "protocol=\"application/pgp-encrypted\"\n\n--enc\nContent-Type: "
              "application/pgp-encrypted\n\n"
              "Version: 1\n\n--enc\nContent-Type: application/octet-stream; "
              "name=\"encrypted.asc\"\n\n"
            + armoured + "\n--enc--\n";
        // Decryption has to be allowed for each job. The forward then carries both the decrypted
        // text and the decrypted attachment, and the job reports that the original was encrypted
        // so the caller can act on it.
        const Outcome outcome = run(StencilorJob::Forward, parseMessage(data),
            QStringLiteral("%TEXT"), [](StencilorJob *job) { job->setAllowDecryption(true); });
        QVERIFY(outcome.done);
        QVERIFY(outcome.encrypted);
        QVERIFY2(
            outcome.plain().contains(QStringLiteral("Secret plans.")), qPrintable(outcome.plain()));
        const auto message = parseMessage(outcome.message->encodedContent());
        QCOMPARE(message->contentType()->mimeType(), QByteArray("multipart/mixed"));
        bool found = false;
        // The attachment is found by its content and not by its place. The expected text has no
        // line feed, because the one before a boundary line belongs to the boundary.
        for (auto part : message->contents()) {
            found = found || part->decodedText() == QStringLiteral("hidden");
        }
        QVERIFY(found);
    }

    void templateAddresses_data()
    {
        QTest::addColumn<QByteArray>("toHeader");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no To") << QByteArray() << "carol@example.org";
        QTest::newRow("existing To")
            << QByteArray("To: dave@example.org\n") << "dave@example.org, carol@example.org";
    }
    void templateAddresses()
    {
        QFETCH(QByteArray, toHeader);
        QFETCH(QString, expected);
        {
            // To and CC are stored under "test" before run() stores the content under the same
            // name; run() leaves these two fields alone, so the job sees all three.
            CTemplates custom(QStringLiteral("test"));
            custom.setTo(QStringLiteral("carol@example.org"));
            custom.setCC(QStringLiteral("erin@example.org"));
            custom.save();
        }
        const auto message = parseMessage("From: bob@example.org\n" + toHeader + "Subject: x\n\n");
        const Outcome outcome = run(StencilorJob::NewMessage,
            loadMessage(QStringLiteral("plain.eml")), QStringLiteral("x"), {}, message);
        QVERIFY(outcome.done);
        // The template's address is added behind one that is already there and does not replace
        // it. With dave in the message the result is dave first and carol second.
        QCOMPARE(outcome.message->to(false)->asUnicodeString(), expected);
        QCOMPARE(outcome.message->cc(false)->asUnicodeString(), QStringLiteral("erin@example.org"));
        // Clears the two addresses in the stored template. The other tests use the same name and
        // would otherwise find carol and erin in their replies.
        CTemplates custom(QStringLiteral("test"));
        custom.setTo(QString());
        custom.setCC(QString());
        custom.save();
    }

    // %BLANK inserts nothing, so the template leaves the body empty. For a new message the job
    // then falls back to the original's text instead of handing over an empty one.
    void newMessageFallsBackToTheOriginalText()
    {
        const Outcome outcome = run(StencilorJob::NewMessage,
            loadMessage(QStringLiteral("plain.eml")), QStringLiteral("%BLANK"));
        QVERIFY(outcome.done);
        QVERIFY2(
            outcome.plain().contains(QStringLiteral("Hello Bob,")), qPrintable(outcome.plain()));
        QVERIFY(outcome.plain().contains(QStringLiteral("café")));
    }

    // The folder's set comes first, then the identity's, then the global template. Each level has
    // its own quote string, so the expected text shows that template and prefix come from the same
    // place: "| " for the folder, ": " for the identity and "> " for the global one. An empty
    // folder template passes over the whole set, its quote string included.
    void templateLookup_data()
    {
        QTest::addColumn<bool>("folderOn");
        QTest::addColumn<QString>("folderTemplate");
        QTest::addColumn<bool>("identityOn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << true << "FOLDER %QUOTE" << true
                                << "FOLDER | Hello Bob,\n| the tea is <ready> & hot, café.";
        QTest::newRow("empty folder template falls through")
            << true << "" << true << "IDENTITY : Hello Bob,\n: the tea is <ready> & hot, café.";
        QTest::newRow("folder off") << false << "FOLDER" << true
                                    << "IDENTITY : Hello Bob,\n: the tea is <ready> & hot, café.";
        QTest::newRow("global") << false << "" << false
                                << "GLOBAL > Hello Bob,\n> the tea is <ready> & hot, café.";
    }
    void templateLookup()
    {
        QFETCH(bool, folderOn);
        QFETCH(QString, folderTemplate);
        QFETCH(bool, identityOn);
        QFETCH(QString, expected);
        {
            // Both sets are stored before the job is created, and the number in the name is the
            // one given to process() below. The switch and the template text are set separately,
            // since a set that is switched on may still have an empty template.
            Templates folder(QStringLiteral("17"));
            folder.setUseCustomTemplates(folderOn);
            folder.setTemplateReply(folderTemplate);
            folder.setQuoteString(QStringLiteral("| "));
            folder.save();
            Templates identity(QStringLiteral("IDENTITY_%1").arg(mBob));
            identity.setUseCustomTemplates(identityOn);
            identity.setTemplateReply(QStringLiteral("IDENTITY %QUOTE"));
            identity.setQuoteString(QStringLiteral(": "));
            identity.save();
        }
        StencilorSettings::self()->setTemplateReply(QStringLiteral("GLOBAL %QUOTE"));
        Outcome outcome;
        outcome.message = newReply();
        auto job = new StencilorJob(outcome.message, StencilorJob::Reply);
        job->setIdentityManager(&mIdentities);
        connect(job, &ZuvoJob::result, this, [&outcome, job]() { outcome.done = !job->error(); });
        QSignalSpy destroyed(job, &QObject::destroyed);
        job->process(loadMessage(QStringLiteral("plain.eml")), 17);
        QVERIFY(destroyed.wait(30000));
        QVERIFY(outcome.done);
        QCOMPARE(outcome.plain(), expected);
        Templates identity(QStringLiteral("IDENTITY_%1").arg(mBob));
        identity.setUseCustomTemplates(false);
        identity.save();
        // init() does not touch the reply template, so it is put back to the default here for the
        // tests that follow.
        StencilorSettings::self()->setTemplateReply(DefaultTemplates::defaultReply());
    }

    // Each way the job ends: its own signal arrives once, with the right argument, and result()
    // right after it from the same place; the roads that have nothing to do end inside the call.
    void eachRoadReportsOnce_data()
    {
        // Chooses the entry: by the name of a custom template, or the one where the job looks for
        // the template itself.
        QTest::addColumn<bool>("named");
        // Holds either the name of a data file or a whole message; empty means a null original. A
        // bare literal would be stored as a QString, so the rows wrap their values in QByteArray
        // to match the column type.
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("expectedSignals");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<int>("expectedError");
        // An empty value means more than no text: the message then has to be byte for byte what it
        // was before the job.
        QTest::addColumn<QString>("bodyAtSignal");
        const QString reply = QStringLiteral("Reply:\n%CURSOR%QUOTE");
        const int none = ZuvoJob::NoError;
        const int failed = StencilorJob::TemplateFailed;
        QTest::newRow("null original")
            << false << QByteArray() << reply
            << QStringList { QStringLiteral("parsingDone(false)"), QStringLiteral("result") }
            << true << none << QString();
        // No folder, the identity's templates off, and an empty global reply template.
        QTest::newRow("empty template")
            << false << QByteArray("plain.eml") << QString()
            << QStringList { QStringLiteral("parsingDone(false)"), QStringLiteral("result") }
            << true << none << QString();
        // The missing text part is noticed after the work has begun, so the failure arrives later
        // from the event loop. The job reports parsingFailed instead of parsingDone, and result()
        // follows it.
        QTest::newRow("no text part")
            << true
            << QByteArray(
                   "From: a@example.org\nSubject: img\nMIME-Version: 1.0\nContent-Type: image/png\n"
                   "Content-Disposition: attachment; filename=a.png\nContent-Transfer-Encoding: "
                   "base64\n\niVBORw0KGgo=\n")
            << QStringLiteral("%TEXT")
            << QStringList { QStringLiteral("parsingFailed"), QStringLiteral("result") } << false
            << failed << QString();
        // The argument is true because the template contains %CURSOR.
        QTest::newRow("normal") << true << QByteArray("plain.eml") << reply
                                << QStringList { QStringLiteral("parsingDone(true)"),
                                       QStringLiteral("result") }
                                << false << none
                                << "Reply:\n> Hello Bob,\n> the tea is <ready> & hot, café.";
    }
    void eachRoadReportsOnce()
    {
        QFETCH(bool, named);
        QFETCH(QByteArray, original);
        QFETCH(QString, templateText);
        QFETCH(QStringList, expectedSignals);
        QFETCH(bool, atOnce);
        QFETCH(int, expectedError);
        QFETCH(QString, bodyAtSignal);
        MessagePtr originalMessage;
        if (original.endsWith(".eml")) {
            originalMessage = loadMessage(QString::fromLatin1(original));
        } else if (!original.isEmpty()) {
            originalMessage = parseMessage(original);
        }
        {
            CTemplates custom(QStringLiteral("test"));
            custom.setContent(templateText);
            custom.save();
            // With the identity's set switched off, the rows without a name reach the global reply
            // template. The same text is stored in both places, so each row's template applies
            // whichever entry it uses.
            Templates identity(QStringLiteral("IDENTITY_%1").arg(mBob));
            identity.setUseCustomTemplates(false);
            identity.save();
        }
        StencilorSettings::self()->setTemplateReply(templateText);

        Outcome outcome;
        outcome.message = newReply();
        const QByteArray before = outcome.message->encodedContent();
        auto job = new StencilorJob(outcome.message, StencilorJob::Reply);
        job->setIdentityManager(&mIdentities);
        QStringList seen;
        QString body;
        // Starts with a value that differs from NoError, so a result that never came cannot pass
        // for a success.
        int error = -1;
        connect(job, &StencilorJob::parsingDone, this, [&](bool cursorPositionWasSet) {
            seen << QStringLiteral("parsingDone(%1)")
                        .arg(cursorPositionWasSet ? QLatin1String("true") : QLatin1String("false"));
            // The body is read inside the signal and not at the end, which proves that the message
            // is already complete when parsingDone is emitted.
            body = outcome.plain();
        });
        connect(job, &StencilorJob::parsingFailed, this,
            [&]() { seen << QStringLiteral("parsingFailed"); });
        connect(job, &ZuvoJob::result, this, [&]() {
            seen << QStringLiteral("result");
            error = job->error();
        });
        QSignalSpy destroyed(job, &QObject::destroyed);
        if (named) {
            job->process(QStringLiteral("test"), originalMessage, -1);
        } else {
            job->process(originalMessage, -1);
        }
        // Checked before the event loop runs again: these roads have to have sent both signals by
        // the time process() returns. The full comparison further down covers every row.
        if (atOnce) {
            QCOMPARE(seen, expectedSignals);
        }
        QVERIFY(destroyed.wait(30000));
        // Restored before the comparisons, because a failing one leaves the function at once and
        // would leave this row's template in force for later tests.
        StencilorSettings::self()->setTemplateReply(DefaultTemplates::defaultReply());
        QCOMPARE(seen, expectedSignals);
        QCOMPARE(error, expectedError);
        if (bodyAtSignal.isEmpty()) {
            QCOMPARE(outcome.message->encodedContent(), before);
        } else {
            QCOMPARE(body, bodyAtSignal);
        }
    }

    // An HTML original is always quoted: past the size the engine takes in place through a
    // file, and when its page is not ready in time or does not load, as the text our own
    // conversion reads (the one of the viewer's plain view), with a note that the formatting
    // was not kept. The reply is written, never failed for it.
    void htmlOriginalsAreQuoted_data()
    {
        QTest::addColumn<QByteArray>("html");
        // Milliseconds the job may wait for the page. Zero leaves the job's own limit untouched.
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("writableTemp");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QString>("htmlQuoted");
        QTest::addColumn<bool>("noted");
        QByteArray big = "<html><body>";
        while (big.size() < 3 * 1024 * 1024) {
            big += "<p>The quick brown fox jumps over the lazy dog.</p>";
        }
        // The sentence the test looks for is the very last one, so a document that was cut off
        // somewhere on the way is noticed.
        big += "<p>the last paragraph</p></body></html>";
        const QByteArray list = "<html><head><style>li { color: red; }</style></head><body>"
                                "<h1>Agenda</h1><ol><li>tea</li><li>cake &amp; more</li></ol>"
                                "</body></html>";
        // The page is given all the time a slow build needs: what counts here is that it reads
        // a document past the inline limit at all.
        QTest::newRow("3 MB, read from a file")
            << big << 120000 << true << QStringLiteral("the last paragraph")
            << QStringLiteral("<p>the last paragraph</p>") << false;
        // One millisecond is too short for the page, so the text comes from the conversion. It
        // puts the heading and each list item on a line of its own, and the note has to be there.
        QTest::newRow("a page not ready in time")
            << list << 1 << true << QStringLiteral("Agenda\ntea\ncake & more")
            << QStringLiteral("cake &amp; more") << true;
        QTest::newRow("a page that does not load")
            << big << 0 << false << QStringLiteral("the last paragraph")
            << QStringLiteral("the last paragraph") << true;
    }
    void htmlOriginalsAreQuoted()
    {
        QFETCH(QByteArray, html);
        QFETCH(int, timeoutMs);
        QFETCH(bool, writableTemp);
        QFETCH(QString, quoted);
        QFETCH(QString, htmlQuoted);
        QFETCH(bool, noted);
        // An ordinary file, created while the temporary directory still works. Used as TMPDIR
        // below, it makes creating any temporary file fail, because nothing can be created
        // underneath a file.
        QTemporaryFile notADirectory;
        QVERIFY(notADirectory.open());
        const QByteArray tmp = qgetenv("TMPDIR");
        if (!writableTemp) {
            qputenv("TMPDIR", QFile::encodeName(notADirectory.fileName()));
        }
        const auto original = parseMessage("From: a@example.org\nSubject: html\nMIME-Version: 1.0\n"
                                           "Content-Type: text/html; charset=utf-8\n\n"
            + html + "\n");
        for (const bool asHtml : { false, true }) {
            StencilorSettings::self()->setReplyUsingVisualFormat(asHtml);
            const Outcome outcome = run(
                StencilorJob::Reply, original, QStringLiteral("%QUOTE"), [&](StencilorJob *job) {
                    job->setReplyAsHtml(asHtml);
                    if (timeoutMs > 0) {
                        job->setExtractionTimeout(std::chrono::milliseconds(timeoutMs));
                    }
                });
            QVERIFY(outcome.done);
            // Falling back to the converted text is not an error. The note in the quote is all
            // that tells the user about it.
            QVERIFY(outcome.errors.isEmpty());
            const QString plain = outcome.plain();
            // Takes the quote signs out, so that a text over several lines can be searched for in
            // one go: "> Agenda", "> tea" and "> cake & more" become the three lines the row
            // expects.
            const QString unquoted = QString(plain).replace(QLatin1String("> "), QString());
            // On failure just the last 300 characters are printed, since the quote can be several
            // megabytes long and the expected sentence stands at its end.
            QVERIFY2(unquoted.contains(quoted), qPrintable(plain.right(300)));
            QCOMPARE(
                plain.contains(QLatin1String("formatting of the original message was not kept")),
                noted);
            if (asHtml) {
                // The HTML quote holds the original's markup, or the same text, escaped.
                const QString htmlQuote = outcome.html();
                QVERIFY2(htmlQuote.contains(htmlQuoted), qPrintable(htmlQuote.right(300)));
                QCOMPARE(htmlQuote.contains(
                             QLatin1String("formatting of the original message was not kept")),
                    noted);
            }
        }
        qputenv("TMPDIR", tmp);
        StencilorSettings::self()->setReplyUsingVisualFormat(false);
    }

    void errorsEndTheJob()
    {
        // A null original through the normal entry: nothing to do, the message stays as it is.
        {
            auto message = newReply();
            const QByteArray before = message->encodedContent();
            auto job = new StencilorJob(message, StencilorJob::Reply);
            job->setIdentityManager(&mIdentities);
            QSignalSpy done(job, &ZuvoJob::result);
            job->process(MessagePtr(), -1);
            // The result has to come inside process(). The job can still be asked for its error on
            // the next line, since its deletion waits for the event loop.
            QCOMPARE(done.count(), 1);
            QCOMPARE(job->error(), int(ZuvoJob::NoError));
            QCOMPARE(message->encodedContent(), before);
        }
        // A null original through the named entry, and a job without identity manager.
        {
            // Unlike the entry above, the one with a template name treats a null original as an
            // error. The error text is the list of messages joined by line feeds, so a caller that
            // shows just the text loses nothing.
            const Outcome outcome = run(StencilorJob::Reply, MessagePtr(), QStringLiteral("x"));
            QVERIFY(outcome.failed);
            QVERIFY(!outcome.errors.isEmpty());
            QCOMPARE(outcome.errorText, outcome.errors.join(QLatin1Char('\n')));
        }
        {
            Outcome outcome;
            outcome.message = newReply();
            auto job = new StencilorJob(outcome.message, StencilorJob::Reply);
            // No identity manager is set on this job. It ends inside process() with TemplateFailed
            // and a message, and the handler below copies both while the job is reporting.
            QSignalSpy reported(job, &ZuvoJob::result);
            QStringList errors;
            int error = ZuvoJob::NoError;
            connect(job, &ZuvoJob::result, this, [&]() {
                errors = job->errorMessages();
                error = job->error();
            });
            job->process(loadMessage(QStringLiteral("plain.eml")), -1);
            QCOMPARE(reported.count(), 1);
            QCOMPARE(error, int(StencilorJob::TemplateFailed));
            QVERIFY(!errors.isEmpty());
        }
        // No text part to work from.
        {
            const Outcome outcome = run(StencilorJob::Reply,
                parseMessage("From: a@example.org\nSubject: img\nMIME-Version: 1.0\nContent-Type: "
                             "image/png\n"
                             "Content-Disposition: attachment; "
                             "filename=a.png\nContent-Transfer-Encoding: base64\n\niVBORw0KGgo=\n"),
                QStringLiteral("%TEXT"));
            QVERIFY(outcome.failed);
            QCOMPARE(outcome.errors.size(), 1);
            // After a failure the message has to be untouched. The comparison uses a second, fresh
            // newReply(), which is built from the same bytes.
            QCOMPARE(outcome.message->encodedContent(), newReply()->encodedContent());
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included at the end, after the definition it refers to.
ZUVO_TEST_GUI_MAIN(StencilorJobTest)
#include "tst_stencilorjob.moc"
