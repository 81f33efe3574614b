// Run by hand in a Release build: paints full viewports of the list over a folder of 100,000
// messages while scrolling page by page and reports the longest paint, then times select-next
// across 1,000 messages.
#include "rostrel/model/model.h"
#include "rostrel/model/tests/fakestorage.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTextStream>

using namespace Rostrel::Core;

// The steps build on each other: paging needs the filled and expanded tree, and the selection run
// starts from that same tree.
int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    auto *widget = new Widget(nullptr);
    widget->resize(900, 1000);
    widget->show();
    QTest::qWaitForWindowExposed(widget);

    // The folder size can be given as the first argument.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    auto *storage = new FakeStorageModel();
    QList<FakeMail> mails;
    mails.reserve(count);
    // Messages come in chains of five: 5 is "Topic 1", and 6 to 9 are "Re: Topic 1", each replying
    // to the one before it. Of any three in a row, one keeps status 0 and two are read.
    for (int i = 0; i < count; ++i) {
        FakeMail m;
        m.subject = i % 5 ? QStringLiteral("Re: Topic %1").arg(i / 5)
                          : QStringLiteral("Topic %1").arg(i / 5);
        m.date = 1600000000 + i * 60;
        m.messageId = QStringLiteral("<%1@bench>").arg(i);
        if (i % 5) {
            m.inReplyTo = QStringLiteral("<%1@bench>").arg(i - 1);
        }
        m.status = (i % 3) ? Olvenda::MessageStatus::statusRead().toQInt32() : 0;
        mails << m;
    }
    storage->setMails(mails);
    QElapsedTimer fill;
    // Started before the storage model is attached, so the work done inside that call counts as
    // filling.
    fill.start();
    widget->setStorageModel(storage);
    View *view = widget->view();
    // The fill advances through the event loop, so it has to be run here until the model stops
    // loading.
    while (view->model()->isLoading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const qint64 filled = fill.elapsed();
    Item::SubtreeStats stats;
    view->model()->rootItem()->subtreeStats(stats);
    out << "fill of " << count << " messages: " << filled << " ms (" << stats.descendants
        << " items in the tree)" << Qt::endl;
    view->setAllThreadsExpanded(true);
    QCoreApplication::processEvents();

    QScrollBar *bar = view->verticalScrollBar();
    const int pages = 200;
    qint64 longest = 0;
    qint64 total = 0;
    QElapsedTimer t;
    for (int p = 0; p < pages && bar->value() < bar->maximum(); ++p) {
        bar->setValue(bar->value() + bar->pageStep());
        // The scroll is already done when the clock starts, and repaint() paints before it
        // returns, where update() would only queue the paint.
        t.start();
        view->viewport()->repaint();
        const qint64 ns = t.nsecsElapsed();
        longest = qMax(longest, ns);
        total += ns;
    }
    // Nanoseconds divided by 1e6 give milliseconds: 2500000 prints as 2.5.
    out << "paint of a full viewport: longest " << longest / 1e6 << " ms, mean "
        << total / pages / 1e6 << " ms over " << pages << " pages" << Qt::endl;

    view->selectFirstMessageItem(AnyMessage, false);
    t.start();
    for (int i = 0; i < 1000; ++i) {
        view->selectNextMessageItem(AnyMessage, ClearExistingSelection, false, false);
    }
    // Events queued by the selection steps run before the clock is read, so deferred work is part
    // of the figure.
    QCoreApplication::processEvents();
    out << "select-next across 1000 messages: " << t.elapsed() << " ms" << Qt::endl;
    delete widget;
    return 0;
}
