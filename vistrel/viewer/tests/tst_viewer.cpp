// The viewer widget on the real engine, offscreen: the road from a message to the loaded page, the
// update timer, the message-loaded handlers, display formats and external content, single parts,
// and the mail web view's gates and zoom.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/safety/dkimviewermenu.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/support/abstractmessageloadedhandler.h"
#include "vistrel/support/iconnamecache.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/viewer/viewer_p.h"

#include "viewertestutil.h"

#include "arborel/nodehelper.h"

#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/tests/dnsresponder.h"

#include "olvenda/errorattribute.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/testing/store.h"

#include "prismar/localfileaccess.h"
#include "prismar/tests/loopbackhttpserver.h"

#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWheelEvent>

using namespace Vistrel;

using ViewerTestUtil::fixture;
using ViewerTestUtil::message;
using ViewerTestUtil::pageHtml;
using ViewerTestUtil::pageText;
using ViewerTestUtil::parsed;
using ViewerTestUtil::ShownViewer;

namespace
{
// The arguments are swapped on the way to itemFor, which takes the message first. Callers pass a
// positive id for an item that is complete as it stands, or -1 for one that is then handed to
// createItem, after which only the id of the returned item is used.
Olvenda::Item storedItem(Olvenda::Item::Id id, const std::shared_ptr<ZuvoMime::Message> &msg)
{
    return ViewerTestUtil::itemFor(msg, id);
}

ViewerPrivate *controller(Viewer *viewer)
{
    return viewer->findChild<ViewerPrivate *>();
}

// The result of the script is converted with QVariant::value, which yields a default-constructed T
// when the conversion is impossible. For int that is 0, so a script whose expected answer may be 0
// has to return some other number for a missing element.
template <typename T> T runInPage(QWebEngineView *view, const QString &script)
{
    return ViewerTestUtil::runInPage(view, script).value<T>();
}

// Keeps the ids in the order of the calls, repeats included, so a test can compare the whole
// history of notifications and not just the last one.
class RecordingHandler : public AbstractMessageLoadedHandler
{
public:
    void setItem(const Olvenda::Item &item) override { ids.append(item.id()); }
    QList<Olvenda::Item::Id> ids;
};
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Every test builds its own ShownViewer, but VistrelSettings is shared by
// the whole process, so a test that changes a setting has to put it back or later tests start from
// a different baseline.
class ViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots. It sets the baseline that later checks rely
    // on: plain text preferred and no external content. displayFormatBelongsToTheMessage, for
    // example, expects htmlMail() to be false without setting it first.
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
        VistrelSettings::setHtmlLoadExternal(false);
    }

    void messageReachesThePage()
    {
        ShownViewer shown;
        QVERIFY(shown.d);
        QVERIFY(shown.show(message(QStringLiteral("alternative.eml"))));
        const QString text = pageText(shown.view());
        // The header block precedes the body.
        const int subject = text.indexOf(QLatin1String("The analytical engine"));
        // indexOf gives -1 for text that is not found. The check below therefore needs subject >=
        // 0 of its own: with subject at -1, body > subject would hold for a body found anywhere.
        const int body = text.indexOf(QLatin1String("Dear Charles,"));
        QVERIFY2(subject >= 0 && body > subject, qPrintable(text));
        QVERIFY(text.contains(QLatin1String("Ada Lovelace")));
        // A bare message gets a stand-alone item holding it, and no storage id.
        QVERIFY(!shown.viewer.messageItem().isValid());
        // Compares the shared pointers, so the item must hold the very message object the viewer
        // holds and not an equal copy.
        QCOMPARE(shown.viewer.messageItem().payload<std::shared_ptr<ZuvoMime::Message>>(),
            shown.viewer.message());
        const QImage picture = shown.view()->grab().toImage();
        QVERIFY(!picture.isNull());
    }

    // Pages that the engine would refuse inline although they are under the writer's byte limit
    // (its limit counts the page percent-encoded) show like any other.
    void bigPagesShow_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("marker");
        // The three UTF-8 bytes of one CJK character. Percent-encoding turns each byte into three
        // characters, so this text triples in size on its way to the engine.
        const QByteArray han("\xe6\xbc\xa2");
        QByteArray line;
        for (int i = 0; i < 60; ++i) {
            line += han;
        }
        line += '\n';
        QByteArray body;
        // A line is 60 * 3 + 1 = 181 bytes, so the loop stops after 4420 lines at 800,020 bytes.
        // Percent-encoded that is about 2.4 million characters, past the 2 MB that
        // QWebEnginePage::setHtml can take, although the raw text is far below it.
        while (body.size() < 800000) {
            body += line;
        }
        QTest::newRow("800 KB of CJK text")
            << QByteArray("From: Alice <alice@example.org>\nSubject: CJK\nMIME-Version: 1.0\n"
                          "Content-Type: text/plain; charset=UTF-8\n"
                          "Content-Transfer-Encoding: 8bit\n\nbody marker\n")
                + body
            << QStringLiteral("body marker");
        QByteArray subject;
        // One folded header line holding one encoded word. The leading space makes it a
        // continuation of the Subject, and the line break of the CJK line is cut off before
        // encoding so that the decoded subject has none. The final newline ends the header line,
        // which is why MIME-Version can follow the last word directly.
        const QByteArray word = " =?UTF-8?B?" + line.left(line.size() - 1).toBase64() + "?=\n";
        // A word takes 11 + 240 + 3 = 254 bytes, so 3938 words are added. They decode to about 709
        // KB of CJK text, or 2.1 million characters once percent-encoded. Here the size comes from
        // the header block, while the body is a single short line.
        while (subject.size() < 1000000) {
            subject += word;
        }
        QTest::newRow("long encoded Subject")
            << QByteArray("From: Alice <alice@example.org>\nSubject: subject marker") + subject
                + "MIME-Version: 1.0\nContent-Type: text/plain\n\nbody marker\n"
            << QStringLiteral("subject marker");
    }

    void bigPagesShow()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, marker);
        ShownViewer shown;
        QVERIFY(shown.show(parsed(data)));
        // The first argument of the last recorded load is its success flag. Checking it apart from
        // the text tells a page that the engine refused from one that loaded with the wrong
        // content.
        QVERIFY(shown.loads.last().at(0).toBool());
        QVERIFY(pageText(shown.view()).contains(marker));
    }

    void clearShowsTheEmptyPage()
    {
        ShownViewer shown;
        // Nothing held: clear writes nothing.
        const int before = shown.pages.count();
        shown.viewer.clear(Arborel::UpdateMode::Force);
        QCOMPARE(shown.pages.count(), before);

        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QVERIFY(pageText(shown.view()).contains(QLatin1String("Compilers at sea")));
        // With a message held, clear does write a page, so there is a load to wait for. Reading
        // the text before that load has finished could still give the old message.
        shown.viewer.clear(Arborel::UpdateMode::Force);
        QVERIFY(shown.waitForLoad());
        QVERIFY(!shown.viewer.message());
        QVERIFY(pageText(shown.view()).trimmed().isEmpty());
    }

    void sameMessageIsNotShownAgain()
    {
        ShownViewer shown;
        const auto msg = message(QStringLiteral("plain.eml"));
        QVERIFY(shown.show(msg));
        const int pages = shown.pages.count();
        // The same shared pointer is passed again, and even Force does not get it rendered. The
        // timer is checked as well as the page count, since a render that was merely postponed
        // would not have raised the count yet.
        shown.viewer.setMessage(msg, Arborel::UpdateMode::Force);
        QCOMPARE(shown.pages.count(), pages);
        QVERIFY(!shown.d->mUpdateReaderWinTimer->isActive());
    }

    void delayedUpdatesAreMerged()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        const int pages = shown.pages.count();
        QTimer *timer = shown.d->mUpdateReaderWinTimer;

        // Two requests in one turn: the first arms the timer at 0 ms, the second moves it to 150.
        shown.viewer.update(Arborel::UpdateMode::Delayed);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 0);
        // The second request does not add a render of its own but restarts the one timer with the
        // longer interval, so a burst of requests ends in a single page.
        shown.viewer.update(Arborel::UpdateMode::Delayed);
        QCOMPARE(timer->interval(), 150);
        QTRY_COMPARE_WITH_TIMEOUT(shown.pages.count(), pages + 1, 5000);
        // Waits longer than the 150 ms interval, so a second render left over from the burst would
        // have happened by now and would show in the count.
        QTest::qWait(200);
        QCOMPARE(shown.pages.count(), pages + 1);

        // A request after that render is a render of its own.
        shown.viewer.update(Arborel::UpdateMode::Delayed);
        // The interval is back at 0, which shows that the render has reset the merging state.
        // Without that reset, each later single request would be held back by 150 ms.
        QCOMPARE(timer->interval(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(shown.pages.count(), pages + 2, 5000);

        // A forced render while one is pending renders at once and cancels the pending one.
        shown.viewer.update(Arborel::UpdateMode::Delayed);
        shown.viewer.update(Arborel::UpdateMode::Force);
        // The count is compared without waiting: the forced render is finished when update
        // returns. The wait further down then makes sure that the delayed request it replaced does
        // not add a fourth page.
        QCOMPARE(shown.pages.count(), pages + 3);
        QVERIFY(!timer->isActive());
        QTest::qWait(200);
        QCOMPARE(shown.pages.count(), pages + 3);
    }

    void renderInsideRenderIsSkipped()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        const int pages = shown.pages.count();
        // Sets the counter by hand to the value it has while a render is running, because a real
        // nested call would need an event loop turning inside the render.
        shown.d->mRecursionCount = 1;
        // The expected warning has to be announced before the call that prints it. Qt Test also
        // fails the test if an announced message never comes, so this line checks that the warning
        // is given.
        QTest::ignoreMessage(QtWarningMsg, "Danger, recursion while displaying a message!");
        shown.d->updateReaderWin();
        QCOMPARE(shown.pages.count(), pages);
        // With the counter back at 0 the same call renders, so it was the counter alone that
        // stopped the first one. The skipped render is not made up for later: the count rises by
        // one, not by two.
        shown.d->mRecursionCount = 0;
        shown.d->updateReaderWin();
        QCOMPARE(shown.pages.count(), pages + 1);
    }

    void loadedHandlersAreToldOncePerItem()
    {
        ShownViewer shown;
        RecordingHandler handler;
        shown.viewer.addMessageLoadedHandler(&handler);
        // Registering the same handler twice must not make it hear of an item twice, and a null
        // handler must be ignored. The comparison with a single 5 below would fail in the first
        // case.
        shown.viewer.addMessageLoadedHandler(&handler);
        shown.viewer.addMessageLoadedHandler(nullptr);

        // A bare message never reaches the handlers.
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QVERIFY(handler.ids.isEmpty());

        const auto first = storedItem(5, message(QStringLiteral("plain.eml")));
        const auto second = storedItem(6, message(QStringLiteral("alternative.eml")));
        shown.viewer.setMessageItem(first, Arborel::UpdateMode::Force);
        QCOMPARE(handler.ids, QList<Olvenda::Item::Id>({ 5 }));
        // A re-render of the same item does not tell them again.
        shown.viewer.update(Arborel::UpdateMode::Force);
        QCOMPARE(handler.ids, QList<Olvenda::Item::Id>({ 5 }));
        shown.viewer.setMessageItem(second, Arborel::UpdateMode::Force);
        shown.viewer.setMessageItem(first, Arborel::UpdateMode::Force);
        // Going back to item 5 tells the handler again. Repeats are suppressed only against the
        // item shown just before, not against all items seen so far.
        QCOMPARE(handler.ids, QList<Olvenda::Item::Id>({ 5, 6, 5 }));

        // One removal is enough although the handler was added twice. If a second registration
        // were left, the list would grow to four entries.
        shown.viewer.removeMessageLoadedHandler(&handler);
        shown.viewer.setMessageItem(second, Arborel::UpdateMode::Force);
        QCOMPARE(handler.ids.size(), 3);
    }

    void itemWithoutMessageLeavesThePage()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        const int pages = shown.pages.count();
        Olvenda::Item item(9);
        // The item is valid and has a payload, but of a type that is not a message. This is the
        // case of a wrong payload, as opposed to the invalid item further down.
        item.setMimeType(QStringLiteral("text/calendar"));
        item.setPayload(QByteArray("BEGIN:VCALENDAR"));
        QTest::ignoreMessage(QtWarningMsg, "Payload is not a MessagePtr!");
        shown.viewer.setMessageItem(item, Arborel::UpdateMode::Force);
        QCOMPARE(shown.pages.count(), pages);
        // The viewer lets go of the old message although its page stays on screen, so from here on
        // the visible page and message() do not belong together.
        QVERIFY(!shown.viewer.message());
        QVERIFY(pageText(shown.view()).contains(QLatin1String("Compilers at sea")));

        // An invalid item resets the viewer and writes no page either.
        shown.viewer.setMessageItem(Olvenda::Item(), Arborel::UpdateMode::Force);
        QCOMPARE(shown.pages.count(), pages);
    }

    void storedErrorIsShownAboveTheMessage()
    {
        ShownViewer shown;
        auto item = storedItem(11, message(QStringLiteral("plain.eml")));
        // The angle brackets are there on purpose. Inserted as markup, <quota> would be taken for
        // an unknown tag and vanish from the visible text, and the text search below would fail.
        item.addAttribute(new Olvenda::ErrorAttribute(QStringLiteral("Fetch failed: <quota>")));
        shown.viewer.setMessageItem(item, Arborel::UpdateMode::Force);
        QVERIFY(shown.waitForLoad());
        const QString text = pageText(shown.view());
        const int error = text.indexOf(QLatin1String("Fetch failed: <quota>"));
        const int subject = text.indexOf(QLatin1String("Compilers at sea"));
        QVERIFY2(error >= 0 && subject > error, qPrintable(text));
        // The message text is escaped, not markup.
        QVERIFY(pageHtml(shown.view()).contains(QLatin1String("Fetch failed: &lt;quota&gt;")));
    }

    void vCardLinkNeedsAContact_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("link");
        // The three rows separate having a vCard part from having a contact in it: the second
        // message gets no link because its vCard holds no contact, the third because there is no
        // vCard at all.
        QTest::newRow("contact") << QStringLiteral("vcard.eml") << true;
        QTest::newRow("no contact") << QStringLiteral("emptyvcard.eml") << false;
        QTest::newRow("no vcard") << QStringLiteral("plain.eml") << false;
    }

    void vCardLinkNeedsAContact()
    {
        QFETCH(QString, file);
        QFETCH(bool, link);
        ShownViewer shown;
        QVERIFY(shown.show(message(file)));
        QCOMPARE(pageText(shown.view()).contains(QLatin1String("[vCard]")), link);
    }

    // With the default on, every explicit request loads; an encrypted message loads only on
    // request; with the default off only a request loads.
    void externalContentDecision_data()
    {
        QTest::addColumn<bool>("byDefault");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("loads");
        QTest::newRow("default off") << false << false << false;
        QTest::newRow("default off, requested") << false << true << true;
        QTest::newRow("default on") << true << false << true;
        QTest::newRow("default on, requested") << true << true << true;
    }

    void externalContentDecision()
    {
        QFETCH(bool, byDefault);
        QFETCH(bool, requested);
        QFETCH(bool, loads);
        ShownViewer shown;
        shown.viewer.setHtmlLoadExtDefault(byDefault);
        QVERIFY(shown.show(message(QStringLiteral("alternative.eml"))));
        QVERIFY(!shown.viewer.htmlLoadExtOverride());
        shown.viewer.setHtmlLoadExtOverride(requested);
        // The override alone does not reach the view that is already showing the message. The
        // view's permission is looked at only after this new render, which is forced so that it is
        // finished before the checks.
        shown.viewer.update(Arborel::UpdateMode::Force);
        QCOMPARE(shown.viewer.htmlLoadExternal(), loads);
        QCOMPARE(shown.view()->allowExternalContent(), loads);

        // The contact's allow-remote preference is such a request.
        shown.viewer.setHtmlLoadExtOverride(false);
        // The override was just withdrawn, so permission can now come only from the second
        // argument, or from the default in the rows that have it on. The call needs no update
        // after it, because it renders by itself.
        shown.viewer.slotChangeDisplayMail(Viewer::UseGlobalSetting, true);
        QVERIFY(shown.view()->allowExternalContent());

        // Every new message starts without the request.
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QVERIFY(!shown.viewer.htmlLoadExtOverride());
        // The request made for the previous message is gone, so the view falls back to the
        // default. In the rows with the default off, the permission therefore changes from true to
        // false with the new message.
        QCOMPARE(shown.view()->allowExternalContent(), byDefault);
    }

    void encryptedMessageLoadsOnlyOnRequest()
    {
        ShownViewer shown;
        shown.viewer.setHtmlLoadExtDefault(true);
        QVERIFY(shown.show(message(QStringLiteral("alternative.eml"))));
        Arborel::NodeHelper *helper = shown.d->mNodeHelper;
        // The encryption state is kept by the node helper for this message node, so it can be set
        // after the message has been shown. htmlLoadExternal works out its answer when asked,
        // which is why the two checks below need no new render.
        helper->setEncryptionState(shown.viewer.message().get(), Arborel::PelorinMsgFullyEncrypted);
        QVERIFY(!shown.viewer.htmlLoadExternal());
        shown.viewer.setHtmlLoadExtOverride(true);
        QVERIFY(shown.viewer.htmlLoadExternal());
    }

    void displayFormatBelongsToTheMessage()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("alternative.eml"))));
        QVERIFY(!shown.viewer.htmlMail());
        // The bold tag exists only in the HTML alternative, so its absence from the page source
        // shows that the plain alternative was rendered.
        QVERIFY(!pageHtml(shown.view()).contains(QLatin1String("<b>HTML</b>")));

        // The sender's preference shows this message as HTML, at once.
        const int pages = shown.pages.count();
        shown.viewer.slotChangeDisplayMail(Viewer::Html, false);
        // Compared without waiting: a changed preference renders synchronously. The repeated call
        // below must leave the count alone, or applying the same preference twice would reload the
        // page for nothing.
        QCOMPARE(shown.pages.count(), pages + 1);
        QVERIFY(shown.viewer.htmlMail());
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::Html);
        // The same preference again changes nothing and renders nothing.
        shown.viewer.slotChangeDisplayMail(Viewer::Html, false);
        QCOMPARE(shown.pages.count(), pages + 1);

        // The next message of another sender is shown by the global setting again.
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::UseGlobalSetting);
        QVERIFY(!shown.viewer.htmlMail());
    }

    // A click on the status bar steps through the modes the message offers.
    void statusBarTogglesTheFormat()
    {
        ShownViewer shown;
        HtmlStatusBar *bar = shown.d->mColorBar;
        QVERIFY(shown.show(message(QStringLiteral("alternative.eml"))));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->mode(), Arborel::Util::MultipartPlain);
        // The two modes are the plain and the HTML form of this multipart message. A click moves
        // between them, and the rest of the test follows one full round: plain, HTML, plain.
        QCOMPARE(bar->availableModes().size(), 2);
        QVERIFY(!pageHtml(shown.view()).contains(QLatin1String("<b>The analytical engine</b>")));

        QTest::mouseClick(bar, Qt::LeftButton);
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::Html);
        // The bar may name the HTML view in either of two ways, depending on how the message is
        // built, so both modes are accepted here.
        QVERIFY(bar->mode() == Arborel::Util::MultipartHtml || bar->mode() == Arborel::Util::Html);
        QVERIFY(shown.waitForLoad());
        QTest::mouseClick(bar, Qt::LeftButton);
        // After the round trip the override is Text and not UseGlobalSetting. Clicking back to
        // plain is an explicit choice for this message, even though the page looks as it did at
        // the start.
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::Text);
        QCOMPARE(bar->mode(), Arborel::Util::MultipartPlain);

        // A plain message without alternatives has nothing to toggle.
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QVERIFY(bar->isNormal());
        const int pages = shown.pages.count();
        QTest::mouseClick(bar, Qt::LeftButton);
        // A click that has nothing to switch must neither render nor store an override, otherwise
        // the message would lose its tie to the global setting by a mere click.
        QCOMPARE(shown.pages.count(), pages);
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::UseGlobalSetting);
    }

    void storedFormatIsTaken()
    {
        ShownViewer shown;
        auto item = storedItem(21, message(QStringLiteral("alternative.eml")));
        auto *format = new MessageDisplayFormatAttribute;
        format->setMessageFormat(Viewer::Html);
        // The attribute carries two separate choices, the format and the remote content. The
        // checks below look at both, and at the view as well, since the permission has to arrive
        // there in time for the first render.
        format->setRemoteContent(true);
        item.addAttribute(format);
        shown.viewer.setMessageItem(item, Arborel::UpdateMode::Force);
        QVERIFY(shown.waitForLoad());
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::Html);
        QVERIFY(shown.viewer.htmlLoadExtOverride());
        QVERIFY(shown.view()->allowExternalContent());

        // An item without the attribute starts from the global setting.
        shown.viewer.setMessageItem(
            storedItem(22, message(QStringLiteral("alternative.eml"))), Arborel::UpdateMode::Force);
        // Checked directly after the forced update, without a load to wait for: the override and
        // the view's permission are already reset when setMessageItem returns. The same message
        // file is used again, so the difference comes from the attribute alone.
        QCOMPARE(shown.viewer.displayFormatMessageOverwrite(), Viewer::UseGlobalSetting);
        QVERIFY(!shown.view()->allowExternalContent());
    }

    void singlePartTitles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // The index points into the parts of attachments.eml, and an empty third column means that
        // no text is looked for. A named file gets a title with a prefix, an embedded message gets
        // its own subject, and a part without a name leaves the window title as it was, hence
        // "before".
        QTest::newRow("file") << 1 << QStringLiteral("View Attachment: minutes.txt")
                              << QStringLiteral("minutes.txt");
        QTest::newRow("message") << 2 << QStringLiteral("Poetical science")
                                 << QStringLiteral("Imagination is the discovering faculty.");
        QTest::newRow("nameless") << 3 << QStringLiteral("before") << QString();
    }

    void singlePartTitles()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        ShownViewer viewer;
        viewer.viewer.setWindowTitle(QStringLiteral("before"));
        const auto msg = message(QStringLiteral("attachments.eml"));
        QVERIFY(viewer.show(msg));
        // The part belongs to msg, which stays alive to the end of the test. Were msg released
        // first, this raw pointer would dangle.
        ZuvoMime::Content *part = msg->contents().at(index);
        // Showing a part does not replace the message the viewer holds. That is why the forced
        // update at the end of the test brings the whole message back.
        viewer.viewer.setMessagePart(part);
        QCOMPARE(viewer.viewer.windowTitle(), title);
        QVERIFY(viewer.waitForLoad());
        const QString text = pageText(viewer.view());
        if (!shown.isEmpty()) {
            QVERIFY2(text.contains(shown), qPrintable(text));
        }
        // The part is shown alone, without the message around it.
        QVERIFY2(!text.contains(QLatin1String("Minutes attached")), qPrintable(text));

        // The held message takes precedence again at the next render.
        viewer.viewer.update(Arborel::UpdateMode::Force);
        QVERIFY(viewer.waitForLoad());
        QVERIFY(pageText(viewer.view()).contains(QLatin1String("Minutes attached")));
    }

    // A shown mail reads local files only from the directories the viewer registered.
    void localFilesStayInAllowedDirectories_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("registered directory") << true;
        QTest::newRow("elsewhere") << false;
    }

    void localFilesStayInAllowedDirectories()
    {
        QFETCH(bool, allowed);
        QTemporaryDir dir;
        // A real picture is written, 16 pixels wide, so its width in the page tells whether it was
        // loaded: 16 if it was, 0 if not.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("secret.png"));
        QVERIFY(image.save(path));
        if (allowed) {
            // The directory is registered before the message is shown, because the picture is
            // requested while the page loads.
            Prismar::LocalFileAccess::addAllowedDirectory(dir.path());
        }
        QByteArray data = fixture(QStringLiteral("localimage.eml"));
        // The fixture holds a placeholder, since the path of the temporary directory is known only
        // at run time. The URL is put in encoded, so special characters in the path cannot break
        // the HTML attribute.
        data.replace("@IMAGE@", QUrl::fromLocalFile(path).toEncoded());

        ShownViewer shown;
        VistrelSettings::setHtmlMail(true);
        // The setting is changed after the viewer was built, so the viewer has to read it again.
        // Without HTML display the message would have no img element to look at.
        shown.viewer.readConfig();
        QVERIFY(shown.show(parsed(data)));
        VistrelSettings::setHtmlMail(false);
        QVERIFY(pageText(shown.view()).contains(QLatin1String("Picture:")));
        // The script answers -1 if the picture element is missing, which matches neither row. A
        // page that lost its picture altogether therefore cannot pass for one whose file was
        // refused.
        QTRY_COMPARE_WITH_TIMEOUT(
            runInPage<int>(shown.view(),
                QStringLiteral("document.getElementById('pic') ? "
                               "document.getElementById('pic').naturalWidth : -1")),
            allowed ? 16 : 0, 5000);
        if (allowed) {
            Prismar::LocalFileAccess::removeAllowedDirectory(dir.path());
        }
    }

    // The icon folders are not the message's to read: a page, a picture or a folder listing
    // below them that the message names stays away; the icons the viewer itself put in its
    // pages still load.
    void iconFoldersAreClosedToTheMessage()
    {
        // The server is the witness for the frames: the planted page contains a picture on this
        // server, so a request for that picture would show that the page had been loaded.
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/icons");
        // A theme of its own, which no earlier look-up of this process has read.
        const QString folder = root + QStringLiteral("/zuvotest-theme/16x16/apps");
        QVERIFY(QDir().mkpath(folder));
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        QIcon::setThemeSearchPaths(searchPaths + QStringList { root });
        QIcon::setThemeName(QStringLiteral("zuvotest-theme"));
        // Runs at the end of the test, including the early return of a failing QVERIFY, so the
        // theme and the settings never leak into later tests. The old values are captured by copy,
        // before they are replaced for good.
        const auto restore = qScopeGuard([searchPaths, themeName]() {
            QIcon::setThemeSearchPaths(searchPaths);
            QIcon::setThemeName(themeName);
            VistrelSettings::setHtmlLoadExternal(false);
            VistrelSettings::setHtmlMail(false);
        });
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString picture = folder + QStringLiteral("/planted.png");
        QVERIFY(image.save(picture));
        const QString page = folder + QStringLiteral("/planted.html");
        QFile html(page);
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<html><body><img src=\""
            + server.url(QStringLiteral("/from-icon-folder.png")).toEncoded()
            + "\"></body></html>");
        html.close();
        // An icon of the theme, as the viewer looks one up for its pages.
        const QString themed = folder + QStringLiteral("/zuvotest-own-icon.png");
        QVERIFY(image.save(themed));
        // This look-up has to come before the page is loaded. The icon lies in the same folder as
        // planted.png and differs from it only in having been looked up by the viewer's cache, and
        // yet it must load while the other must not.
        const QString own
            = IconNameCache::instance()->iconPath(QStringLiteral("zuvotest-own-icon"), 16);
        // Makes sure that the look-up found the file just written and not some fallback. Canonical
        // paths are compared because the two may reach the same file through different links.
        QCOMPARE(QFileInfo(own).canonicalFilePath(), QFileInfo(themed).canonicalFilePath());

        // The four forbidden ways in are one picture, one page in a frame and one folder listing
        // in a frame, followed by a picture from the server. That last one is allowed and serves
        // as a control.
        QByteArray body = "<p>Pictures</p><img id=\"pic\" src=\""
            + QUrl::fromLocalFile(picture).toEncoded() + "\"><iframe src=\""
            + QUrl::fromLocalFile(page).toEncoded() + "\"></iframe><iframe src=\""
            + QUrl::fromLocalFile(folder + QLatin1Char('/')).toEncoded() + "\"></iframe><img src=\""
            + server.url(QStringLiteral("/control.png")).toEncoded() + "\">";
        body += "<img id=\"own\" src=\"" + QUrl::fromLocalFile(own).toEncoded() + "\">";
        ShownViewer shown;
        VistrelSettings::setHtmlMail(true);
        // External content is switched on so that the control picture can load. Only then does a
        // missing request for the planted page's picture mean that the page was kept out, and not
        // that the network was closed anyway.
        VistrelSettings::setHtmlLoadExternal(true);
        shown.viewer.readConfig();
        QVERIFY(shown.show(
            parsed("From: a@example.org\nSubject: icons\nContent-Type: text/html\n\n" + body)));
        QTRY_VERIFY_WITH_TIMEOUT(
            server.requestedPaths().contains(QStringLiteral("/control.png")), 10000);
        // The control picture may arrive before the frames are done. The pause gives a planted
        // page time to ask for its picture, so that the exact comparison below can catch it.
        QTest::qWait(500);
        QCOMPARE(server.requestedPaths(), QStringList { QStringLiteral("/control.png") });
        QCOMPARE(runInPage<int>(
                     shown.view(), QStringLiteral("document.getElementById('pic').naturalWidth")),
            0);
        // Neither the page nor the listing is shown in its frame.
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(page)));
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(folder)));
        QTRY_VERIFY_WITH_TIMEOUT(runInPage<int>(shown.view(),
                                     QStringLiteral("document.getElementById('own').naturalWidth"))
                > 0,
            10000);
    }

    // A part may be one unbroken run: an HTML part shown as its text, a line of base64, or
    // characters the page's font lacks (the replacement characters of a UTF-16 text with lone
    // surrogates). The page gets a break opportunity every 64 characters, so the engine lays it
    // out in a time that grows with its length; the text itself, and a link's target, are what
    // they were.
    void longRunsGetBreakOpportunities_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breaks");
        QTest::addColumn<QString>("link");
        const QByteArray head("From: a@example.org\nSubject: run\n");
        // The page shows the decoded text, and the breaks are counted on that. Each group of ten
        // source characters becomes three, so 3000 characters result and 3000 / 64 gives 46
        // breaks. Counting the source would give 156. The short words after the run must add none.
        QTest::newRow("HTML as text") << head + "Content-Type: text/html\n\n<html><body><p>"
                + QByteArray("&amp;x&lt;").repeated(1000)
                + "</p><p>short words stay as they are</p></body></html>\n"
                                      << QStringLiteral("&x<").repeated(1000) << 46 << QString();
        // The little-endian units 0061 D800 0062 DC00: neither surrogate has its partner beside
        // it, so each becomes one replacement character. The literal is split because the b would
        // otherwise be read as another hex digit of \xd8, and the length is given because the
        // bytes contain zeros.
        const QByteArray utf16 = QByteArray("a\0\x00\xd8"
                                            "b\0\x00\xdc",
            8)
                                     .repeated(500);
        // The eight bytes give four characters, so 500 repeats make a run of 2000 and 2000 / 64
        // gives 31 breaks.
        QTest::newRow("UTF-16 with lone surrogates") << head
                + "Content-Type: text/plain; charset=utf-16le\n"
                  "Content-Transfer-Encoding: base64\n\n"
                + utf16.toBase64() + "\n" << QStringLiteral("a\ufffdb\ufffd").repeated(500)
                                                     << 31 << QString();
        // The quote sign is not part of the run: 3000 characters give 46 breaks, as in the first
        // row. The line after it consists of short words and adds none.
        QTest::newRow("quoted run")
            << head + "\n> " + QByteArray(3000, 'x') + "\nshort words stay as they are\n"
            << QString(3000, QLatin1Char('x')) << 46 << QString();
        // Past 256 opportunities the run goes on in boxes a line wide; its text stays one.
        QTest::newRow("very long run") << head + "\n" + QByteArray(64 * 600, 'x') + "\n"
                                       << QString(64 * 600, QLatin1Char('x')) << 597 << QString();
        // The address has 19 + 200 = 219 characters and so gets 3 breaks in its visible text. The
        // target is checked separately, because a break opportunity that slipped into it would
        // lead somewhere else.
        const QByteArray url = "http://example.org/" + QByteArray(200, 'p');
        QTest::newRow("link") << head + "\nsee " + url + " now\n"
                              << QString::fromLatin1(url) << 3 << QString::fromLatin1(url);
    }

    void longRunsGetBreakOpportunities()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, text);
        QFETCH(int, breaks);
        QFETCH(QString, link);
        ShownViewer shown;
        VistrelSettings::setHtmlMail(false);
        shown.viewer.readConfig();
        QVERIFY(shown.show(parsed(mail)));
        const QString shownText = pageText(shown.view());
        // The run is searched for as a whole, so nothing that adds a character to the visible
        // text, such as a space or a line break, may be used to divide it. On failure only the
        // first 300 characters are printed, as the pages are long.
        QVERIFY2(shownText.contains(text), qPrintable(shownText.left(300)));
        // Counts the wbr elements of the whole document, header block included, so the sender and
        // subject of these mails are kept short enough to add none.
        QCOMPARE(runInPage<int>(
                     shown.view(), QStringLiteral("document.getElementsByTagName('wbr').length")),
            breaks);
        if (!link.isEmpty()) {
            // The page may contain other links, for instance from the header block, so only those
            // to example.org/ are kept. They are joined with spaces, so a second such link would
            // also make the comparison fail.
            QCOMPARE(runInPage<QString>(shown.view(),
                         QStringLiteral("Array.from(document.links).map(function(a){return "
                                        "a.href;}).filter(function(h){return "
                                        "h.indexOf('example.org/') >= 0;}).join(' ')")),
                link);
        }
    }

    void ctrlWheelAsksForZoom_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("accessKeys");
        // A wheel step is 120 units in Qt, so 240 is two steps up and -120 one step down. A delta
        // of 60 rounds to 0 steps, and the signal is still expected once, with 0 as its value.
        QTest::newRow("two up") << 240 << 2 << true;
        QTest::newRow("one down") << -120 << -1 << true;
        // A part of a step zooms nothing, but the event is still taken from the page.
        QTest::newRow("half step") << 60 << 0 << true;
        // Zooming does not depend on the access-key overlay.
        QTest::newRow("without access keys") << 120 << 1 << false;
    }

    void ctrlWheelAsksForZoom()
    {
        QFETCH(int, delta);
        QFETCH(int, steps);
        QFETCH(bool, accessKeys);
        VistrelSettings::setAccessKeyEnabled(accessKeys);
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QSignalSpy zoom(shown.view(), &MailWebEngineView::wheelZoomChanged);
        // QWebEngineView takes its input through an inner widget set as its focus proxy, so the
        // event has to go there to follow the path of a real wheel turn. The view itself is the
        // target only if there is no proxy.
        QWidget *target = shown.view()->focusProxy() ? shown.view()->focusProxy() : shown.view();
        const QPointF pos(50, 50);
        QWheelEvent withCtrl(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &withCtrl);
        QCOMPARE(zoom.count(), 1);
        QCOMPARE(zoom.at(0).at(0).toInt(), steps);
        // Without Ctrl the wheel scrolls the page as usual.
        QWheelEvent plain(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &plain);
        // The count stays at 1 from the first event, so the second one, which differs only in the
        // missing Ctrl modifier, was not taken for a zoom.
        QCOMPARE(zoom.count(), 1);
        VistrelSettings::setAccessKeyEnabled(true);
    }

    // A stored item without its body is fetched behind a status page.
    void unloadedItemIsFetched()
    {
        Olvenda::Testing::Store::reset();
        const Olvenda::Collection folder
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        const Olvenda::Item stored = Olvenda::Testing::Store::createItem(
            storedItem(-1, message(QStringLiteral("plain.eml"))), folder);
        QVERIFY(stored.isValid());

        ShownViewer shown;
        RecordingHandler handler;
        shown.viewer.addMessageLoadedHandler(&handler);
        // Only the id is passed on, without payload. This is what makes the viewer fetch the item
        // instead of showing it at once.
        shown.viewer.setMessageItem(Olvenda::Item(stored.id()), Arborel::UpdateMode::Force);
        // The status page is up and the item not taken before the result arrives.
        QVERIFY(!shown.d->mMsgDisplay);
        // The three checks run before control returns to the event loop, so the fetch cannot have
        // delivered anything yet. They describe the state in between: job pending, status page up,
        // no item taken.
        QVERIFY(shown.d->mFetchJob);
        QVERIFY(!shown.viewer.messageItem().isValid());
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view()).contains(QLatin1String("Compilers at sea")), 10000);
        QCOMPARE(shown.viewer.messageItem().id(), stored.id());
        // The handler hears of the item once, after the fetch, and with the id from the store.
        // Neither the request nor the status page counts as a loaded message.
        QCOMPARE(handler.ids, QList<Olvenda::Item::Id>({ stored.id() }));
    }

    void failedFetchIsReported()
    {
        Olvenda::Testing::Store::reset();
        const Olvenda::Collection folder
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        const Olvenda::Item stored = Olvenda::Testing::Store::createItem(
            storedItem(-1, message(QStringLiteral("plain.eml"))), folder);
        ShownViewer shown;
        // The failure is meant for the next fetch job, so it is set up after the item has been
        // created and before the viewer asks for it.
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::ItemFetchJob", Olvenda::Job::Unknown, QStringLiteral("the store is gone"));
        shown.viewer.setMessageItem(Olvenda::Item(stored.id()), Arborel::UpdateMode::Force);
        // The whole page text is compared, so the error page must show this one sentence and
        // nothing left over from the status page. The final full stop is added by the viewer to
        // the text of the job.
        QTRY_COMPARE_WITH_TIMEOUT(pageText(shown.view()).trimmed(),
            QStringLiteral("Message loading failed: the store is gone."), 10000);
        QVERIFY(!shown.viewer.message());
    }

    // When the selection moves on before a fetch returns, only the item now selected is shown
    // and told to the handlers (which mark it as read).
    void onlyTheLastSelectionIsShown()
    {
        Olvenda::Testing::Store::reset();
        const Olvenda::Collection folder
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        const Olvenda::Item slow = Olvenda::Testing::Store::createItem(
            storedItem(-1, message(QStringLiteral("alternative.eml"))), folder);
        const Olvenda::Item fast = Olvenda::Testing::Store::createItem(
            storedItem(-1, message(QStringLiteral("plain.eml"))), folder);

        ShownViewer shown;
        RecordingHandler handler;
        shown.viewer.addMessageLoadedHandler(&handler);
        // The delay applies to the next fetch job only, which is the one for the slow item. The
        // second request is not held back, so its result comes first and the late one then has to
        // be dropped.
        Olvenda::Testing::Store::delayNextJob("Olvenda::ItemFetchJob", 20);
        shown.viewer.setMessageItem(Olvenda::Item(slow.id()), Arborel::UpdateMode::Force);
        shown.viewer.setMessageItem(Olvenda::Item(fast.id()), Arborel::UpdateMode::Force);
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view()).contains(QLatin1String("Compilers at sea")), 10000);
        // Long after the slow fetch would have answered.
        QTest::qWait(500);
        const QString text = pageText(shown.view());
        QVERIFY2(text.contains(QLatin1String("Compilers at sea")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("The analytical engine")));
        QCOMPARE(shown.viewer.messageItem().id(), fast.id());
        // The list holds the fast item alone. If the late result were merely kept off the page but
        // still told to the handlers, a message the user never saw would be marked as read.
        QCOMPARE(handler.ids, QList<Olvenda::Item::Id>({ fast.id() }));

        // A bare message shown while a fetch is pending stays, too.
        Olvenda::Testing::Store::delayNextJob("Olvenda::ItemFetchJob", 20);
        shown.viewer.setMessageItem(Olvenda::Item(slow.id()), Arborel::UpdateMode::Force);
        // Here the newer choice is a message without an item, so the pending result cannot be
        // recognised as outdated by comparing it with the id of a newer fetch. It has to be
        // dropped all the same, and the handlers are told nothing more.
        shown.viewer.setMessage(message(QStringLiteral("vcard.eml")), Arborel::UpdateMode::Force);
        QTest::qWait(500);
        QVERIFY(pageText(shown.view()).contains(QLatin1String("My card")));
        QCOMPARE(handler.ids, QList<Olvenda::Item::Id>({ fast.id() }));
    }

    void dkimMenuOnlyWhileChecking()
    {
        ShownViewer shown;
        QVERIFY(shown.viewer.dkimWidgetInfo());
        VistrelSettings::setEnabledDkim(false);
        QVERIFY(!shown.viewer.dkimViewerMenu());
        VistrelSettings::setEnabledDkim(true);
        DKIMViewerMenu *menu = shown.viewer.dkimViewerMenu();
        QVERIFY(menu);
        // A second call returns the same menu object, so callers may hold on to the pointer while
        // checking stays enabled.
        QCOMPARE(shown.viewer.dkimViewerMenu(), menu);
        // Updating a key only means something while keys are stored.
        QVERIFY(!menu->menu()->actions().at(1)->isEnabled());
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::Save));
        // The menu is asked for again after each change of the setting, and the action at index 1
        // is then read from the result. It is enabled for Save and disabled for SaveAndCompare.
        QVERIFY(shown.viewer.dkimViewerMenu()->menu()->actions().at(1)->isEnabled());
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::SaveAndCompare));
        QVERIFY(!shown.viewer.dkimViewerMenu()->menu()->actions().at(1)->isEnabled());
        // Puts both settings back, since the tests that follow run in the same process.
        VistrelSettings::setSaveKey(int(VistrelSettings::EnumSaveKey::NotSaving));
        VistrelSettings::setEnabledDkim(false);
    }

    // "Update DKIM key" fetches the signer's key again and keeps what the DNS holds now in place
    // of the stored key; a broken record or a name the DNS does not know leaves the stored key
    // alone, and each outcome is told.
    void updateDkimKeyReplacesTheStoredKey_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("told");
        // The first column is either a marker, a record or nothing: "rsa2048" stands for the
        // record in the fixture file, an empty string makes the server answer that the name does
        // not exist, and other text is published as it is. In DKIM an empty p= means that the key
        // has been revoked.
        QTest::newRow("new key") << QStringLiteral("rsa2048") << true
                                 << QStringLiteral("was updated");
        QTest::newRow("revoked") << QStringLiteral("v=DKIM1; k=rsa; p=") << false
                                 << QStringLiteral("no usable DKIM key for example.org");
        QTest::newRow("unknown name") << QString() << false << QStringLiteral("example.org");
    }

    void updateDkimKeyReplacesTheStoredKey()
    {
        QFETCH(QString, published);
        QFETCH(bool, replaced);
        QFETCH(QString, told);
        DnsResponder dns;
        ZUVO_REQUIRE(dns.start(QHostAddress(QStringLiteral("127.0.0.71"))),
            "no loopback address to serve DNS on port 53");
        // Sends the DKIM look-ups to the local server. The guard below is declared after dns and
        // so runs before dns is destroyed, which means the look-ups never point to a server that
        // is gone.
        Medulo::DKIMDnsLookup::setNameserver(dns.address());
        const auto restore
            = qScopeGuard([]() { Medulo::DKIMDnsLookup::setNameserver(QHostAddress()); });
        // The DNS name is built from the selector, the fixed label _domainkey and the domain. It
        // has to fit the selector and domain under which the old key is stored further down, or
        // the update would concern another key.
        const QString name = QStringLiteral("s2048._domainkey.example.org");
        const QByteArray record = published == QLatin1String("rsa2048")
            ? fixture(QStringLiteral("dkim-rsa2048.txt")).trimmed()
            : published.toLatin1();
        if (published.isEmpty()) {
            dns.setResponseCode(name, DnsResponder::NameError);
        } else {
            dns.setTxtRecord(name, record);
        }
        const QString old
            = QStringLiteral("v=DKIM1; k=rsa; p=MFwwDQYJKoZIhvcNAQEBBQADSwAwSAJBAOLD");
        // A key has to be stored beforehand, because the rows differ in what becomes of it:
        // replaced by the published record in the first, unchanged in the other two.
        Medulo::DKIMManagerKey::self()->addKey(
            { old, QStringLiteral("s2048"), QStringLiteral("example.org"), {}, {} });

        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("dkim-signed.eml"))));
        // Clears the recorded message boxes right before the action, so that the one counted below
        // can only come from the key update.
        ZuvoMessageBox::Testing::reset();
        shown.d->updateDkimKeys();
        QTRY_COMPARE_WITH_TIMEOUT(ZuvoMessageBox::Testing::questions().size(), 1, 10000);
        const auto answer = ZuvoMessageBox::Testing::questions().constFirst();
        QCOMPARE(answer.type,
            replaced ? ZuvoMessageBox::QuestionType::Information
                     : ZuvoMessageBox::QuestionType::Error);
        QVERIFY2(answer.text.contains(told), qPrintable(answer.text));
        // Exactly one query is expected. A second one would mean a repeated look-up, and a
        // different name that the selector or domain was taken wrongly from the signature.
        QCOMPARE(dns.queries(), QStringList({ name }));
        // The stored value is the complete record as published, not just the key inside it. The
        // fixture is trimmed before it is published because a line break at the end of the file
        // would otherwise become part of the comparison.
        QCOMPARE(Medulo::DKIMManagerKey::self()->keyValue(
                     QStringLiteral("s2048"), QStringLiteral("example.org")),
            replaced ? QString::fromLatin1(record) : old);
    }

    void dkimLabelIsClearedForEachMessage()
    {
        ShownViewer shown;
        DKIMWidgetInfo *info = shown.viewer.dkimWidgetInfo();
        // The current item is set first and the result is then given with the same id, 41, so that
        // the label accepts it. The check for Invalid proves that there is something to clear
        // before the message is shown.
        info->setCurrentItemId(41);
        Medulo::DKIMCheckSignatureJob::CheckSignatureResult verdict;
        verdict.status = Medulo::DKIMCheckSignatureJob::DKIMStatus::Invalid;
        info->setResult(verdict, 41);
        QCOMPARE(info->result().status, Medulo::DKIMCheckSignatureJob::DKIMStatus::Invalid);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // A message shown without an item leaves -1 as the current id. A late result for item 41
        // therefore no longer matches what is on screen.
        QCOMPARE(info->currentItemId(), -1);
        QCOMPARE(info->result().status, Medulo::DKIMCheckSignatureJob::DKIMStatus::Unknown);
    }

    void charsetOverride_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("codec");
        QTest::newRow("none") << QString() << QByteArray();
        QTest::newRow("auto") << QStringLiteral("Auto") << QByteArray();
        QTest::newRow("known") << QStringLiteral("ISO-8859-1") << QByteArray("ISO-8859-1");
        // An unknown name falls back to UTF-8 instead of switching the override off, while "Auto"
        // and an empty name both give an empty codec name, which means no override.
        QTest::newRow("unknown") << QStringLiteral("x-no-such-charset") << QByteArray("UTF-8");
    }

    void charsetOverride()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, codec);
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        shown.viewer.setOverrideEncoding(encoding);
        // The name is handed back as it was set, even if no such charset exists. The fallback
        // shows only in effectiveCodecName.
        QCOMPARE(shown.viewer.overrideEncoding(), encoding);
        QCOMPARE(shown.d->effectiveCodecName(), codec);
        // The page was written again with the override and still shows the message.
        QVERIFY(pageText(shown.view()).contains(QLatin1String("A ship in port")));
    }

    void scrollingAnEmptyViewer()
    {
        ShownViewer shown;
        // The scroll position is known only to the page, so atBottom answers later through this
        // signal instead of a return value. A page with nothing to scroll counts as being at its
        // bottom, hence true.
        QSignalSpy bottom(&shown.viewer, &Viewer::pageIsScrolledToBottom);
        shown.viewer.slotScrollUp();
        shown.viewer.slotScrollDown();
        shown.viewer.slotScrollPrior();
        shown.viewer.slotScrollNext();
        shown.viewer.slotJumpDown();
        shown.viewer.atBottom();
        QVERIFY(bottom.wait(10000));
        QVERIFY(bottom.at(0).at(0).toBool());
    }

    void deleteMessageCarriesTheShownItem()
    {
        ShownViewer shown;
        // deleteMessage is both a call without arguments and a signal that carries an item, so the
        // overload has to be picked by its parameter. The call emits the signal.
        QSignalSpy deleted(&shown.viewer, qOverload<const Olvenda::Item &>(&Viewer::deleteMessage));
        shown.viewer.deleteMessage();
        QCOMPARE(deleted.count(), 1);
        // With nothing shown the signal is still sent, carrying an invalid item, so whoever
        // receives it has to check the item before using it.
        QVERIFY(!deleted.at(0).at(0).value<Olvenda::Item>().isValid());
        shown.viewer.setMessageItem(
            storedItem(31, message(QStringLiteral("plain.eml"))), Arborel::UpdateMode::Force);
        shown.viewer.deleteMessage();
        QCOMPARE(deleted.at(1).at(0).value<Olvenda::Item>().id(), 31);
    }
};

ZUVO_TEST_GUI_MAIN(ViewerTest)

#include "tst_viewer.moc"
