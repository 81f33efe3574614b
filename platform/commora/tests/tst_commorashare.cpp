// The share classes: service addresses, the clipboard target and the result bar.
#include "testsupport/testenvironment.h"

#include "commora/sharefoldmenumessagewidget.h"
#include "commora/sharefoldmenuwidget.h"
#include "commora/shareserviceurlmanager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace
{
// Makes the shared text settable from outside, so a test can change it between two clicks on the
// same menu.
class TextShare : public Commora::SharefoldMenuWidget
{
public:
    using Commora::SharefoldMenuWidget::SharefoldMenuWidget;
    QByteArray shared;

protected:
    QByteArray text() override { return shared; }
};
}

class CommoraShareTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row names a service, the scheme of its address and the parameter that carries the link.
    // The three rows cover the three parameter names in use: "body", "url" and "u".
    void serviceUrls_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("linkKey");
        QTest::newRow("mail") << int(Commora::ShareServiceUrlManager::Mail)
                              << QStringLiteral("mailto") << QStringLiteral("body");
        QTest::newRow("twitter") << int(Commora::ShareServiceUrlManager::Twitter)
                                 << QStringLiteral("https") << QStringLiteral("url");
        QTest::newRow("facebook") << int(Commora::ShareServiceUrlManager::Fbook)
                                  << QStringLiteral("https") << QStringLiteral("u");
    }
    void serviceUrls()
    {
        QFETCH(int, type);
        QFETCH(QString, scheme);
        QFETCH(QString, linkKey);
        Commora::ShareServiceUrlManager manager;
        // A link with its own query and a title with '&' stay whole values.
        const QString link = QStringLiteral("https://example.org/a?b=c&d=e#f");
        const QString title = QStringLiteral("Tom & Jerry = fun");
        const QUrl url = manager.generateServiceUrl(
            link, title, static_cast<Commora::ShareServiceUrlManager::ServiceType>(type));
        QCOMPARE(url.scheme(), scheme);
        const QUrlQuery query(url);
        // With a bare '&' in the value, the link would be cut after "b=c" and "d" would become a
        // parameter of its own.
        QCOMPARE(query.queryItemValue(linkKey, QUrl::FullyDecoded), link);
        // An unencoded '#' in the link would turn the rest, "f", into the fragment of the service
        // address.
        QCOMPARE(url.fragment(), QString());
        // Without a link there is nothing to share, so the title alone must not yield an address.
        QVERIFY(manager
                    .generateServiceUrl(QString(), title,
                        static_cast<Commora::ShareServiceUrlManager::ServiceType>(type))
                    .isEmpty());
    }

    void menuSelectsService()
    {
        Commora::ShareServiceUrlManager manager;
        QAction *action = manager.menu();
        QVERIFY(action && action->menu());
        // LastType is 6, one more than Pocket, and so equals the number of services.
        QCOMPARE(action->menu()->actions().size(), int(Commora::ShareServiceUrlManager::LastType));
        QSignalSpy selected(&manager, &Commora::ShareServiceUrlManager::serviceUrlSelected);
        // Uses the service value as the menu index, which holds because the entries are added in
        // enum order.
        action->menu()->actions().at(Commora::ShareServiceUrlManager::Mail)->trigger();
        QCOMPARE(selected.count(), 1);
        // The spy stores the signal's argument as a QVariant, so it is converted back to the enum
        // before comparing.
        QCOMPARE(selected.at(0).at(0).value<Commora::ShareServiceUrlManager::ServiceType>(),
            Commora::ShareServiceUrlManager::Mail);
        // An empty URL is refused before the desktop service is reached, so the test starts no
        // program.
        QVERIFY(!manager.openUrl(QUrl()));
    }

    void shareToClipboard()
    {
        // Declared first so that it is destroyed last: the bar below is its child on the stack and
        // must be gone before the parent deletes its children.
        QWidget parent;
        TextShare share(&parent);
        QSignalSpy error(&share, &Commora::SharefoldMenuWidget::shareError);
        QSignalSpy success(&share, &Commora::SharefoldMenuWidget::shareSuccess);
        // Finds the entry by its object name, which does not depend on the translated text
        // "Clipboard".
        QAction *clipboard = share.menu()->findChild<QAction *>(QStringLiteral("shareclipboard"));
        QVERIFY(clipboard);
        // The text is still empty here, so this click has to end in the error signal.
        clipboard->trigger();
        QCOMPARE(error.count(), 1);
        share.shared = "shared words";
        clipboard->trigger();
        // A count of 1 after two clicks shows that the first, empty one did not report success as
        // well.
        QCOMPARE(success.count(), 1);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("shared words"));

        Commora::SharefoldMenuMessageWidget bar(&parent);
        parent.show();
        bar.slotShareError(QStringLiteral("no target"));
        QCOMPARE(bar.messageType(), ZuvoMessageWidget::Error);
        QVERIFY(bar.text().contains(QLatin1String("no target")));
        // The empty message takes the fallback text, and the type must change from Error although
        // the same bar is reused.
        bar.slotShareSuccess(QString());
        QCOMPARE(bar.messageType(), ZuvoMessageWidget::Information);
    }
};

ZUVO_TEST_GUI_MAIN(CommoraShareTest)
#include "tst_commorashare.moc"
