// Addresses as HTML, address fields, mailto URLs, escaping, private headers and file names.
#include "medulo/core/medulosettings.h"
#include "medulo/core/stringutil.h"
#include "testsupport/dkimjudge.h"
#include "testsupport/testenvironment.h"

#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"
#include "zuvomime/types.h"

#include <QFile>
#include <QHostInfo>
#include <QTest>

using namespace Medulo;
using ZuvoMime::Types::Mailbox;

using Pairs = QList<QPair<QString, QString>>;

namespace
{
// Leaves the name unset when it is empty, which gives a mailbox with an address only.
Mailbox mailbox(const QString &name, const QByteArray &address)
{
    Mailbox m;
    if (!name.isEmpty()) {
        m.setName(name);
    }
    m.setAddress(address);
    return m;
}

QList<Mailbox> fourMailboxes()
{
    return { mailbox(QStringLiteral("Ann"), "ann@example.org"),
        mailbox(QStringLiteral("Bob"), "bob@example.org"),
        mailbox(QStringLiteral("Cy"), "cy@example.org"),
        mailbox(QStringLiteral("Di"), "di@example.org") };
}

// Builds the link expected from emailAddrAsAnchor. hrefPath has to be percent-encoded already and
// text HTML-escaped. Both values go into one arg() call, which fills the two markers in a single
// pass, so an escape such as %40 in the path is not mistaken for a marker.
QString anchor(const QString &hrefPath, const QString &text)
{
    return QStringLiteral("<a href=\"mailto:%1\" class=\"x\">%2</a>").arg(hrefPath, text);
}

// Returns a null pointer if the file cannot be opened, so callers check the result before they use
// it.
std::shared_ptr<ZuvoMime::Message> loadMessage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();
    return message;
}
}

class StringUtilAddressesTest : public QObject
{
    Q_OBJECT
private:
    // Created anew for every test and also set as the global manager, because the StringUtil
    // functions are called without one. The test object is its parent, but cleanup() deletes it
    // earlier.
    ZuvoIdentityManagementCore::IdentityManager *mIdentities = nullptr;

private Q_SLOTS:
    void init()
    {
        // The settings object outlives a single test, so a value such as the own-identity switch
        // set in anchorsMe has to be put back here.
        MeduloSettings::self()->setDefaults();
        mIdentities = new ZuvoIdentityManagementCore::IdentityManager(this);
        ZuvoIdentityManagementCore::IdentityManager::setSelf(mIdentities);
    }
    void cleanup()
    {
        // The global pointer is cleared before the object is deleted, so that it does not point to
        // a destroyed manager in between.
        ZuvoIdentityManagementCore::IdentityManager::setSelf(nullptr);
        delete mIdentities;
        mIdentities = nullptr;
    }

    void anchorsPlain()
    {
        const QList<Mailbox> two { mailbox(QStringLiteral("Ann"), "ann@example.org"),
            mailbox(QStringLiteral("Bob"), "bob@example.org") };
        // Without links no separator is written either, so the names run together.
        QCOMPARE(StringUtil::emailAddrAsAnchor(two, StringUtil::NameOnly, QString(),
                     StringUtil::NoLinks, StringUtil::CompleteList),
            QStringLiteral("AnnBob"));
        QCOMPARE(
            StringUtil::emailAddrAsAnchor(two, StringUtil::NameOnly, QStringLiteral("class=\"x\""),
                StringUtil::MailtoLinks, StringUtil::CompleteList),
            anchor(QStringLiteral("Ann%20%3Cann%40example.org%3E"), QStringLiteral("Ann"))
                + QStringLiteral(", ")
                + anchor(QStringLiteral("Bob%20%3Cbob%40example.org%3E"), QStringLiteral("Bob")));
        // Without a display name the address is the text.
        const QList<Mailbox> bare { mailbox(QString(), "cy@example.org") };
        QCOMPARE(StringUtil::emailAddrAsAnchor(
                     bare, StringUtil::NameOnly, QStringLiteral("class=\"x\"")),
            anchor(QStringLiteral("cy%40example.org"), QStringLiteral("cy@example.org")));
    }

    void anchorsEmpty_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("mode");
        // Runs through the eight combinations of two displays, two link kinds and two list modes.
        // The numbers 0 and 1 are cast to the enums in the test function.
        for (int display = 0; display < 2; ++display) {
            for (int link = 0; link < 2; ++link) {
                for (int mode = 0; mode < 2; ++mode) {
                    QTest::addRow("d%d l%d m%d", display, link, mode) << display << link << mode;
                }
            }
        }
    }
    void anchorsEmpty()
    {
        QFETCH(int, display);
        QFETCH(int, link);
        QFETCH(int, mode);
        // The limit 0 matters: with it even a single mailbox collapses, as anchorsCollapse shows.
        // An empty list must still give an empty string and no checkbox markup.
        QCOMPARE(
            StringUtil::emailAddrAsAnchor(QList<Mailbox>(), StringUtil::Display(display), QString(),
                StringUtil::Link(link), StringUtil::AddressMode(mode), QStringLiteral("To"), 0),
            QString());
    }

    // Names come from the sender of a mail, so they can hold any markup. The rows give the visible
    // text expected once it is escaped.
    void anchorsEscapeTheSender_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("text");
        QTest::newRow("script in name")
            << "<script>alert(1)</script>" << QByteArray("evil@example.org")
            << int(StringUtil::NameOnly) << "&lt;script&gt;alert(1)&lt;/script&gt;";
        QTest::newRow("attribute break in name")
            << "x\" onmouseover=\"alert(1)" << QByteArray("evil@example.org")
            << int(StringUtil::NameOnly) << "x&quot; onmouseover=&quot;alert(1)";
        // Two steps follow each other: the comma makes the name need quotes in an address, and
        // those quotes are then escaped for HTML together with the angle brackets.
        QTest::newRow("quoted full address")
            << "Doe, Ann" << QByteArray("ann@example.org") << int(StringUtil::FullAddress)
            << "&quot;Doe, Ann&quot; &lt;ann@example.org&gt;";
        QTest::newRow("ampersand") << "Tom & Jerry" << QByteArray("tj@example.org")
                                   << int(StringUtil::NameOnly) << "Tom &amp; Jerry";
        // The attributes in this markup are written with double quotes, so an apostrophe cannot
        // end one and stays as it is.
        QTest::newRow("apostrophe kept")
            << "O'Brien" << QByteArray("ob@example.org") << int(StringUtil::NameOnly) << "O'Brien";
    }
    void anchorsEscapeTheSender()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, address);
        QFETCH(int, display);
        QFETCH(QString, text);
        const QList<Mailbox> list { mailbox(name, address) };
        const QString html = StringUtil::emailAddrAsAnchor(
            list, StringUtil::Display(display), QStringLiteral("class=\"x\""));
        // Checks the visible text. The link target is looked at separately below, since it uses
        // percent-encoding and not HTML entities.
        QVERIFY2(
            html.endsWith(QStringLiteral(">") + text + QStringLiteral("</a>")), qPrintable(html));
        // The href holds percent-encoded text only: exactly the quotes our markup writes.
        const qsizetype hrefEnd = html.indexOf(QLatin1String("\" class="));
        QVERIFY(hrefEnd > 0);
        // The target starts at index 16, the length of <a href="mailto: with its 9 characters up
        // to the quote and 7 for the scheme. It ends at the quote in front of the class attribute.
        const QString href = html.mid(16, hrefEnd - 16);
        QVERIFY2(!href.contains(QLatin1Char('"')) && !href.contains(QLatin1Char('<'))
                && !href.contains(QLatin1Char('>')) && !href.contains(QLatin1Char(' ')),
            qPrintable(href));
        // Exactly two angle brackets open the start and end tag, and four quotes enclose the href
        // and class values. A higher count would mean that a character of the name reached the
        // markup unescaped.
        QCOMPARE(html.count(QLatin1Char('<')), 2);
        QCOMPARE(html.count(QLatin1Char('"')), 4);
    }

    void anchorsCollapse()
    {
        const QString field = QStringLiteral("To");
        const QString css = QStringLiteral("class=\"x\"");
        const QList<Mailbox> four = fourMailboxes();
        const QString a
            = anchor(QStringLiteral("Ann%20%3Cann%40example.org%3E"), QStringLiteral("Ann"));
        const QString b
            = anchor(QStringLiteral("Bob%20%3Cbob%40example.org%3E"), QStringLiteral("Bob"));
        const QString c
            = anchor(QStringLiteral("Cy%20%3Ccy%40example.org%3E"), QStringLiteral("Cy"));
        const QString dd
            = anchor(QStringLiteral("Di%20%3Cdi%40example.org%3E"), QStringLiteral("Di"));
        const QString sep = QStringLiteral(", ");
        // The collapsed form is built from three fixed pieces. Between head and middle stands the
        // short list, between middle and tail the full one, and the checkbox with the field name
        // as its id is what both labels refer to.
        const QString head = QStringLiteral(
            "<span><input type=\"checkbox\" class=\"addresslist_checkbox\" id=\"To\" "
            "checked=\"checked\"/><span class=\"shortTo\">");
        const QString middle
            = QStringLiteral("<label class=\"addresslist_label_short\" for=\"To\"></label></span>"
                             "<span class=\"fullTo\">");
        const QString tail = QStringLiteral(
            "<label class=\"addresslist_label_full\" for=\"To\"></label></span></span>");

        // Four addresses with a limit of 2 collapse: the short part holds the first two, the full
        // part repeats those and goes on with the rest. The separator after the last short entry
        // is dropped.
        QCOMPARE(StringUtil::emailAddrAsAnchor(four, StringUtil::NameOnly, css,
                     StringUtil::MailtoLinks, StringUtil::CollapsibleList, field, 2),
            head + a + sep + b + middle + a + sep + b + sep + c + sep + dd + tail);
        // As many addresses as the limit allows do not collapse. The result is a plain list
        // without checkbox or spans.
        QCOMPARE(StringUtil::emailAddrAsAnchor(four.mid(0, 2), StringUtil::NameOnly, css,
                     StringUtil::MailtoLinks, StringUtil::CollapsibleList, field, 2),
            a + sep + b);
        // With limit 0 a single address is already too many, which leaves the short part empty and
        // puts the address in the full part only.
        QCOMPARE(StringUtil::emailAddrAsAnchor(four.mid(0, 1), StringUtil::NameOnly, css,
                     StringUtil::MailtoLinks, StringUtil::CollapsibleList, field, 0),
            head + middle + a + tail);
        // The complete list never collapses.
        QCOMPARE(StringUtil::emailAddrAsAnchor(four, StringUtil::NameOnly, css,
                     StringUtil::MailtoLinks, StringUtil::CompleteList, field, 2),
            a + sep + b + sep + c + sep + dd);
        // Without links the short part keeps its last character.
        QCOMPARE(StringUtil::emailAddrAsAnchor(four.mid(0, 3), StringUtil::NameOnly, css,
                     StringUtil::NoLinks, StringUtil::CollapsibleList, field, 2),
            head + QStringLiteral("AnnBob") + middle + QStringLiteral("AnnBobCy") + tail);
    }

    void anchorsSkipEmptyMailboxes()
    {
        // Empty mailboxes are left out before the limit is applied. The list has four entries but
        // only two with content, so with a limit of 2 it does not collapse. If the empty ones
        // counted, the checkbox markup would appear.
        QList<Mailbox> list { Mailbox(), mailbox(QStringLiteral("Ann"), "ann@example.org"),
            Mailbox(), mailbox(QStringLiteral("Bob"), "bob@example.org") };
        QCOMPARE(StringUtil::emailAddrAsAnchor(list, StringUtil::NameOnly, QString(),
                     StringUtil::NoLinks, StringUtil::CollapsibleList, QStringLiteral("Cc"), 2),
            QStringLiteral("AnnBob"));
    }

    // The own address is shown as Me only if there is exactly one identity in these rows and the
    // setting for showing the own identity is off. With two identities the name stays, which keeps
    // visible which of them was addressed.
    void anchorsMe_data()
    {
        QTest::addColumn<int>("identities");
        QTest::addColumn<bool>("displayOwnIdentity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one identity") << 1 << false << "Me, Bob";
        QTest::newRow("two identities") << 2 << false << "Ann, Bob";
        QTest::newRow("display own identity") << 1 << true << "Ann, Bob";
    }
    void anchorsMe()
    {
        QFETCH(int, identities);
        QFETCH(bool, displayOwnIdentity);
        QFETCH(QString, expected);
        mIdentities->addIdentity(ZuvoIdentityManagementCore::Identity(
            QStringLiteral("Mine"), QStringLiteral("Ann"), QStringLiteral("ann@example.org")));
        // The second identity has another address that does not occur in the list. Its mere
        // presence changes the result.
        if (identities > 1) {
            mIdentities->addIdentity(ZuvoIdentityManagementCore::Identity(QStringLiteral("Other"),
                QStringLiteral("Ann"), QStringLiteral("ann@other.example")));
        }
        MeduloSettings::self()->setDisplayOwnIdentity(displayOwnIdentity);
        const QList<Mailbox> list { mailbox(QStringLiteral("Ann"), "ann@example.org"),
            mailbox(QStringLiteral("Bob"), "bob@example.org") };
        QString html = StringUtil::emailAddrAsAnchor(list, StringUtil::NameOnly, QString());
        // Strips the link tags so that the rows can state the bare text. Brackets that belong to
        // an address would be escaped by then and are not matched.
        html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        QCOMPARE(html, expected);
    }

    void anchorsFromHeaders()
    {
        auto message = std::make_shared<ZuvoMime::Message>();
        // To holds a named group between two commas of the field. Its members are shown as if they
        // stood in the list directly, and the group name Friends does not appear.
        message->setContent(
            "From: Ann <ann@example.org>\nTo: Friends: bob@example.org, Cy <cy@example.org>;, "
            "di@example.org\n\nbody\n");
        message->parse();
        QCOMPARE(StringUtil::emailAddrAsAnchor(
                     message->from(false), StringUtil::NameOnly, QString(), StringUtil::NoLinks),
            QStringLiteral("Ann"));
        // Three texts without separators: the address of bob, who has no name, then Cy, then the
        // address of di.
        QCOMPARE(StringUtil::emailAddrAsAnchor(message->to(false), StringUtil::NameOnly, QString(),
                     StringUtil::NoLinks, StringUtil::CompleteList),
            QStringLiteral("bob@example.orgCydi@example.org"));
    }

    void splitAddressField()
    {
        // Neither the comma inside the quotes nor those within the group split the field. The
        // result is two addresses: one with a single mailbox, and the group with two.
        const auto addresses = StringUtil::splitAddressField(
            "\"Doe, Ann\" <ann@example.org>, Friends: bob@example.org, Cy <cy@example.org>;");
        QCOMPARE(addresses.size(), 2);
        QCOMPARE(addresses.at(0).mailboxes().size(), 1);
        QCOMPARE(addresses.at(0).mailboxes().at(0).name(), QStringLiteral("Doe, Ann"));
        QCOMPARE(addresses.at(1).displayName(), QStringLiteral("Friends"));
        QCOMPARE(addresses.at(1).mailboxes().size(), 2);
        QCOMPARE(addresses.at(1).mailboxes().at(1).address(), QByteArray("cy@example.org"));

        QVERIFY(StringUtil::splitAddressField(QByteArray()).isEmpty());

        // Matched by pattern, since only a part of the logged text is stated here.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Error in address splitting")));
        // The bracket of the second entry is not closed. The function logs this but still returns
        // what it read up to there, so a non-empty result does not prove that the field was well
        // formed.
        const auto partial = StringUtil::splitAddressField("ann@example.org, <broken@example.org");
        QVERIFY(!partial.isEmpty());
        QCOMPARE(partial.at(0).mailboxes().at(0).address(), QByteArray("ann@example.org"));
    }

    // The expected pairs are compared in order. Keys come back in lower case, so Subject in a URL
    // is found as subject.
    void parseMailtoUrl_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<Pairs>("expected");
        const QString to = QStringLiteral("to");
        // The piece B after the ampersand has no equals sign and is therefore taken as more of the
        // previous value: body becomes A&B and no item is lost.
        QTest::newRow("unencoded ampersand in body")
            << QUrl(QStringLiteral("mailto:ann@example.org?Subject=Hi&body=A&B"))
            << Pairs { { to, QStringLiteral("ann@example.org") },
                   { QStringLiteral("subject"), QStringLiteral("Hi") },
                   { QStringLiteral("body"), QStringLiteral("A&B") } };
        QTest::newRow("empty path, to item")
            << QUrl(QStringLiteral("mailto:?to=bob@example.org"))
            << Pairs { { to, QStringLiteral(", bob@example.org") } };
        // The address from the path and the one from the to item end up in a single pair. It
        // stands where the to item stood, after the subject, not in front as in the other rows.
        QTest::newRow("to after subject")
            << QUrl(QStringLiteral("mailto:ann@example.org?subject=Hi&to=bob@example.org"))
            << Pairs { { QStringLiteral("subject"), QStringLiteral("Hi") },
                   { to, QStringLiteral("ann@example.org, bob@example.org") } };
        QTest::newRow("percent-encoded values")
            << QUrl(QStringLiteral(
                   "mailto:ann@example.org?subject=Hello%20there&cc=c%40example.org"))
            << Pairs { { to, QStringLiteral("ann@example.org") },
                   { QStringLiteral("subject"), QStringLiteral("Hello there") },
                   { QStringLiteral("cc"), QStringLiteral("c@example.org") } };
        // A piece without an equals sign is normally joined to the item before it. Here foo comes
        // first and has no such item, so it is left out.
        QTest::newRow("empty key first dropped")
            << QUrl(QStringLiteral("mailto:ann@example.org?foo&subject=Hi"))
            << Pairs { { to, QStringLiteral("ann@example.org") },
                   { QStringLiteral("subject"), QStringLiteral("Hi") } };
        // An empty path adds no to pair, so callers cannot count on finding one.
        QTest::newRow("no recipients")
            << QUrl(QStringLiteral("mailto:?subject=Hi"))
            << Pairs { { QStringLiteral("subject"), QStringLiteral("Hi") } };
        // Only mailto URLs are read. Any other scheme gives an empty list, even with a to item in
        // its query.
        QTest::newRow("other scheme")
            << QUrl(QStringLiteral("https://example.org/?to=a@b")) << Pairs {};
        QTest::newRow("only an address") << QUrl(QStringLiteral("mailto:ann@example.org"))
                                         << Pairs { { to, QStringLiteral("ann@example.org") } };
    }
    void parseMailtoUrl()
    {
        QFETCH(QUrl, url);
        QFETCH(Pairs, expected);
        QCOMPARE(StringUtil::parseMailtoUrl(url), expected);
    }

    void quoteHtmlChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("removeLineBreaks");
        QTest::addColumn<QString>("expected");
        // The carriage return disappears and the line feed becomes <br>. With removeLineBreaks
        // set, as in the next row, the line feed goes as well.
        QTest::newRow("specials") << "a<b>&c\r\n" << false << "a&lt;b&gt;&amp;c<br>";
        QTest::newRow("line breaks removed") << "a<b>&c\r\n" << true << "a&lt;b&gt;&amp;c";
        QTest::newRow("quote escaped, apostrophe kept")
            << "say \"it's\"" << false << "say &quot;it's&quot;";
        // Existing entities are not recognised: the ampersand of &lt; is escaped too. The function
        // must therefore run once, on raw text.
        QTest::newRow("already escaped is escaped again") << "&lt;" << false << "&amp;lt;";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("unicode untouched")
            << QStringLiteral("Grüße ✓") << false << QStringLiteral("Grüße ✓");
    }
    void quoteHtmlChars()
    {
        QFETCH(QString, text);
        QFETCH(bool, removeLineBreaks);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::quoteHtmlChars(text, removeLineBreaks), expected);
    }

    // What is sent of a signed message keeps every byte the signature covers, a CR at the end of
    // a line included; only the private fields and Bcc go. Its LF form stands for CRLF line ends
    // (every LF is one), and in that form dkimpy verifies it.
    void sendableStringKeepsTheSignedBytes()
    {
        ZUVO_REQUIRE_DKIMPY();
        QList<QByteArray> wire;
        for (const ZuvoTest::SignedMessage &m : ZuvoTest::signedMessagesWithCarriageReturns()) {
            auto message = std::make_shared<ZuvoMime::Message>();
            // Puts one private field and a Bcc in front of the signed message. Both must vanish
            // with their line ends, as a single leftover byte would break the comparison with
            // m.bytes below.
            message->setContent("X-Pelorin-Transport: 3\r\nBcc: hidden@example.net\r\n" + m.bytes);
            message->parse();
            const QByteArray sendable = StringUtil::asSendableString(message);
            QVERIFY(!sendable.contains("X-Pelorin-"));
            QVERIFY(!sendable.contains("hidden@example.net"));
            // replace() changes the array it is called on, hence the copy. Every line feed becomes
            // CRLF, while a carriage return that was already part of a line must still be there
            // for the bytes to match.
            QCOMPARE(QByteArray(sendable).replace("\n", "\r\n"), m.bytes);
            wire << QByteArray(sendable).replace("\n", "\r\n");
        }
        // The collected messages are judged in one call after the loop, and the expected list has
        // one true for each of them.
        const QList<bool> verdicts = ZuvoTest::dkimpyVerdicts(wire);
        QCOMPARE(verdicts, QList<bool>(wire.size(), true));
    }

    void privateHeaders()
    {
        auto message = loadMessage(ZUVO_TEST_DATA("private-headers.eml"));
        QVERIFY(message);
        // Taken before the calls below to show that they filter a copy and leave the given message
        // as it was.
        const QByteArray original = message->encodedContent();

        const QByteArray sendable = StringUtil::asSendableString(message);
        QVERIFY(!sendable.contains("X-Pelorin-"));
        QVERIFY(!sendable.contains("Bcc:"));
        QVERIFY(!sendable.contains("\nStatus:"));
        QVERIFY(!sendable.contains("X-Status:"));
        QVERIFY(sendable.contains("Subject: Draft with composer state\n"));
        QVERIFY(sendable.endsWith("\n\nHello Bob,\n\nthe draft body.\n"));
        const QByteArray header = StringUtil::headerAsSendableString(message);
        // Header and full text must agree: the full text is the header string, one more line feed
        // for the blank line, and then the body.
        QVERIFY(sendable.startsWith(header + '\n'));
        QVERIFY(!header.contains("X-Pelorin-"));
        // The message itself is left alone.
        QCOMPARE(message->encodedContent(), original);

        // Unlike asSendableString, this call changes the message itself, so it comes after the
        // comparison with the original. With false, the fields for transport, identity, Fcc and
        // dictionary stay, while status and the remaining composer fields go.
        StringUtil::removePrivateHeaderFields(message, false);
        for (const char *kept : { "X-Pelorin-Transport", "X-Pelorin-Identity", "X-Pelorin-Fcc",
                 "X-Pelorin-Transport-Name", "X-Pelorin-Identity-Name", "X-Pelorin-Dictionary",
                 "Bcc" }) {
            QVERIFY2(message->hasHeader(kept), kept);
        }
        for (const char *removed : { "Status", "X-Status", "X-Pelorin-CursorPos",
                 "X-Pelorin-QuotePrefix", "X-Pelorin-UnExpanded-To", "X-Pelorin-EncryptionState",
                 "X-Pelorin-Templates", "X-Pelorin-Drafts", "X-Pelorin-FccDisabled" }) {
            QVERIFY2(!message->hasHeader(removed), removed);
        }
        // With true the transport and identity fields are removed too. Bcc stays even then:
        // dropping it is left to the functions that produce sendable text.
        StringUtil::removePrivateHeaderFields(message, true);
        QVERIFY(!message->hasHeader("X-Pelorin-Transport"));
        QVERIFY(!message->hasHeader("X-Pelorin-Identity"));
        QVERIFY(message->hasHeader("Bcc"));
    }

    void addressIsInAddressList_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("expected");
        QTest::newRow("case ignored")
            << "Ann <ANN@example.org>"
            << QStringList { QStringLiteral("bob@example.org"), QStringLiteral("ann@example.org") }
            << true;
        // Entries of the list are reduced to their address as well, so either side may carry a
        // display name.
        QTest::newRow("named entry")
            << "ann@example.org" << QStringList { QStringLiteral("\"Ann\" <ann@example.org>") }
            << true;
        QTest::newRow("none") << "ann@example.org"
                              << QStringList { QStringLiteral("bob@example.org") } << false;
        QTest::newRow("empty list") << "ann@example.org" << QStringList() << false;
    }
    void addressIsInAddressList()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, list);
        QFETCH(bool, expected);
        QCOMPARE(StringUtil::addressIsInAddressList(address, list), expected);
    }

    void guessEmailAddressFromLoginName()
    {
        QVERIFY(StringUtil::guessEmailAddressFromLoginName(QString()).isEmpty());
        const QString host = QHostInfo::localHostName();
        // For a login name without a user record the result is just the name, an at sign and the
        // local host name, with no brackets.
        QCOMPARE(StringUtil::guessEmailAddressFromLoginName(QStringLiteral("nosuchuser-7f3a")),
            QStringLiteral("nosuchuser-7f3a@") + host);
        // root has a user record everywhere; its full name comes first, even when empty.
        const QString root = StringUtil::guessEmailAddressFromLoginName(QStringLiteral("root"));
        // Only the end is compared, since the full name in front differs between machines.
        QVERIFY2(
            root.endsWith(QStringLiteral(" <root@") + host + QLatin1Char('>')), qPrintable(root));
    }

    void cleanFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Blanks at both ends are trimmed. The colon together with the blank after it gives one
        // underscore, and slash, backslash and tilde give one each.
        QTest::newRow("separators and colons") << " Re: a/b\\c~d:e "
                                               << "Re_a_b_c_d_e";
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        QTest::newRow("unicode kept") << QStringLiteral("Grüße.txt") << QStringLiteral("Grüße.txt");
        // Separators and double dots are handled separately. The slashes become underscores, which
        // gives .._.._etc_passwd, and each pair of dots then turns into ._ so that
        // .__.__etc_passwd remains.
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << ".__.__etc_passwd";
        QTest::newRow("dot dot alone") << ".."
                                       << "._";
        // A single dot names the current directory, so it is replaced when it is the whole name.
        // Elsewhere, as in .profile below, a single dot is kept.
        QTest::newRow("dot alone") << "."
                                   << "_";
        // Dots are taken in pairs from the left: the first two become ._ and the third has no
        // partner, so it stays.
        QTest::newRow("three dots") << "..."
                                    << "._.";
        QTest::newRow("dots inside") << "report..final.pdf"
                                     << "report._final.pdf";
        QTest::newRow("hidden file kept") << ".profile"
                                          << ".profile";
        // Line feed, tab, null and escape turn into one underscore each. Only the escape character
        // itself is replaced, and the printable [31m behind it stays.
        QTest::newRow("control characters")
            << QStringLiteral("a\nb\tc") + QChar(0) + QStringLiteral("d\x1b[31m") << "a_b_c_d_[31m";
        QTest::newRow("delete character")
            << QStringLiteral("a") + QChar(0x7f) + QStringLiteral("b") << "a_b";
        QTest::newRow("windows path") << "C:\\Users\\x\\evil.exe"
                                      << "C__Users_x_evil.exe";
    }
    void cleanFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString cleaned = StringUtil::cleanFileName(name);
        QCOMPARE(cleaned, expected);
        // These checks restate the rules for every row apart from the expected text: no
        // separators, no double dot and no control character may be left. A new row is thus held
        // to them even if its expected value is wrong.
        QVERIFY(!cleaned.contains(QLatin1Char('/')));
        QVERIFY(!cleaned.contains(QLatin1Char('\\')));
        QVERIFY(!cleaned.contains(QLatin1String("..")));
        for (const QChar c : cleaned) {
            QVERIFY(c.category() != QChar::Other_Control);
        }
    }

    void setEncodingFile()
    {
        QUrl url(QStringLiteral("file:///tmp/notes.txt?x=1&y=2"));
        // The URL is changed in place, and its whole query is replaced: x=1 and y=2 are gone
        // afterwards, and charset is the only item left.
        StringUtil::setEncodingFile(url, QStringLiteral("ISO-8859-15"));
        QCOMPARE(url.toString(), QStringLiteral("file:///tmp/notes.txt?charset=ISO-8859-15"));
        QUrl plain(QStringLiteral("file:///tmp/a.txt"));
        // A URL without a query gets one.
        StringUtil::setEncodingFile(plain, QStringLiteral("utf-8"));
        QCOMPARE(plain.query(), QStringLiteral("charset=utf-8"));
    }
};

ZUVO_TEST_CORE_MAIN(StringUtilAddressesTest)
#include "tst_stringutiladdresses.moc"
