// Saving parts of a real message to files (names, clashes, the rename dialog's answers, local and
// "remote" folders), saving messages as mbox files and deleting attachments. Dialog answers are
// scripted; what lands on disk is read back, mbox files and changed messages also by Python.
#include "testsupport/dkimjudge.h"
#include "testsupport/testenvironment.h"

#include "vistrel/support/util.h"

#include "olvenda/item.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/job.h"
#include "olvenda/testing/store.h"
#include "zuvoio/zuvofilewidget.h"
#include "zuvoio/zuvoiotesting.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Vistrel;
namespace Box = ZuvoMessageBox;
using Box::QuestionType;

namespace
{
// The parts of report.eml, by their place below the top level.
enum Part
{
    // Each value is an index into mMessage->contents() and must follow the order in report.eml.
    // The indices hold only for the untouched message: deleting a part moves the later ones down
    // by one.
    Body = 0,
    Pdf = 1,
    FirstA = 2,
    SecondA = 3,
    NamedA2 = 4,
    UnnamedOne = 5,
    UnnamedTwo = 6,
    Signature = 7,
    Forwarded = 8,
    Alternative = 9,
    Escaping = 10,
};

// The code is a button for message boxes and file dialogs, or a plain number for the rename
// dialog. The text carries what the user would have typed or picked: a path, a URL or a new name.
Box::Answer answerWith(int code, const QString &text = QString())
{
    Box::Answer a(code);
    a.text = text;
    return a;
}

// Keeps the order in which the questions were asked, so constFirst() is the earliest of its type
// since the reset in init() and constLast() the latest.
QList<Box::Question> questionsOf(QuestionType type)
{
    QList<Box::Question> result;
    const QList<Box::Question> all = Box::Testing::questions();
    for (const Box::Question &q : all) {
        if (q.type == type) {
            result.append(q);
        }
    }
    return result;
}

// Runs Python on a script with the file as its argument; its standard output.
QByteArray python(const QString &script, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, file });
    // Gives the script 30 seconds. A timeout, a failed start or a nonzero exit, such as from a
    // failed assert in the script, yields a marker that matches no expected output, so the
    // caller's comparison fails and the log has Python's own message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return QByteArray("<python failed>");
    }
    return p.readAllStandardOutput();
}
}

class AttachmentSavingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Every save logs the same reminder; it says nothing about the test.
        QLoggingCategory::setFilterRules(QStringLiteral("org.zuvo.vexa.vistrel.warning=false"));
    }

    // Runs before every test function and every data row. Each starts with an empty folder, a
    // freshly parsed message, no scripted answers or recorded questions and no remote folder, so a
    // test may change any of these freely.
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder from
        // disk.
        mDir = std::make_unique<QTemporaryDir>(
            ZuvoTest::testRoot() + QStringLiteral("/save-XXXXXX"));
        QVERIFY(mDir->isValid());
        mMessage = loadMessage();
        QVERIFY(mMessage);
        // Guards the indices of Part, 0 to 10, which parts() uses without a check of its own.
        QCOMPARE(mMessage->contents().size(), 11);
        Box::Testing::reset();
        ZuvoIO::Testing::reset();
    }

    // Six parts go into one folder and five files come out. The first a.txt keeps its name and the
    // second becomes a_2.txt; the third part, itself named a_2.txt, finds that name taken and
    // becomes a_2_2.txt. The unnamed ones are numbered from 1.
    void severalPartsGetDistinctNames()
    {
        // For several parts the user is asked for a folder, so the answer is a directory and not a
        // file name.
        Box::Testing::pushAnswer(answerWith(Box::Ok, mDir->path()));
        QList<QUrl> saved;
        QVERIFY(Util::saveContentsToDisk(nullptr,
            parts({ FirstA, SecondA, NamedA2, UnnamedOne, UnnamedTwo, Signature }), saved));

        QCOMPARE(fileNames(saved),
            QStringList(
                { QStringLiteral("a.txt"), QStringLiteral("a_2.txt"), QStringLiteral("a_2_2.txt"),
                    QStringLiteral("attachment.1"), QStringLiteral("attachment.2") }));
        QCOMPARE(read(QStringLiteral("a.txt")), QByteArray("first a"));
        QCOMPARE(read(QStringLiteral("a_2.txt")), QByteArray("second a"));
        QCOMPARE(read(QStringLiteral("a_2_2.txt")), QByteArray("third"));
        QCOMPARE(read(QStringLiteral("attachment.2")), QByteArray("unnamed two"));
        // The detached signature is not one of the files.
        QVERIFY(!QFile::exists(mDir->filePath(QStringLiteral("smime.p7s"))));
        // Counting what is on disk also catches a file that was written but not reported in the
        // list.
        QCOMPARE(QDir(mDir->path()).entryList(QDir::Files).size(), 5);

        const Box::Question q = questionsOf(QuestionType::ExistingDirectory).constFirst();
        QCOMPARE(q.title, QStringLiteral("Save Attachments To"));
        // The chosen folder is remembered under this key for later saves.
        QCOMPARE(ZuvoRecentDirs::dir(QStringLiteral(":attachmentDir")), mDir->path());
    }

    void onePart_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("unnamed") << int(UnnamedOne) << QStringLiteral("attachment.1");
        // The counterpart to severalPartsGetDistinctNames(), where the same signature is left out
        // because other parts are saved with it.
        QTest::newRow("signature alone is saved") << int(Signature) << QStringLiteral("smime.p7s");
        QTest::newRow("named") << int(Pdf) << QStringLiteral("report.pdf");
    }

    // A single part brings up a file dialog with a proposed name. The answer uses a different
    // name, so the test can tell that the file goes where the user said and not where the proposal
    // pointed.
    void onePart()
    {
        QFETCH(int, part);
        QFETCH(QString, proposed);
        const QString target = mDir->filePath(QStringLiteral("chosen.bin"));
        Box::Testing::pushAnswer(answerWith(Box::Ok, target));
        QList<QUrl> saved;
        QVERIFY(Util::saveContentsToDisk(nullptr, parts({ Part(part) }), saved));
        QCOMPARE(saved, QList<QUrl>({ QUrl::fromLocalFile(target) }));
        QVERIFY(QFile::exists(target));
        const Box::Question q = questionsOf(QuestionType::SaveFileName).constFirst();
        QCOMPARE(q.title, QStringLiteral("Save Attachment"));
        // The dialog is given a full path as its starting point; only the file name at its end
        // matters here.
        QVERIFY2(q.directory.endsWith(QLatin1Char('/') + proposed), qPrintable(q.directory));
        // The file dialog must not ask about an existing file, because saving asks with the rename
        // dialog afterwards and the user would have to answer twice.
        QCOMPARE(q.fileDialogOptions, int(QFileDialog::DontConfirmOverwrite));
    }

    // An empty "contained" column means that "start" is the complete expected file; otherwise the
    // file must begin with the one and hold the other somewhere.
    void bytesOfEachKind_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("contained");
        // The second line has bytes above 127, which would show if the data had passed through a
        // text conversion.
        QTest::newRow("decoded body")
            << int(Pdf) << QByteArray("%PDF-1.4\n%\xc3\xa4\xc3\xbc\xc3\xb6\xc3\x9f\n")
            << QByteArray();
        // The file begins with the inner message's own header, not with the headers of the part
        // that wraps it.
        QTest::newRow("encapsulated message as its message")
            << int(Forwarded) << QByteArray("From: Carol <carol@example.org>")
            << QByteArray("\n\ninner body");
        // A multipart is of use only with its Content-Type header, which names the boundary that
        // separates its children.
        QTest::newRow("multipart with its own headers")
            << int(Alternative) << QByteArray("Content-Type: multipart/alternative")
            << QByteArray("--inner\nContent-Type: text/html\n\n<p>html alt</p>");
    }

    void bytesOfEachKind()
    {
        QFETCH(int, part);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, contained);
        const QString target = mDir->filePath(QStringLiteral("out"));
        Box::Testing::pushAnswer(answerWith(Box::Ok, target));
        QList<QUrl> saved;
        QVERIFY(Util::saveContentsToDisk(nullptr, parts({ Part(part) }), saved));
        const QByteArray written = read(QStringLiteral("out"));
        if (contained.isEmpty()) {
            QCOMPARE(written, start);
        } else {
            QVERIFY2(written.startsWith(start), written.constData());
            QVERIFY2(written.contains(contained), written.constData());
        }
    }

    // The part's name tries to lead out of the folder. The chosen folder lies two levels down, so
    // a file that climbed one or two levels would still land inside the temporary folder, where
    // the checks below look for it.
    void namesStayInTheChosenFolder()
    {
        QVERIFY(QDir(mDir->path()).mkpath(QStringLiteral("a/b")));
        const QString folder = mDir->filePath(QStringLiteral("a/b"));
        Box::Testing::pushAnswer(answerWith(Box::Ok, folder));
        QList<QUrl> saved;
        // Two parts are needed: with one, the user would pick the file name, while here the names
        // come from the message.
        QVERIFY(Util::saveContentsToDisk(nullptr, parts({ Escaping, Pdf }), saved));
        QCOMPARE(saved.size(), 2);
        for (const QUrl &url : std::as_const(saved)) {
            QCOMPARE(QFileInfo(url.toLocalFile()).absolutePath(), folder);
        }
        QVERIFY(!QFile::exists(mDir->filePath(QStringLiteral("escape.txt"))));
        QVERIFY(!QFile::exists(mDir->filePath(QStringLiteral("a/escape.txt"))));
        // Hidden files are counted as well, so a name that was changed into one starting with a
        // dot is not overlooked.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The codes are the rename dialog's results for one file: 0 skips, 2 renames and 3 overwrites.
    // The two that apply to all files, 1 and 4, are in answersForAllParts_data().
    void renameDialogAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("renameTo");
        QTest::addColumn<QByteArray>("aAfter");
        QTest::addColumn<QStringList>("savedNames");
        QTest::newRow("skip") << 0 << QString() << QByteArray("old") << QStringList();
        QTest::newRow("rename") << 2 << QStringLiteral("b.txt") << QByteArray("old")
                                << QStringList { QStringLiteral("b.txt") };
        QTest::newRow("overwrite")
            << 3 << QString() << QByteArray("first a") << QStringList { QStringLiteral("a.txt") };
    }

    // Answers are used up in the order they are pushed: the first goes to the file dialog, the
    // second to the rename dialog that appears because a.txt already exists.
    void renameDialogAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, renameTo);
        QFETCH(QByteArray, aAfter);
        QFETCH(QStringList, savedNames);
        write(QStringLiteral("a.txt"), "old");
        Box::Testing::pushAnswer(answerWith(Box::Ok, mDir->filePath(QStringLiteral("a.txt"))));
        Box::Testing::pushAnswer(answerWith(code, renameTo));
        QList<QUrl> saved;
        // Skipping counts as success too: a file left out at the user's wish is not an error, it
        // is just missing from the list.
        QVERIFY(Util::saveContentsToDisk(nullptr, parts({ FirstA }), saved));
        QCOMPARE(fileNames(saved), savedNames);
        QCOMPARE(read(QStringLiteral("a.txt")), aAfter);
        if (code == 2) {
            QCOMPARE(read(QStringLiteral("b.txt")), QByteArray("first a"));
        }
        // One question is enough even after a rename, since b.txt is free.
        QCOMPARE(questionsOf(QuestionType::Rename).size(), 1);
    }

    void answersForAllParts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("aAfter");
        QTest::addColumn<QByteArray>("pdfStart");
        QTest::addColumn<bool>("otherWritten");
        // Skip all: even the part whose file does not exist is not written.
        QTest::newRow("skip all") << 1 << QByteArray("old") << QByteArray("old pdf") << false;
        // All three parts are written, two of them over existing files.
        QTest::newRow("overwrite all") << 4 << QByteArray("first a") << QByteArray("%PDF") << true;
    }

    // Two of the three targets exist, a.txt and report.pdf, with the free a_2.txt between them.
    // The answer given for a.txt has to carry over to both later parts.
    void answersForAllParts()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, aAfter);
        QFETCH(QByteArray, pdfStart);
        QFETCH(bool, otherWritten);
        write(QStringLiteral("a.txt"), "old");
        write(QStringLiteral("report.pdf"), "old pdf");
        Box::Testing::pushAnswer(answerWith(Box::Ok, mDir->path()));
        // Only one answer is scripted for two clashes, because the second clash must not lead to
        // another question.
        Box::Testing::pushAnswer(answerWith(code));
        QList<QUrl> saved;
        QVERIFY(Util::saveContentsToDisk(nullptr, parts({ FirstA, NamedA2, Pdf }), saved));
        QCOMPARE(read(QStringLiteral("a.txt")), aAfter);
        QVERIFY(read(QStringLiteral("report.pdf")).startsWith(pdfStart));
        QCOMPARE(QFile::exists(mDir->filePath(QStringLiteral("a_2.txt"))), otherWritten);
        QCOMPARE(questionsOf(QuestionType::Rename).size(), 1);
        // Either every part is reported as saved or none is, which matches what was found on disk.
        QCOMPARE(saved.size(), otherWritten ? 3 : 0);
    }

    void remoteDestination()
    {
        QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("remote")));
        ZuvoIO::Testing::setRemoteRoot(
            QStringLiteral("sftp"), mDir->filePath(QStringLiteral("remote")));
        write(QStringLiteral("remote/a.txt"), "old");
        Box::Testing::pushAnswer(answerWith(Box::Ok, QStringLiteral("sftp://server/")));
        // The existing remote file is overwritten when the user says so.
        Box::Testing::pushAnswer(answerWith(3));
        QList<QUrl> saved;
        QVERIFY(Util::saveContentsToDisk(nullptr, parts({ FirstA, Pdf }), saved));
        // The list holds the remote URLs in the order of the parts, not the paths of local copies.
        QCOMPARE(saved,
            QList<QUrl>({ QUrl(QStringLiteral("sftp://server/a.txt")),
                QUrl(QStringLiteral("sftp://server/report.pdf")) }));
        QCOMPARE(read(QStringLiteral("remote/a.txt")), QByteArray("first a"));
        QVERIFY(read(QStringLiteral("remote/report.pdf")).startsWith("%PDF"));
        // Asked for a.txt only, as report.pdf does not exist on the remote side yet.
        QCOMPARE(questionsOf(QuestionType::Rename).size(), 1);
        QVERIFY(questionsOf(QuestionType::Error).isEmpty());
    }

    void failedPartsDoNotStopTheOthers()
    {
        QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("remote")));
        ZuvoIO::Testing::setRemoteRoot(
            QStringLiteral("sftp"), mDir->filePath(QStringLiteral("remote")));
        // A folder where the first name is taken by a directory: writing it fails.
        QVERIFY(QDir(mDir->path()).mkpath(QStringLiteral("remote/a.txt")));
        Box::Testing::pushAnswer(answerWith(Box::Ok, QStringLiteral("sftp://server/")));
        Box::Testing::pushAnswer(answerWith(3)); // overwrite the "file" that exists
        Box::Testing::pushAnswer(answerWith(Box::Ok)); // the error box
        QList<QUrl> saved;
        // One failed part makes the whole call return false, although the other was saved. The
        // list is what tells the caller which files exist.
        QVERIFY(!Util::saveContentsToDisk(nullptr, parts({ FirstA, Pdf }), saved));
        QCOMPARE(saved, QList<QUrl>({ QUrl(QStringLiteral("sftp://server/report.pdf")) }));
        const QList<Box::Question> errors = questionsOf(QuestionType::Error);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.constFirst().title, QStringLiteral("Error saving attachment"));
        // The error names the file that failed, so the user can tell it from the one that was
        // saved.
        QVERIFY(errors.constFirst().text.contains(QStringLiteral("sftp://server/a.txt")));
    }

    void localWriteFailure()
    {
        // The parent folders do not exist, so the file cannot be opened for writing. No rename
        // question comes up either, which is why the next answer belongs to the error box.
        Box::Testing::pushAnswer(
            answerWith(Box::Ok, mDir->filePath(QStringLiteral("missing/dir/x.txt"))));
        Box::Testing::pushAnswer(answerWith(Box::Ok));
        QList<QUrl> saved;
        QVERIFY(!Util::saveContentsToDisk(nullptr, parts({ FirstA }), saved));
        QVERIFY(saved.isEmpty());
        const Box::Question error = questionsOf(QuestionType::Error).constFirst();
        QVERIFY(error.text.startsWith(
            QStringLiteral("<qt>Could not write to the file<br /><filename>")));
        QVERIFY(error.text.contains(QStringLiteral("missing/dir/x.txt")));
    }

    // Cancelling returns false like a failure does, but without an error box. The first call has
    // one part and cancels the file dialog, the second has two and cancels the folder dialog.
    void cancelled()
    {
        QList<QUrl> saved;
        Box::Testing::pushAnswer(answerWith(Box::Cancel));
        QVERIFY(!Util::saveContentsToDisk(nullptr, parts({ FirstA }), saved));
        Box::Testing::pushAnswer(answerWith(Box::Cancel));
        QVERIFY(!Util::saveContentsToDisk(nullptr, parts({ FirstA, Pdf }), saved));
        QVERIFY(saved.isEmpty());
        QVERIFY(questionsOf(QuestionType::Error).isEmpty());

        // An empty list also returns false, after telling the user; the answer closes that
        // information box.
        Box::Testing::pushAnswer(answerWith(Box::Ok));
        QVERIFY(!Util::saveAttachments({}, nullptr, saved));
        const Box::Question info = questionsOf(QuestionType::Information).constFirst();
        QCOMPARE(info.text, QStringLiteral("Found no attachments to save."));
    }

    void checkOverwrite()
    {
        const QUrl url = QUrl::fromLocalFile(mDir->filePath(QStringLiteral("x")));
        // A free name is accepted without a question, so no answer is scripted for it.
        QVERIFY(Util::checkOverwrite(url, nullptr));
        QVERIFY(Box::Testing::questions().isEmpty());
        write(QStringLiteral("x"), "x");
        // With the file present the user decides: Cancel gives false, Continue gives true. The
        // file itself is not touched by either.
        Box::Testing::pushAnswer(answerWith(Box::Cancel));
        QVERIFY(!Util::checkOverwrite(url, nullptr));
        Box::Testing::pushAnswer(answerWith(Box::Continue));
        QVERIFY(Util::checkOverwrite(url, nullptr));
        const Box::Question q = Box::Testing::questions().constFirst();
        QCOMPARE(q.type, QuestionType::WarningContinueCancel);
        QCOMPARE(q.title, QStringLiteral("Overwrite File?"));
        QCOMPARE(q.text,
            QStringLiteral(
                "A file named \"%1\" already exists. Are you sure you want to overwrite it?")
                .arg(url.toDisplayString()));
    }

    void mboxFileName_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no message") << QString() << false << QStringLiteral("message.mbox");
        // The reply prefix and the quotes go, and the extension already in the subject is not
        // added a second time.
        QTest::newRow("extension already there, quotes removed") << QStringLiteral(
            "Re: Quarterly \"report\".mbox") << true << QStringLiteral("Quarterly report.mbox");
        // After the forward prefix is dropped, the slash turns into an underscore and the colon
        // with its space into a single one: "a/b: c" becomes a_b_c.
        QTest::newRow("separators cleaned")
            << QStringLiteral("Fwd: a/b: c") << true << QStringLiteral("a_b_c.mbox");
    }

    void mboxFileName()
    {
        QFETCH(QString, subject);
        QFETCH(bool, withMessage);
        QFETCH(QString, expected);
        Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        // Without this the item has a mime type but no payload, the case that falls back to
        // message.mbox.
        if (withMessage) {
            auto message = std::make_shared<ZuvoMime::Message>();
            message->subject()->fromUnicodeString(subject, "utf-8");
            message->assemble();
            item.setPayload(message);
        }
        QCOMPARE(Util::generateMboxFileName(item), expected);
    }

    // A signed message, saved as an attached message or into an mbox file, keeps every byte the
    // signature covers, a CR at the end of a line included: dkimpy verifies the file as mail
    // programs read it (the mbox through Python's mailbox).
    void signedMessagesKeepEveryByteOnDisk_data()
    {
        QTest::addColumn<bool>("asMbox");
        QTest::addColumn<QByteArray>("original");
        // Every signed message runs twice, once for each way of saving.
        for (const ZuvoTest::SignedMessage &m : ZuvoTest::signedMessagesWithCarriageReturns()) {
            QTest::addRow("attached message, %s", qPrintable(m.name)) << false << m.bytes;
            QTest::addRow("mbox, %s", qPrintable(m.name)) << true << m.bytes;
        }
    }
    void signedMessagesKeepEveryByteOnDisk()
    {
        ZUVO_REQUIRE_DKIMPY();
        QFETCH(bool, asMbox);
        QFETCH(QByteArray, original);
        auto message = std::make_shared<ZuvoMime::Message>();
        QByteArray onDisk;
        if (asMbox) {
            message->setContent(original);
            message->parse();
            Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
            item.setPayload(message);
            const QString target = mDir->filePath(QStringLiteral("signed.mbox"));
            Box::Testing::pushAnswer(answerWith(Box::Ok, target));
            // The last argument is false, so the file is written anew and not appended to.
            QVERIFY(Util::saveMessageInMbox({ item }, nullptr, false));
            // Base64 carries the message through Python's text output without any change to its
            // line ends. The assert makes sure that the file holds exactly one message, so no line
            // inside it was taken for the start of another.
            onDisk = QByteArray::fromBase64(
                python(QStringLiteral("import base64, sys, mailbox\n"
                                      "box = mailbox.mbox(sys.argv[1])\n"
                                      "assert len(box) == 1\n"
                                      "print(base64.b64encode(box.get_bytes(0)).decode())\n"),
                    target));
        } else {
            message->setContent(
                "From: Bob <bob@example.net>\r\nSubject: Fwd\r\nMIME-Version: 1.0\r\n"
                "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
                "--outer\r\nContent-Type: text/plain\r\n\r\nSee the message.\r\n"
                "--outer\r\nContent-Type: message/rfc822\r\n"
                "Content-Disposition: attachment; filename=\"signed.eml\"\r\n\r\n"
                + original + "\r\n--outer--\r\n");
            message->parse();
            // Makes sure that the second child is the attached message, which is the one saved
            // below. The line break added after the original belongs to the closing boundary and
            // not to the attachment.
            QCOMPARE(message->contents().size(), 2);
            Box::Testing::pushAnswer(
                answerWith(Box::Ok, mDir->filePath(QStringLiteral("signed.eml"))));
            QList<QUrl> saved;
            QVERIFY(Util::saveContentsToDisk(nullptr, { message->contents().at(1) }, saved));
            onDisk = read(QStringLiteral("signed.eml"));
            // An attached message can be compared byte for byte; the one in the mbox is judged by
            // its signature alone.
            QCOMPARE(onDisk, original);
        }
        QCOMPARE(ZuvoTest::dkimpyVerdicts({ ZuvoTest::fileToWire(onDisk) }), QList<bool>({ true }));
    }

    void mboxReplaceAndAppend()
    {
        const QString target = mDir->filePath(QStringLiteral("saved.mbox"));
        // An old message stands in the file, so replacing and appending give different results.
        write(QStringLiteral("saved.mbox"),
            "From old@example.org Mon Jan  1 00:00:00 2024\nSubject: old\n\nold body\n\n");
        // The item in the middle is not a message. It is passed over without making the call fail,
        // and the file gets just "one" and "two".
        const QList<Olvenda::Item> items = { messageItem(QStringLiteral("one")),
            Olvenda::Item(QStringLiteral("text/plain")), messageItem(QStringLiteral("two")) };

        Box::Testing::pushAnswer(answerWith(Box::Ok, target));
        QUrl url;
        QVERIFY(Util::saveMessageInMboxAndGetUrl(url, items, nullptr, false));
        QCOMPARE(url, QUrl::fromLocalFile(target));
        // The old subject is gone, so the file was replaced.
        QCOMPARE(mboxSubjects(target), QByteArray("one\ntwo\n"));
        Box::Question q = questionsOf(QuestionType::SaveFileName).constLast();
        QCOMPARE(q.title, QStringLiteral("Save Messages"));
        QCOMPARE(q.filter, QStringLiteral("Mailbox file (*.mbox);;All Files (*)"));
        // When replacing, the file dialog keeps its own overwrite question. When appending,
        // further down, it is switched off because nothing in the file is lost.
        QCOMPARE(q.fileDialogOptions, 0);
        // The proposed name comes from the first message's subject.
        QVERIFY(q.directory.endsWith(QStringLiteral("/one.mbox")));
        // No temporary file is left beside it.
        QCOMPARE(QDir(mDir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(ZuvoRecentDirs::dir(QStringLiteral(":savemessage")), mDir->path());

        Box::Testing::pushAnswer(answerWith(Box::Ok, target));
        QVERIFY(Util::saveMessageInMbox({ messageItem(QStringLiteral("three")) }, nullptr, true));
        // The new message follows the two already there, and all three can still be told apart.
        QCOMPARE(mboxSubjects(target), QByteArray("one\ntwo\nthree\n"));
        q = questionsOf(QuestionType::SaveFileName).constLast();
        QCOMPARE(q.title, QStringLiteral("Save Message"));
        QCOMPARE(q.fileDialogOptions, int(QFileDialog::DontConfirmOverwrite));
    }

    // The first message is fine and the second cannot be written, so the failure comes halfway.
    // The old file must survive byte for byte, with neither a part of the new content in it nor a
    // temporary file beside it.
    void failedMboxKeepsTheOldFile()
    {
        const QByteArray old
            = "From old@example.org Mon Jan  1 00:00:00 2024\nSubject: old\n\nold body\n\n";
        write(QStringLiteral("saved.mbox"), old);
        Olvenda::Item broken(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        // The item does have a payload, but it is a null pointer.
        broken.setPayload(std::shared_ptr<ZuvoMime::Message>());
        Box::Testing::pushAnswer(answerWith(Box::Ok, mDir->filePath(QStringLiteral("saved.mbox"))));
        // Closes the error box; the answer before it is for the file dialog.
        Box::Testing::pushAnswer(answerWith(Box::Ok));
        QVERIFY(!Util::saveMessageInMbox({ messageItem(QStringLiteral("one")), broken }, nullptr));
        QCOMPARE(read(QStringLiteral("saved.mbox")), old);
        QCOMPARE(QDir(mDir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        const Box::Question error = questionsOf(QuestionType::Error).constFirst();
        QCOMPARE(error.text, QStringLiteral("We cannot append message to mbox."));
        QCOMPARE(error.title, QStringLiteral("Error saving message"));
    }

    void mboxToRemote()
    {
        QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("remote")));
        ZuvoIO::Testing::setRemoteRoot(
            QStringLiteral("sftp"), mDir->filePath(QStringLiteral("remote")));
        write(QStringLiteral("remote/out.mbox"),
            "From x Mon Jan  1 00:00:00 2024\nSubject: old\n\nx\n\n");
        const QUrl remote(QStringLiteral("sftp://server/out.mbox"));
        Box::Testing::pushAnswer(answerWith(Box::Ok, remote.toString()));
        QUrl url;
        // Without the last argument the call replaces: the old remote message is gone afterwards.
        QVERIFY(
            Util::saveMessageInMboxAndGetUrl(url, { messageItem(QStringLiteral("one")) }, nullptr));
        // The place the file is now, not the temporary copy that is gone.
        QCOMPARE(url, remote);
        QCOMPARE(
            mboxSubjects(mDir->filePath(QStringLiteral("remote/out.mbox"))), QByteArray("one\n"));

        // Appending cannot be done remotely by a copy; the existing file is kept and the user told.
        Box::Testing::pushAnswer(answerWith(Box::Ok, remote.toString()));
        // Closes the error box that replaces the upload.
        Box::Testing::pushAnswer(answerWith(Box::Ok));
        QVERIFY(!Util::saveMessageInMboxAndGetUrl(
            url, { messageItem(QStringLiteral("two")) }, nullptr, true));
        QCOMPARE(
            mboxSubjects(mDir->filePath(QStringLiteral("remote/out.mbox"))), QByteArray("one\n"));
        QCOMPARE(questionsOf(QuestionType::Error).constFirst().title,
            QStringLiteral("Error saving message"));
    }

    void mboxCancelledOrEmpty()
    {
        QUrl url;
        // Nothing to save returns false before any dialog is opened, so no answer is scripted.
        QVERIFY(!Util::saveMessageInMboxAndGetUrl(url, {}, nullptr));
        QVERIFY(Box::Testing::questions().isEmpty());
        Box::Testing::pushAnswer(answerWith(Box::Cancel));
        QVERIFY(!Util::saveMessageInMbox({ messageItem(QStringLiteral("one")) }, nullptr));
        QVERIFY(questionsOf(QuestionType::Error).isEmpty());
    }

    // Deleting a part puts a placeholder in its stead that tells what was there. The test checks
    // the result in the message tree and then in the encoded bytes.
    void deleteAttachment()
    {
        ZuvoMime::Content *pdf = mMessage->contents().at(Pdf);
        QVERIFY(Util::deleteAttachment(pdf));
        const QList<ZuvoMime::Content *> children = mMessage->contents();
        // Still 11: the PDF is taken out and the placeholder is added at the end, not in the old
        // position.
        QCOMPARE(children.size(), 11);
        ZuvoMime::Content *placeholder = children.constLast();
        QCOMPARE(placeholder->contentType()->mimeType(), QByteArray("text/x-moz-deleted"));
        QCOMPARE(placeholder->contentType()->name(), QStringLiteral("Deleted: report.pdf"));
        QCOMPARE(
            placeholder->contentDisposition()->filename(), QStringLiteral("Deleted: report.pdf"));
        QCOMPARE(placeholder->decodedBody(),
            QByteArray("\nYou deleted an attachment from this message. The original MIME headers "
                       "for the attachment were:\n\nContent-Type: application/pdf\n"
                       "name=\"report.pdf\"\nfilename=\"report.pdf\""));
        // Deleting the placeholder again, or the message itself, changes nothing.
        QVERIFY(!Util::deleteAttachment(placeholder));
        QVERIFY(!Util::deleteAttachment(mMessage.get()));
        QCOMPARE(mMessage->contents().size(), 11);

        // What would be stored, as another mail reader sees it.
        write(QStringLiteral("changed.eml"), mMessage->encodedContent());
        // Prints the number of parts with the last one's type and name, then the fourth line of
        // its text, then whether a part named report.pdf is left. The text starts with an empty
        // line, the sentence and another empty line, so index 3 is the first of the listed
        // headers.
        const QByteArray seen = python(
            QStringLiteral(
                "import sys, email\n"
                "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
                "parts = m.get_payload()\n"
                "print(len(parts), parts[-1].get_content_type(), parts[-1].get_filename())\n"
                "print(parts[-1].get_payload(decode=True).decode().splitlines()[3])\n"
                "print(any(p.get_filename() == 'report.pdf' for p in parts))\n"),
            mDir->filePath(QStringLiteral("changed.eml")));
        // The last value is False because the placeholder's name is "Deleted: report.pdf", which
        // is not the same name.
        QCOMPARE(seen,
            QByteArray("11 text/x-moz-deleted Deleted: report.pdf\n"
                       "Content-Type: application/pdf\nFalse\n"));
    }

    void deleteSeveral()
    {
        QVERIFY(Util::deleteAttachment(mMessage->contents().at(Pdf)));
        // With the PDF gone, the parts behind it have moved down by one: FirstA is now at 1 and
        // SecondA at 2. The pointers are collected before the call, since each deletion moves the
        // indices again.
        const QList<ZuvoMime::Content *> nodes = { mMessage->contents().at(FirstA - 1),
            mMessage->contents().constLast(), mMessage->contents().at(SecondA - 1) };
        // Three nodes are given and two are counted: the one in the middle is already a
        // placeholder and is passed over.
        QCOMPARE(Util::deleteAttachments(nodes), 2);
    }

    void storeAfterDeletion_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed meanwhile") << true;
    }

    // Storing a message without its attachment must not overwrite a newer state of the item. One
    // row stores it undisturbed; the other changes the item in between and expects the store to
    // refuse.
    void storeAfterDeletion()
    {
        QFETCH(bool, changedMeanwhile);
        Olvenda::Testing::Store::reset();
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        item.setPayload(mMessage);
        // Set so that the test can see it being cleared by the store after the deletion.
        item.setRemoteId(QStringLiteral("42"));
        // Reads the item back so that this copy has the revision the store knows.
        item = Olvenda::Testing::Store::item(Olvenda::Testing::Store::createItem(item, inbox).id());
        const QByteArray original = item.payloadData();
        // A second copy changes a flag and is stored first, which leaves "item" with an outdated
        // revision.
        if (changedMeanwhile) {
            Olvenda::Item other = Olvenda::Testing::Store::item(item.id());
            other.setFlag("\\FLAGGED");
            Olvenda::Testing::Store::modifyItem(other);
        }

        auto shown = item.payload<std::shared_ptr<ZuvoMime::Message>>();
        QVERIFY(Util::deleteAttachment(shown->contents().at(Pdf)));
        Olvenda::ItemModifyJob *job = Util::storeMessageAfterDeletion(item, *shown, nullptr);
        QCOMPARE(job->exec(), !changedMeanwhile);
        const Olvenda::Item stored = Olvenda::Testing::Store::item(item.id());
        if (changedMeanwhile) {
            QCOMPARE(job->error(), int(Olvenda::Job::RevisionConflict));
            // The refused job changed nothing: the attachment is still stored, and so is the flag
            // set by the other copy.
            QCOMPARE(stored.payloadData(), original);
            QVERIFY(stored.hasFlag("\\FLAGGED"));
        } else {
            QVERIFY(stored.payloadData().contains("text/x-moz-deleted"));
            QVERIFY(!stored.payloadData().contains("JVBERi0xLjQKJcOkw7zDtsOfCg=="));
            QVERIFY(stored.remoteId().isEmpty());
        }
    }

private:
    // Returns null if the file cannot be opened, which init() checks before it uses the message.
    static std::shared_ptr<ZuvoMime::Message> loadMessage()
    {
        QFile file(ZUVO_TEST_DATA("report.eml"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent(file.readAll());
        message->parse();
        return message;
    }

    // The body begins with "From " at the start of a line, which is also how an mbox file marks a
    // new message. Unless such a line is escaped on writing, reading the file back would find too
    // many messages.
    static Olvenda::Item messageItem(const QString &subject)
    {
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent(
            QStringLiteral("From: a@example.org\nSubject: %1\n\nFrom the body of %1\n")
                .arg(subject)
                .toUtf8());
        message->parse();
        Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        item.setPayload(message);
        return item;
    }

    // Prints one subject per line in file order. The assert also checks each body; if the text is
    // missing, python() returns its failure marker and the caller's comparison fails.
    static QByteArray mboxSubjects(const QString &path)
    {
        return python(QStringLiteral("import sys, mailbox\n"
                                     "for m in mailbox.mbox(sys.argv[1]):\n"
                                     "    assert 'From the body' in m.get_payload()\n"
                                     "    print(m['Subject'])\n"),
            path);
    }

    // The pointers belong to mMessage and stay valid only while it lives and the parts are not
    // deleted from it. The order asked for is kept, as the naming depends on it.
    QList<ZuvoMime::Content *> parts(const QList<Part> &which) const
    {
        QList<ZuvoMime::Content *> result;
        for (Part p : which) {
            result.append(mMessage->contents().at(p));
        }
        return result;
    }

    static QStringList fileNames(const QList<QUrl> &urls)
    {
        QStringList names;
        for (const QUrl &url : urls) {
            names.append(url.fileName());
        }
        return names;
    }

    // Replaces an existing file. A failed QVERIFY marks the test as failed but returns from this
    // helper only, not from the test that called it.
    void write(const QString &name, const QByteArray &data)
    {
        QFile f(mDir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QByteArray read(const QString &name) const
    {
        QFile f(mDir->filePath(name));
        // The marker tells a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Owns the folder on disk and removes it when destroyed.
    std::unique_ptr<QTemporaryDir> mDir;
    // Keeps the parts alive that the tests hold as plain pointers.
    std::shared_ptr<ZuvoMime::Message> mMessage;
};

ZUVO_TEST_GUI_MAIN(AttachmentSavingTest)
#include "tst_attachmentsaving.moc"
