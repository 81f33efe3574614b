// Contact values: names, addresses and their preference, custom fields as "APP-NAME:value", the
// address text built from them, and contact groups.
#include "testsupport/testenvironment.h"

#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"

#include <QTest>

using namespace ZuvoContacts;

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills a table, and
// the slot of the same name without that ending runs once for each row.
class AddresseeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyContact()
    {
        Addressee a;
        QVERIFY(a.isEmpty());
        QVERIFY(a.photo().isEmpty());
        QCOMPARE(a.preferredEmail(), QString());
        QCOMPARE(Addressee::mimeType(), QStringLiteral("text/directory"));
        // A single custom field is enough to make a contact count as not empty, with no name,
        // address or photo set.
        a.insertCustom(QStringLiteral("MARNIO"), QStringLiteral("X"), QStringLiteral("1"));
        QVERIFY(!a.isEmpty());
    }

    void nameFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("realName");
        QTest::newRow("given family") << "Ada Lovelace"
                                      << "Ada"
                                      << "Lovelace"
                                      << "Ada Lovelace";
        // Extra spaces are dropped, and the last word becomes the family name while everything
        // before it is the given name.
        QTest::newRow("two given names") << "  Ada  Augusta Lovelace "
                                         << "Ada Augusta"
                                         << "Lovelace"
                                         << "Ada Augusta Lovelace";
        // A comma turns the order round: the part before it is the family name. realName() still
        // gives the given name first, not the text as typed.
        QTest::newRow("family, given") << "Lovelace, Ada"
                                       << "Ada"
                                       << "Lovelace"
                                       << "Ada Lovelace";
        // A single word counts as the given name, and the family name stays empty.
        QTest::newRow("one word") << "Ada"
                                  << "Ada"
                                  << ""
                                  << "Ada";
        // The trailing comma makes the only word the family name; the same word without it would
        // land in the given name, as in the row above.
        QTest::newRow("family only, comma") << "Lovelace,"
                                            << ""
                                            << "Lovelace"
                                            << "Lovelace";
    }
    void nameFromString()
    {
        QFETCH(QString, text);
        Addressee a;
        a.setNameFromString(text);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(a.givenName(), "given");
        QTEST(a.familyName(), "family");
        QTEST(a.realName(), "realName");
    }

    void realNameFromParts()
    {
        Addressee a;
        a.setGivenName(QStringLiteral("Ada"));
        a.setFamilyName(QStringLiteral("Lovelace"));
        a.setPrefix(QStringLiteral("Lady"));
        // No formatted name is set yet, so the name is assembled from the parts, prefix first,
        // whatever order the setters were called in.
        QCOMPARE(a.realName(), QStringLiteral("Lady Ada Lovelace"));
        a.setFormattedName(QStringLiteral("The Countess"));
        // Once set, the formatted name wins over the parts, which are still there.
        QCOMPARE(a.realName(), QStringLiteral("The Countess"));
    }

    void emailPreference()
    {
        Addressee a;
        a.insertEmail(QStringLiteral("one@example.org"));
        a.insertEmail(QStringLiteral("two@example.org"));
        QCOMPARE(a.preferredEmail(), QStringLiteral("one@example.org"));
        a.insertEmail(QStringLiteral("TWO@example.org"), true);
        QCOMPARE(a.emails(),
            QStringList({ QStringLiteral("two@example.org"), QStringLiteral("one@example.org") }));
        // A new preferred address goes in at the front, so the list is now three, two, one.
        a.insertEmail(QStringLiteral("three@example.org"), true);
        QCOMPARE(a.preferredEmail(), QStringLiteral("three@example.org"));
        QCOMPARE(a.emails().size(), 3);
        // A null string and one of blanks only are both ignored, so the size stays 3.
        a.insertEmail(QString());
        a.insertEmail(QStringLiteral("  "));
        QCOMPARE(a.emails().size(), 3);
        // Removal ignores case too. With the first address gone, the next in the list becomes the
        // preferred one.
        a.removeEmail(QStringLiteral("Three@Example.org"));
        QCOMPARE(a.preferredEmail(), QStringLiteral("two@example.org"));
    }

    void fullEmail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "Ada Lovelace"
                              << ""
                              << "Ada Lovelace <ada@example.org>";
        // Without a name the address stands alone, with no angle brackets around it.
        QTest::newRow("no name") << ""
                                 << ""
                                 << "ada@example.org";
        // Commas and parentheses have a meaning in an address header; unquoted, the comma would
        // split this into two entries.
        QTest::newRow("comma is quoted") << "Lovelace, Ada (Countess)"
                                         << ""
                                         << "\"Lovelace, Ada (Countess)\" <ada@example.org>";
        // Quotes inside the name force quoting as well, and each gets a backslash so that it does
        // not end the quoted part early.
        QTest::newRow("quote is escaped") << "Ada \"Countess\" L."
                                          << ""
                                          << "\"Ada \\\"Countess\\\" L.\" <ada@example.org>";
        // With an empty formatted name the text is built from the name parts, here just the given
        // name.
        QTest::newRow("given name only") << ""
                                         << "Ada"
                                         << "Ada <ada@example.org>";
    }
    void fullEmail()
    {
        QFETCH(QString, name);
        QFETCH(QString, given);
        Addressee a;
        a.setFormattedName(name);
        a.setGivenName(given);
        a.insertEmail(QStringLiteral("ada@example.org"));
        QTEST(a.fullEmail(), "expected");
        // A given address wins over the preferred one.
        QVERIFY(a.fullEmail(QStringLiteral("other@example.org")).contains(QLatin1String("other@")));
        // What fullEmail writes, parseEmailAddress reads back.
        QString parsedName;
        QString parsedEmail;
        // This runs for every row, so quoting and escaping must be undone exactly. In the row
        // without a name, parsedName must come back empty, as realName() is.
        Addressee::parseEmailAddress(a.fullEmail(), parsedName, parsedEmail);
        QCOMPARE(parsedEmail, QStringLiteral("ada@example.org"));
        QCOMPARE(parsedName, a.realName());
    }

    void parseEmailAddress_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::newRow("name and address") << "Ada Lovelace <ada@example.org>"
                                          << "Ada Lovelace"
                                          << "ada@example.org";
        // The brackets within the quotes belong to the name; taking the first "<" as the start of
        // the address would give "the first" instead.
        QTest::newRow("quoted with brackets inside") << "\"Ada <the first>\" <ada@example.org>"
                                                     << "Ada <the first>"
                                                     << "ada@example.org";
        // In this older form the name follows the address in parentheses.
        QTest::newRow("comment form") << "ada@example.org (Ada)"
                                      << "Ada"
                                      << "ada@example.org";
        QTest::newRow("bare") << "  ada@example.org "
                              << ""
                              << "ada@example.org";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // Without the closing bracket the entry is not split: the whole text comes back as the
        // address and the name is empty, so no input is lost.
        QTest::newRow("unterminated bracket") << "Ada <ada@example.org"
                                              << ""
                                              << "Ada <ada@example.org";
    }
    void parseEmailAddress()
    {
        QFETCH(QString, entry);
        // Both outputs start with leftover text, so a row that expects an empty string fails if
        // the parser leaves its argument untouched.
        QString name = QStringLiteral("stale");
        QString email = QStringLiteral("stale");
        Addressee::parseEmailAddress(entry, name, email);
        QTEST(name, "name");
        QTEST(email, "email");
    }

    void customs()
    {
        Addressee a;
        const QString app = QStringLiteral("MARNIO");
        a.insertCustom(app, QStringLiteral("MailPreferedFormatting"), QStringLiteral("TEXT"));
        a.insertCustom(app, QStringLiteral("MailAllowToRemoteContent"), QStringLiteral("TRUE"));
        // The same app and name as the first call, so the value TEXT is replaced and no second
        // field appears.
        a.insertCustom(app, QStringLiteral("MailPreferedFormatting"), QStringLiteral("HTML"));
        // An empty value and, on the next line, an empty app are both ignored, which is why two
        // fields are expected from five calls.
        a.insertCustom(app, QStringLiteral("Empty"), QString());
        a.insertCustom(QString(), QStringLiteral("NoApp"), QStringLiteral("x"));
        QCOMPARE(a.custom(app, QStringLiteral("MailPreferedFormatting")), QStringLiteral("HTML"));
        // The order is by key and not by insertion: "MailAllow..." sorts before "MailPrefered..."
        // although it was added later.
        QCOMPARE(a.customs(),
            QStringList({ QStringLiteral("MARNIO-MailAllowToRemoteContent:TRUE"),
                QStringLiteral("MARNIO-MailPreferedFormatting:HTML") }));
        a.removeCustom(app, QStringLiteral("MailAllowToRemoteContent"));
        QCOMPARE(a.customs().size(), 1);
        QCOMPARE(a.custom(app, QStringLiteral("MailAllowToRemoteContent")), QString());
    }

    void copiesAreIndependent()
    {
        Addressee a;
        a.setFormattedName(QStringLiteral("Ada"));
        // The copy shares its data with the original until insertEmail() writes to it; the
        // original must then still have no address.
        Addressee b = a;
        QCOMPARE(a, b);
        b.insertEmail(QStringLiteral("ada@example.org"));
        QVERIFY(a != b);
        QVERIFY(a.emails().isEmpty());
    }

    void pictures()
    {
        Picture url(QStringLiteral("https://example.org/a.png"));
        QVERIFY(!url.isEmpty());
        QVERIFY(!url.isIntern());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        Picture held(image);
        QVERIFY(held.isIntern());
        QVERIFY(!held.isEmpty());
        QCOMPARE(held.data().pixelColor(1, 1), QColor(Qt::blue));
        // No bytes were given for this image, so rawData() encodes it on request, and the result
        // starts with the PNG signature.
        QVERIFY(held.rawData().startsWith("\x89PNG"));
        Picture broken;
        // The bytes do not decode, so the picture is held internally but has a null image, which
        // isEmpty() reports as empty.
        broken.setRawData("not an image", QStringLiteral("png"));
        QVERIFY(broken.isEmpty());
    }

    void contactGroup()
    {
        ContactGroup group(QStringLiteral("Friends"));
        QCOMPARE(ContactGroup::mimeType(), QStringLiteral("application/x-vnd.zuvo.contactgroup"));
        group.append(ContactGroup::Data(QStringLiteral("Ada"), QStringLiteral("ada@example.org")));
        // The first reference names an address to use, while the second leaves it empty and so
        // stands for the contact's preferred one.
        ContactGroup::ContactReference ref(QStringLiteral("uid-1"));
        ref.setPreferredEmail(QStringLiteral("bob@example.net"));
        group.append(ref);
        group.append(ContactGroup::ContactReference(QStringLiteral("uid-2")));
        QCOMPARE(group.dataCount(), 1);
        QCOMPARE(group.contactReferenceCount(), 2);
        // One written entry and two references make 3; the two kinds are indexed separately, so
        // index 0 exists in both lists.
        QCOMPARE(group.count(), 3);
        QCOMPARE(group.data(0).email(), QStringLiteral("ada@example.org"));
        QCOMPARE(group.contactReference(0).preferredEmail(), QStringLiteral("bob@example.net"));
        QCOMPARE(group.contactReference(1).uid(), QStringLiteral("uid-2"));
        // Out of range gives an empty value, not a crash.
        QCOMPARE(group.data(5).email(), QString());
        ContactGroup copy = group;
        QCOMPARE(copy, group);
        // Removing from the copy detaches it: the original keeps both references, while in the
        // copy "uid-2" moves from index 1 to 0.
        copy.removeContactReference(0);
        QCOMPARE(group.contactReferenceCount(), 2);
        QCOMPARE(copy.contactReference(0).uid(), QStringLiteral("uid-2"));
    }
};

ZUVO_TEST_GUI_MAIN(AddresseeTest)
#include "tst_addressee.moc"
