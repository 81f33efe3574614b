// The header utilities: directions, dates, subjects, the spam bars and the sender-picture chain
// Face → X-Face with every broken Face falling through.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstyleutil.h"
#include "vistrel/headers/zuvoxface.h"

#include "medulo/core/medulosettingsbase.h"
#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Vistrel;

namespace
{
// Expects the full raw text, with a blank line between headers and body, and hands the parsed
// message over to the caller. Empty content gives a message without headers rather than a null
// pointer.
std::unique_ptr<ZuvoMime::Message> messageFrom(const QByteArray &content)
{
    auto m = std::make_unique<ZuvoMime::Message>();
    m->setContent(content);
    m->parse();
    return m;
}

// An unreadable file leads to a warning and an empty message, never to null. The tests can
// therefore dereference the result, and a missing fixture shows up as a failed comparison instead
// of a crash.
std::unique_ptr<ZuvoMime::Message> messageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot read" << path;
        return messageFrom({});
    }
    return messageFrom(file.readAll());
}

// Turns an embedded picture back into pixels so that tests can inspect it. The prefix is compared
// case-sensitively, with "PNG" in capitals. Another prefix or undecodable data gives a null image,
// whose size is 0x0, so the size checks in the callers fail.
QImage imageOfDataUrl(const QString &url)
{
    const QString prefix = QStringLiteral("data:image/PNG;base64,");
    if (!url.startsWith(prefix)) {
        return {};
    }
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "PNG");
}

// The smallest concrete style, there because xface() takes a style argument. Its format() is not
// used by the tests here.
class PlainTestStyle : public HeaderStyle
{
public:
    const char *name() const override { return "test"; }
    QString format(ZuvoMime::Message *) const override { return {}; }
};

// One tool with a threshold and one with a confidence header, so that spamStatus() meets both
// kinds. The raw string keeps the backslashes of the expressions as they must appear in the file.
const char antispamrc[] = R"([General]
tools=2

[Spamtool #1]
ScoreName=SpamAssassin
ScoreHeader=X-Spam-Status
ScoreType=adjusted
ScoreValueRegexp=score=([\d\.\-]+)
ScoreThresholdRegexp=required=([\d\.\-]+)

[Spamtool #2]
ScoreName=Bogofilter
ScoreHeader=X-Bogosity
ScoreType=decimal
ScoreValueRegexp=spamicity=([\d\.]+)
ConfidenceHeader=X-Bogosity-Confidence
ScoreConfidenceRegexp=conf=([\d\.]+)
)";
}

class HeaderStyleUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before the others, so the tool descriptions are on disk before
    // spamStatus() needs them.
    void initTestCase()
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/pelorin.antispamrc"));
        // Opening with WriteOnly alone truncates, so a file left behind by an earlier run is
        // replaced and not appended to.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(antispamrc);
    }

    void directions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("direction");
        QTest::newRow("latin") << "Hello"
                               << "ltr";
        QTest::newRow("hebrew") << QString::fromUtf8("שלום עולם") << "rtl";
        QTest::newRow("arabic") << QString::fromUtf8("مرحبا") << "rtl";
        // Empty text has no letters to decide by and must still give a usable direction, which is
        // "ltr".
        QTest::newRow("empty") << ""
                               << "ltr";
    }
    void directions()
    {
        QFETCH(QString, text);
        // QTEST compares with the "direction" column of the current data row.
        QTEST(HeaderStyleUtil().directionOf(text), "direction");
    }

    // The input also holds quotes and a double space, but only the tag and the ampersand are
    // checked. What the other two turn into is left open here.
    void strToHtmlEscapes()
    {
        const QString html = HeaderStyleUtil::strToHtml(QStringLiteral("<b>x</b> & \"y\"  z"));
        QVERIFY(!html.contains(QLatin1String("<b>")));
        QVERIFY(html.contains(QLatin1String("&lt;b&gt;")));
        QVERIFY(html.contains(QLatin1String("&amp;")));
    }

    // An invalid date and a message without a Date header both have to give "Unknown", not an
    // empty string. The settings are changed halfway through, so the order of the checks matters.
    void dates()
    {
        HeaderStyleUtil util;
        QCOMPARE(
            util.dateString(QDateTime(), HeaderStyleUtil::ShortDate), QStringLiteral("Unknown"));
        auto noDate = messageFrom("Subject: x\n\nbody\n");
        QCOMPARE(
            util.dateString(noDate.get(), HeaderStyleUtil::CustomDate), QStringLiteral("Unknown"));
        auto m = messageFrom("Date: Tue, 01 Dec 2026 10:00:00 +0000\n\nbody\n");
        const QString custom = util.dateString(m.get(), HeaderStyleUtil::CustomDate);
        QVERIFY(!custom.isEmpty());
        // 7 lies outside the formats 0 to 3 used below, and such a value must act like CustomDate.
        // Both strings are made before the settings change, so they are comparable.
        QCOMPARE(util.dateString(m.get(), HeaderStyleUtil::HeaderStyleUtilDateFormat(7)), custom);
        // These setters are static, so the new values outlive this slot and are seen by whatever
        // runs later in the same process.
        Medulo::MeduloSettingsBase::setDateFormat(3);
        Medulo::MeduloSettingsBase::setCustomDateFormat(QStringLiteral("yyyy-MM-dd"));
        const QDateTime date = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
        // The expected text goes through toLocalTime() because the output is in local time. In a
        // zone at UTC+14, 10:00 UTC on 1 December is already 2 December, so a fixed string would
        // fail there.
        QCOMPARE(util.dateStr(date), date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
        // For a valid date each of the formats 0 to 3 must give some text. The wording itself is
        // not compared.
        for (int form = 0; form <= 3; ++form) {
            QVERIFY(!util.dateString(m.get(), HeaderStyleUtil::HeaderStyleUtilDateFormat(form))
                         .isEmpty());
        }
    }

    void subjects()
    {
        HeaderStyleUtil util;
        auto none = messageFrom("From: a@example.org\n\nbody\n");
        QCOMPARE(util.subjectString(none.get()), QStringLiteral("No Subject"));
        QCOMPARE(util.subjectDirectionString(none.get()), QStringLiteral("ltr"));
        // A header that is present but empty is a different case from a missing one, yet both must
        // give the same placeholder and direction.
        auto empty = messageFrom("Subject:\n\nbody\n");
        QCOMPARE(util.subjectString(empty.get()), QStringLiteral("No Subject"));
        QCOMPARE(util.subjectDirectionString(empty.get()), QStringLiteral("ltr"));
        // No flags are passed here, so the escaping has to happen with the default ones.
        auto markup = messageFrom("Subject: Re: <script>alert(1)</script>\n\nbody\n");
        QVERIFY(!util.subjectString(markup.get()).contains(QLatin1String("<script>")));
        // The raw header is plain ASCII, so "rtl" can only result if the direction is taken from
        // the decoded subject.
        auto hebrew = messageFrom("Subject: =?UTF-8?B?16nXnNeV150=?=\n\nbody\n");
        QCOMPARE(util.subjectDirectionString(hebrew.get()), QStringLiteral("rtl"));
    }

    // A link made from an address in the subject ends where the address does: the words after
    // it stay text, in the subject's own order.
    void subjectLinks_data()
    {
        // "subject" is the raw header value, while "href" and "after" are written as they appear
        // in the HTML, with entities. "after" has to follow the closing tag of the link
        // immediately.
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("after");
        QTest::newRow("words after") << QByteArray("Agenda https://example.org/page for Monday")
                                     << "https://example.org/page"
                                     << " for Monday";
        // The full stop ends the sentence and must not become part of the address.
        QTest::newRow("full stop")
            << QByteArray("See https://example.org/page. Thanks") << "https://example.org/page"
            << ". Thanks";
        // The bracket was opened before the address, so the closing one belongs to the text.
        QTest::newRow("parentheses") << QByteArray("Notes (https://example.org/notes) attached")
                                     << "https://example.org/notes"
                                     << ") attached";
        // The closing angle bracket reaches the output as an entity. The address must end before
        // the whole entity, leaving "&gt;" intact in the text.
        QTest::newRow("angle brackets")
            << QByteArray("Link <https://example.org/x> inside") << "https://example.org/x"
            << "&gt; inside";
        // The ampersand is part of the address and stays in the link, escaped once for the
        // attribute.
        QTest::newRow("query") << QByteArray("Form https://example.org/f?a=1&b=2 tomorrow")
                               << "https://example.org/f?a=1&amp;b=2"
                               << " tomorrow";
        // In Q encoding an underscore stands for a space and =C3=BC for "ü". The address is only
        // delimited properly once the subject has been decoded.
        QTest::newRow("encoded word")
            << QByteArray("=?UTF-8?Q?Men=C3=BC_https://example.org/m_f=C3=BCr_heute?=")
            << "https://example.org/m" << QStringLiteral(" f\u00fcr heute");
        // The expected href is that of the second link, so this row checks that a link after
        // another one is also closed at the right place.
        QTest::newRow("two links")
            << QByteArray("https://a.example/ and https://b.example/ both") << "https://b.example/"
            << " both";
        // A no-break space ends the address just as an ordinary space does, and it is kept as
        // U+00A0 in the text.
        QTest::newRow("no-break space")
            << QByteArray("=?UTF-8?Q?Agenda_https://example.org/page=C2=A0for_Monday?=")
            << "https://example.org/page" << QStringLiteral("\u00a0for Monday");
        // U+3000 is the only separator here. Without treating it as a space, the characters after
        // it would be drawn into the link.
        QTest::newRow("ideographic space")
            << QByteArray("=?UTF-8?Q?https://example.org/page=E3=80=80=E4=BC=9A=E8=AD=B0?=")
            << "https://example.org/page" << QStringLiteral("\u3000\u4f1a\u8b70");
        // White space between two adjacent encoded words is dropped on decoding. The space that
        // ends the address comes from the leading underscore of the second word.
        QTest::newRow("split encoded words")
            << QByteArray("=?UTF-8?Q?see_https://example.org/a?= =?UTF-8?Q?_and_more?=")
            << "https://example.org/a"
            << " and more";
        // The apostrophe ends the address, so the code behind it stays plain text outside the
        // href.
        QTest::newRow("code after a quoted link")
            << QByteArray("x';location='https://example.org/js/hdr-subj')}catch(e){}")
            << "https://example.org/js/hdr-subj"
            << "')}catch(e){}";
        // A closing bracket without a partner ends the address even though a letter follows
        // directly: "b" is text, not part of the link.
        QTest::newRow("unbalanced parenthesis in the run")
            << QByteArray("Notes https://example.org/a)b later") << "https://example.org/a"
            << ")b later";
        QTest::newRow("www") << QByteArray("Visit www.example.org today")
                             << "http://www.example.org"
                             << " today";
    }

    void subjectLinks()
    {
        QFETCH(QByteArray, subject);
        QFETCH(QString, href);
        QFETCH(QString, after);
        HeaderStyleUtil util;
        auto m = messageFrom("Subject: " + subject + "\n\nbody\n");
        // The second round passes 6, which is 2 with one more bit set. The link and the text after
        // it must be the same in both rounds.
        for (const int flags : { 2, 2 | 4 }) {
            const QString html = util.subjectString(m.get(), flags);
            const QString open = QStringLiteral("<a href=\"%1\"").arg(href);
            const int start = html.indexOf(open);
            QVERIFY2(start >= 0, qPrintable(html));
            const int end = html.indexOf(QLatin1String("</a>"), start);
            QVERIFY2(end > start, qPrintable(html));
            // The 4 skips the characters of "</a>".
            QVERIFY2(html.mid(end + 4).startsWith(after), qPrintable(html));
        }
    }

    // The bar has 20 pixels, one for every full 5 percent: 4.9 colours none, 5 colours one, and 97
    // / 5 = 19.4 is cut to 19. Scores outside 0 to 100 are clamped, so 150 gives 20 and -20 gives
    // 0.
    void spamBarPixels_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("coloured");
        QTest::newRow("4.9") << 4.9 << 0;
        QTest::newRow("5") << 5.0 << 1;
        QTest::newRow("97") << 97.0 << 19;
        QTest::newRow("100") << 100.0 << 20;
        QTest::newRow("150") << 150.0 << 20;
        QTest::newRow("negative") << -20.0 << 0;
    }
    void spamBarPixels()
    {
        QFETCH(double, percent);
        QFETCH(int, coloured);
        // The confidence of -200 stands for "none", which is why nothing but a space may follow
        // the picture at the end of this test.
        const QString html
            = HeaderStyleUtil::drawSpamMeter(0, percent, -200, QStringLiteral("h"), QString());
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("src=\"([^\"]+)\"")).match(html);
        QVERIFY(m.hasMatch());
        const QImage bar = imageOfDataUrl(m.captured(1));
        QCOMPARE(bar.size(), QSize(20, 1));
        int count = 0;
        for (int x = 0; x < 20; ++x) {
            // The unfilled part of the bar is opaque white, so every other colour counts as
            // filled.
            if (bar.pixel(x, 0) != 0xffffffff) {
                ++count;
            }
        }
        QCOMPARE(count, coloured);
        if (coloured >= 1) {
            QCOMPARE(bar.pixel(0, 0), qRgb(0, 255, 0));
        }
        // The colours run from green over yellow to red along the whole bar. The red end exists
        // only when all 20 pixels are filled; in a shorter bar pixel 19 is white.
        if (coloured == 20) {
            QCOMPARE(bar.pixel(19, 0), qRgb(255, 0, 0));
            QCOMPARE(bar.pixel(9, 0), qRgb(241, 241, 0));
        }
        QVERIFY(html.endsWith(QLatin1String("/>&nbsp;")));
    }

    void spamBarErrorsAndEscaping()
    {
        // A non-zero first argument selects the error form. The report lands inside a title
        // attribute, so quotes have to be escaped as well as angle brackets and ampersands, or the
        // attribute would end early.
        const QString error = HeaderStyleUtil::drawSpamMeter(
            2, 0, -200, QStringLiteral("X \"quoted\" <b>&"), QString());
        QVERIFY(error.contains(QLatin1String(
            "title=\"No Spam agent.\n\nFull report:\nX &quot;quoted&quot; &lt;b&gt;&amp;\"")));
        QVERIFY(error.endsWith(QLatin1String("/>")));
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("src=\"([^\"]+)\"")).match(error);
        // An error bar is grey, which sets it apart from both a filled and an empty meter.
        QCOMPARE(imageOfDataUrl(m.captured(1)).pixel(10, 0), 0xffaaaaaa);
        // A given confidence shows up twice, behind the picture and in the tooltip. There the
        // score has two decimals and the confidence none.
        const QString confident
            = HeaderStyleUtil::drawSpamMeter(0, 50, 80, QStringLiteral("s"), QStringLiteral("c"));
        QVERIFY(confident.endsWith(QLatin1String("/>80% &nbsp;")));
        QVERIFY(confident.contains(
            QLatin1String("50.00% probability of being spam with confidence 80%.")));
    }

    void spamStatusOfMessage()
    {
        auto m
            = messageFrom("X-Spam-Status: Yes, score=2.5 required=5\n"
                          "X-Bogosity: spamicity=0.25\nX-Bogosity-Confidence: conf=0.5\n\nbody\n");
        const QString html = HeaderStyleUtil().spamStatus(m.get());
        QVERIFY(html.startsWith(QLatin1String("SpamAssassin <img ")));
        // Nothing separates two tools.
        QVERIFY(html.contains(QLatin1String("/>&nbsp;Bogofilter <img ")));
        // The 50% is the confidence of the second tool, 0.5 * 100, and not its score, which would
        // be 25%. The first tool has no confidence header, so its picture is followed by the space
        // alone.
        QVERIFY(html.endsWith(QLatin1String("/>50% &nbsp;")));
        auto clean = messageFrom("Subject: x\n\nbody\n");
        QCOMPARE(HeaderStyleUtil().spamStatus(clean.get()), QString());
    }

    // The colour of the centre pixel tells which header supplied the picture: blue for Face, black
    // for X-Face. In the last row the Face has the wrong size, so black proves that X-Face was
    // used instead.
    void facePictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        QTest::addColumn<QRgb>("centre");
        QTest::newRow("Face wins over X-Face") << "face-and-xface.eml" << 48 << qRgb(0, 0, 255);
        QTest::newRow("X-Face only") << "xface-only.eml" << 48 << qRgb(0, 0, 0);
        QTest::newRow("Face not 48x48 falls through") << "badface-xface.eml" << 48 << qRgb(0, 0, 0);
    }
    void facePictures()
    {
        QFETCH(QString, file);
        QFETCH(int, size);
        QFETCH(QRgb, centre);
        auto m = messageFile(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, file));
        PlainTestStyle style;
        const HeaderStyleUtil::SenderPicture picture = HeaderStyleUtil().xface(&style, m.get());
        QCOMPARE(picture.photoWidth, size);
        QCOMPARE(picture.photoHeight, size);
        const QImage image = imageOfDataUrl(picture.photoUrl);
        QCOMPARE(image.size(), QSize(size, size));
        // The mask drops the alpha byte, so only red, green and blue are compared.
        QCOMPARE(image.pixel(24, 24) & 0xffffff, centre & 0xffffff);
    }

    void brokenFaces_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("invalid base64") << QByteArray("Face: !!!not*base64###\n");
        // This is valid base64, so it passes the first decoding step and has to be turned down
        // because the bytes are no PNG.
        QTest::newRow("not a png")
            << QByteArray("Face: " + QByteArray("GIF89a not a png").toBase64() + "\n");
        QFile file(ZUVO_TEST_DATA("face48.b64"));
        file.open(QIODevice::ReadOnly);
        const QByteArray good = file.readAll().trimmed();
        // One byte more than the length that faceOf992BytesIsRead() expects to be accepted.
        QTest::newRow("993 bytes")
            << QByteArray("Face: " + good + QByteArray(993 - good.size(), 'A') + "\n");
        QTest::newRow("huge") << QByteArray("Face: " + QByteArray(100000, 'A') + "\n");
        QTest::newRow("bad X-Face") << QByteArray("X-Face: " + QByteArray(3000, '~') + "\n");
        QTest::newRow("short X-Face") << QByteArray("X-Face: !\n");
    }
    void brokenFaces()
    {
        QFETCH(QByteArray, headers);
        // Each row ends with its own line break, so the "\n" added here forms the blank line
        // before the body.
        auto m = messageFrom("From: a@example.org\n" + headers + "\nbody\n");
        PlainTestStyle style;
        const HeaderStyleUtil::SenderPicture picture = HeaderStyleUtil().xface(&style, m.get());
        // No picture at all, or (for an X-Face value that decodes to something) a 48x48 one.
        QVERIFY(
            picture.photoUrl.isEmpty() || imageOfDataUrl(picture.photoUrl).size() == QSize(48, 48));
    }

    void faceOf992BytesIsRead()
    {
        QFile file(ZUVO_TEST_DATA("face48.b64"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll().trimmed();
        // Padding with line breaks keeps the base64 valid while reaching the limit.
        QByteArray padded = good;
        // One space is added per round, so a shorter fixture ends at exactly 992 bytes. The spaces
        // go into the middle, since white space at the end of a header value could be trimmed, and
        // base64 decoding skips them.
        while (padded.size() < 992) {
            padded.insert(padded.size() / 2, ' ');
        }
        auto m = messageFrom("Face: " + padded + "\n\nbody\n");
        // What counts is the length after parsing. If the parser has altered the spaces, the value
        // no longer sits on the limit and the test would prove nothing, so it is skipped.
        const QByteArray stored = m->headerByType("Face")->asUnicodeString().toUtf8();
        if (stored.size() != 992) {
            QSKIP("the header parser changed the padding");
        }
        PlainTestStyle style;
        // Unlike in brokenFaces(), a picture is required here: 992 bytes are still allowed.
        QCOMPARE(HeaderStyleUtil().xface(&style, m.get()).photoWidth, 48);
    }

    void resentLists()
    {
        auto m = messageFrom(
            "Resent-From: A <a@example.org>\nResent-To: b@example.net, c@example.net\n\nx\n");
        HeaderStyleUtil util;
        QCOMPARE(util.resentFromList(m.get())->mailboxes().size(), 1);
        QCOMPARE(util.resentToList(m.get())->mailboxes().size(), 2);
        auto none = messageFrom("Subject: x\n\nx\n");
        // A missing header gives a null pointer and not an empty list, so callers have to check
        // before using it.
        QVERIFY(util.resentFromList(none.get()).isNull());
    }
};

// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
ZUVO_TEST_GUI_MAIN(HeaderStyleUtilTest)
#include "tst_headerstyleutil.moc"
