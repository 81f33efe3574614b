// The header's attachment list built on its own, from a message, a node helper and a header
// style: the links and names it lists, the style's layout, and the one list a page keeps.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/viewer/attachmentquicklist_p.h"

#include "viewertestutil.h"

#include "arborel/nodehelper.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QTest>

using namespace Vistrel;

namespace
{
// A style whose margin and elide width a test can change between calls; the other answers are
// fixed so that they can be recognised in the HTML.
class Style : public HeaderStylePlugin
{
public:
    bool hasMargin() const override { return margin; }
    QString alignment() const override { return QStringLiteral("right"); }
    int elidedTextSize() const override { return elide; }
    QString attachmentHtml() const override { return QStringLiteral("<h4>Attached</h4>"); }

    bool margin = false;
    // With -1 the names are listed whole; a positive value is the width in pixels they are cut to.
    int elide = -1;
};
}

class AttachmentQuickListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsTheAttachments_data()
    {
        QTest::addColumn<bool>("margin");
        QTest::addColumn<QString>("topBox");
        // The "right" from alignment() arrives as float:right. A style with a margin gets padding
        // and margin declarations in front of the same text.
        QTest::newRow("without margin")
            << false << QStringLiteral("vertical-align:middle; float:right;");
        QTest::newRow("with margin")
            << true
            << QStringLiteral("padding:2px; margin:2px; vertical-align:middle; float:right;");
    }

    void listsTheAttachments()
    {
        QFETCH(bool, margin);
        QFETCH(QString, topBox);
        const auto message = ViewerTestUtil::message(QStringLiteral("openables.eml"));
        Arborel::NodeHelper helper;
        Style style;
        style.margin = margin;
        AttachmentQuickList list(&helper);
        const QString html = list.pageList(message.get(), &style, QApplication::font());
        // The style's own heading comes first, outside the box that holds the entries.
        QVERIFY2(html.startsWith(QStringLiteral("<h4>Attached</h4><div style=\"background:")),
            qPrintable(html));
        // Including the closing quote and bracket makes sure that nothing follows these
        // declarations in the style attribute.
        QVERIFY2(
            html.contains(QStringLiteral("; ") + topBox + QStringLiteral("\">")), qPrintable(html));
        // The link names the part and says that it was clicked in the header.
        QVERIFY(html.contains(QStringLiteral("<a href=\"attachment:2?place=header\">")));
        QVERIFY(html.contains(QStringLiteral("&nbsp;notes.txt</a>")));
        QVERIFY(html.contains(QStringLiteral("&nbsp;report.pdf</a>")));
        // A listed part has its file, so that its link opens something.
        QVERIFY(!helper.tempFileUrlFromNode(message->contents().at(1)).isEmpty());
    }

    // One list a page: the headers of a digest all get the first, a new page builds its own.
    void keptUntilTheNextPage()
    {
        const auto withAttachments = ViewerTestUtil::message(QStringLiteral("openables.eml"));
        const auto plain
            = ViewerTestUtil::parsed("From: a@example.org\nSubject: plain\n\nNo attachments.\n");
        Arborel::NodeHelper helper;
        Style style;
        AttachmentQuickList list(&helper);
        QVERIFY(!list.hasPageList());
        const QString first = list.pageList(withAttachments.get(), &style, QApplication::font());
        QVERIFY(first.contains(QStringLiteral("report.pdf")));
        QVERIFY(list.hasPageList());
        // The plain message has no attachments, yet it gets the first message's list: once a list
        // is kept, the message passed in no longer matters.
        QCOMPARE(list.pageList(plain.get(), &style, QApplication::font()), first);
        list.reset();
        // After the reset the same call looks at the plain message itself and finds nothing to
        // list.
        QCOMPARE(list.pageList(plain.get(), &style, QApplication::font()), QString());
        // Without a message or a style there is nothing to list.
        list.reset();
        QCOMPARE(list.pageList(nullptr, &style, QApplication::font()), QString());
        QCOMPARE(list.pageList(withAttachments.get(), nullptr, QApplication::font()), QString());
        // Neither of the two calls may leave its empty result behind as the page's list, or the
        // next valid header would get no attachments.
        QVERIFY(!list.hasPageList());
    }

    // The names are the sender's text: escaped, and elided to the style's width.
    void namesAreEscapedAndElided()
    {
        // The first file name is markup that would become an element if inserted as it is; the
        // second is long enough to need eliding.
        const auto message = ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: names\nMIME-Version: 1.0\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
            "--b\nContent-Type: text/plain\n\nBody.\n"
            "--b\nContent-Type: application/pdf\n"
            "Content-Disposition: attachment; filename=\"<img src=x onerror=alert(1)>.pdf\"\n\n"
            "%PDF\n"
            "--b\nContent-Type: application/pdf\n"
            "Content-Disposition: attachment; filename=\"a-rather-long-annual-report.pdf\"\n\n"
            "%PDF\n--b--\n");
        Arborel::NodeHelper helper;
        Style style;
        AttachmentQuickList list(&helper);
        // entries() builds its result anew on each call, so the changed width below takes effect
        // without a reset().
        const QString whole = list.entries(
            message.get(), Qt::white, QFontMetrics(QApplication::font()), message.get(), &style);
        QVERIFY2(whole.contains(QStringLiteral("&nbsp;&lt;img src=x onerror=alert(1)&gt;.pdf</a>")),
            qPrintable(whole));
        // Searches the whole result, so the raw name must not turn up outside the link text
        // either.
        QVERIFY(!whole.contains(QStringLiteral("<img src=x")));
        QVERIFY(whole.contains(QStringLiteral("&nbsp;a-rather-long-annual-report.pdf</a>")));

        // Measured with the same font that is passed to entries(), so the limit fits the 8
        // characters of "a-rather" on any machine, and the 31 characters of the full name cannot
        // fit.
        style.elide
            = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("a-rather"));
        const QString elided = list.entries(
            message.get(), Qt::white, QFontMetrics(QApplication::font()), message.get(), &style);
        QVERIFY2(!elided.contains(QStringLiteral("a-rather-long-annual-report.pdf")),
            qPrintable(elided));
        // U+2026 is the ellipsis that Qt puts where it cuts a text, which shows that the name was
        // shortened and not dropped.
        QVERIFY(elided.contains(QChar(0x2026)));
    }
};

ZUVO_TEST_GUI_MAIN(AttachmentQuickListTest)

#include "tst_attachmentquicklist.moc"
