// vCard reading (2.1 quoted-printable, 3.0 folded with inline photo, 4.0 data URI) and writing,
// checked back through our reader and through python3-vobject, an independent parser.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "zuvocontacts/vcardconverter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace ZuvoContacts;

namespace
{
// A file that cannot be read gives a warning and empty bytes; callers get no other sign of the
// failure.
QByteArray readData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot read" << path;
        return {};
    }
    return file.readAll();
}

// Runs python3 with vobject on the data; the script prints one line per fact it reads.
QString vobjectRead(const QByteArray &data, bool *ran)
{
    *ran = false;
    // The system's python carries the distribution's vobject; a python3 earlier on PATH may not.
    QString python3 = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python3)) {
        python3 = QStandardPaths::findExecutable(QStringLiteral("python3"));
    }
    // With no interpreter at all, *ran stays false and the caller skips the test instead of
    // failing it.
    if (python3.isEmpty()) {
        return {};
    }
    // Each printed line starts with a tag (FN, N, EMAIL, PHOTO, X) that the checks search for. A
    // photo that is text is cut to 40 characters and one that is bytes is printed as its length,
    // which keeps the output short. Parameters are sorted so that their order is stable.
    static const char script[] = R"(
import sys, vobject, base64
cards = list(vobject.readComponents(sys.stdin.read()))
for c in cards:
    print("FN", c.fn.value)
    print("N", c.n.value.family, "|", c.n.value.given)
    for e in c.contents.get("email", []):
        print("EMAIL", e.value, ",".join(sorted(k + "=" + "/".join(v) for k, v in e.params.items())))
    for p in c.contents.get("photo", []):
        print("PHOTO", p.value[:40] if isinstance(p.value, str) else len(p.value))
    for k in sorted(c.contents):
        if k.startswith("x-"):
            for v in c.contents[k]:
                print("X", v.name, v.value)
)";
    QProcess python;
    python.start(python3, { QStringLiteral("-c"), QString::fromLatin1(script) });
    if (!python.waitForStarted()) {
        return {};
    }
    python.write(data);
    // The script reads standard input to its end, so it would wait for more until the channel is
    // closed.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    const QByteArray err = python.readAllStandardError();
    // A missing module counts as not run and leads to a skip. This has to be tested before *ran is
    // set, because any other error of the script should count as a failure.
    if (err.contains("No module named 'vobject'")) {
        return {};
    }
    *ran = true;
    // The word FAILED contains none of the expected facts, so the caller's first check fails and
    // prints it, after the warning has shown the script's own error text.
    if (python.exitCode() != 0) {
        qWarning() << err;
        return QStringLiteral("FAILED");
    }
    return QString::fromUtf8(python.readAllStandardOutput());
}

// A contact whose values need care when written: separators in the uid, a comma in the name,
// letters outside ASCII, and a custom value with a line break, a backslash and enough text to be
// folded. Tests compare against these exact values, so a change here also affects the facts
// expected from the Python script.
Addressee richContact()
{
    Addressee a;
    a.setUid(QStringLiteral("uid;with,specials"));
    a.setFormattedName(QStringLiteral("Jörg Müller, Jr."));
    a.setGivenName(QStringLiteral("Jörg"));
    a.setFamilyName(QStringLiteral("Müller"));
    a.setSuffix(QStringLiteral("Jr."));
    a.setNickName(QStringLiteral("jm"));
    // Neither address is marked preferred, so the first one inserted is the preferred one and the
    // order below is the order expected back.
    a.insertEmail(QStringLiteral("joerg@example.de"));
    a.insertEmail(QStringLiteral("j.mueller@example.de"));
    a.insertCustom(
        QStringLiteral("MARNIO"), QStringLiteral("MailPreferedFormatting"), QStringLiteral("HTML"));
    a.insertCustom(QStringLiteral("MARNIO"), QStringLiteral("Note"),
        QStringLiteral("line one\nline two; with \\ and , and a long tail that must be folded "
                       "somewhere past seventy-five bytes ääääääääääääääääää"));
    Picture photo;
    // The type is passed along with the file's bytes, since setRawData() decodes the image but
    // does not work out the format name.
    photo.setRawData(readData(ZUVO_TEST_DATA("red.png")), QStringLiteral("png"));
    a.setPhoto(photo);
    return a;
}
}

class VCardConverterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readVersion30()
    {
        const Addressee::List list
            = VCardConverter().parseVCards(readData(ZUVO_TEST_DATA("contacts-v30.vcf")));
        // One input holds two cards, which come back in the order they stand in the file.
        QCOMPARE(list.size(), 2);
        const Addressee ada = list.at(0);
        QCOMPARE(ada.formattedName(), QStringLiteral("Ana Lovelace, Countess"));
        QCOMPARE(ada.familyName(), QStringLiteral("Lovelace"));
        QCOMPARE(ada.givenName(), QStringLiteral("Ana"));
        QCOMPARE(ada.prefix(), QStringLiteral("Lady"));
        QCOMPARE(ada.nickName(), QStringLiteral("ada"));
        // The address marked preferred comes first, whatever its place in the card.
        QCOMPARE(ada.emails(),
            QStringList(
                { QStringLiteral("Ada.Lovelace@Example.COM"), QStringLiteral("ada@example.org") }));
        QCOMPARE(ada.uid(), QStringLiteral("3f2c-uid-1"));
        // The photo was folded over many lines.
        QVERIFY(ada.photo().isIntern());
        QCOMPARE(ada.photo().data().size(), QSize(4, 3));
        QCOMPARE(ada.photo().data().pixelColor(0, 0), QColor(Qt::red));
        // Custom field names keep their case: callers look for them case-sensitively.
        QCOMPARE(ada.custom(QStringLiteral("MARNIO"), QStringLiteral("MailPreferedFormatting")),
            QStringLiteral("HTML"));
        QVERIFY(ada.customs().contains(QStringLiteral("MARNIO-MailAllowToRemoteContent:TRUE")));

        const Addressee bob = list.at(1);
        QCOMPARE(bob.realName(), QStringLiteral("Bob Remote"));
        // A photo given as a link is kept as a URL; nothing is fetched, so there is no image data
        // to hold.
        QVERIFY(!bob.photo().isIntern());
        QCOMPARE(bob.photo().url(), QStringLiteral("https://pictures.example.net/bob.png"));
    }

    void readVersion21QuotedPrintable()
    {
        const Addressee a
            = VCardConverter().parseVCard(readData(ZUVO_TEST_DATA("contact-v21.vcf")));
        // Non-ASCII letters are compared after decoding, so both the quoted-printable step and the
        // character set have to be right.
        QCOMPARE(a.formattedName(), QStringLiteral("Jörg Müller"));
        QCOMPARE(a.familyName(), QStringLiteral("Müller"));
        QCOMPARE(a.preferredEmail(), QStringLiteral("joerg@example.de"));
        QCOMPARE(a.emails().size(), 2);
    }

    void readVersion40DataUri()
    {
        const Addressee a
            = VCardConverter().parseVCard(readData(ZUVO_TEST_DATA("contact-v40.vcf")));
        QCOMPARE(a.realName(), QStringLiteral("Chen Wei"));
        // PREF=1 is the most preferred, not the first PREF seen.
        QCOMPARE(a.preferredEmail(), QStringLiteral("chen.wei@home.example"));
        QCOMPARE(a.uid(), QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"));
        // Comparing the decoded size shows that the data URI was turned into an image and not kept
        // as a link.
        QCOMPARE(a.photo().data().size(), QSize(4, 3));
        QCOMPARE(a.photo().type(), QStringLiteral("png"));
    }

    void notVCards_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Hello,\nthis is not a card.\n");
        // A card that is never closed is not returned, although it already has a name.
        QTest::newRow("no end") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Half\r\n");
        QTest::newRow("end only") << QByteArray("END:VCARD\r\n");
        // The length is given because the data contains zero bytes. Without it the array would end
        // at the first of them, after 8 bytes instead of 11.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
        // Calendars use the same BEGIN and END lines, so the component name has to be looked at
        // too.
        QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    }
    void notVCards()
    {
        QFETCH(QByteArray, data);
        QVERIFY(VCardConverter().parseVCards(data).isEmpty());
    }

    void hostileLines()
    {
        // Bad base64, a photo that is no image, lines without colon, an embedded card: read
        // over, the rest of the card stays.
        const QByteArray data = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve\r\n"
                                "PHOTO;ENCODING=b;TYPE=PNG:!!!notbase64***\r\n"
                                "no colon here\r\n:empty name\r\n"
                                "AGENT:\r\nBEGIN:VCARD\r\nFN:Inner\r\nEND:VCARD\r\n"
                                "EMAIL:eve@example.org\r\nX-:x\r\nX-A-:y\r\nEND:VCARD\r\n";
        const Addressee::List list = VCardConverter().parseVCards(data);
        // The embedded card must not come back as a second contact, nor may its name "Inner"
        // replace "Eve" in the outer one.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).formattedName(), QStringLiteral("Eve"));
        QVERIFY(list.at(0).photo().isEmpty());
        // This line stands after the embedded card's END, so finding it shows that the inner END
        // did not close the outer card.
        QCOMPARE(list.at(0).preferredEmail(), QStringLiteral("eve@example.org"));
        // "X-" carries neither app nor name and "X-A-" has an app but no name, so neither can form
        // a custom field.
        QVERIFY(list.at(0).customs().isEmpty());
    }

    void roundTrip_data()
    {
        // The version travels through the table as an int and is cast back to the enum where it is
        // used.
        QTest::addColumn<int>("version");
        QTest::newRow("3.0") << int(VCardConverter::v3_0);
        QTest::newRow("4.0") << int(VCardConverter::v4_0);
        QTest::newRow("2.1") << int(VCardConverter::v2_1);
    }
    void roundTrip()
    {
        QFETCH(int, version);
        const Addressee a = richContact();
        // A second contact with a linked photo puts both kinds of photo, held and linked, through
        // the same export.
        Addressee url;
        url.setFormattedName(QStringLiteral("Url Photo"));
        url.setPhoto(Picture(QStringLiteral("https://example.net/p.png")));
        const QByteArray out
            = VCardConverter().exportVCards({ a, url }, VCardConverter::Version(version));
        for (const QByteArray &line : out.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData()); // 75 bytes and the CR
            // A fold never cuts a UTF-8 sequence: each line decodes on its own.
            QVERIFY(!QString::fromUtf8(line).contains(QChar::ReplacementCharacter));
        }
        QVERIFY(out.contains("\r\n"));
        const Addressee::List back = VCardConverter().parseVCards(out);
        QCOMPARE(back.size(), 2);
        const Addressee b = back.at(0);
        // The semicolon and comma in the uid must come back as they were, with no escaping left in
        // them.
        QCOMPARE(b.uid(), a.uid());
        QCOMPARE(b.formattedName(), a.formattedName());
        QCOMPARE(b.givenName(), a.givenName());
        QCOMPARE(b.familyName(), a.familyName());
        QCOMPARE(b.suffix(), a.suffix());
        QCOMPARE(b.nickName(), a.nickName());
        // The lists are compared in order, so the preference has to survive as well as the
        // addresses.
        QCOMPARE(b.emails(), a.emails());
        // This covers the value with the line break, backslash and long tail: folding and escaping
        // must both be undone without a lost or added character.
        QCOMPARE(b.customs(), a.customs());
        // The images are compared by content, so it does not matter here how their bytes were
        // encoded in the card.
        QCOMPARE(b.photo().data(), a.photo().data());
        QCOMPARE(back.at(1).photo().url(), QStringLiteral("https://example.net/p.png"));
    }

    void exportReadByVobject_data()
    {
        // Versions 3.0 and 4.0 go through the independent parser; 2.1 is covered by roundTrip()
        // alone.
        QTest::addColumn<int>("version");
        QTest::newRow("3.0") << int(VCardConverter::v3_0);
        QTest::newRow("4.0") << int(VCardConverter::v4_0);
    }
    void exportReadByVobject()
    {
        QFETCH(int, version);
        const QByteArray out
            = VCardConverter().exportVCard(richContact(), VCardConverter::Version(version));
        bool ran = false;
        const QString facts = vobjectRead(out, &ran);
        if (!ran) {
            ZUVO_SKIP_MISSING("python3-vobject is not installed");
        }
        // The line break at the end of the expected text makes the match cover the whole value, so
        // "Jr." with anything after it would fail.
        QVERIFY2(facts.contains(QStringLiteral("FN Jörg Müller, Jr.\n")), qPrintable(facts));
        QVERIFY2(facts.contains(QStringLiteral("N Müller | Jörg\n")), qPrintable(facts));
        // The script prints a space after the address, so the trailing space here keeps a longer
        // address from matching.
        QVERIFY(facts.contains(QStringLiteral("EMAIL joerg@example.de ")));
        QVERIFY(facts.contains(QStringLiteral("EMAIL j.mueller@example.de ")));
        // In 4.0 the preference is a parameter with a rank, where 1 is the highest. For 3.0 it is
        // enough that the word PREF appears among the printed facts.
        QVERIFY(facts.contains(
            version == VCardConverter::v4_0 ? QStringLiteral("PREF=1") : QStringLiteral("PREF")));
        QVERIFY2(facts.contains(QStringLiteral("X X-MARNIO-MailPreferedFormatting HTML"),
                     Qt::CaseInsensitive), // property names are case-insensitive
            qPrintable(facts));
        // The break between the two lines is a real one, so the parser must have turned the
        // escaped form back into a line break, and likewise the backslash, semicolon and comma.
        QVERIFY2(facts.contains(QStringLiteral("X X-MARNIO-Note line one\nline two; with \\ and ,"),
                     Qt::CaseInsensitive),
            qPrintable(facts));
        // Just the presence of a photo is checked here; its content is compared in roundTrip().
        QVERIFY(facts.contains(QStringLiteral("PHOTO ")));
    }

    void imAttributesPassThrough()
    {
        const QByteArray card = VCardConverter().exportVCard(richContact(), VCardConverter::v4_0);
        // The contact's card must come back byte for byte, with no line reordered, refolded or
        // dropped.
        QCOMPARE(adaptIMAttributes(card), card);
    }
};

ZUVO_TEST_GUI_MAIN(VCardConverterTest)
#include "tst_vcardconverter.moc"
