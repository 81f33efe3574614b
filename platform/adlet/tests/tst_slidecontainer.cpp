// The slide container: content, sliding in and out, and the signals.
#include "testsupport/testenvironment.h"

#include "adlet/slidecontainer.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class SlideContainerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void slidesInAndOut()
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        auto container = new Adlet::SlideContainer(&window);
        layout->addWidget(container);
        window.show();
        // Showing a window also shows its children unless they were hidden explicitly, so the
        // container has to have hidden itself before this point.
        QVERIFY(!container->isVisible());
        QSignalSpy in(container, &Adlet::SlideContainer::slidedIn);
        QSignalSpy out(container, &Adlet::SlideContainer::slidedOut);
        // Nothing to show yet.
        container->slideIn();
        QVERIFY(!container->isVisible());
        QCOMPARE(in.count(), 0);

        auto line = new QLineEdit;
        container->setContent(line);
        QCOMPARE(container->content(), line);
        // The line edit was made without a parent; setContent() must adopt it, which also puts its
        // lifetime in the container's hands.
        QCOMPARE(line->parentWidget(), container);
        container->slideIn();
        // Visibility and signal count are compared right after the call, with no event loop in
        // between. The slide must therefore be complete, signal included, when slideIn() returns;
        // the same holds for slideOut() below.
        QVERIFY(container->isVisible());
        QVERIFY(line->isVisible());
        QCOMPARE(in.count(), 1);
        container->slideOut();
        QVERIFY(!container->isVisible());
        QCOMPARE(out.count(), 1);
        // Sliding out what is already out says nothing.
        container->slideOut();
        QCOMPARE(out.count(), 1);
    }
};

ZUVO_TEST_GUI_MAIN(SlideContainerTest)
#include "tst_slidecontainer.moc"
