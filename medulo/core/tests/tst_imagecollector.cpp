/*
 * Runs ImageCollector over a stored message with several images and over two edge inputs, then
 * checks which parts it gathered, in which order, and that results pile up over repeated walks.
 * The collector takes the parsed message by pointer, so the message has to be parsed first.
 */
#include "medulo/core/imagecollector.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/message.h"

#include <QFile>
#include <QTest>

class ImageCollectorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void collectsOnlyRelatedImages()
    {
        QFile file(ZUVO_TEST_DATA("related-images.eml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ZuvoMime::Message message;
        message.setContent(file.readAll());
        message.parse();

        Medulo::ImageCollector collector;
        // Expected messages are registered before the call that logs them. QTest fails the
        // function if one does not appear, so these lines also check that both images are logged.
        QTest::ignoreMessage(QtWarningMsg, "Adding image \"logo@example.org\"");
        QTest::ignoreMessage(QtWarningMsg, "Adding image \"chart@example.org\"");
        collector.collectImagesFrom(&message);
        // The attached JPEG below multipart/mixed is no embedded image.
        QCOMPARE(collector.images().size(), size_t(2));
        QCOMPARE(collector.images().at(0)->contentID(false)->identifier(),
            QByteArray("logo@example.org"));
        QCOMPARE(collector.images().at(1)->contentID(false)->identifier(),
            QByteArray("chart@example.org"));

        // A second walk appends again.
        QTest::ignoreMessage(QtWarningMsg, "Adding image \"logo@example.org\"");
        // The first walk used up the earlier expectations, so both are registered anew.
        QTest::ignoreMessage(QtWarningMsg, "Adding image \"chart@example.org\"");
        collector.collectImagesFrom(&message);
        QCOMPARE(collector.images().size(), size_t(4));
    }

    void edges()
    {
        Medulo::ImageCollector collector;
        // A null message is accepted and adds nothing.
        collector.collectImagesFrom(nullptr);
        QVERIFY(collector.images().empty());

        // An image that is the whole message has no parent.
        ZuvoMime::Message image;
        image.setContent(
            "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\niVBORw0KGgo=\n");
        image.parse();
        collector.collectImagesFrom(&image);
        QVERIFY(collector.images().empty());
    }
};

ZUVO_TEST_CORE_MAIN(ImageCollectorTest)
#include "tst_imagecollector.moc"
