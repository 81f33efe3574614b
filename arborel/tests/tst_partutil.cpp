// Display-mode texts, the attachment black list, labels and icon names.
#include "testsupport/testenvironment.h"
#include "testutil.h"

#include "arborel/util.h"

#include "zuvomime/content.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>

using namespace Arborel;

// Checks the Util helpers that turn a mail part into what a viewer shows: the display-mode text,
// whether the part is black-listed, its label and its icon name. Qt Test calls the private slots
// in declaration order, and a slot ending in _data fills a table whose rows are fed one by one to
// the slot of the same name without that suffix. Input comes either from sample mails on disk or
// from short messages written inline. Apart from the working directory, which the last slot
// changes, the slots share no state.
class UtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void htmlModeTexts()
    {
        QCOMPARE(Util::htmlModeToString(Util::Normal),
            QStringLiteral("Normal PlainText Message, non-multipart"));
        QCOMPARE(Util::htmlModeToString(Util::MultipartIcal),
            QStringLiteral(
                "A multipart/alternative message, the ICal part is currently displayed"));
        // The cast passes a bare number as the mode. isNull is stricter than isEmpty, so returning
        // an empty but non-null string would fail here.
        QVERIFY(Util::htmlModeToString(static_cast<Util::HtmlMode>(5)).isNull());
    }

    void blacklist_data()
    {
        // Column names and types must match the QFETCH calls in blacklist().
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("blacklisted");
        // An empty index stands for the root of the message, not for a child part.
        QTest::newRow("message itself") << QStringLiteral("mixed.eml") << QString() << true;
        QTest::newRow("text inside a multipart")
            << QStringLiteral("mixed.eml") << QStringLiteral("1") << false;
        QTest::newRow("image attachment")
            << QStringLiteral("mixed.eml") << QStringLiteral("4") << false;
        QTest::newRow("multipart child")
            << QStringLiteral("related.eml") << QStringLiteral("2") << true;
        // The node that holds an attached message is expected to pass, while the text inside such
        // a message is not; textOfAttachedMessageIsBlacklisted covers that other half.
        QTest::newRow("attached message node")
            << QStringLiteral("nested-rfc822.eml") << QStringLiteral("2") << false;
    }

    void blacklist()
    {
        QFETCH(QString, file);
        QFETCH(QString, index);
        QFETCH(bool, blacklisted);
        const auto message = ArborelTest::readMessage(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, file));
        const ZuvoMime::Content *node
            = index.isEmpty() ? message.get() : message->content(ZuvoMime::ContentIndex(index));
        // QVERIFY leaves the slot on failure, so an index that finds no part ends the row before
        // the pointer is used.
        QVERIFY(node);
        QCOMPARE(Util::isTypeBlacklisted(node), blacklisted);
    }

    void textOfAttachedMessageIsBlacklisted()
    {
        const auto message = ArborelTest::messageFromBytes(
            "From: a@example.org\nMIME-Version: 1.0\nContent-Type: multipart/mixed; "
            "boundary=\"m\"\n\n"
            "--m\nContent-Type: text/plain\n\nouter\n"
            "--m\nContent-Type: message/rfc822\n\nFrom: b@example.org\nContent-Type: "
            "text/plain\n\ninner\n--m--\n");
        // Indexes count from 1 at each level: 2 is the message/rfc822 part after "outer", and 2.1
        // is the "inner" text within it.
        const ZuvoMime::Content *inner
            = message->content(ZuvoMime::ContentIndex(QStringLiteral("2.1")));
        QVERIFY(inner);
        QVERIFY(Util::isTypeBlacklisted(inner));
    }

    void labels()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        // contents() counts from 0, so at(1) is the part that ContentIndex would call "2".
        QCOMPARE(Util::labelForContent(message->contents().at(1)), QStringLiteral("notes.txt"));
        QVERIFY(Util::labelForContent(message->contents().at(0)).isEmpty());
        // Placed after the label lookup on the same part, so it would also catch a lookup that
        // left a Content-Disposition header behind.
        QVERIFY(!message->contents().at(0)->contentDisposition(false));
        QVERIFY(Util::labelForContent(nullptr).isEmpty());
        // With no file name in the headers, the description has to supply the label.
        const auto described = ArborelTest::messageFromBytes(
            "Content-Type: text/plain\nContent-Description: Just words\n\nx\n");
        QCOMPARE(Util::labelForContent(described.get()), QStringLiteral("Just words"));
    }

    void iconForMimetype_data()
    {
        const QMimeDatabase db;
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("icon");
        // Expected icons are mostly asked from QMimeDatabase, so the rows follow the MIME data in
        // use. Here the alias image/jpg must give the same icon as image/jpeg.
        QTest::newRow("alias") << QStringLiteral("image/jpg") << QString()
                               << db.mimeTypeForName(QStringLiteral("image/jpeg")).iconName();
        QTest::newRow("unknown") << QStringLiteral("x-test/unheard-of") << QString()
                                 << QStringLiteral("unknown");
        QTest::newRow("deleted") << QStringLiteral("text/x-moz-deleted") << QString()
                                 << QStringLiteral("unknown");
        QTest::newRow("vcard") << QStringLiteral("text/vcard") << QString()
                               << QStringLiteral("text-x-vcard");
        // With an empty type, the extension of the fallback name decides: report.pdf gives the
        // application/pdf icon.
        QTest::newRow("fallback name")
            << QString() << QStringLiteral("report.pdf")
            << db.mimeTypeForName(QStringLiteral("application/pdf")).iconName();
        QTest::newRow("nothing") << QString() << QString() << QString();
    }

    void iconForMimetype()
    {
        QFETCH(QString, type);
        QFETCH(QString, fallback);
        QFETCH(QString, icon);
        // ignoreMessage must come before the call that warns, and the test fails if the announced
        // warning never arrives, so it is limited to the one row that expects it.
        if (type == QLatin1String("x-test/unheard-of")) {
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("unknown mimetype")));
        }
        QCOMPARE(Util::iconNameForMimetype(type, fallback, QString()), icon);
    }

    void iconForContentNeverReadsLocalFiles()
    {
        // A name from mail that points at a real local file: its content must not decide the icon.
        const QString local = ZuvoTest::testRoot() + QStringLiteral("/looks-like-text");
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The PDF signature sits in a file without an extension, so only reading its content could
        // lead to the PDF icon.
        file.write("%PDF-1.4\n");
        file.close();
        // Makes the bare file name from the mail resolve to the file just written. The change
        // lasts for the whole process, which matters to any slot added after this one.
        QDir::setCurrent(ZuvoTest::testRoot());
        const auto node = ArborelTest::messageFromBytes(
            "Content-Type: application/octet-stream\nContent-Disposition: attachment; "
            "filename=\"looks-like-text\"\n\nxx\n");
        const QMimeDatabase db;
        QVERIFY(Util::iconNameForContent(node.get())
            != db.mimeTypeForName(QStringLiteral("application/pdf")).iconName());

        // The counterpart: the declared type is just as generic, but the .pdf extension alone is
        // enough to select the PDF icon.
        const auto pdf = ArborelTest::messageFromBytes(
            "Content-Type: application/octet-stream\nContent-Disposition: attachment; "
            "filename=\"scan.pdf\"\n\nxx\n");
        QCOMPARE(Util::iconNameForContent(pdf.get()),
            db.mimeTypeForName(QStringLiteral("application/pdf")).iconName());
        QVERIFY(Util::iconNameForContent(nullptr).isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(UtilTest)
#include "tst_partutil.moc"
