// The read-aloud bar: what is queued, when it shows, and stop.
#include "testsupport/testenvironment.h"

#include "vocalis/texttospeechcontainerwidget.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class VocalisTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queueShowsAndStops()
    {
        // The parent has to be shown, because isVisible() is false for any child of a hidden
        // window. Declared first, it is also destroyed last, so it never deletes the stack-held
        // bar.
        QWidget parent;
        Vocalis::TextToSpeechContainerWidget speech(&parent);
        parent.show();
        QVERIFY(!speech.isVisible());
        QSignalSpy queued(&speech, &Vocalis::TextToSpeechContainerWidget::textQueued);
        // Blank text must neither show the bar nor emit the signal.
        speech.enqueue(QStringLiteral("  "));
        QVERIFY(!speech.isVisible());
        QCOMPARE(queued.count(), 0);
        speech.enqueue(QStringLiteral("first"));
        speech.enqueue(QStringLiteral("second"));
        QVERIFY(speech.isVisible());
        QCOMPARE(speech.queuedTexts(),
            QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
        QCOMPARE(queued.count(), 2);
        // Found by the object name set in the widget's constructor; renaming it there fails here.
        auto stop = speech.findChild<QToolButton *>(QStringLiteral("stopbutton"));
        QVERIFY(stop);
        stop->click();
        QVERIFY(!speech.isVisible());
        QVERIFY(speech.queuedTexts().isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(VocalisTest)

#include "tst_vocalis.moc"
