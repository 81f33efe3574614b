// Subjects with reply and forward prefixes, re-wrapped quotes, quote prefixes and signatures.
#include "medulo/core/medulosettings.h"
#include "medulo/core/stringutil.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/message.h"

#include <QTest>

using namespace Medulo;

namespace
{
// Builds a parsed message whose header holds a From line and, at most, one subject line. The
// caller passes the whole line including "Subject:", so a test controls the blanks and encoding
// exactly. The tests hand message.get() to StringUtil and keep the shared pointer in a local,
// which keeps the message alive during the call.
std::shared_ptr<ZuvoMime::Message> messageWithSubject(const QByteArray &subjectLine)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    QByteArray raw = "From: a@example.org\n";
    // The test is for null, not for empty: QByteArray() leaves the header out altogether, while
    // "Subject:" gives a header with an empty value. The two cases have different expected results
    // in the tests below.
    if (!subjectLine.isNull()) {
        raw += subjectLine + '\n';
    }
    // The empty line ends the header block; without it "body" would be read as part of the header.
    raw += "\nbody\n";
    message->setContent(raw);
    message->parse();
    return message;
}

const QString nl = QStringLiteral("\n");
}

// Qt Test pairs each slot with the slot of the same name plus "_data" and runs it once per row.
// Renaming one of a pair without the other leaves the test without its rows, and QFETCH then
// fails.
class StringUtilQuotingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again before each data row. The settings
    // object is shared by the whole process, so without the reset a prefix list or flag changed by
    // one test would leak into the next.
    void init()
    {
        MeduloSettings *settings = MeduloSettings::self();
        settings->setDefaults();
    }

    void replySubject_data()
    {
        // The type streamed into a row must match its column exactly. A bare string literal is
        // stored as a QString, which is why the subject lines are wrapped in QByteArray while the
        // expected texts are not.
        QTest::addColumn<QByteArray>("subjectLine");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("expected");
        // The whole run of prefixes collapses into one: "RE: Re[2]:  Hello" loses both prefixes
        // and the double blank, then gets a single "Re: " in front.
        QTest::newRow("nested prefixes")
            << QByteArray("Subject: RE: Re[2]:  Hello") << true << "Re: Hello";
        QTest::newRow("already a reply") << QByteArray("Subject: Re: Hello") << true << "Re: Hello";
        QTest::newRow("plain") << QByteArray("Subject: Hello") << true << "Re: Hello";
        QTest::newRow("numbered") << QByteArray("Subject: Re3: Hello") << true << "Re: Hello";
        QTest::newRow("blank before colon")
            << QByteArray("Subject: Re : Hello") << true << "Re: Hello";
        // With replacing off, an existing prefix is left exactly as written, even in capitals. The
        // next row shows that a subject without a prefix still gets one.
        QTest::newRow("no replace keeps prefix")
            << QByteArray("Subject: RE: Hello") << false << "RE: Hello";
        QTest::newRow("no replace adds prefix")
            << QByteArray("Subject: Hello") << false << "Re: Hello";
        QTest::newRow("empty subject") << QByteArray("Subject: ") << true << "Re: ";
        // "Re" counts as a prefix only when its colon follows, apart from a number or blank
        // between them. "Reminder:" therefore stays part of the subject.
        QTest::newRow("prefix is a word start")
            << QByteArray("Subject: Reminder: lunch") << true << "Re: Reminder: lunch";
        // The encoded word spells its colon as =3A and its blank as an underscore, so the prefix
        // can be recognised only after decoding. Matching on the raw header would give a doubled
        // "Re:".
        QTest::newRow("encoded word") << QByteArray("Subject: =?utf-8?q?Re=3A_Gr=C3=BC=C3=9Fe?=")
                                      << true << QStringLiteral("Re: Grüße");
    }
    void replySubject()
    {
        QFETCH(QByteArray, subjectLine);
        QFETCH(bool, replace);
        QFETCH(QString, expected);
        MeduloSettings::self()->setReplaceReplyPrefix(replace);
        auto message = messageWithSubject(subjectLine);
        QCOMPARE(StringUtil::replySubject(message.get()), expected);
    }

    // Only forward prefixes are replaced here: "fw:" becomes "Fwd:", but "Re:" is kept behind the
    // new prefix. The test changes no setting, so its rows rest on the defaults restored by
    // init().
    void forwardSubject_data()
    {
        QTest::addColumn<QByteArray>("subjectLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fw lower case") << QByteArray("Subject: fw: Hello") << "Fwd: Hello";
        QTest::newRow("reply is no forward")
            << QByteArray("Subject: Re: Hello") << "Fwd: Re: Hello";
        QTest::newRow("plain") << QByteArray("Subject: Hello") << "Fwd: Hello";
        QTest::newRow("empty subject") << QByteArray("Subject:") << "Fwd: ";
    }
    void forwardSubject()
    {
        QFETCH(QByteArray, subjectLine);
        QFETCH(QString, expected);
        auto message = messageWithSubject(subjectLine);
        QCOMPARE(StringUtil::forwardSubject(message.get()), expected);
    }

    // A message without the header must give a null string, which lets a caller tell it from an
    // empty subject. For an empty subject the rows above expect "Re: " and "Fwd: " instead.
    void missingSubject()
    {
        auto message = messageWithSubject(QByteArray());
        QVERIFY(StringUtil::replySubject(message.get()).isNull());
        QVERIFY(StringUtil::forwardSubject(message.get()).isNull());
        QVERIFY(StringUtil::cleanSubject(message.get()).isNull());
        // Even when a new prefix is passed and replacing is on, a missing subject stays null and
        // does not turn into "Re: ".
        QVERIFY(StringUtil::cleanSubject(
            message.get(), { QStringLiteral("Re:") }, true, QStringLiteral("Re:"))
                    .isNull());
        // Looking did not create the header.
        QVERIFY(!message->subject(false));
    }

    void cleanSubject_data()
    {
        QTest::addColumn<QByteArray>("subjectLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed prefixes") << QByteArray("Subject: Re: Fwd: Re:  Hello ") << "Hello";
        QTest::newRow("no prefix trimmed") << QByteArray("Subject:   Hello  ") << "Hello";
        QTest::newRow("empty") << QByteArray("Subject: ") << "";
    }
    void cleanSubject()
    {
        QFETCH(QByteArray, subjectLine);
        QFETCH(QString, expected);
        auto message = messageWithSubject(subjectLine);
        const QString cleaned = StringUtil::cleanSubject(message.get());
        QCOMPARE(cleaned, expected);
        // QCOMPARE treats a null and an empty QString as equal, so the "empty" row needs this
        // separate check to prove that a present but empty subject is not reported as missing.
        QVERIFY(!cleaned.isNull());
    }

    void localisedPrefixes()
    {
        MeduloSettings *settings = MeduloSettings::self();
        // The new entries are appended to the current list, not put in its place, because the
        // subject below also carries a plain "Re:" that has to be stripped in the same run.
        settings->setReplyPrefixes(
            settings->replyPrefixes() << QStringLiteral("AW:") << QStringLiteral("SV:"));
        settings->setForwardPrefixes(settings->forwardPrefixes() << QStringLiteral("WG:"));
        auto message = messageWithSubject("Subject: AW: SV: Re: Termin");
        QCOMPARE(StringUtil::replySubject(message.get()), QStringLiteral("Re: Termin"));
        // This call also makes sure the expression has been used with the extended lists, so the
        // same call after setDefaults() would expose a stale cached one.
        QCOMPARE(StringUtil::stripOffPrefixes(QStringLiteral("WG: AW: Termin")),
            QStringLiteral("Termin"));
        // The cached expression follows the settings.
        settings->setDefaults();
        QCOMPARE(StringUtil::stripOffPrefixes(QStringLiteral("WG: AW: Termin")),
            QStringLiteral("WG: AW: Termin"));
    }

    void replacePrefixes_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty list matches everything")
            << "Hello" << QStringList() << false << "Hello";
        QTest::newRow("empty list with replace")
            << "  Hello" << QStringList() << true << "Re: Hello";
        // List entries are regular expression fragments, not literal text: "Antw(ort)?:" matches
        // both "Antw:" and "Antwort:".
        QTest::newRow("fragment syntax")
            << "Antw: Hello" << QStringList { QStringLiteral("Antw(ort)?:") } << true
            << "Re: Hello";
        // With an unusable expression nothing is stripped, yet an own prefix already in front must
        // not be doubled. "Re: Hello" stays as it is, and in the next row "Hello" still gains
        // "Re:".
        QTest::newRow("invalid expression, own prefix")
            << "Re: Hello" << QStringList { QStringLiteral("(") } << true << "Re: Hello";
        QTest::newRow("invalid expression, other text")
            << "Hello" << QStringList { QStringLiteral("[") } << true << "Re: Hello";
    }
    void replacePrefixes()
    {
        QFETCH(QString, subject);
        QFETCH(QStringList, prefixes);
        QFETCH(bool, replace);
        QFETCH(QString, expected);
        // Qt Test fails a test when a message announced with ignoreMessage never arrives, so the
        // warning may be expected only for lists that do not compile. For "(" the joined pattern
        // has an unclosed group and takes the second branch; an empty list gives an empty group,
        // which is valid.
        if (QRegularExpression(
                QStringLiteral("^(?:\\s+|(?:%1))+\\s*").arg(prefixes.join(QStringLiteral(")|(?:"))))
                .isValid()) {
            QCOMPARE(StringUtil::replacePrefixes(subject, prefixes, replace, QStringLiteral("Re:")),
                expected);
        } else {
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("prefix regexp is invalid!")));
            QCOMPARE(StringUtil::replacePrefixes(subject, prefixes, replace, QStringLiteral("Re:")),
                expected);
        }
    }

    void stripOffPrefixes_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("only a prefix") << "Re:"
                                       << "";
        QTest::newRow("leading blanks") << "  Hello"
                                        << "Hello";
        // Prefixes count only at the start of the text; one in the middle is left alone.
        QTest::newRow("no prefix") << "Hello Re: x"
                                   << "Hello Re: x";
        QTest::newRow("mixed") << "FW: re[3]: Hello"
                               << "Hello";
    }
    void stripOffPrefixes()
    {
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::stripOffPrefixes(subject), expected);
    }

    void invalidPrefixSettingStripsNothing()
    {
        MeduloSettings::self()->setReplyPrefixes({ QStringLiteral("Re(") });
        // The expected warning has to be announced before the call that emits it.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("prefix regexp is invalid!")));
        QCOMPARE(StringUtil::stripOffPrefixes(QStringLiteral("Re: x")), QStringLiteral("Re: x"));
    }

    void smartQuote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short lines unchanged")
            << "> first part\n> second part" << 78 << "> first part\n> second part";
        // A change of level adds no line of its own; a blank line of the text stays.
        QTest::newRow("into a deeper level") << "> a\n> > b" << 78 << "> a\n> > b";
        QTest::newRow("back to the outer level") << "> > a\n> b" << 78 << "> > a\n> b";
        QTest::newRow("answer below a quoted line")
            << "> > question\n> answer" << 78 << "> > question\n> answer";
        QTest::newRow("unquoted answer below a quote")
            << "> question\nanswer" << 78 << "> question\nanswer";
        // A blank line between two levels takes the outer prefix. It comes out as "> " with its
        // blank, although blanks at the end of a text line are removed.
        QTest::newRow("blank line between levels kept") << "> a\n\n> > b" << 78 << "> a\n> \n> > b";
        QTest::newRow("blank quoted line between levels kept")
            << "> > a\n>\n> b" << 78 << "> > a\n> \n> b";
        QTest::newRow("attribution line")
            << "On Monday X wrote:\n> text" << 78 << "On Monday X wrote:\n> text";
        QTest::newRow("quoted attribution")
            << "> first\n> Ann wrote:\n> > inner" << 78 << "> first\n> Ann wrote:\n> > inner";
        QTest::newRow("empty quoted line kept") << "> a\n> >\n> b" << 78 << "> a\n> \n> b";
        QTest::newRow("leading and trailing empty lines dropped") << "\n\n> a\n\n\n" << 78 << "> a";
        QTest::newRow("trailing blanks removed") << "> a  \t\n> b" << 78 << "> a\n> b";
        QTest::newRow("blank run is no indentation")
            << "   indented text" << 78 << "   indented text";
        QTest::newRow("pipe and colon quote too")
            << "| piped\n: coloned" << 78 << "| piped\n: coloned";
        // 24 and 22 characters at width 20: the first is at least W, the second at least W - 10,
        // so they are joined with one blank and wrapped anew.
        QTest::newRow("long lines joined and wrapped")
            << "> aaaa bbbb cccc dddd eeee\n> ffff gggg hhhh iiii jj" << 20
            << "> aaaa bbbb cccc\n> dddd eeee ffff\n> gggg hhhh iiii jj";
        // The four-character second line is still pulled into the paragraph before it. "> dddd
        // eeee" and "ffff" make 16 characters, which fits in 20.
        QTest::newRow("short second line ends the paragraph")
            << "> aaaa bbbb cccc dddd eeee\n> ffff" << 20 << "> aaaa bbbb cccc\n> dddd eeee ffff";
        // The result is the same as at width 20: "> aaaa bbbb cccc" has 16 characters, and adding
        // " dddd" would make 21.
        QTest::newRow("width below 20 acts as 20")
            << "> aaaa bbbb cccc dddd eeee" << 5 << "> aaaa bbbb cccc\n> dddd eeee";
        // Removing the trailing blank turns "-- " into "--", which stripSignature no longer takes
        // as a delimiter. Text that needs both steps must have its signature stripped first.
        QTest::newRow("signature-like lines stay")
            << "> text\n> -- \n> sig" << 78 << "> text\n> --\n> sig";
        QTest::newRow("empty text") << "" << 78 << "";
    }
    void smartQuote()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::smartQuote(text, width), expected);
    }

    void smartQuoteKeepsEveryWord()
    {
        const QString para
            = QStringLiteral("> Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                             "eiusmod tempor incididunt ut labore et dolore magna aliqua.");
        // Two copies at one level are followed by one a level deeper; mid(2) drops the "> "
        // already in front so that the prefix is not tripled.
        const QString text = para + nl + para + nl + QStringLiteral("> > ") + para.mid(2);
        const QString quoted = StringUtil::smartQuote(text, 40);
        const QStringList lines = quoted.split(nl);
        for (const QString &line : lines) {
            // The limit covers the quote prefix as well as the text.
            QVERIFY2(line.length() <= 40, qPrintable(line));
            QVERIFY(line.startsWith(QLatin1Char('>')));
        }
        // Removing the quote marks leaves only words and blanks, so the comparison ignores where
        // lines break but still catches a word that is lost, doubled or moved. The paragraph
        // itself contains no such mark.
        auto words = [](QString s) {
            s.remove(QLatin1Char('>'));
            return s.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        };
        QCOMPARE(words(quoted), words(text));
    }

    void formatQuotePrefix_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Two words give the first letter of each, a single word gives its first two letters, and
        // an empty name gives nothing, leaving just the rest of the pattern.
        QTest::newRow("two words") << "%f> "
                                   << "John Doe"
                                   << "JD> ";
        QTest::newRow("one word") << "%f> "
                                  << "John"
                                  << "Jo> ";
        QTest::newRow("one letter") << "%f> "
                                    << "J"
                                    << "J> ";
        QTest::newRow("no name") << "%f> "
                                 << ""
                                 << "> ";
        // Read from left to right, "%_" gives a blank, "%%" gives one percent sign, and the
        // unknown "%x" is kept with its percent sign, which makes " %%x".
        QTest::newRow("escapes") << "%_%%%x"
                                 << "John"
                                 << " %%x";
        QTest::newRow("trailing percent") << "> %"
                                          << "John"
                                          << "> %";
        QTest::newRow("empty pattern") << ""
                                       << "John"
                                       << "";
        QTest::newRow("control char separates words") << "%f"
                                                      << "Ann\tLee"
                                                      << "AL";
        QTest::newRow("second letter must be printable") << "%f"
                                                         << "A B"
                                                         << "AB";
    }
    void formatQuotePrefix()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::formatQuotePrefix(pattern, name), expected);
    }

    void stripSignature_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain signature") << "Text\n-- \nSig\n"
                                         << "Text\n";
        // The delimiter must be a line of its own: two dashes, one blank and a line end. "-- Sig"
        // is ordinary text, as is "--" without the blank in the next row.
        QTest::newRow("no newline after delimiter") << "Text\n-- Sig"
                                                    << "Text\n-- Sig";
        QTest::newRow("dashes without blank") << "Text\n--\nSig\n"
                                              << "Text\n--\nSig\n";
        // A signature runs until the quote prefix changes. Here the delimiter and "> Sig" share
        // one level, and the deeper line after them is kept.
        QTest::newRow("quoted signature ends at deeper quote") << "Text\n> -- \n> Sig\n> > deeper\n"
                                                               << "Text\n> > deeper\n";
        // A delimiter on the very first line counts too, with no line break before it. "Sig" and
        // "more" go, the quoted line ends the signature, and "after" survives although it is
        // unquoted again.
        QTest::newRow("only delimiter first line") << "-- \nSig\nmore\n> quoted\nafter\n"
                                                   << "> quoted\nafter\n";
        QTest::newRow("two signatures") << "-- \nSig\n> quoted\n-- \nSig2\n"
                                        << "> quoted\n";
        QTest::newRow("signature at end without newline") << "Text\n-- \nSig"
                                                          << "Text\n";
        // The blank unquoted line ends the quoted signature and is itself kept, so the answer
        // below stays apart from the quote.
        QTest::newRow("signature in quoted reply")
            << "Reply\n> Quoted text\n> -- \n> Their sig\n\nMy text\n"
            << "Reply\n> Quoted text\n\nMy text\n";
        QTest::newRow("no signature") << "Just text\n"
                                      << "Just text\n";
    }
    void stripSignature()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::stripSignature(text), expected);
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, the moc output has to be included below,
// after the class definition; without it the meta-object code is missing at link time.
ZUVO_TEST_CORE_MAIN(StringUtilQuotingTest)
#include "tst_stringutilquoting.moc"
