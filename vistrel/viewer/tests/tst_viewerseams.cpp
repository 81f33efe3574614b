// The pieces of the viewer that the settings and rendering code already hand out: the stored
// display format of a message and the URL handler dispatcher.
#include "testsupport/testenvironment.h"

#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/viewer/bodyparturlhandler.h"

#include <QTest>

#include <memory>

using namespace Vistrel;

namespace
{
// Checks how a display format is turned into bytes and which handlers the dispatcher keeps, with
// no viewer involved. The format test runs once per data row: the row's bytes must come out of
// serialized(), go back in through deserialize(), and survive clone(). Handler is a stub that
// declines clicks and menu requests, so the dispatcher test depends on registration alone.
class Handler : public BodyPartURLHandler
{
public:
    bool handleClick(Viewer *, Arborel::Interface::BodyPart *, const QString &) const override
    {
        return false;
    }
    bool handleContextMenuRequest(
        Arborel::Interface::BodyPart *, const QString &, const QPoint &) const override
    {
        return false;
    }
    QString statusBarMessage(Arborel::Interface::BodyPart *, const QString &) const override
    {
        return QString();
    }
    QString name() const override { return QStringLiteral("handler"); }
};
}

class ViewerSeamsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayFormatBytes_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QByteArray>("bytes");
        // Four big-endian bytes hold the format and a fifth holds the remote flag: format 2 with
        // remote content gives 00000002 followed by 01.
        QTest::newRow("html remote") << 2 << true << QByteArray::fromHex("0000000201");
        QTest::newRow("global") << 0 << false << QByteArray::fromHex("0000000000");
    }

    void displayFormatBytes()
    {
        QFETCH(int, format);
        QFETCH(bool, remote);
        QFETCH(QByteArray, bytes);
        MessageDisplayFormatAttribute attribute;
        attribute.setMessageFormat(format);
        attribute.setRemoteContent(remote);
        QCOMPARE(attribute.serialized(), bytes);
        MessageDisplayFormatAttribute read;
        read.deserialize(bytes);
        QVERIFY(read == attribute);
        const std::unique_ptr<MessageDisplayFormatAttribute> copy(attribute.clone());
        QVERIFY(*copy == attribute);
        QCOMPARE(attribute.type(), QByteArray("MessageDisplayFormatAttribute"));
    }

    void displayFormatShortData()
    {
        MessageDisplayFormatAttribute attribute;
        // Data that ends after the four format bytes is still accepted: 00000001 reads as format
        // 1, and the absent flag reads as false.
        attribute.deserialize(QByteArray::fromHex("00000001"));
        QCOMPARE(attribute.messageFormat(), 1);
        QCOMPARE(attribute.remoteContent(), false);
        // A flag byte other than 0 or 1 counts as set, so 07 reads as true.
        attribute.deserialize(QByteArray::fromHex("0000000107"));
        QCOMPARE(attribute.remoteContent(), true);
    }

    void dispatcherRegistration()
    {
        URLHandlerDispatcher dispatcher;
        Handler handler;
        // A null handler is ignored, leaving no entry for its type.
        dispatcher.registerHandler(nullptr, QStringLiteral("text/plain"));
        QVERIFY(dispatcher.bodyPartURLHandlers(QStringLiteral("text/plain")).isEmpty());
        dispatcher.registerHandler(&handler, QStringLiteral("text/plain"));
        dispatcher.registerHandler(&handler, QStringLiteral("text/calendar"));
        // Registering the same handler again moves it: it is gone from text/plain and listed once
        // under text/calendar.
        QVERIFY(dispatcher.bodyPartURLHandlers(QStringLiteral("text/plain")).isEmpty());
        QCOMPARE(dispatcher.bodyPartURLHandlers(QStringLiteral("text/calendar")).size(), 1);
    }
};

ZUVO_TEST_CORE_MAIN(ViewerSeamsTest)

#include "tst_viewerseams.moc"
