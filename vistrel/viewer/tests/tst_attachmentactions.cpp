// The attachment actions on their own, against a host that records what they ask of the viewer:
// which parts count as the shown message's, where viewing a part leads, the one bar of saved
// files, and what a deletion that cannot be stored leaves alone.
#include "testsupport/testenvironment.h"

#include "vistrel/viewer/attachmentactions_p.h"

#include "viewertestutil.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "arborel/nodehelper.h"

#include "zuvomime/message.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Vistrel;

namespace
{
// Holds both sides of the conversation with the host: message and treeRoot are answers a test sets
// beforehand, the other fields collect what the actions asked for. It is kept outside the host
// because the host is handed over in a unique_ptr, while the test still has to read the results.
struct Record
{
    ZuvoMime::Message *message = nullptr;
    const ZuvoMime::Content *treeRoot = nullptr;
    int treeRootChanges = 0;
    int messagesShown = 0;
    QList<ZuvoMime::Content *> inReader;
    QList<ZuvoMime::Content *> singleParts;
    QList<QWidget *> bars;
};

// Answers from the record and notes the calls the tests check. The remaining calls do nothing or
// return empty values. It owns none of its three pointers, so the record, helper and window must
// outlive it.
class RecordingHost final : public AttachmentActionsHost
{
public:
    RecordingHost(Record *record, Arborel::NodeHelper *helper, QWidget *window)
        : r(record)
        , helper(helper)
        , window(window)
    { }

    QWidget *dialogParent() const override { return window; }
    QWidget *viewerWidget() const override { return window; }
    Arborel::NodeHelper *nodeHelper() const override { return helper; }
    ZuvoMime::Message *message() const override { return r->message; }
    Olvenda::Item messageItem() const override { return {}; }
    Olvenda::Session *session() const override { return nullptr; }
    const ZuvoMime::Content *treeRoot() const override { return r->treeRoot; }
    // Only counts the call: treeRoot in the record stays as the test set it.
    void setTreeRoot(ZuvoMime::Content *) override { ++r->treeRootChanges; }
    void showMessage(const std::shared_ptr<ZuvoMime::Message> &) override { ++r->messagesShown; }
    void showInReader(ZuvoMime::Content *node) override { r->inReader.append(node); }
    void showSinglePart(ZuvoMime::Content *node) override { r->singleParts.append(node); }
    void showStoredItem(const Olvenda::Item &) override { }
    void fetchStoredItem(Olvenda::Item::Id) override { }
    // Adding the bar to the layout also makes the window its parent, so the window deletes it. The
    // window therefore needs a layout before a bar can be placed.
    void placeSavedFilesBar(QWidget *bar) override
    {
        r->bars.append(bar);
        window->layout()->addWidget(bar);
    }
    QList<ZuvoMime::Content *> selectedParts() const override { return {}; }
    void scrollToAttachment(ZuvoMime::Content *) override { }
    void replyTo(const std::shared_ptr<ZuvoMime::Message> &, bool) override { }

private:
    Record *const r;
    Arborel::NodeHelper *const helper;
    QWidget *const window;
};

// The tests pick parts by their position in contents(): 0 is the text body, 1 the contact card, 2
// the encapsulated message and 3 the PDF. Inserting or moving a part means changing those numbers
// too.
const QByteArray mixed = "From: a@example.org\nTo: b@example.org\nSubject: parts\n"
                         "MIME-Version: 1.0\n"
                         "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
                         "--b\nContent-Type: text/plain\n\nbody\n"
                         "--b\nContent-Type: text/x-vcard; name=\"card.vcf\"\n\n"
                         "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n"
                         "--b\nContent-Type: message/rfc822\n\n"
                         "From: c@example.org\nSubject: inner\n\ninner body\n"
                         "--b\nContent-Type: application/pdf; name=\"report.pdf\"\n"
                         "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQK\n"
                         "--b--\n";
}

class AttachmentActionsTest : public QObject
{
    Q_OBJECT
private:
    // The order of the members matters: actions comes last, so it is destroyed first, while the
    // window, helper, record and message its host works with still exist.
    struct Fixture
    {
        Fixture()
        {
            window.setLayout(new QVBoxLayout);
            message = ViewerTestUtil::parsed(mixed);
            // The record has only a plain pointer; the message member keeps the object alive.
            record.message = message.get();
        }
        QWidget window;
        Arborel::NodeHelper helper;
        Record record;
        std::shared_ptr<ZuvoMime::Message> message;
        // This is initialised before the constructor body runs, so record.message is still null at
        // that moment. The host reads it through the record at each call and sees the later value.
        AttachmentActions actions { std::make_unique<RecordingHost>(&record, &helper, &window) };
    };

private Q_SLOTS:
    void belongsToTheShownMessage_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("expected");
        QTest::newRow("a part of the message") << QStringLiteral("part") << true << true;
        QTest::newRow("a part of the tree's copy") << QStringLiteral("tree") << true << true;
        QTest::newRow("a part of another message") << QStringLiteral("other") << true << false;
        // The part still exists here, but the host reports no message, so it must not count as
        // shown even though a tree root is set.
        QTest::newRow("between messages") << QStringLiteral("part") << false << false;
        QTest::newRow("no part") << QString() << true << false;
    }

    void belongsToTheShownMessage()
    {
        QFETCH(QString, which);
        QFETCH(bool, shown);
        QFETCH(bool, expected);
        Fixture f;
        // Both are parsed from the same text as the fixture's message, so their parts are equal in
        // content and differ only in the tree they hang in. Only the copy is made known to the
        // host, as the tree root; the other one must be refused.
        const auto copy = ViewerTestUtil::parsed(mixed);
        const auto other = ViewerTestUtil::parsed(mixed);
        f.record.treeRoot = copy.get();
        if (!shown) {
            f.record.message = nullptr;
        }
        ZuvoMime::Content *node = nullptr;
        if (which == QLatin1String("part")) {
            node = f.message->contents().at(3);
        } else if (which == QLatin1String("tree")) {
            node = copy->contents().at(3);
        } else if (which == QLatin1String("other")) {
            node = other->contents().at(3);
        }
        QCOMPARE(f.actions.isNodeOfShownMessage(node), expected);
    }

    void viewingAPart_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("singleParts");
        QTest::addColumn<int>("messagesShown");
        QTest::addColumn<int>("inReader");
        // The numbers are the part's position, then the expected calls to showSinglePart(),
        // showMessage() and showInReader(). Each row expects exactly one call in total.
        QTest::newRow("a contact card in place") << 1 << 1 << 0 << 0;
        QTest::newRow("an encapsulated message on its own") << 2 << 0 << 1 << 0;
        QTest::newRow("other data in a reader") << 3 << 0 << 0 << 1;
    }

    void viewingAPart()
    {
        QFETCH(int, index);
        QFETCH(int, singleParts);
        QFETCH(int, messagesShown);
        QFETCH(int, inReader);
        Fixture f;
        ZuvoMime::Content *node = f.message->contents().at(index);
        // An encapsulated message is reached through the message its part carries.
        if (node->bodyIsMessage()) {
            node = node->bodyAsMessage().get();
        }
        f.actions.attachmentView(node);
        QCOMPARE(f.record.singleParts.size(), singleParts);
        QCOMPARE(f.record.messagesShown, messagesShown);
        QCOMPARE(f.record.inReader.size(), inReader);
        // A null part must lead nowhere: the sum of all three stays at the 1 left by the call
        // before.
        f.actions.attachmentView(nullptr);
        QCOMPARE(
            f.record.singleParts.size() + f.record.messagesShown + f.record.inReader.size(), 1);
    }

    void oneBarOfSavedFiles()
    {
        Fixture f;
        // The bar does not exist until files have been saved.
        QVERIFY(!f.actions.savedFilesBar());
        const QUrl first = QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"));
        const QUrl second = QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"));
        f.actions.showSavedFileFolderWidget(
            { first }, Adlet::OpenSavedFileFolderWidget::Attachment);
        f.actions.showSavedFileFolderWidget(
            { second }, Adlet::OpenSavedFileFolderWidget::Attachment);
        // The second save reuses the bar, so the host is asked to place one only once.
        QCOMPARE(f.record.bars.size(), 1);
        QCOMPARE(f.actions.savedFilesBar(), f.record.bars.constFirst());
        QCOMPARE(f.actions.savedFilesBar()->parentWidget(), &f.window);
        // The later save replaces the listed files instead of adding to them: only b.pdf remains.
        QCOMPARE(f.actions.savedFilesBar()->urls(), QList<QUrl> { second });
    }

    void anUnstoredMessageKeepsItsParts()
    {
        Fixture f;
        ZuvoMime::Content *pdf = f.message->contents().at(3);
        const QByteArray before = f.message->encodedContent();
        // The host's messageItem() is a default item and its session is null, so there is nowhere
        // to store the changed message. The deletion must fail before it touches the tree root or
        // the message, which the encoded bytes taken beforehand prove.
        QVERIFY(!f.actions.deleteAttachment(pdf, false));
        QCOMPARE(f.record.treeRootChanges, 0);
        QCOMPARE(f.message->encodedContent(), before);
        // The message itself is no part to delete.
        QVERIFY(f.actions.deleteAttachment(f.message.get(), false));
    }

    void releaseForgetsThePopupPart()
    {
        Fixture f;
        // Set directly, in place of opening a popup menu on the part.
        f.actions.mCurrentContent = f.message->contents().at(3);
        f.actions.release();
        // The field is a plain pointer into the message, so it must not be kept once the actions
        // have been released.
        QCOMPARE(f.actions.mCurrentContent, nullptr);
        QVERIFY(f.actions.copies().directories().isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(AttachmentActionsTest)

#include "tst_attachmentactions.moc"
