// The opener of links that leave the viewer, built on its own: with the Safe Browsing check off a
// link goes straight to the desktop, a mail address never waits for a verdict, and the verdict
// decides whether a checked link opens.
#include "testsupport/testenvironment.h"

#include "desktoplaunches.h"

#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/externallinkopener_p.h"

#include "prismar/checkphishingurlutil.h"
#include "prismar/localdatabasemanager.h"

#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace Vistrel;

class ExternalLinkOpenerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        VistrelSettings::setCheckPhishingUrl(false);
        ZuvoMessageBox::Testing::reset();
    }

    void uncheckedLinksGoToTheDesktop()
    {
        ExternalLinkOpener opener(nullptr, nullptr);
        DesktopLaunches launches({ QStringLiteral("https"), QStringLiteral("mailto") });
        QSignalSpy verdicts(
            opener.phishingDatabase(), &Prismar::LocalDataBaseManager::checkUrlFinished);
        const QUrl page(QStringLiteral("https://www.example.com/page"));
        opener.checkAndOpen(page);
        QCOMPARE(launches.urls, QList<QUrl> { page });

        // With the check on, a mail address still opens at once: there is no site to judge.
        VistrelSettings::setCheckPhishingUrl(true);
        const QUrl address(QStringLiteral("mailto:ada@example.org"));
        opener.checkAndOpen(address);
        QCOMPARE(launches.urls, (QList<QUrl> { page, address }));
        QCOMPARE(verdicts.count(), 0);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    void verdicts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ok") << int(Prismar::CheckPhishingUrlUtil::Ok) << 0 << false << true;
        QTest::newRow("malware, cancel") << int(Prismar::CheckPhishingUrlUtil::MalWare)
                                         << int(ZuvoMessageBox::SecondaryAction) << true << false;
        QTest::newRow("malware, continue") << int(Prismar::CheckPhishingUrlUtil::MalWare)
                                           << int(ZuvoMessageBox::PrimaryAction) << true << true;
        QTest::newRow("unchecked")
            << int(Prismar::CheckPhishingUrlUtil::Unknown) << 0 << true << true;
    }

    void verdicts()
    {
        QFETCH(int, status);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opens);
        ExternalLinkOpener opener(nullptr, nullptr);
        DesktopLaunches launches({ QStringLiteral("https") });
        if (answer) {
            ZuvoMessageBox::Testing::pushAnswer(answer);
        }
        const QUrl url(QStringLiteral("https://www.example.com/x"));
        opener.checkedUrlFinished(url, status);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), asked ? 1 : 0);
        QCOMPARE(launches.urls, opens ? QList<QUrl> { url } : QList<QUrl>());
    }
};

ZUVO_TEST_GUI_MAIN(ExternalLinkOpenerTest)

#include "tst_externallinkopener.moc"
