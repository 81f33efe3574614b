// The scam bar's choices, the details window's saved file and the stored verdict.
#include "testsupport/testenvironment.h"
#include "vistrel/safety/scamattribute.h"
#include "vistrel/safety/scamdetectiondetailsdialog.h"
#include "vistrel/safety/scamdetectionwarningwidget.h"
#include "vistrel/support/vistrelsettings.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Vistrel;

// Drives the warning bar and the details dialog as a user would, by triggering actions, activating
// links and clicking buttons, and watches the resulting signals, settings and files. Questions to
// the user are answered from a queue that must be filled before the click that asks them. The
// remaining tests check how ScamAttribute turns its verdict into bytes and back.
class ScamDetectionWarningTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void barLayout();
    void detailsLinkOnly_data();
    void detailsLinkOnly();
    void moveToTrash();
    void notAScamEmitsWhileVisible();
    void whiteListEmitsAfterHiding();
    void disableScamDetection_data();
    void disableScamDetection();
    void attributeBytes_data();
    void attributeBytes();
    void attributeCopy();
    void detailsSaveAs();
    void detailsSaveAsUnwritable();
    void detailsSaveAsCancelled();

private:
    static QAction *menuAction(ScamDetectionWarningWidget &bar, const char *name);
};

// Runs after each test function and data row. Clearing the message box state keeps an unused
// answer or a recorded question from leaking into the next test, where the number of questions is
// compared.
void ScamDetectionWarningTest::cleanup()
{
    ZuvoMessageBox::Testing::reset();
    ZuvoTest::resetSingletons();
}

// Finds an entry of the drop-down menu by its object name, so the tests don't depend on the
// translated text. Returns null if the bar doesn't have exactly one action with a menu, or if no
// entry has that name; callers check for null before triggering.
QAction *ScamDetectionWarningTest::menuAction(ScamDetectionWarningWidget &bar, const char *name)
{
    const QList<QAction *> actions = bar.actions();
    if (actions.size() != 1 || !actions.constFirst()->menu()) {
        return nullptr;
    }
    return actions.constFirst()->menu()->findChild<QAction *>(QLatin1String(name));
}

void ScamDetectionWarningTest::barLayout()
{
    ScamDetectionWarningWidget bar;
    // The bar starts hidden and appears when showWarning() is called.
    QVERIFY(bar.isHidden());
    QCOMPARE(bar.messageType(), ZuvoMessageWidget::Warning);
    QVERIFY(bar.wordWrap());
    QCOMPARE(bar.actions().size(), 1);
    QAction *trash = bar.actions().constFirst();
    QCOMPARE(trash->text(), QStringLiteral("Move to Trash"));
    QVERIFY(trash->menu());
    QStringList entries;
    for (QAction *a : trash->menu()->actions()) {
        entries << a->text();
    }
    // Compares the order as well as the texts.
    QCOMPARE(entries,
        (QStringList { QStringLiteral("I confirm it's not a scam"),
            QStringLiteral("Add email to whitelist"),
            QStringLiteral("Disable scam detection for all messages") }));
    bar.showWarning();
    // Polls while events are processed, so the bar need not be visible at the moment showWarning()
    // returns.
    QTRY_VERIFY(bar.isVisible());
}

void ScamDetectionWarningTest::detailsLinkOnly_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("details");
    QTest::newRow("details") << "scamdetails" << 1;
    QTest::newRow("other link") << "https://evil.example/" << 0;
    // One letter short of "scamdetails": the link must match as a whole, not by its beginning.
    QTest::newRow("prefix of the name") << "scamdetail" << 0;
    QTest::newRow("empty") << "" << 0;
}

void ScamDetectionWarningTest::detailsLinkOnly()
{
    QFETCH(QString, link);
    QFETCH(int, details);
    ScamDetectionWarningWidget bar;
    QSignalSpy spy(&bar, &ScamDetectionWarningWidget::showDetails);
    QSignalSpy trash(&bar, &ScamDetectionWarningWidget::moveMessageToTrash);
    // Qt signals are public, so the test can emit this one itself in place of a click on the link
    // in the bar's text.
    Q_EMIT bar.linkActivated(link);
    QCOMPARE(spy.count(), details);
    // No link, known or unknown, may move the message.
    QCOMPARE(trash.count(), 0);
}

void ScamDetectionWarningTest::moveToTrash()
{
    ScamDetectionWarningWidget bar;
    QSignalSpy trash(&bar, &ScamDetectionWarningWidget::moveMessageToTrash);
    QSignalSpy notScam(&bar, &ScamDetectionWarningWidget::messageIsNotAScam);
    // Triggers the bar's own action, not an entry of its menu. It must ask for the trash without
    // also giving the "not a scam" verdict.
    bar.actions().constFirst()->trigger();
    QCOMPARE(trash.count(), 1);
    QCOMPARE(notScam.count(), 0);
}

void ScamDetectionWarningTest::notAScamEmitsWhileVisible()
{
    ScamDetectionWarningWidget bar;
    // The bar must be on screen first; otherwise isVisible() would be false in the handler
    // whatever the order.
    bar.show();
    // Starts as false, so the test also fails if the signal never comes.
    bool visibleAtSignal = false;
    connect(&bar, &ScamDetectionWarningWidget::messageIsNotAScam, this,
        [&]() { visibleAtSignal = bar.isVisible(); });
    QAction *action = menuAction(bar, "notscam");
    QVERIFY(action);
    action->trigger();
    QVERIFY(visibleAtSignal);
    // The bar hides after the signal, so a receiver of messageIsNotAScam still finds it visible.
    // addToWhiteList has the opposite order, tested below.
    QVERIFY(!bar.isVisible());
}

void ScamDetectionWarningTest::whiteListEmitsAfterHiding()
{
    ScamDetectionWarningWidget bar;
    bar.show();
    // Starts as true, the value that fails, so the handler has to run and find the bar already
    // hidden. The counter also catches a signal emitted twice.
    bool visibleAtSignal = true;
    int count = 0;
    connect(&bar, &ScamDetectionWarningWidget::addToWhiteList, this, [&]() {
        visibleAtSignal = bar.isVisible();
        ++count;
    });
    QAction *action = menuAction(bar, "addtowhitelist");
    QVERIFY(action);
    action->trigger();
    QCOMPARE(count, 1);
    QVERIFY(!visibleAtSignal);
}

void ScamDetectionWarningTest::disableScamDetection_data()
{
    QTest::addColumn<bool>("immutable");
    QTest::newRow("user setting") << false;
    QTest::newRow("locked by the system") << true;
}

// Runs once with a free setting and once with it locked by the system-wide file. The file must be
// in place before the singletons are reset, since the settings read the lock when they load.
void ScamDetectionWarningTest::disableScamDetection()
{
    QFETCH(bool, immutable);
    const QString systemFile = ZuvoTest::systemConfigDir() + QStringLiteral("/mailviewerrc");
    // Removes a file that an earlier, aborted run may have left, which would lock the first row
    // too.
    QFile::remove(systemFile);
    if (immutable) {
        QFile file(systemFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Reader]\nScamDetectionEnabled[$i]=true\n");
    }
    ZuvoTest::resetSingletons();
    QCOMPARE(VistrelSettings::self()->isScamDetectionEnabledImmutable(), immutable);
    QVERIFY(VistrelSettings::self()->scamDetectionEnabled());

    ScamDetectionWarningWidget bar;
    bar.show();
    QAction *action = menuAction(bar, "disablescamdetection");
    QVERIFY(action);
    action->trigger();
    QVERIFY(!bar.isVisible());
    // The expected value equals the lock: unlocked, the setting goes from true to false; locked,
    // it stays true. The bar hides in both cases.
    QCOMPARE(VistrelSettings::self()->scamDetectionEnabled(), immutable);

    // What was saved is what a fresh start reads.
    ZuvoTest::resetSingletons();
    QCOMPARE(VistrelSettings::self()->scamDetectionEnabled(), immutable);
    // The unlocked row has saved the setting as off. It is switched on again and saved, so that
    // later tests start with detection enabled.
    QFile::remove(systemFile);
    VistrelSettings::self()->setScamDetectionEnabled(true);
    VistrelSettings::self()->save();
}

void ScamDetectionWarningTest::attributeBytes_data()
{
    QTest::addColumn<bool>("isAScam");
    QTest::addColumn<QByteArray>("bytes");
    // The length is given explicitly because the array must hold one zero byte; built from a
    // string literal it would end at that byte and be empty.
    QTest::newRow("not a scam") << false << QByteArray(1, '\0');
    QTest::newRow("scam") << true << QByteArray(1, '\1');
}

void ScamDetectionWarningTest::attributeBytes()
{
    QFETCH(bool, isAScam);
    QFETCH(QByteArray, bytes);
    ScamAttribute attribute;
    QCOMPARE(attribute.type(), QByteArray("ScamAttribute"));
    QVERIFY(!attribute.isAScam());
    attribute.setIsAScam(isAScam);
    QCOMPARE(attribute.serialized(), bytes);

    ScamAttribute read;
    // Starts from the opposite value, so the check passes only if deserialize() really changes it.
    read.setIsAScam(!isAScam);
    read.deserialize(bytes);
    QCOMPARE(read.isAScam(), isAScam);
}

void ScamDetectionWarningTest::attributeCopy()
{
    ScamAttribute attribute;
    attribute.setIsAScam(true);
    // clone() hands over a new object that the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<ScamAttribute> copy(attribute.clone());
    QVERIFY(copy->isAScam());
    // Any non-zero byte counts as true; nothing at all reads as false.
    copy->deserialize(QByteArray(1, '\x7f'));
    QVERIFY(copy->isAScam());
    copy->deserialize(QByteArray());
    QVERIFY(!copy->isAScam());
}

// The answer queued here takes the place of the file dialog: its text is the path the user would
// have picked. It has to be pushed before the button is clicked.
void ScamDetectionWarningTest::detailsSaveAs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("findings.html"));
    ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
    answer.text = path;
    ZuvoMessageBox::Testing::pushAnswer(answer);

    // Created on the heap because the dialog deletes itself when closed. The QPointer turns null
    // at that moment, which the last check uses.
    QPointer<ScamDetectionDetailsDialog> dialog = new ScamDetectionDetailsDialog;
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Details"));
    dialog->setDetails(QStringLiteral(
        "<b>Details:</b><ul><li>link to <font color=#FF0000>10.0.0.1</font></li></ul>"));
    auto *save = dialog->findChild<QPushButton *>(QStringLiteral("saveas"));
    QVERIFY(save);
    save->click();

    const QList<ZuvoMessageBox::Question> questions = ZuvoMessageBox::Testing::questions();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.constFirst().type, ZuvoMessageBox::QuestionType::SaveFileName);
    // The suggested file name travels in the question's directory field.
    QCOMPARE(questions.constFirst().directory, QStringLiteral("scam-detection.html"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    QVERIFY(
        html.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\""));
    // Qt's rich text export adds a "qrichtext" meta tag; the saved page must not contain it, while
    // the findings themselves must remain.
    QVERIFY(!html.contains("qrichtext"));
    QVERIFY(html.contains("10.0.0.1"));
    dialog->close();
    // close() merely schedules the deletion. No event loop runs here to carry it out, so the
    // pending delete events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void ScamDetectionWarningTest::detailsSaveAsUnwritable()
{
    QTemporaryDir dir;
    ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
    // The folders in this path don't exist, so the file can't be opened for writing.
    answer.text = dir.filePath(QStringLiteral("missing/folder/findings.html"));
    ZuvoMessageBox::Testing::pushAnswer(answer);
    // Can live on the stack, unlike in detailsSaveAs(), because it is never closed and so doesn't
    // delete itself.
    ScamDetectionDetailsDialog dialog;
    dialog.setDetails(QStringLiteral("<p>x</p>"));
    dialog.findChild<QPushButton *>(QStringLiteral("saveas"))->click();
    QVERIFY(!QFile::exists(answer.text));
    // The one question is the request for a file name; the failed write doesn't bring up another.
    QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
}

// The queued answer is Cancel and carries no path, so the click has no file to write.
void ScamDetectionWarningTest::detailsSaveAsCancelled()
{
    QTemporaryDir dir;
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
    ScamDetectionDetailsDialog dialog;
    dialog.findChild<QPushButton *>(QStringLiteral("saveas"))->click();
    QVERIFY(QDir(dir.path()).isEmpty());
}

ZUVO_TEST_GUI_MAIN(ScamDetectionWarningTest)
#include "tst_scamdetectionwarning.moc"
