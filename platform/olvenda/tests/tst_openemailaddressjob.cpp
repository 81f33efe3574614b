// Opening a stored contact from its uid: the card handed to the desktop's application for
// vCards is the stored contact, private to the user; an unknown or empty uid and an application
// that cannot start end in an error that says so.
#include "testsupport/testenvironment.h"

#include "olvenda/openemailaddressjob.h"
#include "olvenda/testing/store.h"

#include "zuvocontacts/vcardconverter.h"
#include "zuvoio/zuvoiotesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Olvenda;
using ZuvoContacts::Addressee;

namespace
{
// The parent folders are made first, since opening a file for writing does not create them. A
// failed open marks the test as failed but returns only from this function, so the caller still
// goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Runs the job to its end; the job deletes itself afterwards.
struct Outcome
{
    // Stays -1 until the job reports, so a run that timed out is not taken for the 0 of success.
    int error = -1;
    QString errorText;
    QString vCardFile;
};

Outcome run(const QString &uid)
{
    Outcome outcome;
    auto job = new OpenEmailAddressJob(uid);
    QSignalSpy done(job, &ZuvoJob::result);
    // The values are copied out while the signal is being delivered, because the job is gone
    // afterwards. wait() counts only emissions that come after it is called, so the job has to
    // report from the event loop and not from within start().
    QObject::connect(job, &ZuvoJob::result, [&outcome, job]() {
        outcome.error = job->error();
        outcome.errorText = job->errorText();
        outcome.vCardFile = job->vCardFile();
    });
    job->start();
    if (!done.wait(10000)) {
        qWarning() << "the job did not report";
    }
    return outcome;
}
}

class OpenEmailAddressJobTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test. Both XDG variables must be set by then: with an empty one
    // the paths would begin at the root of the file system.
    void initTestCase()
    {
        // The desktop's address book: the application it prefers for vCards.
        const QString apps
            = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
        // %f stands for a single file path, which is why the recorded arguments are expected to be
        // --card followed by the path of the card.
        writeFile(apps + QStringLiteral("testbook.desktop"),
            "[Desktop Entry]\nType=Application\nName=Test Book\nExec=true --card %f\n"
            "MimeType=text/vcard;\n");
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\ntext/vcard=testbook.desktop\n");
    }

    void init()
    {
        // The tests compare the exact number of launch requests, so none may carry over from the
        // test before.
        ZuvoIO::Testing::reset();
        Testing::Store::reset();
        Collection book;
        book.setName(QStringLiteral("Address Book"));
        book.setParentCollection(Collection::root());
        book.setContentMimeTypes({ Addressee::mimeType() });
        const Collection stored = Testing::Store::createCollection(book);
        QVERIFY(stored.isValid());
        Addressee ada;
        ada.setUid(QStringLiteral("u-ada"));
        // A name that would climb out of any folder it was used in as a file name.
        ada.setNameFromString(QStringLiteral("Ada ../../Lovelace"));
        ada.insertEmail(QStringLiteral("ada@example.org"));
        Item item(Addressee::mimeType());
        item.setPayload(ada);
        QVERIFY(Testing::Store::createItem(item, stored).isValid());
    }

    void opensTheStoredContact()
    {
        const Outcome outcome = run(QStringLiteral("u-ada"));
        QCOMPARE(outcome.error, 0);
        const auto starts = ZuvoIO::Testing::launchRequests();
        // Exactly one start is expected, and its second argument has to be the very path that the
        // job reports as its card file.
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.constFirst().program, QStringLiteral("true"));
        QCOMPARE(starts.constFirst().arguments,
            QStringList({ QStringLiteral("--card"), outcome.vCardFile }));
        QVERIFY(starts.constFirst().deleteTemporaryFiles);
        // The card is the stored contact, readable by the user alone, in a folder of its own.
        QFile card(outcome.vCardFile);
        QVERIFY(card.open(QIODevice::ReadOnly));
        const Addressee read = ZuvoContacts::VCardConverter().parseVCard(card.readAll());
        QCOMPARE(read.uid(), QStringLiteral("u-ada"));
        QCOMPARE(read.preferredEmail(), QStringLiteral("ada@example.org"));
        // The file name is fixed and takes nothing from the contact, whose name here contains
        // "../../".
        QCOMPARE(QFileInfo(outcome.vCardFile).fileName(), QStringLiteral("contact.vcf"));
        // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else, so the mask
        // leaves a bit set if anyone but the user may read, write or execute.
        QCOMPARE(card.permissions() & 0x0077, QFileDevice::Permissions());
        const QFileInfo folder(QFileInfo(outcome.vCardFile).absolutePath());
        QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
        // The card goes first, because rmdir() removes only an empty folder.
        QFile::remove(outcome.vCardFile);
        QDir().rmdir(folder.absoluteFilePath());
    }

    // The text column is a part that the error message must contain: for an uid that is not found,
    // the uid itself as it was asked for.
    void errors_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("launcherWorks");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown uid") << QStringLiteral("u-nobody") << true << int(Job::NotFound)
                                     << QStringLiteral("u-nobody");
        // Only the case differs from the stored "u-ada", so this row shows that uids are compared
        // exactly.
        QTest::newRow("uid differs in case")
            << QStringLiteral("U-ADA") << true << int(Job::NotFound) << QStringLiteral("U-ADA");
        QTest::newRow("empty uid")
            << QString() << true << int(Job::InvalidArgument) << QStringLiteral("no contact");
        QTest::newRow("application does not start") << QStringLiteral(
            "u-ada") << false << int(Job::Unknown) << QStringLiteral("could not be opened");
    }

    void errors()
    {
        QFETCH(QString, uid);
        QFETCH(bool, launcherWorks);
        QFETCH(int, error);
        QFETCH(QString, text);
        ZuvoIO::Testing::setLauncher([launcherWorks](const QString &, const QStringList &,
                                         const QList<QUrl> &) { return launcherWorks; });
        const Outcome outcome = run(uid);
        QCOMPARE(outcome.error, error);
        QVERIFY2(outcome.errorText.contains(text), qPrintable(outcome.errorText));
        // The rows with a working launcher fail before anything is started, so they leave no
        // request. In the remaining row the contact is found and the start is refused, and that
        // attempt is still recorded.
        QCOMPARE(ZuvoIO::Testing::launchRequests().size(), launcherWorks ? 0 : 1);
    }
};

ZUVO_TEST_GUI_MAIN(OpenEmailAddressJobTest)

#include "tst_openemailaddressjob.moc"
