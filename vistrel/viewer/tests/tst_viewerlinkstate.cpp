// The controller's link state, built on its own: which links are the viewer's own, the secret of
// the page's command links, the image under a right click, and the blocked remote addresses.
#include "testsupport/testenvironment.h"

#include "vistrel/render/viewercommandlink.h"
#include "vistrel/render/webengineembedpart.h"
#include "vistrel/viewer/remotecontentmenu.h"
#include "vistrel/viewer/viewerlinks_p.h"

#include <QTest>

using namespace Vistrel;

class ViewerLinkStateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Drops are refused over the viewer's own links only.
    void viewerLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("own");
        QTest::newRow("command") << QStringLiteral("pelorin:showHTML#abc") << true;
        QTest::newRow("old command scheme") << QStringLiteral("x-pelorin:level-quote/1") << true;
        QTest::newRow("attachment") << QStringLiteral("attachment:3?place=body") << true;
        QTest::newRow("anchor") << QStringLiteral("#att1") << true;
        QTest::newRow("web") << QStringLiteral("https://www.example.com/") << false;
        QTest::newRow("mail address") << QStringLiteral("mailto:ada@example.org") << false;
        QTest::newRow("relative path") << QStringLiteral("offer.html") << false;
    }
    void viewerLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, own);
        QCOMPARE(ViewerLinks::isViewerLink(QUrl(link, QUrl::TolerantMode)), own);
    }

    // A command runs only from a link that carries the secret of the page on screen.
    void commandToken_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right secret") << QStringLiteral("current") << true;
        QTest::newRow("secret of the page before") << QStringLiteral("previous") << false;
        QTest::newRow("made-up secret") << QStringLiteral("0123456789abcdef") << false;
        QTest::newRow("no secret") << QString() << false;
    }
    void commandToken()
    {
        QFETCH(QString, fragment);
        QFETCH(bool, accepted);
        ViewerLinks links;
        QVERIFY(links.commandToken().isEmpty());
        links.renewCommandToken();
        const QString previous = links.commandToken();
        links.renewCommandToken();
        const QString current = links.commandToken();
        QVERIFY(!current.isEmpty());
        QVERIFY(current != previous);

        QUrl url(QStringLiteral("pelorin:showHTML"));
        if (fragment == QLatin1String("current")) {
            url.setFragment(current);
        } else if (fragment == QLatin1String("previous")) {
            url.setFragment(previous);
        } else if (!fragment.isEmpty()) {
            url.setFragment(fragment);
        }
        QCOMPARE(ViewerCommandLink::carriesToken(url, links.commandToken()), accepted);
    }

    // The image of a right click: "cid:" names an embedded part, which the page registered.
    void imageUrl_data()
    {
        QTest::addColumn<QUrl>("image");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("web image") << QUrl(QStringLiteral("https://www.example.com/logo.png"))
                                   << QUrl(QStringLiteral("https://www.example.com/logo.png"));
        QTest::newRow("embedded part") << QUrl(QStringLiteral("cid:logo@example.org"))
                                       << QUrl(QStringLiteral("file:///tmp/part/logo.png"));
        QTest::newRow("unknown part") << QUrl(QStringLiteral("cid:missing@example.org")) << QUrl();
        QTest::newRow("no image") << QUrl() << QUrl();
    }
    void imageUrl()
    {
        QFETCH(QUrl, image);
        QFETCH(QUrl, expected);
        WebEngineEmbedPart::self()->clearContentUrls();
        WebEngineEmbedPart::self()->insertContentUrl(
            "logo@example.org", QStringLiteral("file:///tmp/part/logo.png"));
        ViewerLinks links;
        const QUrl link(QStringLiteral("https://www.example.com/offer"));
        links.setHit(link, image);
        QCOMPARE(links.clickedUrl(), link);
        QCOMPARE(links.imageUrl(), expected);
        WebEngineEmbedPart::self()->clearContentUrls();
    }

    // Blocked loads are listed by their rule's address, once each; another message starts with
    // none and with nothing clicked, but keeps its secret until the next page is written.
    void blockedUrlsAndClear()
    {
        ViewerLinks links;
        links.addBlockedUrl(QUrl(QStringLiteral("https://tracker.example.com/pixel.gif")));
        QCOMPARE(links.remoteContentMenu(), nullptr);

        RemoteContentMenu menu;
        links.setRemoteContentMenu(&menu);
        links.addBlockedUrl(QUrl(QStringLiteral("https://tracker.example.com:8443/p.gif?id=7")));
        links.addBlockedUrl(QUrl(QStringLiteral("https://tracker.example.com/other.gif")));
        links.addBlockedUrl(QUrl(QStringLiteral("http://images.example.net/a.png")));
        QCOMPARE(menu.urls(),
            QStringList({ QStringLiteral("https://tracker.example.com"),
                QStringLiteral("http://images.example.net") }));

        links.setClickedUrl(QUrl(QStringLiteral("https://www.example.com/offer")));
        links.renewCommandToken();
        const QString token = links.commandToken();
        links.clear();
        QVERIFY(menu.urls().isEmpty());
        QVERIFY(links.clickedUrl().isEmpty());
        QVERIFY(links.imageUrl().isEmpty());
        QCOMPARE(links.commandToken(), token);
    }
};

ZUVO_TEST_GUI_MAIN(ViewerLinkStateTest)

#include "tst_viewerlinkstate.moc"
