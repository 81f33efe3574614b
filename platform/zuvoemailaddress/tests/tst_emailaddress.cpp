// Plain-text e-mail addresses: splitting lists and single addresses, extraction, normalisation,
// quoting, international domains and mailto URLs.
#include "testsupport/testenvironment.h"

#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QRandomGenerator>
#include <QTest>

using namespace ZuvoEmailAddress;

// A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once
// per row; the other slots run once. QFETCH finds a column by name and needs the type given to
// addColumn(), so both places change together. Qt Test finds the slots through the meta-object,
// which is why they are private slots and the .moc file is included at the end.
class EmailAddressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitAddressList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("simple") << QStringLiteral("a@b.c, d@e.f")
                                << QStringList { QStringLiteral("a@b.c"), QStringLiteral("d@e.f") };
        // The comma inside the quotes does not split, and the entry keeps its quotes: splitting a
        // list does not rewrite its entries.
        QTest::newRow("quoted comma")
            << QStringLiteral("\"Smith, John\" <j@x.y>, k@x.y")
            << QStringList { QStringLiteral("\"Smith, John\" <j@x.y>"), QStringLiteral("k@x.y") };
        // Parentheses protect a comma in the same way as quotes do.
        QTest::newRow("comment comma")
            << QStringLiteral("j@x.y (Smith, John), k@x.y")
            << QStringList { QStringLiteral("j@x.y (Smith, John)"), QStringLiteral("k@x.y") };
        QTest::newRow("escaped quote") << QStringLiteral("\"a \\\", b\" <a@b.c>")
                                       << QStringList { QStringLiteral("\"a \\\", b\" <a@b.c>") };
        // Three commas make four pieces, of which three are blank; blank pieces are dropped rather
        // than returned as empty strings.
        QTest::newRow("empty entries")
            << QStringLiteral(" , a@b.c,, ") << QStringList { QStringLiteral("a@b.c") };
        // The group's label and its closing semicolon vanish, and its members stand in one flat
        // list with the mailbox that follows the group.
        QTest::newRow("group") << QStringLiteral("Team: a@b.c, d@e.f;, g@h.i")
                               << QStringList { QStringLiteral("a@b.c"), QStringLiteral("d@e.f"),
                                      QStringLiteral("g@h.i") };
        // A group without members adds nothing, not even its label.
        QTest::newRow("undisclosed")
            << QStringLiteral("undisclosed-recipients:;") << QStringList {};
        QTest::newRow("empty") << QString() << QStringList {};
    }
    void splitAddressList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(ZuvoEmailAddress::splitAddressList(text), expected);
    }

    void splitAddress_data()
    {
        QTest::addColumn<QString>("address");
        // The expected result is held as int, and splitAddress() casts the actual one to match.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("comment");
        QTest::newRow("bare") << QStringLiteral("a@b.c") << int(AddressOk) << QString()
                              << QStringLiteral("a@b.c") << QString();
        QTest::newRow("name") << QStringLiteral("John Doe <j@d.e>") << int(AddressOk)
                              << QStringLiteral("John Doe") << QStringLiteral("j@d.e") << QString();
        // The name comes back without its outer quotes and with the inner ones unescaped: Doe,
        // John "JD".
        QTest::newRow("quoted name")
            << QStringLiteral("\"Doe, John \\\"JD\\\"\" <j@d.e>") << int(AddressOk)
            << QStringLiteral("Doe, John \"JD\"") << QStringLiteral("j@d.e") << QString();
        // Only the outer parentheses are removed; the nested pair is part of the comment. The
        // comment does not stand in for the name here, unlike in extractionTable.
        QTest::newRow("comment") << QStringLiteral("j@d.e (John (the) Doe)") << int(AddressOk)
                                 << QString() << QStringLiteral("j@d.e")
                                 << QStringLiteral("John (the) Doe");
        // Text of blanks alone counts as empty, not as an address without an at sign.
        QTest::newRow("empty") << QStringLiteral("  ") << int(AddressEmpty) << QString()
                               << QString() << QString();
        // From here on the rows are failures; their last three columns are empty and are not
        // compared.
        QTest::newRow("no at") << QStringLiteral("John Smith") << int(TooFewAts) << QString()
                               << QString() << QString();
        QTest::newRow("two ats") << QStringLiteral("a@b@c") << int(TooManyAts) << QString()
                                 << QString() << QString();
        // There is exactly one at sign here and in the next row, so the result names the side that
        // is missing.
        QTest::newRow("no local part") << QStringLiteral("<@b.c>") << int(MissingLocalPart)
                                       << QString() << QString() << QString();
        QTest::newRow("no domain") << QStringLiteral("a@") << int(MissingDomainPart) << QString()
                                   << QString() << QString();
        QTest::newRow("unclosed angle") << QStringLiteral("J <a@b.c") << int(UnclosedAngleAddr)
                                        << QString() << QString() << QString();
        QTest::newRow("unopened angle") << QStringLiteral("J a@b.c>") << int(UnopenedAngleAddr)
                                        << QString() << QString() << QString();
        QTest::newRow("unbalanced paren") << QStringLiteral("a@b.c (x") << int(UnbalancedParens)
                                          << QString() << QString() << QString();
        // The quote opened before J is never closed. The result names the quote, although a
        // complete angle address follows it.
        QTest::newRow("unbalanced quote") << QStringLiteral("\"J <a@b.c>") << int(UnbalancedQuote)
                                          << QString() << QString() << QString();
        // This text also holds two at signs; the comma has to be reported before they are counted,
        // or the result would be TooManyAts.
        QTest::newRow("comma") << QStringLiteral("a@b.c, d@e.f") << int(UnexpectedComma)
                               << QString() << QString() << QString();
        // Empty brackets have a result of their own, although the text has no at sign either.
        QTest::newRow("empty angle")
            << QStringLiteral("J <>") << int(NoAddressSpec) << QString() << QString() << QString();
    }
    void splitAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, result);
        QFETCH(QString, name);
        QFETCH(QString, spec);
        QFETCH(QString, comment);
        QString n, s, c;
        QCOMPARE(int(ZuvoEmailAddress::splitAddress(address, n, s, c)), result);
        // After a failure the contents of the output strings are left open, so a parser may leave
        // partial text in them.
        if (result == AddressOk) {
            QCOMPARE(n, name);
            QCOMPARE(s, spec);
            QCOMPARE(c, comment);
        }
        // For the byte array overload only the result code is compared, not the parts.
        QByteArray bn, bs, bc;
        QCOMPARE(int(ZuvoEmailAddress::splitAddress(address.toUtf8(), bn, bs, bc)), result);
    }

    void extractionTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("angle only")
            << QStringLiteral("<a@b.c>") << QStringLiteral("a@b.c") << QString();
        // With no display name before the address, the comment serves as the name; in the next row
        // the display name wins over the comment.
        QTest::newRow("comment name") << QStringLiteral("a@b.c (Anna B.)")
                                      << QStringLiteral("a@b.c") << QStringLiteral("Anna B.");
        QTest::newRow("name and comment") << QStringLiteral("Anna <a@b.c> (work)")
                                          << QStringLiteral("a@b.c") << QStringLiteral("Anna");
        // The at sign in the quoted name must not draw the search to it: the address is what
        // stands in the angle brackets.
        QTest::newRow("at sign in quoted name")
            << QStringLiteral("\"x@evil.example\" <real@b.c>") << QStringLiteral("real@b.c")
            << QStringLiteral("x@evil.example");
        // The quotes belong to the local part and stay, since a blank is allowed there only inside
        // quotes.
        QTest::newRow("quoted local part") << QStringLiteral("\"john doe\"@b.c")
                                           << QStringLiteral("\"john doe\"@b.c") << QString();
        // Blanks around the address are dropped, and a run of blanks within the name shrinks to
        // one.
        QTest::newRow("blanks") << QStringLiteral("   Anna   Bell   <  a@b.c  >  ")
                                << QStringLiteral("a@b.c") << QStringLiteral("Anna Bell");
        QTest::newRow("unicode name")
            << QStringLiteral("Zoë Ångström <zoe@b.c>") << QStringLiteral("zoe@b.c")
            << QStringLiteral("Zoë Ångström");
        // Extraction leaves the domain in the form it was written; converting it is the task of
        // the functions tested in idnTable.
        QTest::newRow("idn") << QStringLiteral("j@bücher.de") << QStringLiteral("j@bücher.de")
                             << QString();
        // An empty address column marks a row in which extraction must fail.
        QTest::newRow("no address") << QStringLiteral("Anna Bell") << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void extractionTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(extractEmailAddress(text), address);
        // The byte array overload must give the same address in UTF-8, also for rows with
        // non-ASCII text.
        QCOMPARE(extractEmailAddress(text.toUtf8()), address.toUtf8());
        QString mail, gotName;
        // The return value has to agree with the table: true exactly when the row has an address.
        QCOMPARE(extractEmailAddressAndName(text, mail, gotName), !address.isEmpty());
        if (!address.isEmpty()) {
            QCOMPARE(mail, address);
            QCOMPARE(gotName, name);
        }
    }

    // The columns form a chain: text is encoded to the second column, and that column, not the
    // text, is decoded to the third.
    void idnTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("ascii") << QStringLiteral("a@b.c") << QStringLiteral("a@b.c")
                               << QStringLiteral("a@b.c");
        QTest::newRow("idn domain")
            << QStringLiteral("j@bücher.de") << QStringLiteral("j@xn--bcher-kva.de")
            << QStringLiteral("j@bücher.de");
        // A domain that is already encoded passes through unchanged, so encoding twice does no
        // harm.
        QTest::newRow("ace domain")
            << QStringLiteral("j@xn--bcher-kva.de") << QStringLiteral("j@xn--bcher-kva.de")
            << QStringLiteral("j@bücher.de");
        // Encoding works label by label: only the label with the umlaut gets the xn-- form, while
        // "mail" and "de" stay.
        QTest::newRow("subdomain")
            << QStringLiteral("x@mail.münchen.de") << QStringLiteral("x@mail.xn--mnchen-3ya.de")
            << QStringLiteral("x@mail.münchen.de");
        // The display name keeps its umlaut in both directions; only the domain after the at sign
        // is converted.
        QTest::newRow("list with names") << QStringLiteral("Jürgen <j@bücher.de>, k@b.c")
                                         << QStringLiteral("Jürgen <j@xn--bcher-kva.de>, k@b.c")
                                         << QStringLiteral("Jürgen <j@bücher.de>, k@b.c");
        // The comma makes the quotes necessary, so they must still be there after the address has
        // been taken apart and written again.
        QTest::newRow("name needing quotes") << QStringLiteral("\"Doe, J\" <j@bücher.de>")
                                             << QStringLiteral("\"Doe, J\" <j@xn--bcher-kva.de>")
                                             << QStringLiteral("\"Doe, J\" <j@bücher.de>");
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void idnTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QFETCH(QString, decoded);
        QCOMPARE(normalizeAddressesAndEncodeIdn(text), encoded);
        QCOMPARE(normalizeAddressesAndDecodeIdn(encoded), decoded);
        // Only the domain changes: what the wire form carries is plain ASCII.
        for (QChar ch : normalizeAddressesAndEncodeIdn(extractEmailAddress(text))) {
            // extractEmailAddress() has dropped the display name by now; with it, the Jürgen row
            // would fail here.
            QVERIFY(ch.unicode() < 128);
        }
    }

    void extraction()
    {
        QCOMPARE(extractEmailAddress(QStringLiteral("Name <a@b.c>")), QStringLiteral("a@b.c"));
        QCOMPARE(extractEmailAddress(QStringLiteral("a@b.c")), QStringLiteral("a@b.c"));
        // From a list the first address is taken, and the comma in the quoted name does not count
        // as the end of the first entry.
        QCOMPARE(extractEmailAddress(QStringLiteral("\"x, y\" <first@b.c>, second@b.c")),
            QStringLiteral("first@b.c"));
        QCOMPARE(extractEmailAddress(QStringLiteral("garbage")), QString());
        QCOMPARE(extractEmailAddress(QByteArray("N <a@b.c>")), QByteArray("a@b.c"));
        // The name is a MIME encoded word, as in a raw header; the result is the bare address of
        // the first mailbox only.
        QCOMPARE(firstEmailAddress(QByteArray("=?utf-8?Q?J=C3=BCrgen?= <j@x.de>, k@x.de")),
            QByteArray("j@x.de"));
        // The empty group has no mailbox to give, so the search goes on to the entry after it.
        QCOMPARE(firstEmailAddress(QByteArray("Team: ;, k@x.de")), QByteArray("k@x.de"));
        // A group gives its first member; it is no single address to split.
        QCOMPARE(
            extractEmailAddress(QStringLiteral("Team: a@b.c, d@e.f;")), QStringLiteral("a@b.c"));
        QString groupMail, groupName;
        QVERIFY(!extractEmailAddressAndName(
            QStringLiteral("Team: a@b.c, d@e.f;"), groupMail, groupName));
        QString mail, name;
        QVERIFY(extractEmailAddressAndName(QStringLiteral("\"Doe, Jane\" <jane@d.e>"), mail, name));
        QCOMPARE(mail, QStringLiteral("jane@d.e"));
        QCOMPARE(name, QStringLiteral("Doe, Jane"));
        // mail and name still hold the values from the call above, so only the return value is
        // checked.
        QVERIFY(!extractEmailAddressAndName(QStringLiteral("no address"), mail, name));
        QVERIFY(isValidSimpleAddress(QStringLiteral("a@b.c")));
        // A simple address is the bare local@domain form; a display name disqualifies it even when
        // the address inside is valid.
        QVERIFY(!isValidSimpleAddress(QStringLiteral("A <a@b.c>")));
    }

    void normalisation()
    {
        QCOMPARE(normalizedAddress(QStringLiteral("Doe, John"), QStringLiteral("j@d.e")),
            QStringLiteral("\"Doe, John\" <j@d.e>"));
        // Without a name there are no angle brackets, and the comment follows the address in
        // parentheses.
        QCOMPARE(normalizedAddress(QString(), QStringLiteral("j@d.e"), QStringLiteral("work")),
            QStringLiteral("j@d.e (work)"));
        QCOMPARE(normalizedAddress(QString(), QStringLiteral("j@d.e")), QStringLiteral("j@d.e"));
        // The output is rewritten, not patched: the two blanks after the comma become one, and "A
        // B" loses quotes that it does not need.
        QCOMPARE(normalizeAddressesAndEncodeIdn(
                     QStringLiteral("Jürgen <j@bücher.de>,  \"A B\" <a@b.c>")),
            QStringLiteral("Jürgen <j@xn--bcher-kva.de>, A B <a@b.c>"));
        QCOMPARE(normalizeAddressesAndDecodeIdn(QStringLiteral("j@xn--bcher-kva.de")),
            QStringLiteral("j@bücher.de"));
        // These two take a single address rather than a list and must undo each other.
        QCOMPARE(toIdn(QStringLiteral("x@bücher.de")), QStringLiteral("x@xn--bcher-kva.de"));
        QCOMPARE(fromIdn(QStringLiteral("x@xn--bcher-kva.de")), QStringLiteral("x@bücher.de"));
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("John Doe") << QStringLiteral("John Doe");
        QTest::newRow("comma") << QStringLiteral("Doe, John") << QStringLiteral("\"Doe, John\"");
        // A dot is not allowed in an unquoted word of a display name by the mail grammar, so an
        // initial is enough to need quotes.
        QTest::newRow("dot") << QStringLiteral("J. Doe") << QStringLiteral("\"J. Doe\"");
        // Each quote and each backslash gains a backslash, giving "a \"b\" \\c" with its outer
        // quotes.
        QTest::newRow("quote and backslash")
            << QStringLiteral("a \"b\" \\c") << QStringLiteral("\"a \\\"b\\\" \\\\c\"");
        // Quotes that are part of the name are escaped, so the name reads back unchanged.
        QTest::newRow("quotes around the name")
            << QStringLiteral("\"Doe, John\"") << QStringLiteral("\"\\\"Doe, John\\\"\"");
        // This name looks like a mailbox followed by a separator. Unless its quotes are escaped,
        // it would read back as a different address plus a further entry.
        QTest::newRow("quotes around an address")
            << QStringLiteral("\"Bob\" <evil@attacker.example>, \"")
            << QStringLiteral("\"\\\"Bob\\\" <evil@attacker.example>, \\\"\"");
        QTest::newRow("only quotes") << QStringLiteral("\"\"") << QStringLiteral("\"\\\"\\\"\"");
        // Letters outside ASCII do not call for quotes by themselves.
        QTest::newRow("non-ascii") << QStringLiteral("Jürgen") << QStringLiteral("Jürgen");
    }
    void quoting()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(quoteNameIfNecessary(name), expected);
        // Written as a mailbox it reads back as the one mailbox, its name unchanged.
        const QString mailbox = normalizedAddress(name, QStringLiteral("bob@good.example"), {});
        QString backName, backSpec, backComment;
        QCOMPARE(
            ZuvoEmailAddress::splitAddress(mailbox, backName, backSpec, backComment), AddressOk);
        // Compared with the original name, not the quoted one: splitting has to undo what quoting
        // added.
        QCOMPARE(backName, name);
        QCOMPARE(backSpec, QStringLiteral("bob@good.example"));
        // A name with commas or brackets must not spill over into a second entry.
        QCOMPARE(ZuvoEmailAddress::splitAddressList(mailbox).size(), 1);
    }

    // The generator has a fixed seed, so each run produces the same 3000 texts and a failing round
    // can be repeated.
    void garbage()
    {
        // Any text goes through every function without harm, and what splits also normalises.
        QRandomGenerator rng(7);
        // Mostly characters with a meaning in address syntax, which makes broken nesting frequent;
        // the umlaut covers multi-byte UTF-8, and "=?" can begin an encoded word.
        const QString alphabet = QStringLiteral("ab@.,;:<>()\\\" \tü\n=?");
        for (int round = 0; round < 3000; ++round) {
            QString text;
            // bounded(40) excludes its limit, so lengths run from 0 to 39 and empty text can
            // occur.
            const int len = int(rng.bounded(40));
            for (int i = 0; i < len; ++i) {
                text += alphabet.at(rng.bounded(int(alphabet.size())));
            }
            QString n, s, c;
            if (ZuvoEmailAddress::splitAddress(text, n, s, c) == AddressOk) {
                QVERIFY(!s.isEmpty());
                QString n2, s2, c2;
                // An accepted text must survive being written and read again. Only the address is
                // compared below, as name and comment may be rewritten on the way.
                QCOMPARE(ZuvoEmailAddress::splitAddress(normalizedAddress(n, s, c), n2, s2, c2),
                    AddressOk);
                QCOMPARE(s2, s);
            }
            (void)ZuvoEmailAddress::splitAddressList(text);
            (void)extractEmailAddress(text);
            (void)firstEmailAddress(text.toUtf8());
            (void)normalizeAddressesAndEncodeIdn(text);
            // The URL form must give back arbitrary text, not just valid addresses, including
            // newlines and the empty string.
            QCOMPARE(decodeMailtoUrl(encodeMailtoUrl(text)), text);
        }
    }

    void mailto_data()
    {
        QTest::addColumn<QString>("mailbox");
        QTest::newRow("plain") << QStringLiteral("a@b.c");
        QTest::newRow("display name") << QStringLiteral("\"Müller, Jürgen\" <j@x.de>");
        // Each of ?, &, % and # has a meaning in a URL, so encoding must escape them all. The %20
        // is literal text and must come back as three characters, not as a blank.
        QTest::newRow("specials") << QStringLiteral("a+tag@b.c?subject=x&body=%20#frag");
    }
    void mailto()
    {
        QFETCH(QString, mailbox);
        const QUrl url = encodeMailtoUrl(mailbox);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // A query or fragment here would mean that part of the mailbox had leaked out of the path.
        QVERIFY(url.query().isEmpty());
        QVERIFY(url.fragment().isEmpty());
        QCOMPARE(decodeMailtoUrl(url), mailbox);
        // The same check after a trip through text, as when the link is written into a page and
        // parsed again.
        QCOMPARE(decodeMailtoUrl(QUrl(url.toString())), mailbox);
    }

    void mailtoFromOutside_data()
    {
        // mailto links found in mail and on pages: the address is the path, the query is not.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << QStringLiteral("mailto:a@b.c") << QStringLiteral("a@b.c");
        // Everything from the question mark on is dropped, so the subject does not end up in the
        // address.
        QTest::newRow("with query")
            << QStringLiteral("mailto:a@b.c?subject=Hello%20there") << QStringLiteral("a@b.c");
        // An escaped at sign means the same as a plain one.
        QTest::newRow("encoded at") << QStringLiteral("mailto:a%40b.c") << QStringLiteral("a@b.c");
        // Decoding restores the quotes, comma, blanks and brackets, so the result can go straight
        // to splitAddress().
        QTest::newRow("display name") << QStringLiteral("mailto:%22Doe%2C%20J%22%20%3Cj@d.e%3E")
                                      << QStringLiteral("\"Doe, J\" <j@d.e>");
        QTest::newRow("utf-8") << QStringLiteral("mailto:J%C3%BCrgen%20%3Cj@x.de%3E")
                               << QStringLiteral("Jürgen <j@x.de>");
        // Several addresses come back as one string exactly as written, with no blank added after
        // the comma; splitting them is left to the caller.
        QTest::newRow("two addresses")
            << QStringLiteral("mailto:a@b.c,d@e.f") << QStringLiteral("a@b.c,d@e.f");
    }
    void mailtoFromOutside()
    {
        QFETCH(QString, url);
        QFETCH(QString, address);
        // Only decoding is tested, since links from elsewhere may escape more or fewer characters
        // than encodeMailtoUrl() does.
        QCOMPARE(decodeMailtoUrl(QUrl(url)), address);
    }
};

ZUVO_TEST_CORE_MAIN(EmailAddressTest)
#include "tst_emailaddress.moc"
