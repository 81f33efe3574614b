// The slices of a long message's page, built on their own: which messages are written in slices,
// and that the body and the end of a page run on later turns of the event loop, in order, and
// never once the page is out of date.
#include "testsupport/testenvironment.h"

#include "vistrel/viewer/mailviewersource.h"
#include "vistrel/viewer/pageslices_p.h"

#include "arborel/objecttreeparser.h"

#include "zuvomime/message.h"

#include <QTest>

using namespace Vistrel;

namespace
{
// A multipart/mixed of that many text parts.
std::shared_ptr<ZuvoMime::Message> messageOfParts(int parts)
{
    QByteArray data = "From: a@example.org\nSubject: many\nMIME-Version: 1.0\n"
                      "Content-Type: multipart/mixed; boundary=\"b\"\n\n";
    for (int i = 0; i < parts; ++i) {
        data += "--b\nContent-Type: text/plain\n\npart " + QByteArray::number(i) + "\n";
    }
    data += "--b--\n";
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}
}

class PageSlicesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The message and its parts count; 200 nodes are where slices begin.
    void needed_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("needed");
        QTest::newRow("a few") << 3 << false;
        QTest::newRow("199 nodes") << 198 << false;
        QTest::newRow("200 nodes") << 199 << true;
        QTest::newRow("thousands") << 3000 << true;
    }

    void needed()
    {
        QFETCH(int, parts);
        QFETCH(bool, needed);
        const auto message = messageOfParts(parts);
        QCOMPARE(message->contents().size(), parts);
        QCOMPARE(PageSlices::needed(message.get()), needed);
        QVERIFY(!PageSlices::needed(nullptr));
    }

    void bodyAndEndRunLaterInOrder()
    {
        PageSlices slices;
        const auto message = messageOfParts(3);
        QStringList steps;
        slices.start(
            slices.generation(), message, nullptr, nullptr,
            [&]() {
                steps << QStringLiteral("body:")
                        + (slices.message() == message.get() ? QStringLiteral("held") : QString());
            },
            [&]() { steps << QStringLiteral("end"); });
        // Nothing of the page runs in the turn that began it.
        QVERIFY(steps.isEmpty());
        QVERIFY(slices.isWriting());
        QTRY_COMPARE(steps, (QStringList { QStringLiteral("body:held"), QStringLiteral("end") }));
        QVERIFY(!slices.isWriting());
        QCOMPARE(slices.message(), nullptr);
    }

    // A cancelled page's slices do nothing; the page after it is written. Slices run in the
    // order they were queued, so once the next page has ended the old one has had its turns.
    void cancelledPagesStop_data()
    {
        QTest::addColumn<bool>("duringBody");
        QTest::newRow("before the body") << false;
        QTest::newRow("during the body") << true;
    }

    void cancelledPagesStop()
    {
        QFETCH(bool, duringBody);
        PageSlices slices;
        QStringList steps;
        slices.start(
            slices.generation(), messageOfParts(1), nullptr, nullptr,
            [&]() {
                steps << QStringLiteral("old body");
                if (duringBody) {
                    slices.cancel();
                }
            },
            [&]() { steps << QStringLiteral("old end"); });
        if (!duringBody) {
            slices.cancel();
        } else {
            QTRY_COMPARE(steps, QStringList { QStringLiteral("old body") });
        }
        QVERIFY(!slices.isWriting());
        slices.start(
            slices.generation(), messageOfParts(1), nullptr, nullptr,
            [&]() { steps << QStringLiteral("new body"); },
            [&]() { steps << QStringLiteral("new end"); });
        QTRY_VERIFY(steps.contains(QStringLiteral("new end")));
        QStringList expected { QStringLiteral("new body"), QStringLiteral("new end") };
        if (duringBody) {
            expected.prepend(QStringLiteral("old body"));
        }
        QCOMPARE(steps, expected);
    }

    // A page whose parse began before a cancellation is out of date when it is started.
    void pageBegunBeforeACancellationNeverRuns()
    {
        PageSlices slices;
        QStringList steps;
        const quint64 begunAt = slices.generation();
        slices.cancel();
        slices.start(
            begunAt, messageOfParts(1), nullptr, nullptr,
            [&]() { steps << QStringLiteral("stale body"); },
            [&]() { steps << QStringLiteral("stale end"); });
        slices.cancel();
        slices.start(
            slices.generation(), messageOfParts(1), nullptr, nullptr,
            [&]() { steps << QStringLiteral("body"); }, [&]() { steps << QStringLiteral("end"); });
        QTRY_VERIFY(steps.contains(QStringLiteral("end")));
        QCOMPARE(steps, (QStringList { QStringLiteral("body"), QStringLiteral("end") }));
    }
};

ZUVO_TEST_GUI_MAIN(PageSlicesTest)

#include "tst_pageslices.moc"
