// The link handlers on their own: the dispatcher with its built-in handlers, driven against a
// recording host instead of a viewer. Command links act only with the page's secret; attachment
// links name parts of the shown message.
#include "testsupport/testenvironment.h"

#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/render/viewercommandlink.h"
#include "vistrel/viewer/urlhandlerhost.h"

#include "arborel/nodehelper.h"

#include "zuvomime/message.h"

#include <QFile>
#include <QPoint>
#include <QTest>

using namespace Vistrel;

namespace
{
// Writes down every request a handler makes, in order.
class RecordingHost : public URLHandlerHost
{
public:
    // Null until a test fills shown; attachmentStatusText relies on that to ask about a link while
    // no message is there.
    std::shared_ptr<ZuvoMime::Message> message() const override { return shown; }
    Arborel::NodeHelper *nodeHelper() const override { return helper.get(); }
    // The secret that a command link must carry after its "#" to be acted on.
    QString commandToken() const override { return token; }
    // With no viewer and no window, the links tested here have to do their work through the
    // requests recorded below.
    Viewer *viewer() const override { return nullptr; }
    QWidget *mainWindow() const override { return nullptr; }

    void setDisplayFormatMessageOverwrite(Viewer::DisplayFormatMessage format) override
    {
        // Any format but Html is written down as "format other", which no row expects, so a wrong
        // argument shows up in the comparison.
        calls << (format == Viewer::Html ? QStringLiteral("format html")
                                         : QStringLiteral("format other"));
    }
    void setHtmlLoadExtOverride(bool override) override
    {
        record(QStringLiteral("external"), override);
    }
    void setDecryptMessageOverwrite(bool overwrite) override
    {
        record(QStringLiteral("decrypt"), overwrite);
    }
    void setShowSignatureDetails(bool showDetails) override
    {
        record(QStringLiteral("signature"), showDetails);
    }
    void setShowEncryptionDetails(bool showDetails) override
    {
        record(QStringLiteral("encryption"), showDetails);
    }
    void update(Arborel::UpdateMode mode) override
    {
        // The expected lists contain only "render now": a handler that changes a setting has to
        // follow it with a forced update.
        calls << (mode == Arborel::UpdateMode::Force ? QStringLiteral("render now")
                                                     : QStringLiteral("render later"));
    }
    void slotLevelQuote(int level) override { calls << QStringLiteral("quote %1").arg(level); }
    void requestResourceOnline(Viewer::ResourceOnlineMode mode) override
    {
        calls << (mode == Viewer::AllResources ? QStringLiteral("online all")
                                               : QStringLiteral("online selected"));
    }
    void scrollToAnchor(const QString &anchor) override
    {
        calls << QStringLiteral("anchor ") + anchor;
    }
    void scrollToAttachment(ZuvoMime::Content *node) override
    {
        calls << QStringLiteral("scroll");
        // The node goes into a list of its own, next to the text in calls, so a test can check
        // which part was meant as well as what was asked. The open and popup requests do the same.
        nodes << node;
    }
    void openAttachment(ZuvoMime::Content *node, const QUrl &) override
    {
        calls << QStringLiteral("open");
        nodes << node;
    }
    void showAttachmentPopup(ZuvoMime::Content *node, const QString &, const QPoint &) override
    {
        calls << QStringLiteral("popup");
        nodes << node;
    }
    void showOpenAttachmentFolderWidget(const QList<QUrl> &) override
    {
        // No test expects this entry or the "check" one below; they are recorded so that a stray
        // request makes the comparison fail.
        calls << QStringLiteral("saved");
    }
    void checkPhishingUrl(const QUrl &url) override
    {
        calls << QStringLiteral("check ") + url.toString();
    }

    // Joins a setting and its new value into one entry: "external" with true becomes "external
    // on".
    void record(const QString &what, bool on)
    {
        calls << what + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    }

    std::shared_ptr<ZuvoMime::Message> shown;
    std::unique_ptr<Arborel::NodeHelper> helper = std::make_unique<Arborel::NodeHelper>();
    // Made afresh for every host, so a link can be completed only once its host exists.
    QString token = ViewerCommandLink::createToken();
    // Compared as a whole list, so a missing, additional or swapped request fails the test.
    QStringList calls;
    QList<ZuvoMime::Content *> nodes;
};

std::shared_ptr<ZuvoMime::Message> fixture(const QString &name)
{
    QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "missing fixture" << name;
        // The warning names the file; the null result then fails the test that asked for it.
        return {};
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();
    return message;
}
}

class URLHandlersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "<token>" in a link stands for the secret of the page on screen.
    void commandLinks_data()
    {
        QTest::addColumn<QString>("link");
        // The answer of handleClick, kept apart from the calls because a link can be taken and
        // still cause no request.
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("calls");

        const QString now = QStringLiteral("render now");
        QTest::newRow("show html") << "pelorin:showHTML#<token>" << true
                                   << QStringList { QStringLiteral("format html"), now };
        QTest::newRow("load external") << "pelorin:loadExternal#<token>" << true
                                       << QStringList { QStringLiteral("external on"), now };
        QTest::newRow("decrypt") << "pelorin:decryptMessage#<token>" << true
                                 << QStringList { QStringLiteral("decrypt on"), now };
        QTest::newRow("show signature") << "pelorin:showSignatureDetails#<token>" << true
                                        << QStringList { QStringLiteral("signature on"), now };
        QTest::newRow("hide signature") << "pelorin:hideSignatureDetails#<token>" << true
                                        << QStringList { QStringLiteral("signature off"), now };
        QTest::newRow("hide encryption") << "pelorin:hideEncryptionDetails#<token>" << true
                                         << QStringList { QStringLiteral("encryption off"), now };
        // Going online is a single request to the host; unlike the settings above, the handler
        // adds no update of its own.
        QTest::newRow("go online")
            << "pelorin:goOnline#<token>" << true << QStringList { QStringLiteral("online all") };
        QTest::newRow("resource online") << "pelorin:goResourceOnline#<token>" << true
                                         << QStringList { QStringLiteral("online selected") };
        // The level travels in the query and the secret in the fragment, so "?2#<token>" must
        // arrive as level 2.
        QTest::newRow("quote level")
            << "pelorin:levelquote?2#<token>" << true << QStringList { QStringLiteral("quote 2") };
        // A bare fragment only moves within the page and needs no secret.
        QTest::newRow("anchor") << "#chapter-2" << true
                                << QStringList { QStringLiteral("anchor chapter-2") };

        // A message that writes the viewer's own links gets them taken and nothing done.
        QTest::newRow("command without secret") << "pelorin:showHTML" << true << QStringList();
        // Having a fragment is not enough: it must equal the host's token.
        QTest::newRow("command with a wrong secret")
            << "pelorin:loadExternal#0123456789abcdef" << true << QStringList();
        QTest::newRow("quote level without secret")
            << "pelorin:levelquote?-1" << true << QStringList();
        QTest::newRow("certificate without secret") << "key:0123ABCD" << true << QStringList();
        QTest::newRow("body part without secret")
            << "x-pelorin:/bodypart/1/2/accept" << true << QStringList();
        QTest::newRow("audit log without secret")
            << "pelorin:showAuditLog?log=forged" << true << QStringList();

        // Nobody's link: the viewer passes it to the host.
        QTest::newRow("unknown command") << "pelorin:formatDisk#<token>" << false << QStringList();
        QTest::newRow("unknown scheme") << "gopher://example.org/" << false << QStringList();
    }

    void commandLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, taken);
        QFETCH(QStringList, calls);

        // A new host for each row, so calls holds the requests of this one click.
        RecordingHost host;
        URLHandlerDispatcher dispatcher;
        // The rows are built before any host exists, so the placeholder is filled in here.
        // replace() changes the local copy made by QFETCH, and links without the placeholder stay
        // as they are.
        const QUrl url(link.replace(QLatin1String("<token>"), host.token));
        QCOMPARE(dispatcher.handleClick(url, &host), taken);
        QCOMPARE(host.calls, calls);
    }

    void attachmentLinks_data()
    {
        QTest::addColumn<QString>("link");
        // The position in contents(), counted from 0, while links count from 1: "attachment:2" is
        // contents().at(1). -1 means that the link names no part.
        QTest::addColumn<int>("part");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("on the page")
            << "attachment:2" << 1 << QStringList { QStringLiteral("open") };
        // From the header the page first scrolls to the attachment and then opens it; both
        // requests must name the same part.
        QTest::newRow("in the header")
            << "attachment:2?place=header" << 1
            << QStringList { QStringLiteral("scroll"), QStringLiteral("open") };
        QTest::newRow("encapsulated message")
            << "attachment:3" << 2 << QStringList { QStringLiteral("open") };
        QTest::newRow("no such part") << "attachment:9" << -1 << QStringList();
    }

    void attachmentLinks()
    {
        QFETCH(QString, link);
        QFETCH(int, part);
        QFETCH(QStringList, calls);

        RecordingHost host;
        host.shown = fixture(QStringLiteral("attachments.eml"));
        QVERIFY(host.shown);
        URLHandlerDispatcher dispatcher;
        const QUrl url(link);
        // One column serves two checks: a link is taken exactly when it has a part to name.
        QCOMPARE(dispatcher.handleClick(url, &host), part >= 0);
        QCOMPARE(host.calls, calls);
        // For "no such part" this loop does not run: nodes grows only along with calls, which was
        // just found empty, so at(-1) is not reached.
        for (ZuvoMime::Content *node : std::as_const(host.nodes)) {
            QCOMPARE(node, host.shown->contents().at(part));
        }
        // Dragging follows the same rule as clicking: only a link to an existing part can be
        // dragged.
        QCOMPARE(dispatcher.acceptsDrag(url, &host), part >= 0);
    }

    void attachmentStatusText()
    {
        RecordingHost host;
        URLHandlerDispatcher dispatcher;
        const QUrl minutes(QStringLiteral("attachment:2"));
        // No message shown: the link names nothing.
        QVERIFY(dispatcher.statusBarMessage(minutes, &host).isEmpty());
        QVERIFY(!dispatcher.handleClick(minutes, &host));

        host.shown = fixture(QStringLiteral("attachments.eml"));
        QCOMPARE(
            dispatcher.statusBarMessage(minutes, &host), QStringLiteral("Attachment: minutes.txt"));
        // A part without a name gets a fixed text instead of an empty or cut-off one.
        QCOMPARE(dispatcher.statusBarMessage(QUrl(QStringLiteral("attachment:4")), &host),
            QStringLiteral("Unnamed attachment"));
        QVERIFY(dispatcher.handleContextMenuRequest(minutes, QPoint(10, 10), &host));
        // Exactly one entry: the refused click and the status bar questions above left nothing in
        // the list.
        QCOMPARE(host.calls, QStringList { QStringLiteral("popup") });
        QCOMPARE(host.nodes, QList<ZuvoMime::Content *> { host.shown->contents().at(1) });
    }
};

ZUVO_TEST_GUI_MAIN(URLHandlersTest)

#include "tst_urlhandlers.moc"
