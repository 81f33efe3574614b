// The viewer and the store, on the real engine offscreen: payload changes of the shown item
// render it again, flag changes do not, moving or removing it clears the viewer; the splash and
// status pages come from the installed theme and give way to the next message; a message of
// many parts is written over several turns and gives way to a newer one.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"

#include "olvenda/job.h"
#include "olvenda/messageflags.h"
#include "olvenda/testing/store.h"

#include <QDir>
#include <QStandardPaths>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
// Runs a shown viewer against the test store and compares the text of its page with what the store
// or the test last did. Items are created in the store, fetched back and shown; then they are
// modified, moved or removed, and the test polls the page or waits for a signal, because the
// viewer reacts through the event loop. Where nothing may happen, a fixed wait gives an unwanted
// reaction time to appear. The store is emptied before each test, while theme files copied for the
// status and splash pages stay on disk.
Olvenda::Item stored(const QString &fixtureName, Olvenda::Collection *folder = nullptr)
{
    const Olvenda::Collection inbox
        = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
    if (folder) {
        *folder = inbox;
    }
    // The created item is fetched again by id, so that tests work with the item as the store holds
    // it, including its parent collection.
    const Olvenda::Item created
        = Olvenda::Testing::Store::createItem(itemFor(message(fixtureName)), inbox);
    return Olvenda::Testing::Store::item(created.id());
}

bool copyTheme()
{
    const QString source = QStringLiteral(ZUVO_TEST_DATA_DIR "/../../about/default");
    const QString target = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/vistrel/about/default");
    if (!QDir().mkpath(target)) {
        return false;
    }
    const QStringList files = QDir(source).entryList(QDir::Files);
    for (const QString &file : files) {
        // QFile::copy() refuses to overwrite, and two tests install the theme into the same place,
        // so a copy left by the earlier one has to go first.
        QFile::remove(target + QLatin1Char('/') + file);
        if (!QFile::copy(source + QLatin1Char('/') + file, target + QLatin1Char('/') + file)) {
            return false;
        }
    }
    // Listing a missing directory gives an empty list, so a wrong source path is reported as
    // failure rather than as a theme with no files.
    return !files.isEmpty();
}
}

// Builds a multipart/mixed mail as raw text and parses it, so the parts pass through the real
// parser. With 400 parts the bodies run from "Part 0" to "Part 399", and the subject is repeated
// in each body to tell two such mails apart.
std::shared_ptr<ZuvoMime::Message> manyParts(int parts, const QByteArray &subject)
{
    QByteArray mail = "From: a@example.org\nTo: b@example.org\nSubject: " + subject
        + "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n";
    for (int i = 0; i < parts; ++i) {
        mail += "--b\nContent-Type: text/plain; charset=utf-8\n";
        // Part 0 stays without a disposition and serves as the body text; the others become
        // attachments, part1.txt to part399.txt for 400 parts.
        if (i > 0) {
            mail += "Content-Disposition: attachment; filename=\"part" + QByteArray::number(i)
                + ".txt\"\n";
        }
        mail += "\nPart " + QByteArray::number(i) + " of " + subject + "\n";
    }
    mail += "--b--\n";
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(mail);
    message->parse();
    return message;
}

class ViewerStorageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
        VistrelSettings::setEnabledDkim(false);
    }

    // Qt Test calls this before each data row as well, so "moved" and "removed" both begin with an
    // empty store.
    void init() { Olvenda::Testing::Store::reset(); }

    void payloadChangeRendersFlagsDoNot()
    {
        ShownViewer shown;
        Olvenda::Item item = stored(QStringLiteral("plain.eml"));
        QVERIFY(shown.showItem(item));
        // Counted after the first render, so that one more page can only come from the changes
        // below.
        const int pages = shown.pages.count();

        item.setFlag(Olvenda::MessageFlags::Flagged);
        Olvenda::Testing::Store::modifyItem(item);
        // There is no signal for a render that does not happen, so the event loop simply runs for
        // a while before the count is compared.
        QTest::qWait(200);
        QCOMPARE(shown.pages.count(), pages);

        item.setPayload(message(QStringLiteral("alternative.eml")));
        Olvenda::Testing::Store::modifyItem(item);
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view()).contains(QLatin1String("The analytical engine")), 10000);
        QCOMPARE(shown.viewer.messageItem().id(), item.id());
    }

    void movedOrRemovedItemClearsTheViewer_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("moved") << false;
        QTest::newRow("removed") << true;
    }

    void movedOrRemovedItemClearsTheViewer()
    {
        QFETCH(bool, remove);
        ShownViewer shown;
        const Olvenda::Item item = stored(QStringLiteral("plain.eml"));
        const Olvenda::Collection other
            = Olvenda::Testing::Store::createCollection(QStringLiteral("archive"));
        QVERIFY(shown.showItem(item));
        // QSignalSpy::wait() succeeds only for a signal that arrives while it is waiting, so the
        // viewer has to report the loss from the event loop, after the store call below has
        // returned.
        QSignalSpy removed(&shown.viewer, &Viewer::itemRemoved);
        if (remove) {
            QVERIFY(Olvenda::Testing::Store::removeItem(item));
        } else {
            QVERIFY(Olvenda::Testing::Store::moveItem(item, other));
        }
        QVERIFY(removed.wait(5000));
        QVERIFY(!shown.viewer.message());
        QVERIFY(!shown.viewer.messageItem().isValid());
    }

    // A change of an item the viewer left behind changes nothing.
    void changesOfAnItemLeftAreIgnored()
    {
        ShownViewer shown;
        const Olvenda::Item first = stored(QStringLiteral("plain.eml"));
        // Made directly in the first item's folder, because another call of stored() would create
        // an inbox of its own.
        const Olvenda::Item created = Olvenda::Testing::Store::createItem(
            itemFor(message(QStringLiteral("vcard.eml"))), first.parentCollection());
        const Olvenda::Item second = Olvenda::Testing::Store::item(created.id());
        QVERIFY(shown.showItem(first));
        QVERIFY(shown.showItem(second));
        QSignalSpy removed(&shown.viewer, &Viewer::itemRemoved);
        QVERIFY(Olvenda::Testing::Store::removeItem(first));
        QTest::qWait(200);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(shown.viewer.messageItem().id(), second.id());
    }

    void manyPartsArriveWhole()
    {
        ShownViewer shown;
        const int pages = shown.pages.count();
        QVERIFY(shown.show(manyParts(400, "Inventory")));
        // However many turns the writing takes, the 400 parts must count as a single page.
        QCOMPARE(shown.pages.count(), pages + 1);
        const QString text = pageText(shown.view());
        QVERIFY(text.contains(QLatin1String("Inventory")));
        QVERIFY(text.contains(QLatin1String("Part 0 of Inventory")));
        QVERIFY(text.contains(QLatin1String("part399.txt")));
    }

    // A page in progress is dropped for the next message, or for a newer render of the same one.
    void pageInProgressGivesWay()
    {
        ShownViewer shown;
        shown.viewer.setMessage(manyParts(400, "Inventory"), Arborel::UpdateMode::Force);
        // Follows without a return to the event loop, so the large message is still being written
        // when the small one replaces it.
        shown.viewer.setMessage(message(QStringLiteral("plain.eml")), Arborel::UpdateMode::Force);
        QVERIFY(shown.waitForLoad());
        // Leaves time for any remaining turns of the dropped message; if one still wrote to the
        // page, "Inventory" would show up in the text.
        QTest::qWait(300);
        const QString text = pageText(shown.view());
        QVERIFY2(text.contains(QLatin1String("A ship in port")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("Inventory")));

        shown.viewer.setMessage(manyParts(400, "Ledger"), Arborel::UpdateMode::Force);
        shown.viewer.update(Arborel::UpdateMode::Force);
        // part399.txt is the last attachment, so once it appears the page is complete and the
        // count below is final.
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view()).contains(QLatin1String("part399.txt")), 10000);
        // One whole page, not the start of the first render followed by the second.
        QCOMPARE(pageText(shown.view()).count(QLatin1String("Part 0 of Ledger")), 1);
    }

    void statusPageFromTheTheme()
    {
        QVERIFY(copyTheme());
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // Establishes that the bar is up for a normal message; otherwise finding it hidden on the
        // status page would prove nothing.
        QVERIFY(shown.d->mColorBar->isVisible());
        const Olvenda::Item item = stored(QStringLiteral("alternative.eml"));
        // Armed only once the item is stored, right before the viewer is asked to show it, so that
        // the failure meets the viewer's own fetch.
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::ItemFetchJob", Olvenda::Job::Unknown, QStringLiteral("the store is gone"));
        // An item built from the id alone carries no payload, which forces the viewer to fetch it
        // and run into the prepared failure.
        shown.viewer.setMessageItem(Olvenda::Item(item.id()), Arborel::UpdateMode::Force);
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view())
                .contains(QLatin1String("Message loading failed: the store is gone.")),
            10000);
        const QString text = pageText(shown.view());
        QVERIFY2(text.contains(QLatin1String("The Zuvo Mail Client")), qPrintable(text));
        QVERIFY(!shown.d->mColorBar->isVisible());
        // The next message takes over and brings its status bar back.
        QVERIFY(shown.show(message(QStringLiteral("vcard.eml"))));
        QVERIFY(pageText(shown.view()).contains(QLatin1String("My card")));
        QVERIFY(shown.d->mColorBar->isVisible());
        QVERIFY(shown.d->mMsgDisplay);
    }

    void splashPageStaysUntilTheNextMessage()
    {
        QVERIFY(copyTheme());
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QHash<QString, QVariant> data;
        data.insert(QStringLiteral("name"), QStringLiteral("Pelorin"));
        data.insert(QStringLiteral("subtitle"), QStringLiteral("Welcome aboard"));
        shown.viewer.displaySplashPage(QStringLiteral("splash.html"), data);
        QVERIFY(shown.waitForLoad());
        QVERIFY(pageText(shown.view()).contains(QLatin1String("Welcome aboard")));
        // Renders are skipped while the splash page is up.
        shown.viewer.update(Arborel::UpdateMode::Force);
        // A render that was wrongly let through would replace the splash text within this wait.
        QTest::qWait(200);
        QVERIFY(pageText(shown.view()).contains(QLatin1String("Welcome aboard")));
        // No message is set again here: the viewer has kept plain.eml behind the splash page and
        // renders it once display is allowed.
        shown.viewer.enableMessageDisplay();
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view()).contains(QLatin1String("A ship in port")), 10000);
    }
};

ZUVO_TEST_GUI_MAIN(ViewerStorageTest)

#include "tst_viewerstorage.moc"
