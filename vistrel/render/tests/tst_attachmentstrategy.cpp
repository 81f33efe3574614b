// The five attachment strategies and their factories.
#include "rendertestutil.h"
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentstrategy.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QTemporaryDir>
#include <QTest>

using Vistrel::AttachmentStrategy;

namespace
{
// A multipart of the given subtype holding one part; `name` goes into the Content-Type,
// `fileName` into a Content-Disposition of the given kind (none when disposition is empty).
struct Fixture
{
    // Declared by value, so the tree lives as long as the fixture; child is a plain pointer to the
    // part that build() hangs below root, and the fixture itself never deletes it.
    ZuvoMime::Message root;
    ZuvoMime::Content *child = nullptr;
};

// Puts the tree together by hand, with no parsing, so a header exists only when its argument asks
// for it. An empty argument means that the header or parameter is left out, which is how the table
// rows express a missing type, name or disposition.
void build(Fixture &f, const QByteArray &parentType, const QByteArray &type, const QString &name,
    const QByteArray &disposition, const QString &fileName)
{
    f.root.contentType(true)->setMimeType(parentType);
    f.child = new ZuvoMime::Content;
    // An empty type leaves the part without a Content-Type header.
    if (!type.isEmpty()) {
        f.child->contentType(true)->setMimeType(type);
    }
    if (!name.isEmpty()) {
        // This goes through contentType(true) as well, so a name given with an empty type would
        // still bring a Content-Type into being. Rows that want a part without that header must
        // leave the name empty too.
        f.child->contentType(true)->setName(name);
    }
    if (!disposition.isEmpty()) {
        auto *cd = f.child->contentDisposition(true);
        // Any non-empty kind other than "inline" ends up as an attachment, so a misspelled
        // "inline" in a row would quietly test the attachment case.
        cd->setDisposition(disposition == "inline" ? ZuvoMime::Headers::CDinline
                                                   : ZuvoMime::Headers::CDattachment);
        // Nested on purpose: a file name lives in the Content-Disposition, so a fileName passed
        // with an empty disposition is dropped.
        if (!fileName.isEmpty()) {
            cd->setFilename(fileName);
        }
    }
    // The part needs its parent before a strategy is asked, because the answer depends on it: the
    // hidden strategy gives None for an image/png below multipart/mixed, but Inline below
    // multipart/related or with no parent.
    f.root.appendContent(f.child);
}
}

// QTest runs the private slots as tests, initTestCase() first, and calls a slot ending in _data to
// fill the table for the slot of the same name. The expected values in these tables are the
// specification of the strategies, so a change of rule has to be made here as well.
class AttachmentStrategyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An icon theme that knows the PDF icon, for the header-only strategy.
    void initTestCase() { QVERIFY(VistrelTest::installPdfIconTheme(mIconDir)); }

    // QCOMPARE compares the returned pointers here, not the strategies' contents. The test
    // therefore also pins down that each strategy is one shared object: create() by name or by
    // type must return the very instance that the named factory returns.
    void factories()
    {
        QCOMPARE(AttachmentStrategy::create(QStringLiteral("HeaderOnly")),
            AttachmentStrategy::headerOnly());
        QCOMPARE(AttachmentStrategy::create(QStringLiteral("headeronly")),
            AttachmentStrategy::headerOnly());
        QCOMPARE(
            AttachmentStrategy::create(QStringLiteral("INLINED")), AttachmentStrategy::inlined());
        QCOMPARE(
            AttachmentStrategy::create(QStringLiteral("Iconic")), AttachmentStrategy::iconic());
        QCOMPARE(
            AttachmentStrategy::create(QStringLiteral("hidden")), AttachmentStrategy::hidden());
        // A null name and an unknown one both fall back to smart, so a lookup by name gives a
        // usable strategy even for a bad setting.
        QCOMPARE(AttachmentStrategy::create(QString()), AttachmentStrategy::smart());
        QCOMPARE(AttachmentStrategy::create(QStringLiteral("fancy")), AttachmentStrategy::smart());
        QCOMPARE(
            AttachmentStrategy::create(AttachmentStrategy::Hidden), AttachmentStrategy::hidden());
        // Has to precede the call that logs. QTest fails the test if the message does not arrive,
        // so the text must match to the letter, including the number 7 from the cast below.
        QTest::ignoreMessage(QtCriticalMsg, "Unknown attachment strategy ( type == 7 ) requested!");
        // A type outside the known values gives null, unlike an unknown name.
        QCOMPARE(AttachmentStrategy::create(static_cast<AttachmentStrategy::Type>(7)), nullptr);
    }

    void properties_data()
    {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inlineNested");
        QTest::addColumn<bool>("headerList");
        QTest::newRow("iconic") << "iconic"
                                << "iconic" << false << false;
        QTest::newRow("smart") << "smart"
                               << "smart" << true << false;
        QTest::newRow("inlined") << "inlined"
                                 << "inlined" << true << false;
        QTest::newRow("hidden") << "hidden"
                                << "hidden" << false << false;
        // The two spellings differ on purpose: the lookup ignores case, while name() must report
        // the mixed-case form.
        QTest::newRow("headerOnly") << "headeronly"
                                    << "headerOnly" << true << true;
    }

    void properties()
    {
        QFETCH(QString, strategy);
        QFETCH(QString, name);
        QFETCH(bool, inlineNested);
        QFETCH(bool, headerList);
        const AttachmentStrategy *s = AttachmentStrategy::create(strategy);
        // Checked first because a mistyped strategy column would silently produce smart; the name
        // then exposes it before the flags are compared.
        QCOMPARE(QString::fromLatin1(s->name()), name);
        QCOMPARE(s->inlineNestedMessages(), inlineNested);
        QCOMPARE(s->requiresAttachmentListInHeader(), headerList);
    }

    // Values in a row follow the column order: strategy, parent type, part type, Content-Type
    // name, disposition, file name, expected display. The display is cast to int so that the
    // column uses a type QTest already handles.
    void defaultDisplay_data()
    {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QByteArray>("parentType");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("display");

        const QByteArray mixed("multipart/mixed");
        const QByteArray related("multipart/related");
        QTest::newRow("smart text attachment")
            << "smart" << mixed << QByteArray("text/plain") << QString() << QByteArray("attachment")
            << QString() << int(AttachmentStrategy::AsIcon);
        QTest::newRow("smart inline image")
            << "smart" << mixed << QByteArray("image/png") << QString() << QByteArray("inline")
            << QString() << int(AttachmentStrategy::Inline);
        // Differs from the next row only in the name, which alone turns plain text from Inline
        // into AsIcon.
        QTest::newRow("smart named text")
            << "smart" << mixed << QByteArray("text/plain") << "a.txt" << QByteArray() << QString()
            << int(AttachmentStrategy::AsIcon);
        QTest::newRow("smart unnamed text")
            << "smart" << mixed << QByteArray("text/plain") << QString() << QByteArray()
            << QString() << int(AttachmentStrategy::Inline);
        QTest::newRow("smart without content type")
            << "smart" << mixed << QByteArray() << QString() << QByteArray() << QString()
            << int(AttachmentStrategy::Inline);
        QTest::newRow("smart without content type, attached")
            << "smart" << mixed << QByteArray() << QString() << QByteArray("attachment")
            << QString() << int(AttachmentStrategy::AsIcon);
        // A file name does not make an icon here: with an inline disposition the smart strategy
        // still answers Inline.
        QTest::newRow("smart without content type, file name")
            << "smart" << mixed << QByteArray() << QString() << QByteArray("inline") << "a.txt"
            << int(AttachmentStrategy::Inline);
        QTest::newRow("smart image")
            << "smart" << mixed << QByteArray("image/png") << QString() << QByteArray() << QString()
            << int(AttachmentStrategy::AsIcon);
        QTest::newRow("iconic unnamed text")
            << "iconic" << mixed << QByteArray("text/plain") << QString() << QByteArray()
            << QString() << int(AttachmentStrategy::Inline);
        QTest::newRow("iconic named text")
            << "iconic" << mixed << QByteArray("text/plain") << QString() << QByteArray("inline")
            << "a.txt" << int(AttachmentStrategy::AsIcon);
        // The inline disposition does not help an image under iconic, whereas the same part under
        // smart is shown inline.
        QTest::newRow("iconic image")
            << "iconic" << mixed << QByteArray("image/png") << QString() << QByteArray("inline")
            << QString() << int(AttachmentStrategy::AsIcon);
        QTest::newRow("inlined pdf")
            << "inlined" << mixed << QByteArray("application/pdf") << "a.pdf"
            << QByteArray("attachment") << "a.pdf" << int(AttachmentStrategy::Inline);
        QTest::newRow("hidden related image")
            << "hidden" << related << QByteArray("image/png") << QString() << QByteArray()
            << QString() << int(AttachmentStrategy::Inline);
        // Same part as in the row above; only the parent type changes the result from Inline to
        // None.
        QTest::newRow("hidden mixed image")
            << "hidden" << mixed << QByteArray("image/png") << QString() << QByteArray()
            << QString() << int(AttachmentStrategy::None);
        QTest::newRow("hidden named text")
            << "hidden" << mixed << QByteArray("text/plain") << "a.txt" << QByteArray("attachment")
            << "a.txt" << int(AttachmentStrategy::None);
        QTest::newRow("hidden unnamed text")
            << "hidden" << mixed << QByteArray("text/plain") << QString() << QByteArray()
            << QString() << int(AttachmentStrategy::Inline);
        QTest::newRow("headerOnly pdf")
            << "headeronly" << mixed << QByteArray("application/pdf") << "a.pdf"
            << QByteArray("attachment") << "a.pdf" << int(AttachmentStrategy::None);
        QTest::newRow("headerOnly unnamed text")
            << "headeronly" << mixed << QByteArray("text/plain") << QString() << QByteArray()
            << QString() << int(AttachmentStrategy::Inline);
    }

    void defaultDisplay()
    {
        QFETCH(QString, strategy);
        QFETCH(QByteArray, parentType);
        QFETCH(QByteArray, type);
        QFETCH(QString, name);
        QFETCH(QByteArray, disposition);
        QFETCH(QString, fileName);
        QFETCH(int, display);
        Fixture f;
        build(f, parentType, type, name, disposition, fileName);
        // An unknown strategy name would be tested as smart without notice, since nothing here
        // checks which strategy was created.
        QCOMPARE(int(AttachmentStrategy::create(strategy)->defaultDisplay(f.child)), display);
    }

    void topLevelNodes()
    {
        ZuvoMime::Message message;
        message.contentType(true)->setMimeType("text/plain");
        message.contentType(true)->setName(QStringLiteral("named.txt"));
        // Without a parent the name does not count: a text part with a file name is AsIcon under
        // iconic inside multipart/mixed, yet Inline as the message itself.
        QCOMPARE(
            AttachmentStrategy::iconic()->defaultDisplay(&message), AttachmentStrategy::Inline);
        ZuvoMime::Message image;
        image.contentType(true)->setMimeType("image/png");
        QCOMPARE(AttachmentStrategy::hidden()->defaultDisplay(&image), AttachmentStrategy::Inline);
    }

    // A part of an attached message follows the smart rule under the header-only strategy.
    void headerOnlyInsideAttachedMessage()
    {
        ZuvoMime::Message outer;
        outer.contentType(true)->setMimeType("multipart/mixed");
        // Builds multipart/mixed, then message/rfc822, then multipart/mixed, then the PDF, so that
        // the PDF has an attached message among its ancestors.
        auto *attached = new ZuvoMime::Content;
        attached->contentType(true)->setMimeType("message/rfc822");
        outer.appendContent(attached);
        auto *innerRoot = new ZuvoMime::Content;
        innerRoot->contentType(true)->setMimeType("multipart/mixed");
        attached->appendContent(innerRoot);
        auto *pdf = new ZuvoMime::Content;
        pdf->contentType(true)->setMimeType("application/pdf");
        pdf->contentDisposition(true)->setDisposition(ZuvoMime::Headers::CDattachment);
        pdf->contentDisposition(true)->setFilename(QStringLiteral("inner.pdf"));
        innerRoot->appendContent(pdf);
        // The table expects None for an attached PDF directly in the outer message. Here the smart
        // rule applies, and its answer for a part with an attachment disposition is AsIcon.
        QCOMPARE(AttachmentStrategy::headerOnly()->defaultDisplay(pdf), AttachmentStrategy::AsIcon);
    }

private:
    // A member rather than a local of initTestCase(), because QTemporaryDir deletes the directory
    // when destroyed and the icon theme search path keeps pointing there during the tests.
    QTemporaryDir mIconDir;
};

ZUVO_TEST_GUI_MAIN(AttachmentStrategyTest)

#include "tst_attachmentstrategy.moc"
