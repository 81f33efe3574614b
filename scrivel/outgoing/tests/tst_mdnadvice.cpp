// Read-receipt advice: the policy, the questions and their answers, the state stored on the item,
// the checks that still hold when sending without asking, and the viewer's warning job.
#include "scrivel/outgoing/mdnadvicedialog.h"
#include "scrivel/outgoing/mdnadvicehelper.h"
#include "scrivel/outgoing/mdnwarningwidgetjob.h"

#include "outgoingtestutil.h"
#include "testsupport/testenvironment.h"

#include "olvenda/job.h"
#include "olvenda/mdnstateattribute.h"
#include "olvenda/testing/store.h"
#include "vistrel/support/vistrelsettingsbase.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>

using namespace Scrivel;
using namespace OutgoingTest;
using Olvenda::Testing::Store;
using ZuvoMime::MDN::SendingMode;

namespace
{
// The receipt address equals the return path, so under policy 1 this request leads to the plain
// mdnNormalAsk question alone. Rows append further header lines to it, so it has to end with a
// line break.
const QByteArray normalRequest
    = "Disposition-Notification-To: ann@x.org\nReturn-Path: <ann@x.org>\n";

// The headers argument must consist of complete lines, each ending in a line break. The single
// line break added after it then forms the blank line that starts the body; a missing one would
// join the body to the header block. Empty headers work too, because the Message-ID line brings
// its own line break.
Olvenda::Item storedMessage(const QByteArray &headers, const QByteArray &body = "hello\n")
{
    const Olvenda::Collection inbox = Store::createCollection(QStringLiteral("inbox"));
    Olvenda::Item item;
    item.setMimeType(QStringLiteral("message/rfc822"));
    item.setPayload(parse("From: ann@x.org\nTo: me@example.org\nSubject: s\nMessage-ID: <m@x>\n"
        + headers + "\n" + body));
    // The item is fetched again by id, so tests start from what the store holds and not from the
    // local object built above.
    return Store::item(Store::createItem(item, inbox).id());
}

// Looks the item up in the store by id, so the result shows what was written and not what the
// caller's copy carries. 0 stands for an item without the attribute, which lostWriteSendsNothing()
// relies on.
int storedState(const Olvenda::Item &item)
{
    const Olvenda::Item stored = Store::item(item.id());
    const auto *attr = stored.attribute<Olvenda::MDNStateAttribute>();
    return attr ? int(attr->mdnState()) : 0;
}
}

class MdnAdviceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QSignalSpy keeps signal arguments as QVariants. These two types are the arguments of
    // showMdnInfo that warningJob() reads back with value().
    void initTestCase()
    {
        installIdentities();
        qRegisterMetaType<Scrivel::MDNAdviceHelper::MDNMessateInfo>();
        qRegisterMetaType<ZuvoMime::MDN::SendingMode>();
    }

    // Store, scripted answers and settings are static and outlive a test row, so they are put back
    // before each one. The default policy is not reset here; the tests that depend on it set it
    // themselves.
    void init()
    {
        Store::reset();
        ZuvoMessageBox::Testing::reset();
        Vistrel::VistrelSettingsBase::setNotSendWhenEncrypted(true);
    }

    // The answers are given to the questions in order, and asked lists the ids of the questions
    // expected, in the same order. In the rows below state 2 goes with nothing being sent, 3 with
    // a receipt for Displayed and 7 with a denial. The mode is checked even where send is false.
    void checkAndSet_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withoutAsking");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("send");
        QTest::addColumn<int>("mode");

        using namespace ZuvoMessageBox;
        const QByteArray text = "hello\n";
        // The delimiter b must match boundary=b in the Content-Type of the rows that use this
        // body, or the notification part would not be found.
        const QByteArray mdnBody = "--b\nContent-Type: text/plain\n\nread\n--b\n"
                                   "Content-Type: message/disposition-notification\n\nDisposition: "
                                   "manual-action/MDN-sent-manually; displayed\n--b--\n";
        // Ignoring still writes state 2, which settles the request: the second call in
        // checkAndSet() finds it dealt with. The mode stays SentManually although nothing goes
        // out.
        QTest::newRow("policy 0 ignores")
            << 0 << normalRequest << text << false << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentManually);
        QTest::newRow("policy 1 send")
            << 1 << normalRequest << text << false << QList<int> { Yes }
            << QStringList { "mdnNormalAsk" } << 3 << true << int(ZuvoMime::MDN::SentManually);
        // A denial is itself a receipt, so send is true here. The state is 7, which is what
        // dispositionToSentState() gives for type 4 (4 + 3), and not the 3 of the disposition
        // passed in.
        QTest::newRow("policy 1 deny")
            << 1 << normalRequest << text << false << QList<int> { No }
            << QStringList { "mdnNormalAsk" } << 7 << true << int(ZuvoMime::MDN::SentManually);
        // Cancel is the ignore answer: no receipt, and state 2 as under policy 0.
        QTest::newRow("policy 1 ignore")
            << 1 << normalRequest << text << false << QList<int> { Cancel }
            << QStringList { "mdnNormalAsk" } << 2 << false << int(ZuvoMime::MDN::SentManually);
        // Without a Disposition-Notification-To header there is nothing to answer, so even policy
        // 3 sends nothing. State 2 is stored all the same.
        QTest::newRow("policy 3 no request")
            << 3 << QByteArray() << text << false << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentAutomatically);
        // The option x is marked as required, which brings up mdnUnknownOption in place of
        // mdnNormalAsk, not in addition to it. The optional y beside it does not change that.
        QTest::newRow("required option")
            << 1 << QByteArray(normalRequest + "Disposition-Notification-Options: x=required,y\n")
            << text << false << QList<int> { Yes } << QStringList { "mdnUnknownOption" } << 3
            << true << int(ZuvoMime::MDN::SentManually);
        QTest::newRow("two conditions, last answer counts")
            << 2
            << QByteArray("Disposition-Notification-To: a@x.org, b@y.org\nReturn-Path: <c@z.org>\n")
            << text << false << QList<int> { Yes, Cancel }
            << QStringList { "mdnMultipleAddressesInReceiptTo", "mdnReturnPathNotInReceiptTo" } << 2
            << false << int(ZuvoMime::MDN::SentManually);
        // The user is still asked and says Yes, yet the outcome is state 2 and no receipt.
        // Answering a notification with another one could start a loop between two mail programs.
        QTest::newRow("an mdn is never answered")
            << 1
            << QByteArray(normalRequest
                   + "Content-Type: multipart/report; report-type=disposition-notification; "
                     "boundary=b\n")
            << mdnBody << false << QList<int> { Yes } << QStringList { "mdnNormalAsk" } << 2
            << false << int(ZuvoMime::MDN::SentManually);
        // With withoutAsking set, policy 0 does not hold the receipt back: compare the first row,
        // where the same message under the same policy is ignored.
        QTest::newRow("without asking")
            << 0 << normalRequest << text << true << QList<int>() << QStringList() << 3 << true
            << int(ZuvoMime::MDN::SentAutomatically);
        // Sending without asking still refuses what would have needed the user's word.
        QTest::newRow("without asking, several addresses")
            << 1
            << QByteArray("Disposition-Notification-To: a@x.org, b@y.org\nReturn-Path: <a@x.org>\n")
            << text << true << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentAutomatically);
        // There is one receipt address, so the several-addresses condition is out of play and the
        // foreign return path alone causes the refusal.
        QTest::newRow("without asking, return path elsewhere")
            << 1
            << QByteArray(
                   "Disposition-Notification-To: a@x.org\nReturn-Path: <bounce@lists.example>\n")
            << text << true << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentAutomatically);
        QTest::newRow("without asking, required option")
            << 1 << QByteArray(normalRequest + "Disposition-Notification-Options: x=required\n")
            << text << true << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentAutomatically);
        QTest::newRow("without asking, an mdn")
            << 1
            << QByteArray(normalRequest
                   + "Content-Type: multipart/report; report-type=disposition-notification; "
                     "boundary=b\n")
            << mdnBody << true << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentAutomatically);
        // The return path matches and no option is required, so encryption is the one reason left
        // to refuse. The row needs setNotSendWhenEncrypted(true), which init() sets.
        QTest::newRow("without asking, encrypted")
            << 1
            << QByteArray(normalRequest
                   + "Content-Type: multipart/encrypted; protocol=\"application/pgp-encrypted\"; "
                     "boundary=e\n")
            << QByteArray(
                   "--e\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n--e\n"
                   "Content-Type: application/octet-stream\n\n-----BEGIN PGP MESSAGE-----\n--e--\n")
            << true << QList<int>() << QStringList() << 2 << false
            << int(ZuvoMime::MDN::SentAutomatically);
    }
    // Runs a row in three stages: the returned pair and the stored state, then the questions that
    // were put to the user, then a second call on the same item.
    void checkAndSet()
    {
        QFETCH(int, policy);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(bool, withoutAsking);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        Vistrel::VistrelSettingsBase::setDefaultPolicy(policy);
        // Answers have to be queued before the call, because the questions are asked and answered
        // inside it.
        for (int answer : answers) {
            ZuvoMessageBox::Testing::pushAnswer(answer);
        }
        const Olvenda::Item item = storedMessage(headers, body);
        const auto result = MDNAdviceHelper::instance()->checkAndSetMDNInfo(
            item, ZuvoMime::MDN::Displayed, withoutAsking);
        QTEST(result.second, "send");
        QTEST(int(result.first), "mode");
        QTEST(storedState(item), "state");

        // Comparing the count first keeps the loop within bounds and also catches a question that
        // was not expected.
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), asked.size());
        for (int i = 0; i < asked.size(); ++i) {
            const auto info
                = MDNAdviceHelper::instance()->mdnMessageText(asked.at(i).toLatin1().constData());
            // Three buttons mean send, deny and ignore; two mean that the deny button is left out.
            QCOMPARE(questions.at(i).text, info.text);
            // A denial is offered only where the row allows it.
            QCOMPARE(questions.at(i).buttons.size(), info.canDeny ? 3 : 2);
        }

        // Dealt with: a second call asks nothing and sends nothing.
        ZuvoMessageBox::Testing::reset();
        // The item is read again so that it carries the state written by the first call. The mode
        // expected afterwards is SentAutomatically for each row, including those whose first call
        // gave SentManually.
        const auto again = MDNAdviceHelper::instance()->checkAndSetMDNInfo(
            Store::item(item.id()), ZuvoMime::MDN::Displayed, withoutAsking);
        QCOMPARE(again.second, false);
        QCOMPARE(again.first, ZuvoMime::MDN::SentAutomatically);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    // The state must be stored before a receipt may go out. If it were sent although the write
    // failed, the request would look unanswered and a second receipt could follow.
    void lostWriteSendsNothing()
    {
        Vistrel::VistrelSettingsBase::setDefaultPolicy(1);
        const Olvenda::Item item = storedMessage(normalRequest);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Yes);
        // Makes the next job of this class fail, so the user's Yes is given but its result cannot
        // be saved.
        Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::StoreFailed, QStringLiteral("disk full"));
        const auto result
            = MDNAdviceHelper::instance()->checkAndSetMDNInfo(item, ZuvoMime::MDN::Displayed);
        QVERIFY(!result.second);
        QCOMPARE(storedState(item), 0);
        // The request is still open and is considered again.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Yes);
        // Processed is used here in place of Displayed so that the stored value tells the two
        // calls apart: the retry gives 6, where the first call would have given 3.
        const auto retry = MDNAdviceHelper::instance()->checkAndSetMDNInfo(
            Store::item(item.id()), ZuvoMime::MDN::Processed);
        QVERIFY(retry.second);
        QCOMPARE(storedState(item), 6);
    }

    void dispositionToSentState_data()
    {
        QTest::addColumn<int>("disposition");
        QTest::addColumn<int>("state");
        // Valid types 0 to 5 are shifted by 3, so type 0 becomes 3 and type 5 becomes 8.
        for (int d = 0; d <= 5; ++d) {
            QTest::addRow("type %d", d) << d << d + 3;
        }
        // Values just outside the range on either side give 0, the value storedState() reports for
        // an item without a state.
        QTest::newRow("above") << 6 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void dispositionToSentState()
    {
        QFETCH(int, disposition);
        // The cast lets the rows pass 6 and -1, which no enumerator in the range covers.
        QTEST(MDNAdviceHelper::dispositionToSentState(
                  static_cast<ZuvoMime::MDN::DispositionType>(disposition)),
            "state");
    }

    void messageTexts()
    {
        const auto helper = MDNAdviceHelper::instance();
        QVERIFY(helper->mdnMessageText("mdnNormalAsk").canDeny);
        QVERIFY(!helper->mdnMessageText("mdnUnknownOption").canDeny);
        QVERIFY(helper->mdnMessageText("mdnReturnPathEmpty")
                    .text.contains(QLatin1String("no return-path set")));
        // An unknown id is not an error: it gives an empty text that cannot be denied. A misspelt
        // id in the asked column would therefore compare against an empty text.
        QVERIFY(helper->mdnMessageText("nonsense").text.isEmpty());
        QVERIFY(!helper->mdnMessageText("nonsense").canDeny);
    }

    // Button texts are compared with their ampersands, since QPushButton::text() returns the
    // shortcut marker as well. The ignore row also covers the dialog without a deny button.
    void dialogButtons_data()
    {
        QTest::addColumn<bool>("canDeny");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("send") << true << "&Send" << int(MDNAdviceDialog::SendReceipt);
        QTest::newRow("deny") << true << "Send \"&denied\"" << int(MDNAdviceDialog::SendDenied);
        QTest::newRow("ignore") << false << "&Ignore" << int(MDNAdviceDialog::IgnoreRequest);
    }
    void dialogButtons()
    {
        QFETCH(bool, canDeny);
        QFETCH(QString, button);
        // The dialog is neither shown nor executed; click() triggers the button's handler
        // directly, so the test does not block in a modal loop.
        MDNAdviceDialog dialog(QStringLiteral("text"), canDeny);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Message Disposition Notification Request"));
        QPushButton *target = nullptr;
        bool hasDeny = false;
        // The loop runs through to the end even after the target is found, because hasDeny must
        // take in the whole set of buttons.
        for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
            hasDeny |= b->text() == QLatin1String("Send \"&denied\"");
            if (b->text() == button) {
                target = b;
            }
        }
        QCOMPARE(hasDeny, canDeny);
        QVERIFY(target);
        target->click();
        // MDNAdviceDialog has its own result(), which hides the one in QDialog. The base class
        // reports Accepted for all three choices, ignoring included, so a caller has to read the
        // derived result to learn what was chosen.
        QTEST(int(dialog.result()), "result");
        QCOMPARE(dialog.QDialog::result(), int(QDialog::Accepted));
    }

    // The normal question is announced with SentAutomatically here, while the same question ends
    // in SentManually once checkAndSet() has it answered. An empty info means that the signal
    // comes with an empty text.
    void warningJob_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("info");
        QTest::addColumn<int>("mode");
        QTest::newRow("normal") << 1 << normalRequest << "mdnNormalAsk"
                                << int(ZuvoMime::MDN::SentAutomatically);
        QTest::newRow("empty return path")
            << 2 << QByteArray("Disposition-Notification-To: ann@x.org\n") << "mdnReturnPathEmpty"
            << int(ZuvoMime::MDN::SentManually);
        QTest::newRow("policy 0") << 0 << normalRequest << ""
                                  << int(ZuvoMime::MDN::SentAutomatically);
    }
    void warningJob()
    {
        QFETCH(int, policy);
        QFETCH(QByteArray, headers);
        QFETCH(QString, info);
        Vistrel::VistrelSettingsBase::setDefaultPolicy(policy);
        // Allocated with new and not deleted here, because the job deletes itself when it is done.
        auto job = new MDNWarningWidgetJob;
        job->setItem(storedMessage(headers));
        // Both spies must exist before start(): the signal has already been emitted when start()
        // returns, as the size check right after it shows.
        QSignalSpy spy(job, &MDNWarningWidgetJob::showMdnInfo);
        QSignalSpy destroyed(job, &QObject::destroyed);
        QVERIFY(job->start());
        QCOMPARE(spy.size(), 1);
        const auto got = spy.at(0).at(0).value<MDNAdviceHelper::MDNMessateInfo>();
        QCOMPARE(got.text,
            info.isEmpty()
                ? QString()
                : MDNAdviceHelper::instance()->mdnMessageText(info.toLatin1().constData()).text);
        QTEST(int(spy.at(0).at(1).value<ZuvoMime::MDN::SendingMode>()), "mode");
        // Deletion comes after start() has returned and needs the event loop, hence the wait of up
        // to one second. The job pointer must not be used past this point.
        QVERIFY(destroyed.wait(1000));
        // Nothing asked, nothing stored.
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
    }

    // A job without an item refuses to start but still emits its signal, with an empty text, so a
    // receiver gets an answer in this case too.
    void warningJobInvalidItem()
    {
        auto job = new MDNWarningWidgetJob;
        QVERIFY(!job->canStart());
        QSignalSpy spy(job, &MDNWarningWidgetJob::showMdnInfo);
        QVERIFY(!job->start());
        QCOMPARE(spy.size(), 1);
        QVERIFY(spy.at(0).at(0).value<MDNAdviceHelper::MDNMessateInfo>().text.isEmpty());
        // Runs the pending deferred deletion now, as nothing else in this test turns the event
        // loop and the job would otherwise outlive it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The GUI main is needed because dialogButtons() builds real widgets.
ZUVO_TEST_GUI_MAIN(MdnAdviceTest)
#include "tst_mdnadvice.moc"
