/*
 * Checks how MailingList reads the list headers of a message, how it derives a short list name
 * from them, and how it is stored in a config group. Messages come from data files or from header
 * text built in the rows, are parsed by the two helpers, and go to detect() or name(). The feature
 * bits tie the parts together: detection and setters fill them, writeConfig stores them, and
 * readConfig brings them back. The config tests use one rc file but separate groups, so they do
 * not disturb each other.
 */
#include "medulo/core/mailinglist.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvomime/message.h"

#include <QFile>
#include <QTest>

using Medulo::MailingList;

namespace
{
// Wraps raw text in a parsed message. setContent only stores the bytes, so parse() has to follow
// before headers can be read. The result is a shared pointer because detect() and name() are
// called with one.
std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &raw)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(raw);
    message->parse();
    return message;
}

// A file that cannot be opened gives a null pointer. The detect tests check for it first, so a
// missing data file is reported as such and not as a wrong detection result.
std::shared_ptr<ZuvoMime::Message> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse(file.readAll());
}

QList<QUrl> urls(const QStringList &texts)
{
    return QUrl::fromStringList(texts);
}
}

class MailingListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void detectMailman()
    {
        const auto message = load(ZUVO_TEST_DATA("list-mailman.eml"));
        QVERIFY(message);
        const MailingList list = MailingList::detect(message);
        QCOMPARE(list.postUrls(), urls({ QStringLiteral("mailto:devel@lists.example.org") }));
        // The comparison includes the order, so the web address must stay ahead of the mail
        // address.
        QCOMPARE(list.unsubscribeUrls(),
            urls({ QStringLiteral("https://lists.example.org/mailman/options/devel"),
                QStringLiteral("mailto:devel-request@lists.example.org?subject=unsubscribe") }));
        QCOMPARE(list.subscribeUrls().size(), 2);
        QCOMPARE(list.helpUrls(),
            urls({ QStringLiteral("mailto:devel-request@lists.example.org?subject=help") }));
        QCOMPARE(list.archiveUrls(),
            urls({ QStringLiteral("https://lists.example.org/pipermail/devel/") }));
        QCOMPARE(list.archivedAtUrls(),
            urls({ QStringLiteral(
                "https://lists.example.org/pipermail/devel/2024-January/000123.html") }));
        QVERIFY(list.ownerUrls().isEmpty());
        QCOMPARE(list.id(), QStringLiteral("Development discussion <devel.lists.example.org>"));
        // The sum leaves out just 64, in line with the empty owner list above. As other tests here
        // show, 1 stands for posting, 32 for the id and 128 for archived-at.
        QCOMPARE(int(list.features()), 1 | 2 | 4 | 8 | 16 | 32 | 128);

        QByteArray headerName;
        QString headerValue;
        // The name is the part of the List-Id between the opening bracket and the first dot, so
        // <devel.lists.example.org> gives devel. The reported value is the bracketed part alone,
        // while id() above keeps the description in front of it.
        QCOMPARE(MailingList::name(message, headerName, headerValue), QStringLiteral("devel"));
        QCOMPARE(headerName, QByteArray("List-Id"));
        QCOMPARE(headerValue, QStringLiteral("<devel.lists.example.org>"));

        // Two lists detected from one message are equal until one of them changes.
        MailingList again = MailingList::detect(message);
        QVERIFY(again == list);
        // The handler counts in the comparison although it is not read from the message.
        again.setHandler(MailingList::Browser);
        QVERIFY(again != list);
    }

    void detectEzmlm()
    {
        const auto message = load(ZUVO_TEST_DATA("list-ezmlm.eml"));
        QVERIFY(message);
        const MailingList list = MailingList::detect(message);
        // Bit 32 is missing, so there is no id to take a name from. That is why name() below
        // answers from List-Post, with the text between mailto: and the at sign.
        QCOMPARE(int(list.features()), 1 | 4 | 8);
        QByteArray headerName;
        QString headerValue;
        QCOMPARE(MailingList::name(message, headerName, headerValue), QStringLiteral("users"));
        QCOMPARE(headerName, QByteArray("List-Post"));
        QCOMPARE(headerValue, QStringLiteral("<mailto:users@example.net>"));
    }

    void detectNothing()
    {
        const auto message = load(ZUVO_TEST_DATA("list-none.eml"));
        QVERIFY(message);
        QCOMPARE(int(MailingList::detect(message).features()), 0);
        // Both output arguments start with old text to show that name() clears them when no header
        // matches, so a caller may reuse its variables.
        QByteArray headerName = "stale";
        QString headerValue = QStringLiteral("stale");
        QVERIFY(MailingList::name(message, headerName, headerValue).isNull());
        QVERIFY(headerName.isEmpty());
        QVERIFY(headerValue.isEmpty());
        QVERIFY(MailingList::name(nullptr, headerName, headerValue).isNull());
    }

    void unclosedBracket()
    {
        const auto message
            = parse("From: a@example.org\nList-Post: <mailto:a\n"
                    "List-Unsubscribe: <mailto:u@example.org>, <https://example.org/u\n\nbody\n");
        // Registered twice because two headers are broken, and each of them logs the message once.
        QTest::ignoreMessage(QtWarningMsg, "Serious mailing list header parsing error!");
        QTest::ignoreMessage(QtWarningMsg, "Serious mailing list header parsing error!");
        const MailingList list = MailingList::detect(message);
        // An address whose bracket is never closed is dropped, and without a posting address the
        // feature bit stays unset too.
        QVERIFY(list.postUrls().isEmpty());
        QVERIFY(!(list.features() & MailingList::HasPost));
        // The damage is limited to the broken entry: the address closed before it is kept.
        QCOMPARE(list.unsubscribeUrls(), urls({ QStringLiteral("mailto:u@example.org") }));
    }

    // Each row gives header lines and the three results of name(). A null name means that no
    // header matched, and the two header columns are then empty. An empty but non-null name means
    // that a header was chosen but held no usable name.
    void name_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<QString>("headerValue");
        QTest::newRow("list id") << QByteArray("List-Id: Some list <some-list.lists.example>")
                                 << "some-list" << QByteArray("List-Id")
                                 << "<some-list.lists.example>";
        // An id without a dot has no first label to use, so the search goes on to List-Post
        // instead of stopping with nodot.
        QTest::newRow("list id without dot falls through")
            << QByteArray("List-Id: <nodot>\nList-Post: <mailto:team@example.org>") << "team"
            << QByteArray("List-Post") << "<mailto:team@example.org>";
        // Unlike the id without a dot, a List-Post without an at sign does stop the search: the
        // name is empty, List-Post is reported, and the X-BeenThere line is not used although it
        // would give other.
        QTest::newRow("list post without at ends the chain")
            << QByteArray("List-Post: <mailto:team>\nX-BeenThere: other@example.org") << ""
            << QByteArray("List-Post") << "<mailto:team>";
        // The owner- prefix is cut off. Without an at sign the rest is the name, with one the name
        // ends there, so both Sender rows give team.
        QTest::newRow("sender owner- without at")
            << QByteArray("Sender: owner-team") << "team" << QByteArray("Sender") << "owner-team";
        QTest::newRow("sender owner- with at")
            << QByteArray("Sender: owner-team@example.org") << "team" << QByteArray("Sender")
            << "owner-team@example.org";
        QTest::newRow("sender -owner@ without blank")
            << QByteArray("Sender: team-owner@host") << QString() << QByteArray() << QString();
        QTest::newRow("x-mailing-list bracketed")
            << QByteArray("X-Mailing-List: <linux@vger.example>") << "linux"
            << QByteArray("X-Mailing-List") << "<linux@vger.example>";
        QTest::newRow("x-mailing-list plain")
            << QByteArray("X-Mailing-List: linux@vger.example") << "linux"
            << QByteArray("X-Mailing-List") << "linux@vger.example";
        // With the at sign in first place there is nothing in front of it, and the header counts
        // as no match: the name is null, not empty.
        QTest::newRow("x-mailing-list at first") << QByteArray("X-Mailing-List: @vger.example")
                                                 << QString() << QByteArray() << QString();
        // The name stands between the leading word list and the first at sign. The second address
        // after the semicolon does not matter, but the reported value holds the whole header.
        QTest::newRow("mailing-list")
            << QByteArray("Mailing-List: list users@example.net; contact x@example.net") << "users"
            << QByteArray("Mailing-List") << "list users@example.net; contact x@example.net";
        QTest::newRow("delivered-to")
            << QByteArray("Delivered-To: mailing list users@example.net") << "users"
            << QByteArray("Delivered-To") << "mailing list users@example.net";
        QTest::newRow("x-beenthere") << QByteArray("X-BeenThere: devel@example.org") << "devel"
                                     << QByteArray("X-BeenThere") << "devel@example.org";
        QTest::newRow("x-loop at 1")
            << QByteArray("X-Loop: a@example.org") << QString() << QByteArray() << QString();
        QTest::newRow("x-loop at 2") << QByteArray("X-Loop: ab@example.org") << "ab"
                                     << QByteArray("X-Loop") << "ab@example.org";
        QTest::newRow("x-ml-name with at") << QByteArray("X-ML-Name: fans@example.org") << "fans"
                                           << QByteArray("X-ML-Name") << "fans@example.org";
        // The header is reported as the source although no name could be cut from it, hence an
        // empty string and not a null one.
        QTest::newRow("x-ml-name without at")
            << QByteArray("X-ML-Name: Fans") << "" << QByteArray("X-ML-Name") << "Fans";
    }
    void name()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QString, name);
        QFETCH(QByteArray, headerName);
        QFETCH(QString, headerValue);
        const auto message = parse("From: a@example.org\n" + headers + "\n\nbody\n");
        QByteArray gotName;
        QString gotValue;
        const QString result = MailingList::name(message, gotName, gotValue);
        QCOMPARE(result, name);
        // Comparing the strings is not enough, since QString treats null and empty as equal. Only
        // this line tells a row with no match from one with an empty name.
        QCOMPARE(result.isNull(), name.isNull());
        QCOMPARE(gotName, headerName);
        QCOMPARE(gotValue, headerValue);
    }

    void settersKeepTheFeatureBits()
    {
        MailingList list;
        QCOMPARE(int(list.features()), 0);
        // The setters maintain the bits themselves: a posting address sets 1 and an id sets 32.
        // Storing empty values below takes both bits away again.
        list.setPostUrls(urls({ QStringLiteral("mailto:a@example.org") }));
        list.setId(QStringLiteral("<a.example.org>"));
        QCOMPARE(int(list.features()), 1 | 32);
        MailingList copy = list;
        list.setPostUrls({});
        list.setId(QString());
        QCOMPARE(int(list.features()), 0);
        // The copy kept its own values.
        QCOMPARE(int(copy.features()), 1 | 32);
        QCOMPARE(copy.postUrls().size(), 1);
    }

    void configRoundTrip()
    {
        auto config = ZuvoSharedConfig::openConfig(QStringLiteral("mailinglisttestrc"));
        ZuvoConfigGroup group(config, QStringLiteral("Folder-1"));
        // An entry that does not belong to the list, used at the end to see that writing the list
        // leaves the rest of the group alone.
        group.writeEntry(QStringLiteral("Unrelated"), QStringLiteral("kept"));

        MailingList list = MailingList::detect(load(ZUVO_TEST_DATA("list-mailman.eml")));
        list.setHandler(MailingList::Browser);
        list.writeConfig(group);
        QCOMPARE(group.readEntry(QStringLiteral("MailingListFeatures"), 0), int(list.features()));
        QCOMPARE(group.readEntry(QStringLiteral("MailingListHandler"), 0), 1);
        QCOMPARE(group.readEntry(QStringLiteral("MailingListPostingAddress"), QStringList()),
            QStringList { QStringLiteral("mailto:devel@lists.example.org") });
        // An empty address list leaves no key behind, so a missing key and an empty list read back
        // alike.
        QVERIFY(!group.hasKey(QStringLiteral("MailingListOwnerAddress")));
        // The entries have to be in the file before the config is opened again below, where a new
        // MailingList is filled from what was stored.
        config->sync();

        ZuvoSharedConfig::dropAll();
        auto reread = ZuvoSharedConfig::openConfig(QStringLiteral("mailinglisttestrc"));
        MailingList loaded;
        loaded.readConfig(ZuvoConfigGroup(reread, QStringLiteral("Folder-1")));
        QCOMPARE(loaded.postUrls(), list.postUrls());
        QCOMPARE(loaded.unsubscribeUrls(), list.unsubscribeUrls());
        QCOMPARE(loaded.subscribeUrls(), list.subscribeUrls());
        QCOMPARE(loaded.helpUrls(), list.helpUrls());
        QCOMPARE(loaded.archiveUrls(), list.archiveUrls());
        QCOMPARE(loaded.id(), list.id());
        QCOMPARE(loaded.handler(), MailingList::Browser);
        // The feature bits come back as stored, archived-at included, but not its URLs.
        QCOMPARE(loaded.features(), list.features());
        QVERIFY(loaded.archivedAtUrls().isEmpty());
        QCOMPARE(ZuvoConfigGroup(reread, QStringLiteral("Folder-1"))
                     .readEntry(QStringLiteral("Unrelated"), QString()),
            QStringLiteral("kept"));
    }

    void configOnlyArchivedAt()
    {
        auto config = ZuvoSharedConfig::openConfig(QStringLiteral("mailinglisttestrc"));
        ZuvoConfigGroup group(config, QStringLiteral("Folder-2"));
        // Stale entries of an earlier list are removed.
        MailingList old = MailingList::detect(load(ZUVO_TEST_DATA("list-mailman.eml")));
        old.setHandler(MailingList::Browser);
        // Fills the group with a full set of entries first, otherwise the checks for missing keys
        // below would pass without anything having been removed.
        old.writeConfig(group);

        MailingList list;
        list.setArchivedAtUrls(urls({ QStringLiteral("https://example.org/msg/1") }));
        // Archived-at has no key of its own among the entries, so only its bit 128 is written.
        // Everything the old list stored, its handler included, has to go.
        list.writeConfig(group);
        QCOMPARE(group.readEntry(QStringLiteral("MailingListFeatures"), 0), 128);
        for (const char *key : { "MailingListHandler", "MailingListId", "MailingListPostingAddress",
                 "MailingListSubscribeAddress", "MailingListUnsubscribeAddress",
                 "MailingListArchiveAddress", "MailingListOwnerAddress",
                 "MailingListHelpAddress" }) {
            // The key is passed as the message, so that a failure inside the loop names the entry
            // that was left over.
            QVERIFY2(!group.hasKey(QLatin1String(key)), key);
        }
        MailingList loaded;
        loaded.readConfig(group);
        // Bit 128 without any URL is a valid state after loading: code that sees the bit must
        // still check whether the URL list is empty.
        QCOMPARE(int(loaded.features()), 128);
        QVERIFY(loaded.archivedAtUrls().isEmpty());

        MailingList empty;
        // A list without features removes the feature entry as well instead of storing 0.
        empty.writeConfig(group);
        QVERIFY(!group.hasKey(QStringLiteral("MailingListFeatures")));
    }
};

ZUVO_TEST_CORE_MAIN(MailingListTest)
#include "tst_mailinglist.moc"
