// The sender look-up in the address book: preferences and signals, the photo held, from a local
// file or downloaded in the background (only where the contact allows remote content, bounded in
// time), the avatar fall-back, and a memento deleted while it still waits.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/contactdisplaymessagememento.h"
#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstyleutil.h"

#include "arborel/nodehelper.h"
#include "avatrel/avatrelresolvurljob.h"
#include "avatrel/avatrelsettings.h"
#include "olvenda/testing/store.h"
#include "zuvomime/message.h"

#include <QBuffer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Vistrel;
using ZuvoContacts::Addressee;

namespace
{
// A picture of one colour lets a single pixel tell which picture arrived.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// PNG is lossless, so the colour compared after a download is exactly the one painted here. The
// buffer writes straight into the local array, which is then returned.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the collection as the store created it, not the local description, since items are
// stored into it later; init() checks that it is valid.
Olvenda::Collection addressBook()
{
    Olvenda::Collection c;
    c.setName(QStringLiteral("Contacts"));
    c.setParentCollection(Olvenda::Collection::root());
    c.setContentMimeTypes({ Addressee::mimeType() });
    return Olvenda::Testing::Store::createCollection(c);
}

// Each custom field is written as "NAME=VALUE" and ends up under the application name MARNIO.
Addressee contact(const QString &email, const QStringList &customs = {})
{
    Addressee a;
    a.setNameFromString(QStringLiteral("Some One"));
    a.insertEmail(email);
    for (const QString &c : customs) {
        const qsizetype eq = c.indexOf(QLatin1Char('='));
        // Split at the first '=': "MailPreferedFormatting=TEXT" has it at index 22, so the name is
        // the 22 characters before it and the value is "TEXT".
        a.insertCustom(QStringLiteral("MARNIO"), c.left(eq), c.mid(eq + 1));
    }
    return a;
}

// Serves one picture over HTTP on loopback, or accepts and never answers.
class PhotoServer : public QTcpServer
{
public:
    explicit PhotoServer(QByteArray body, bool answer = true)
        : mBody(std::move(body))
        , mAnswer(answer)
    {
        // No port is given, so the system picks a free one and parallel runs do not collide; url()
        // reads it back. The server lives in the test's own thread and answers only while the
        // event loop runs.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is pending, since more than one may be waiting when the
            // slot runs.
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Counted when the connection is accepted, before a byte is read. A test can
                // therefore see that a transfer has begun even if the server never answers.
                ++requests;
                // The socket is also the context object, so the connection ends with it and the
                // lambda cannot run on a deleted socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // The connection stays open without a reply, so the client can only get out of
                    // it by its own time-out or by being deleted.
                    if (!mAnswer) {
                        return;
                    }
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                        + QByteArray::number(mBody.size()) + "\r\nConnection: close\r\n\r\n"
                        + mBody);
                    // Closes only after the pending bytes are written, so the reply is not cut
                    // short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/photo.png").arg(serverPort());
    }
    int requests = 0;

private:
    QByteArray mBody;
    bool mAnswer;
};

// The smallest concrete style: the picture tests need only the settings a HeaderStyle carries,
// never its rendered text.
class TestStyle : public HeaderStyle
{
public:
    const char *name() const override { return "test"; }
    QString format(ZuvoMime::Message *) const override { return {}; }
};
}

// Stands in for the viewer controller: the slot and signal the memento is connected to.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int updates = 0;
public Q_SLOTS:
    void update(Arborel::UpdateMode) { ++updates; }
Q_SIGNALS:
    void changeDisplayMail(int format, bool remote);
};

class ContactMementoTest : public QObject
{
    Q_OBJECT
private:
    void storeContact(const Addressee &a)
    {
        Olvenda::Item item(Addressee::mimeType());
        item.setPayload(a);
        // A failing QVERIFY returns from this helper only: the test is marked as failed, but its
        // caller runs on with no contact stored.
        QVERIFY(Olvenda::Testing::Store::createItem(item, mBook).isValid());
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row. The avatar settings, the
    // known pictures and the photo time-out are shared by the whole process, so each test starts
    // by putting them back and must make its own changes afterwards.
    void init()
    {
        Olvenda::Testing::Store::reset();
        mBook = addressBook();
        QVERIFY(mBook.isValid());
        Avatrel::AvatrelResolvUrlJob::clearKnownPictures();
        Avatrel::AvatrelResolvUrlJob::setAnswerNever(false);
        Avatrel::AvatrelSettings::self()->setAvatrelSupportEnabled(false);
        // Ten seconds, so that a time-out does not decide tests with an answering server; the
        // tests about silence shorten it themselves.
        ContactDisplayMessageMemento::setPhotoTransferTimeout(10000);
    }

    void emptyAddressNeverSearches()
    {
        // The extra parentheses matter: without them the line would declare a function named
        // memento instead of creating an object.
        ContactDisplayMessageMemento memento((QString()));
        // Already finished when the constructor returns, which shows that no search is pending for
        // an empty address.
        QVERIFY(memento.isFinished());
        QSignalSpy update(&memento, &ContactDisplayMessageMemento::update);
        QSignalSpy change(&memento, &ContactDisplayMessageMemento::changeDisplayMail);
        // Runs the event loop for a while, so that a signal sent late would still be caught.
        QTest::qWait(50);
        QCOMPARE(update.size() + change.size(), 0);
    }

    void noContactFound()
    {
        ContactDisplayMessageMemento memento(QStringLiteral("nobody@example.org"));
        QSignalSpy update(&memento, &ContactDisplayMessageMemento::update);
        QSignalSpy change(&memento, &ContactDisplayMessageMemento::changeDisplayMail);
        // Not finished yet right after construction: the result arrives through the event loop.
        // That is why spies and connections made after the memento, here and in the other tests,
        // still see its signals.
        QVERIFY(!memento.isFinished());
        QTRY_VERIFY(memento.isFinished());
        // Goes on past the end of the search, because a signal could follow the moment
        // isFinished() turns true.
        QTest::qWait(20);
        QCOMPARE(update.size() + change.size(), 0);
    }

    // The format column is the number sent by changeDisplayMail: 1 for "TEXT", 2 for "HTML" and 0
    // for no recognised choice. Values are compared with their case, so "html" counts as no choice
    // and "true" does not allow remote content.
    void preferences_data()
    {
        QTest::addColumn<QStringList>("customs");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("remote");
        QTest::newRow("none") << QStringList() << 0 << false;
        QTest::newRow("text") << QStringList { "MailPreferedFormatting=TEXT" } << 1 << false;
        QTest::newRow("html and remote")
            << QStringList { "MailPreferedFormatting=HTML", "MailAllowToRemoteContent=TRUE" } << 2
            << true;
        QTest::newRow("lower-case html is no choice")
            << QStringList { "MailPreferedFormatting=html" } << 0 << false;
        QTest::newRow("remote must be TRUE")
            << QStringList { "MailAllowToRemoteContent=true" } << 0 << false;
    }
    void preferences()
    {
        QFETCH(QStringList, customs);
        storeContact(contact(QStringLiteral("ada@example.org"), customs));
        // The address is looked up in lower case.
        ContactDisplayMessageMemento memento(QStringLiteral("Ada@Example.ORG"));
        QSignalSpy change(&memento, &ContactDisplayMessageMemento::changeDisplayMail);
        // The signal is expected even in the row without custom fields, where it carries 0 and
        // false: finding a contact is enough to send it.
        QVERIFY(change.wait());
        QCOMPARE(change.size(), 1);
        QTEST(change.first().at(0).toInt(), "format");
        QTEST(change.first().at(1).toBool(), "remote");
    }

    // Listeners have to learn the preferences before they are told to redraw. Both signals write
    // into one list, because two separate spies could not show which came first.
    void inlinePhotoAfterPreferences()
    {
        Addressee a = contact(QStringLiteral("ada@example.org"));
        a.setPhoto(ZuvoContacts::Picture(solid(120, 240, Qt::red)));
        storeContact(a);
        ContactDisplayMessageMemento memento(QStringLiteral("ada@example.org"));
        QStringList order;
        connect(&memento, &ContactDisplayMessageMemento::changeDisplayMail, this,
            [&] { order << QStringLiteral("change"); });
        connect(
            &memento, &ContactDisplayMessageMemento::update, this, [&](Arborel::UpdateMode mode) {
                // A mode other than Delayed adds "force", and the list then never equals the
                // expected one.
                order << (mode == Arborel::UpdateMode::Delayed ? QStringLiteral("update")
                                                               : QStringLiteral("force"));
            });
        QTRY_COMPARE(order, QStringList({ QStringLiteral("change"), QStringLiteral("update") }));
        // The picture is held as image data, not as an address, so it is found in photo() with no
        // transfer.
        QVERIFY(memento.photo().isIntern());
    }

    // Two contacts share the address. The preferences come from the first, TEXT giving 1 and not
    // the 2 of the second, while the photo is green because only the second contact has one.
    void twoContactsPhotoFromSecond()
    {
        storeContact(contact(QStringLiteral("ada@example.org"), { "MailPreferedFormatting=TEXT" }));
        Addressee second
            = contact(QStringLiteral("ada@example.org"), { "MailPreferedFormatting=HTML" });
        second.setPhoto(ZuvoContacts::Picture(solid(10, 10, Qt::green)));
        storeContact(second);
        ContactDisplayMessageMemento memento(QStringLiteral("ada@example.org"));
        QSignalSpy change(&memento, &ContactDisplayMessageMemento::changeDisplayMail);
        QSignalSpy update(&memento, &ContactDisplayMessageMemento::update);
        // Must be announced before the event loop runs the search. QtTest also fails the test if
        // the announced warning never comes.
        QTest::ignoreMessage(
            QtWarningMsg, " more than 1 contact was found we return first contact");
        QVERIFY(update.wait());
        QCOMPARE(change.first().at(0).toInt(), 1);
        QCOMPARE(memento.photo().data().pixelColor(0, 0), QColor(Qt::green));
    }

    // A photo given as a file path is loaded into urlImage(). The temporary directory lives to the
    // end of the function, so the file still exists when the memento reads it.
    void localPhotoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(solid(8, 8, Qt::blue).save(path));
        Addressee a = contact(QStringLiteral("ada@example.org"));
        a.setPhoto(ZuvoContacts::Picture(path));
        storeContact(a);
        ContactDisplayMessageMemento memento(QStringLiteral("ada@example.org"));
        QSignalSpy update(&memento, &ContactDisplayMessageMemento::update);
        QVERIFY(update.wait());
        QCOMPARE(memento.urlImage().pixelColor(1, 1), QColor(Qt::blue));
    }

    void devicePhotoIsNotRead()
    {
        Addressee a = contact(QStringLiteral("ada@example.org"));
        // Reading this device never reaches an end, so a memento that tried to load it would hang
        // or fill the memory. The search must finish and leave the image null.
        a.setPhoto(ZuvoContacts::Picture(QStringLiteral("/dev/zero")));
        storeContact(a);
        ContactDisplayMessageMemento memento(QStringLiteral("ada@example.org"));
        QTRY_VERIFY(memento.isFinished());
        QTest::qWait(20);
        QVERIFY(memento.urlImage().isNull());
    }

    void remotePhotoOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("allowed") << true;
        QTest::newRow("not allowed") << false;
    }
    // The same contact and server are used twice, and only the custom field differs. It must
    // decide whether a request is made at all, not merely whether the picture is shown.
    void remotePhotoOnlyWhenAllowed()
    {
        QFETCH(bool, allowed);
        PhotoServer server(pngBytes(solid(6, 6, Qt::yellow)));
        Addressee a = contact(QStringLiteral("ada@example.org"),
            allowed ? QStringList { "MailAllowToRemoteContent=TRUE" } : QStringList());
        a.setPhoto(ZuvoContacts::Picture(server.url()));
        storeContact(a);
        ContactDisplayMessageMemento memento(QStringLiteral("ada@example.org"));
        QSignalSpy update(&memento, &ContactDisplayMessageMemento::update);
        QTRY_VERIFY(memento.isFinished());
        if (allowed) {
            // isFinished() speaks of the address-book search alone; the download is still under
            // way at that point, so update has to be waited for separately.
            QVERIFY(update.wait());
            QCOMPARE(memento.urlImage().pixelColor(0, 0), QColor(Qt::yellow));
            QCOMPARE(server.requests, 1);
            return;
        }
        // Gives a request that should not happen 100 ms to reach the server, which needs the event
        // loop to notice it.
        QTest::qWait(100);
        QCOMPARE(server.requests, 0);
        QVERIFY(memento.urlImage().isNull());
        QVERIFY(!memento.remoteContentAllowed());
    }

    // The contact does not allow remote content and its photo is a mere address. The page must get
    // an empty photoUrl, since with the address in it the page could load the picture by itself.
    void remoteAddressNotHandedToThePage()
    {
        Addressee a = contact(QStringLiteral("ada@example.org"));
        a.setPhoto(ZuvoContacts::Picture(QStringLiteral("http://127.0.0.1:9/p.png")));
        storeContact(a);
        ZuvoMime::Message message;
        message.setContent("From: ada@example.org\n\nbody\n");
        message.parse();
        Arborel::NodeHelper nodeHelper;
        TestStyle style;
        style.setNodeHelper(&nodeHelper);
        // Off by default in a style, and switched on here for a look-up that answers only after
        // the call has returned.
        style.setAllowAsync(true);
        HeaderStyleUtil util;
        (void)util.xface(&style, &message);
        // The utilities keep the memento in the node helper, under the message and this key. The
        // helper returns a base type, hence the cast before isFinished() can be asked.
        auto *memento = dynamic_cast<ContactDisplayMessageMemento *>(
            nodeHelper.bodyPartMemento(&message, "contactphoto"));
        QVERIFY(memento);
        QTRY_VERIFY(memento->isFinished());
        QCOMPARE(util.xface(&style, &message).photoUrl, QString());
    }

    void photoTransferTimesOutToAvatar()
    {
        PhotoServer server(QByteArray(), false);
        Addressee a
            = contact(QStringLiteral("ada@example.org"), { "MailAllowToRemoteContent=TRUE" });
        a.setPhoto(ZuvoContacts::Picture(server.url()));
        storeContact(a);
        // Both settings are needed for the scenario: avatars enabled, and allowed as the fall-back
        // when the contact's photo does not arrive. The cyan picture registered below gives the
        // avatar job its answer.
        Avatrel::AvatrelSettings::self()->setAvatrelSupportEnabled(true);
        Avatrel::AvatrelSettings::self()->setFallbackToAvatrel(true);
        Avatrel::AvatrelResolvUrlJob::setKnownPicture(
            QStringLiteral("ada@example.org"), solid(5, 5, Qt::cyan));
        // Set before the memento is created, so that the transfer it starts gets the short limit.
        // 200 ms against the 3000 ms waited below leaves ample room on a slow machine.
        ContactDisplayMessageMemento::setPhotoTransferTimeout(200);
        ContactDisplayMessageMemento memento(QStringLiteral("ada@example.org"));
        QSignalSpy update(&memento, &ContactDisplayMessageMemento::update);
        // One accepted connection proves that the transfer really started, so the avatar seen
        // later follows from the time-out and not from a skipped download.
        QTRY_COMPARE(server.requests, 1);
        // The GUI thread keeps running while the server stays silent.
        QVERIFY(update.wait(3000));
        QVERIFY(memento.urlImage().isNull());
        QCOMPARE(memento.avatarPixmap().toImage().pixelColor(0, 0), QColor(Qt::cyan));
    }

    // The contact exists and has a preference, so a memento left alive would send
    // changeDisplayMail. Deleting it before the event loop runs means that the search is still
    // open at that moment.
    void deletedWhileSearching()
    {
        storeContact(contact(QStringLiteral("ada@example.org"), { "MailPreferedFormatting=HTML" }));
        auto *memento = new ContactDisplayMessageMemento(QStringLiteral("ada@example.org"));
        Receiver receiver;
        connect(memento, &ContactDisplayMessageMemento::update, &receiver, &Receiver::update);
        // One signal connected to another: the receiver sends its own changeDisplayMail whenever
        // the memento does.
        connect(memento, &ContactDisplayMessageMemento::changeDisplayMail, &receiver,
            &Receiver::changeDisplayMail);
        QSignalSpy change(&receiver, &Receiver::changeDisplayMail);
        delete memento;
        QTest::qWait(50);
        QCOMPARE(receiver.updates, 0);
        QCOMPARE(change.size(), 0);
    }

    void deletedWhileDownloading()
    {
        PhotoServer server(QByteArray(), false);
        Addressee a
            = contact(QStringLiteral("ada@example.org"), { "MailAllowToRemoteContent=TRUE" });
        a.setPhoto(ZuvoContacts::Picture(server.url()));
        storeContact(a);
        ContactDisplayMessageMemento::setPhotoTransferTimeout(100);
        auto *memento = new ContactDisplayMessageMemento(QStringLiteral("ada@example.org"));
        Receiver receiver;
        connect(memento, &ContactDisplayMessageMemento::update, &receiver, &Receiver::update);
        // Waits until the transfer is in progress; deleting sooner would only repeat the case of a
        // running search.
        QTRY_COMPARE(server.requests, 1);
        delete memento;
        // Neither the transfer nor the time-out reach the deleted memento.
        QTest::qWait(300);
        QCOMPARE(receiver.updates, 0);
    }

    // The contact has no photo, so the avatar job is the only source of a picture, and it stays
    // silent. The search must still count as finished, no update may be sent, and the memento must
    // bear being deleted with the job open.
    void avatarThatNeverAnswers()
    {
        storeContact(contact(QStringLiteral("ada@example.org")));
        Avatrel::AvatrelSettings::self()->setAvatrelSupportEnabled(true);
        Avatrel::AvatrelSettings::self()->setUseDefaultPixmap(true);
        Avatrel::AvatrelResolvUrlJob::setAnswerNever(true);
        auto *memento = new ContactDisplayMessageMemento(QStringLiteral("ada@example.org"));
        QSignalSpy update(memento, &ContactDisplayMessageMemento::update);
        QTRY_VERIFY(memento->isFinished());
        QTest::qWait(30);
        QCOMPARE(update.size(), 0);
        delete memento;
    }

    // The whole path from a render to the next one: the first xface() call attaches a memento and
    // starts the search, the result reaches the source object, and the second call picks the
    // picture up.
    void attachedByTheHeaderUtilities()
    {
        Addressee a = contact(QStringLiteral("ada@example.org"));
        a.setPhoto(ZuvoContacts::Picture(solid(120, 240, Qt::red)));
        storeContact(a);
        ZuvoMime::Message message;
        message.setContent("From: Ada <Ada@example.org>\nX-Face: !\n\nbody\n");
        message.parse();
        Arborel::NodeHelper nodeHelper;
        Receiver receiver;
        TestStyle style;
        style.setNodeHelper(&nodeHelper);
        // The test makes no connection of its own. The utilities connect the memento to this
        // object, which must therefore offer the update slot and the changeDisplayMail signal.
        style.setSourceObject(&receiver);
        style.setAllowAsync(true);
        QSignalSpy change(&receiver, &Receiver::changeDisplayMail);
        HeaderStyleUtil util;
        // The search runs; this render has no contact picture yet.
        (void)util.xface(&style, &message);
        auto *memento = nodeHelper.bodyPartMemento(&message, "contactphoto");
        QVERIFY(memento);
        // Waiting for the update is enough for both checks, because the preferences are sent
        // before it.
        QTRY_COMPARE(receiver.updates, 1);
        QCOMPARE(change.size(), 1);
        // The next render finds it: 120 by 240 becomes 30 by 60.
        const HeaderStyleUtil::SenderPicture picture = util.xface(&style, &message);
        QCOMPARE(picture.photoWidth, 30);
        QCOMPARE(picture.photoHeight, 60);
        QVERIFY(picture.photoUrl.startsWith(QLatin1String("data:image/PNG;base64,")));
        // One memento per message.
        (void)util.xface(&style, &message);
        QCOMPARE(nodeHelper.bodyPartMemento(&message, "contactphoto"), memento);
    }

private:
    Olvenda::Collection mBook;
};

// Supplies main() for the test class. The moc file follows at the end because classes with
// Q_OBJECT are defined in this source file.
ZUVO_TEST_GUI_MAIN(ContactMementoTest)
#include "tst_contactmemento.moc"
