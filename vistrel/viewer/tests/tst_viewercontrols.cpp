// The viewer's view controls on the real engine offscreen: the message-structure tree in the
// viewer's splitter (visibility, toggle, the part chosen in it, the sizes remembered), and the
// presentation controls the host's actions reach.
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/mailsourceprismar.h"
#include "vistrel/viewer/mailsourceviewtextbrowserwidget.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "arborel/nodehelper.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "prismar/developertooldialog.h"
#include "prismar/findbarwebengineview.h"
#include "sigvard/keycache.h"
#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPalette>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
// The mode travels as an int: the settings take and return it that way here, and the "mode" column
// of the data table is declared int, so QFETCH has to fetch exactly that type.
constexpr int kNever = int(VistrelSettings::EnumMimeTreeMode2::Never);
constexpr int kAlways = int(VistrelSettings::EnumMimeTreeMode2::Always);

// Finds the tree by its object name among the viewer's descendants. The result is null when no
// such child exists, so the name here and the one the viewer sets must stay equal.
MimePartTreeView *treeOf(const ShownViewer &shown)
{
    return shown.viewer.findChild<MimePartTreeView *>(QStringLiteral("mMimePartTree"));
}

// The splitter is found by object name as well. In the lists it returns, index 0 is the message
// pane and index 1 the tree, which is how the tests read sizes().
QSplitter *splitterOf(const ShownViewer &shown)
{
    return shown.viewer.findChild<QSplitter *>(QStringLiteral("mSplitter"));
}

// Waits for the page a render hands to the engine, and gives its text.
QString shownText(ShownViewer &shown)
{
    // A load that does not finish gives an empty text. That fails a contains() check but would
    // satisfy a negated one, so callers look for text that must be there before they look for text
    // that must not.
    if (!shown.waitForLoad()) {
        return {};
    }
    return pageText(shown.view());
}
}

// Qt Test runs the private slots one by one: initTestCase() once, init() before each test and each
// data row, and a slot ending in _data to fill the table of the test it is named after. Viewers
// are local to the tests, so one test's widgets are gone before the next starts; what lasts
// between them is the global settings, the clipboard and the application palette.
class ViewerControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The HTML preference is set once for the whole run, as no test here changes it. Settings that
    // tests do change are set by init() or by the test itself.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(false);
    }

    // Puts back the tree mode and both pane heights, which several tests overwrite. The heights
    // are chosen values that hiddenTreeLeavesTheSizesAlone() expects to find again. Zoom,
    // emoticons, fixed font and external loading are not reset here, so a test that depends on one
    // of them has to set it first.
    void init()
    {
        VistrelSettings::setMimeTreeMode2(kNever);
        VistrelSettings::setMimePaneHeight(100);
        VistrelSettings::setMessagePaneHeight(180);
    }

    // "children" counts the rows below the root row, not the root itself: a message of one part
    // has 0. The row for "never" still expects 4, because the model is filled even while the tree
    // is hidden.
    void treeFollowsTheMessage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withActions");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("children");
        QTest::addColumn<bool>("visible");
        QTest::newRow("always, several parts")
            << kAlways << true << QStringLiteral("attachments.eml") << 4 << true;
        QTest::newRow("always, one part")
            << kAlways << true << QStringLiteral("plain.eml") << 0 << true;
        QTest::newRow("always, no actions")
            << kAlways << false << QStringLiteral("parts.eml") << 4 << true;
        QTest::newRow("never, several parts")
            << kNever << true << QStringLiteral("attachments.eml") << 4 << false;
    }

    void treeFollowsTheMessage()
    {
        QFETCH(int, mode);
        QFETCH(bool, withActions);
        QFETCH(QString, fixture);
        QFETCH(int, children);
        QFETCH(bool, visible);
        // The mode is set before the viewer is built, so that both its construction and the first
        // message see it.
        VistrelSettings::setMimeTreeMode2(mode);
        ShownViewer shown(withActions);
        MimePartTreeView *tree = treeOf(shown);
        QVERIFY(tree);
        // The tree sits below the message, and an empty tree is never shown.
        QCOMPARE(splitterOf(shown)->indexOf(tree), 1);
        QCOMPARE(tree->parentWidget(), splitterOf(shown));
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents. isVisible() also needs every ancestor on screen, which is why checks on it wait
        // with QTRY_VERIFY.
        QVERIFY(tree->isHidden());
        QVERIFY(shown.viewer.mimePartTreeIsEmpty());
        QCOMPARE(tree->minimumHeight(), 10);

        const auto msg = message(fixture);
        QVERIFY(shown.show(msg));
        QAbstractItemModel *model = shown.viewer.messageTreeModel();
        QCOMPARE(model, tree->model());
        // The model has a single top row for the message, labelled with its subject; the parts are
        // the children of that row.
        QCOMPARE(model->rowCount(), 1);
        const QModelIndex top = model->index(0, 0);
        QCOMPARE(model->rowCount(top), children);
        QCOMPARE(top.data().toString(), msg->subject()->asUnicodeString());
        // The tree holds a copy of its own: the shown message is not its root.
        QVERIFY(top.data(MimeTreeModel::ContentRole).value<ZuvoMime::Content *>() != msg.get());
        // Emptiness is about the model, not about what is on screen: with the mode at "never" the
        // tree is filled and hidden at once.
        QVERIFY(!shown.viewer.mimePartTreeIsEmpty());
        QCOMPARE(!tree->isHidden(), visible);
        // A viewer built without actions may have no toggle, and then the visibility above has to
        // follow from the setting alone.
        if (QAction *toggle = shown.viewer.toggleMimePartTreeAction()) {
            QCOMPARE(toggle->isChecked(), visible);
        }
        // Expanded in full, so that every part can be seen at once.
        if (children > 0) {
            QVERIFY(tree->isExpanded(top));
        }

        // A cleared viewer has no structure to show.
        shown.viewer.clear(Arborel::UpdateMode::Force);
        // In the three "always" rows this also proves that an empty tree outweighs the setting.
        QVERIFY(shown.viewer.mimePartTreeIsEmpty());
        QVERIFY(tree->isHidden());
    }

    // Starts from the "never" that init() sets, so the first trigger shows the tree and the second
    // hides it.
    void toggleShowsAndHidesTheTree()
    {
        ShownViewer shown(true);
        MimePartTreeView *tree = treeOf(shown);
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QVERIFY(tree->isHidden());
        QAction *toggle = shown.viewer.toggleMimePartTreeAction();
        QVERIFY(!toggle->isChecked());

        toggle->trigger();
        // The toggle writes the setting, not just the state of the widget. That is what carries
        // the choice over to the next message.
        QCOMPARE(VistrelSettings::mimeTreeMode2(), kAlways);
        QVERIFY(!tree->isHidden());
        QTRY_VERIFY(tree->isVisible());
        // The choice holds for the next message too.
        QVERIFY(shown.show(message(QStringLiteral("parts.eml"))));
        QVERIFY(!tree->isHidden());
        QVERIFY(toggle->isChecked());

        // Hiding keeps the sizes the tree had.
        QSplitter *splitter = splitterOf(shown);
        QTRY_VERIFY(splitter->sizes().at(1) > 0);
        // The sizes have to be read before the toggle: a hidden widget counts as 0 in a splitter's
        // sizes, so afterwards there would be nothing to compare with. The wait above makes sure
        // that the layout has given the tree a height first.
        const QList<int> sizes = splitter->sizes();
        toggle->trigger();
        QCOMPARE(VistrelSettings::mimeTreeMode2(), kNever);
        QVERIFY(tree->isHidden());
        // The heights stored are those from before the hiding. Had the viewer hidden the tree
        // first and saved afterwards, the tree's height would be lost as 0.
        QCOMPARE(VistrelSettings::mimePaneHeight(), sizes.at(1));
        QCOMPARE(VistrelSettings::messagePaneHeight(), sizes.at(0));
    }

    // Without a message the toggle only records the choice: the setting changes while the empty
    // tree stays hidden. The next message then shows it, even one with a single part.
    void toggleWithoutMessage()
    {
        ShownViewer shown(true);
        MimePartTreeView *tree = treeOf(shown);
        shown.viewer.toggleMimePartTreeAction()->trigger();
        QCOMPARE(VistrelSettings::mimeTreeMode2(), kAlways);
        QVERIFY(tree->isHidden());
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QVERIFY(!tree->isHidden());
    }

    void draggedSplitterIsRemembered()
    {
        VistrelSettings::setMimeTreeMode2(kAlways);
        QList<int> dragged;
        {
            // The inner scope destroys the first viewer before the second is built, so the sizes
            // can reach the second only through the settings.
            ShownViewer shown(true);
            QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
            QSplitter *splitter = splitterOf(shown);
            QTRY_VERIFY(splitter->sizes().at(1) > 0);
            const QList<int> before = splitter->sizes();
            // The reader drags the handle between message and tree upwards.
            QSplitterHandle *handle = splitter->handle(1);
            // Mouse positions are in the handle's own coordinates. Moving from its middle to 60
            // pixels above it pushes the handle up, which takes height from the message and gives
            // it to the tree.
            const QPoint middle = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, middle);
            QTest::mouseMove(handle, middle - QPoint(0, 60));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(0, 60));
            dragged = splitter->sizes();
            QVERIFY2(dragged.at(1) > before.at(1),
                qPrintable(QStringLiteral("%1 -> %2").arg(before.at(1)).arg(dragged.at(1))));
            // The drag alone must have stored the sizes; writeConfig() has not been called yet.
            QCOMPARE(VistrelSettings::mimePaneHeight(), dragged.at(1));
            QCOMPARE(VistrelSettings::messagePaneHeight(), dragged.at(0));
            // Sizes set without a drag are written with the configuration.
            splitter->setSizes({ dragged.at(0) - 20, dragged.at(1) + 20 });
            // The sizes are read back because a splitter fits what it is asked for to the space
            // and the minimum sizes it has. The settings are compared with what was applied, not
            // with what was requested.
            const QList<int> set = splitter->sizes();
            // setSizes() does not emit splitterMoved(), so the settings still hold the dragged
            // heights. Without this check the comparison after writeConfig() could pass without
            // writeConfig() having stored anything.
            QVERIFY(VistrelSettings::mimePaneHeight() != set.at(1));
            shown.viewer.writeConfig(false);
            QCOMPARE(VistrelSettings::mimePaneHeight(), set.at(1));
            QCOMPARE(VistrelSettings::messagePaneHeight(), set.at(0));
            dragged = set;
        }
        // A new viewer of the same size starts with the sizes the reader left.
        ShownViewer next(true);
        QVERIFY(next.show(message(QStringLiteral("attachments.eml"))));
        QSplitter *splitter = splitterOf(next);
        QTRY_VERIFY(splitter->sizes().at(1) > 0);
        // Two pixels are allowed for rounding when the stored sizes are fitted to the new
        // splitter.
        QVERIFY(qAbs(splitter->sizes().at(1) - dragged.at(1)) <= 2);
    }

    // The hidden tree has a height of 0 in the splitter, and storing that would lose the height
    // the reader had chosen. Both ways of saving are tried, and the 100 and 180 from init() must
    // survive them.
    void hiddenTreeLeavesTheSizesAlone()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QVERIFY(treeOf(shown)->isHidden());
        shown.d->saveSplitterSizes();
        shown.viewer.writeConfig(false);
        QCOMPARE(VistrelSettings::mimePaneHeight(), 100);
        QCOMPARE(VistrelSettings::messagePaneHeight(), 180);
    }

    void chosenPartIsShownAlone()
    {
        VistrelSettings::setMimeTreeMode2(kAlways);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        MimePartTreeView *tree = treeOf(shown);
        QTRY_VERIFY(tree->isVisible());
        // These indexes are used again after parts have been chosen, and plain model indexes do
        // not survive a reset of the model. Choosing a part may therefore change the page but must
        // not rebuild the tree.
        const QModelIndex top = tree->model()->index(0, 0);
        const QModelIndex body = tree->model()->index(0, 0, top);
        QCOMPARE(body.data(MimeTreeModel::MimeTypeRole).toString(), QStringLiteral("text/plain"));

        // By keyboard: the tree takes the focus, the reader moves to a part and presses Enter.
        tree->setFocus();
        // Focus arrives only once the window system has made the window active, so it is waited
        // for before the key is sent.
        QTRY_VERIFY(tree->hasFocus());
        // Making a row current does not show it; the Return key makes the view emit activated(),
        // and that draws the part.
        tree->setCurrentIndex(body);
        QTest::keyClick(tree, Qt::Key_Return);
        QString text = shownText(shown);
        QVERIFY2(text.contains(QLatin1String("Minutes attached")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Imagination")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("The minutes and a forwarded note")));
        // The tree stays as it was, with its rows.
        QCOMPARE(tree->model()->rowCount(top), 4);

        // Another column of a row is the same part: here the forwarded message.
        const QModelIndex note = tree->model()->index(2, 1, top);
        Q_EMIT tree->activated(note);
        text = shownText(shown);
        QVERIFY2(text.contains(QLatin1String("Imagination is the discovering faculty.")),
            qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Minutes attached")), qPrintable(text));

        // The top row is the whole message again.
        tree->setCurrentIndex(top);
        QTest::keyClick(tree, Qt::Key_Return);
        text = shownText(shown);
        QVERIFY2(text.contains(QLatin1String("Minutes attached")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Imagination")), qPrintable(text));
    }

    void statusPageHidesTheTree()
    {
        VistrelSettings::setMimeTreeMode2(kAlways);
        ShownViewer shown(true);
        MimePartTreeView *tree = treeOf(shown);
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QVERIFY(!tree->isHidden());
        // The setting is still "always" here. The status page hides the tree and the colour bar
        // only for as long as it is shown, and the next message brings both back without the
        // reader doing anything.
        shown.d->showStatusPage(QStringLiteral("Loading message..."));
        QVERIFY(tree->isHidden());
        QVERIFY(shown.d->mColorBar->isHidden());
        QVERIFY(shown.show(message(QStringLiteral("parts.eml"))));
        QVERIFY(!tree->isHidden());
        QVERIFY(!shown.d->mColorBar->isHidden());
    }
    void sourceWindowsGoWithTheViewer()
    {
        // QPointer turns null when its window is deleted, so the list can tell after the viewer
        // has gone whether the windows went too.
        QList<QPointer<MailSourcePrismar>> windows;
        {
            ShownViewer shown(true);
            // Nothing shown: no source to show.
            shown.viewer.viewSourceAction()->trigger();
            QVERIFY(shown.d->mSourceViewers.isEmpty());
            QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
            shown.viewer.viewSourceAction()->trigger();
            // The slot opens a further window and does not reuse the one from the action, hence
            // two entries.
            shown.viewer.slotShowMessageSource();
            QCOMPARE(shown.d->mSourceViewers.size(), 2);
            // A copy of the list: entries the viewer drops from its own list stay here, so the
            // closed window can still be seen turning null.
            windows = shown.d->mSourceViewers;
            for (const QPointer<MailSourcePrismar> &window : std::as_const(windows)) {
                // The windows have no parent, so Qt's parent ownership does not delete them. The
                // viewer has to do it, which the end of this test checks.
                QVERIFY(window && !window->parent() && window->isVisible());
                QVERIFY(window->rawBrowser()->textBrowser()->toPlainText().contains(
                    QLatin1String("A ship in port")));
            }
            QVERIFY(windows.constFirst()->rawBrowser()->textBrowser()->font()
                != QFontDatabase::systemFont(QFontDatabase::FixedFont));
            // One the reader closes goes at once; the list forgets it.
            windows.constFirst()->close();
            // The deletion goes through the event loop, so it is waited for and not expected right
            // after close().
            QTRY_VERIFY(windows.constFirst().isNull());
            // With the fixed font on, the source is shown in it too.
            shown.viewer.setUseFixedFont(true);
            shown.viewer.slotShowMessageSource();
            QCOMPARE(shown.d->mSourceViewers.constLast()->rawBrowser()->textBrowser()->font(),
                QFontDatabase::systemFont(QFontDatabase::FixedFont));
            // Taken again for the check after the scope. Two windows were open, one was closed and
            // one added, so 2 are left; a list that had kept the closed one would hold 3.
            windows = shown.d->mSourceViewers;
        }
        // init() does not touch this setting, so it is put back here for the tests that follow.
        VistrelSettings::setUseFixedFont(false);
        // The others do not outlive the viewer.
        QCOMPARE(windows.size(), 2);
        for (const QPointer<MailSourcePrismar> &window : std::as_const(windows)) {
            QVERIFY(window.isNull());
        }
    }

    void developmentToolsOnce()
    {
        // Declared outside the scope so that it can be checked once the viewer is gone. The dialog
        // has no parent, so its end has to come from the viewer.
        QPointer<Prismar::DeveloperToolDialog> dialog;
        {
            ShownViewer shown(true);
            QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
            shown.viewer.developmentToolsAction()->trigger();
            dialog = shown.d->mDeveloperToolDialog;
            QVERIFY(dialog);
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->parent());
            // The inspected page must be tied to the page inside the dialog; without that link the
            // dialog would be an empty window.
            QCOMPARE(shown.view()->page()->devToolsPage(), dialog->enginePage());
            // A second request raises the same window.
            shown.viewer.showDevelopmentTools();
            QCOMPARE(shown.d->mDeveloperToolDialog, dialog);
            // Closed by the reader, it goes; the next request makes a new one.
            dialog->reject();
            QTRY_VERIFY(dialog.isNull());
            shown.viewer.showDevelopmentTools();
            // The old pointer is null by now, so the new dialog has to be fetched from the viewer
            // again.
            dialog = shown.d->mDeveloperToolDialog;
            QVERIFY(dialog && dialog->isVisible());
        }
        QVERIFY(dialog.isNull());
    }

    void exportToPdfWritesThePage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("message.pdf"));
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // Cancelling the page setup writes nothing.
        ZuvoMessageBox::Testing::reset();
        // The answer is queued before the export is called, as the question is asked during the
        // export and takes the next answer from the queue.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
        shown.viewer.exportToPdf(path);
        // Time for a file written by mistake to appear; checking at once would pass even if the
        // export had only been started.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(path));

        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        shown.viewer.exportToPdf(path);
        // One question for the cancelled export and one for the accepted one, counted from the
        // reset() above. The setup is thus asked for on each export, even when the path is given.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 2);
        // The engine prints in the background. The file counts as begun once it has a size, and
        // the short wait after this leaves time for the rest to be written before it is read.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, 30000);
        QTest::qWait(200);
        // Judged by poppler: the page carries the subject and the body as text, and ink.
        const QString words = pdfText(path);
        QVERIFY2(words.contains(QLatin1String("Compilers at sea")), qPrintable(words));
        QVERIFY2(words.contains(QLatin1String("A ship in port")), qPrintable(words));
        const int dark = inkOnFirstPage(path);
        // The text of a PDF can be extracted even if nothing visible is drawn, so dark pixels are
        // counted as well.
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        // The bar above the page offers the folder of the written file.
        auto *saved = shown.viewer.findChild<Adlet::OpenSavedFileFolderWidget *>(
            QStringLiteral("opensavefilefolderwidget"));
        QVERIFY(saved);
        QTRY_VERIFY(!saved->isHidden());
        QCOMPARE(saved->urls(), QList<QUrl>({ QUrl::fromLocalFile(path) }));
        QCOMPARE(saved->fileType(), Adlet::OpenSavedFileFolderWidget::Pdf);
    }

    // The override has to work with the encoding menu and without it, as a host may build the
    // viewer without actions.
    void overrideCharsetFromTheHost_data()
    {
        QTest::addColumn<bool>("withActions");
        QTest::newRow("with menu") << true;
        QTest::newRow("without menu") << false;
    }

    // The override applies to every text part, whatever charset the part declares.
    void overrideCharsetFromTheHost()
    {
        QFETCH(bool, withActions);
        ShownViewer shown(withActions);
        QVERIFY(shown.show(message(QStringLiteral("latin1-8bit.eml"))));
        QVERIFY(pageText(shown.view()).contains(QStringLiteral("caf\u00e9 \u00e0 huit")));
        QString koi8;
        // The entries are descriptions for people that contain the charset's name;
        // encodingForName() turns one into the bare name that the viewer stores.
        const QStringList encodings = Arborel::NodeHelper::supportedEncodings();
        for (const QString &description : encodings) {
            if (description.contains(QLatin1String("KOI8-R"), Qt::CaseInsensitive)) {
                koi8 = Arborel::NodeHelper::encodingForName(description);
            }
        }
        QVERIFY(!koi8.isEmpty());
        shown.viewer.setOverrideEncoding(koi8);
        QVERIFY(shown.waitForLoad());
        QCOMPARE(shown.viewer.overrideEncoding(), koi8);
        const QString text = pageText(shown.view());
        QVERIFY2(text.contains(QStringLiteral("caf\u0418 \u042e huit")), qPrintable(text));
        if (withActions) {
            auto *menu = qobject_cast<ZuvoSelectAction *>(
                shown.actions->action(QStringLiteral("encoding")));
            QCOMPARE(Arborel::NodeHelper::encodingForName(menu->currentText()), koi8);
            // A name the menu does not offer falls back to automatic, with a warning.
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("Unknown override character encoding")));
            // ignoreMessage() does more than silence the warning: the test fails if the expected
            // message never comes.
            shown.viewer.setOverrideEncoding(QStringLiteral("x-no-such-charset"));
            QCOMPARE(shown.viewer.overrideEncoding(), QString());
            QCOMPARE(menu->currentItem(), 0);
            QVERIFY(shown.waitForLoad());
            QVERIFY(pageText(shown.view()).contains(QStringLiteral("caf\u00e9 \u00e0 huit")));
        }
    }

    void attachmentStrategyFromTheHost()
    {
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        shown.viewer.setAttachmentStrategy(AttachmentStrategy::hidden());
        // Strategies are compared by pointer, so hidden() and smart() must return the same object
        // on each call.
        QCOMPARE(shown.viewer.attachmentStrategy(), AttachmentStrategy::hidden());
        // The load has to be confirmed first, since the text of a page that never arrived would
        // not contain the attachment either.
        QVERIFY(shown.waitForLoad());
        QVERIFY(!pageText(shown.view()).contains(QLatin1String("Item one: nanoseconds.")));
        // No strategy is the smart one.
        shown.viewer.setAttachmentStrategy(nullptr);
        QCOMPARE(shown.viewer.attachmentStrategy(), AttachmentStrategy::smart());
    }

    // An empty viewer has nothing to draw again, so its page count must stay as it was. Each round
    // makes the font 3 points larger, because setting an equal font would send no change event and
    // prove nothing.
    void fontChangeRedrawsOnlyAMessage()
    {
        ShownViewer shown;
        QTest::qWait(50);
        // Counted after a short wait, so that pages from the start of the viewer are not taken for
        // a redraw.
        const int empty = shown.pages.count();
        QFont font = shown.viewer.font();
        font.setPointSize(font.pointSize() + 3);
        shown.viewer.setFont(font);
        QTest::qWait(200);
        QCOMPARE(shown.pages.count(), empty);

        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        const int shownPages = shown.pages.count();
        font.setPointSize(font.pointSize() + 3);
        shown.viewer.setFont(font);
        // Soon, not at once.
        QCOMPARE(shown.pages.count(), shownPages);
        QTRY_COMPARE(shown.pages.count(), shownPages + 1);
    }

    void zoomByTheHost()
    {
        // The zoom is kept in the settings and init() does not reset it, so the test fixes its own
        // starting point; at the end it is back at 100.
        VistrelSettings::setZoomFactor(100);
        ShownViewer shown(true);
        QSignalSpy changed(&shown.viewer, &Viewer::zoomChanged);
        shown.viewer.setWebViewZoomFactor(150);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.constFirst().constFirst().toDouble(), 150.0);
        QCOMPARE(VistrelSettings::zoomFactor(), 150.0);
        // The setting and the signal speak in percent, the web view in a factor: 150 becomes 1.5.
        QCOMPARE(shown.view()->zoomFactor(), 1.5);
        shown.viewer.setWebViewZoomFactor(150);
        // Setting the value already in force is silent, so the count stays at 1. A host that
        // answers zoomChanged() by setting the zoom does not start a loop.
        QCOMPARE(changed.count(), 1);
        // The zoom actions go through the same road.
        shown.viewer.slotZoomReset();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(shown.view()->zoomFactor(), 1.0);
        QCOMPARE(VistrelSettings::zoomFactor(), 100.0);
    }

    void findTakesTheSelection()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        shown.viewer.selectAll();
        // The selection is made in the engine's process and reported back later. slotFind() reads
        // the selected text when it is called, so calling it earlier would find nothing to take.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.view()->selectedText().isEmpty(), 5000);
        shown.viewer.slotFind();
        QVERIFY(shown.d->mFindBar->text().contains(QLatin1String("A ship in port")));
        QTRY_VERIFY(shown.d->mFindBar->isVisible());
    }

    // The reader's choice in the encoding menu; "Auto" goes back to each part's own charset.
    void overrideCharsetFromTheMenu()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("latin1-8bit.eml"))));
        auto *menu
            = qobject_cast<ZuvoSelectAction *>(shown.actions->action(QStringLiteral("encoding")));
        // The first entry is "Auto", and triggering it below clears the override. Triggering an
        // item is what a click in the menu does, so this covers the way from the menu to the
        // viewer, where the test above goes from the host to the menu.
        const QList<QAction *> items = menu->actions();
        QAction *koi8 = nullptr;
        for (QAction *item : items) {
            if (item->text().contains(QLatin1String("KOI8-R"), Qt::CaseInsensitive)) {
                koi8 = item;
            }
        }
        QVERIFY(koi8);
        koi8->trigger();
        QVERIFY(shown.waitForLoad());
        QCOMPARE(
            shown.viewer.overrideEncoding(), Arborel::NodeHelper::encodingForName(koi8->text()));
        QVERIFY(pageText(shown.view()).contains(QStringLiteral("caf\u0418 \u042e huit")));
        items.constFirst()->trigger();
        QCOMPARE(menu->currentItem(), 0);
        QCOMPARE(shown.viewer.overrideEncoding(), QString());
        QVERIFY(shown.waitForLoad());
        QVERIFY(pageText(shown.view()).contains(QStringLiteral("caf\u00e9 \u00e0 huit")));
    }

    void fixedFontToggle()
    {
        VistrelSettings::setUseFixedFont(false);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // The engine's computed style is asked for, so the check covers the font that the finished
        // page really uses and not only the flag in the viewer.
        const QString script = QStringLiteral("getComputedStyle(document.body).fontFamily");
        const QString proportional = runInPage(shown.view(), script).toString();
        QVERIFY(!proportional.isEmpty());
        const int pages = shown.pages.count();
        shown.viewer.toggleFixFontAction()->trigger();
        QVERIFY(shown.viewer.isFixedFont());
        // At once, not soon.
        QCOMPARE(shown.pages.count(), pages + 1);
        QVERIFY(shown.waitForLoad());
        const QString fixed = runInPage(shown.view(), script).toString();
        QVERIFY2(fixed != proportional, qPrintable(fixed));
        QVERIFY2(fixed.contains(shown.viewer.cssHelper()->bodyFont(true, false).family()),
            qPrintable(fixed));
        // The host's setter follows the flag and the action without drawing again.
        shown.viewer.setUseFixedFont(false);
        QVERIFY(!shown.viewer.toggleFixFontAction()->isChecked());
        // Still one more than before the toggle: the page drawn by the action, and none from the
        // setter. A host that uses the setter has to ask for a redraw itself.
        QCOMPARE(shown.pages.count(), pages + 1);
    }

    void emoticonToggle()
    {
        VistrelSettings::setShowEmoticons(true);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("smiley.eml"))));
        const QString smiley = QStringLiteral("\U0001F642");
        QString text = pageText(shown.view());
        QVERIFY2(text.contains(smiley), qPrintable(text));
        // This action is the setting turned round: checked means that emoticons are off. The first
        // trigger must store false and the second true.
        QAction *disable = shown.viewer.disableEmoticonAction();
        QVERIFY(!disable->isChecked());
        disable->trigger();
        QVERIFY(disable->isChecked());
        QVERIFY(!VistrelSettings::showEmoticons());
        QVERIFY(shown.waitForLoad());
        text = pageText(shown.view());
        QVERIFY2(!text.contains(smiley), qPrintable(text));
        // With emoticons off, the characters as typed must be back; the smiley may not simply
        // vanish.
        QVERIFY(text.contains(QLatin1String("fine :-) and")));
        disable->trigger();
        QVERIFY(VistrelSettings::showEmoticons());
        QVERIFY(shown.waitForLoad());
        QVERIFY(pageText(shown.view()).contains(smiley));
    }

    void copyTakesTheSelection()
    {
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        // Cleared first, so that text left on the clipboard by something else cannot pass for a
        // copy. The same is done before the second way of copying.
        QApplication::clipboard()->clear();
        QAction *copy = shown.viewer.copyAction();
        QVERIFY(!copy->isEnabled());
        shown.viewer.selectAllAction()->trigger();
        // The action follows the selection, which the engine reports with a delay. Triggering it
        // while still disabled would do nothing.
        QTRY_VERIFY_WITH_TIMEOUT(copy->isEnabled(), 5000);
        copy->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(
            QApplication::clipboard()->text().contains(QLatin1String("A ship in port")), 5000);
        // Through the host's call as well.
        QApplication::clipboard()->clear();
        shown.viewer.copySelectionToClipboard();
        QTRY_VERIFY_WITH_TIMEOUT(
            QApplication::clipboard()->text().contains(QLatin1String("A ship in port")), 5000);
    }

    // What the parse decrypts shows in the tree too, below the encrypted part.
    void treeShowsDecryptedParts()
    {
        bool ok = false;
        // The message is encrypted during the test, to the key the fixture holds. The trust model
        // "always" keeps gpg from refusing a key that nobody has certified. The plain text is a
        // MIME part of its own, with a header, a blank line and a body, so that decrypting it
        // gives a part the tree can show.
        const QByteArray armoured = ZuvoTest::GnuPGFixture::instance()->gpg(
            { QStringLiteral("--armor"), QStringLiteral("--trust-model"), QStringLiteral("always"),
                QStringLiteral("--recipient"),
                QString::fromLatin1(ZuvoTest::GnuPGFixture::instance()->recipient().fingerprint),
                QStringLiteral("--encrypt") },
            QByteArrayLiteral(
                "Content-Type: text/plain; charset=utf-8\n\nThe vault code is 1843.\n"),
            &ok);
        QVERIFY(ok);
        // The outer message has exactly two parts, the version part and the armoured data; the
        // last check of the test counts on that number.
        const QByteArray raw
            = QByteArrayLiteral(
                  "From: Ada <ada@example.org>\nTo: recipient@example.org\n"
                  "Subject: Sealed\nMIME-Version: 1.0\nContent-Type: multipart/encrypted; "
                  "boundary=\"enc\"; "
                  "protocol=\"application/pgp-encrypted\"\n\n--enc\nContent-Type: "
                  "application/pgp-encrypted\n\nVersion: 1\n"
                  "\n--enc\nContent-Type: application/octet-stream; name=\"encrypted.asc\"\n\n")
            + armoured + "\n--enc--\n";
        auto msg = std::make_shared<ZuvoMime::Message>();
        msg->setContent(raw);
        msg->parse();
        // What is checked here is the viewer, not the agent: one that stopped answering during the
        // tests before is replaced (with a warning).
        ZuvoTest::GnuPGFixture::instance()->restartSilentAgent();
        // The key cache is listed first, so that the agent serves the decryption alone.
        const std::shared_ptr<Sigvard::KeyCache> keyCache = Sigvard::KeyCache::mutableInstance();
        if (!keyCache->initialized()) {
            // reload() only starts the listing, so the test waits until the cache says it is
            // initialized. If that takes too long, the agent's state is printed with the failure.
            keyCache->reload();
            QTRY_VERIFY2_WITH_TIMEOUT(keyCache->initialized(),
                qPrintable(ZuvoTest::GnuPGFixture::instance()->agentState()), 30000);
        }
        VistrelSettings::setMimeTreeMode2(kAlways);
        ShownViewer shown(true);
        shown.viewer.setDecryptMessageOverwrite(true);
        QVERIFY(shown.show(msg));
        QAbstractItemModel *model = shown.viewer.messageTreeModel();
        // Searches the model from its root, depth first. It serves both as the condition that is
        // polled and as the final check, and it keeps no index between calls, so the tree may be
        // rebuilt while the decryption finishes.
        const auto findText = [model](const QByteArray &needle) {
            // A std::function, because a lambda held in an auto variable cannot call itself by
            // name.
            std::function<bool(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
                for (int row = 0; row < model->rowCount(parent); ++row) {
                    const QModelIndex index = model->index(row, 0, parent);
                    auto *content
                        = index.data(MimeTreeModel::ContentRole).value<ZuvoMime::Content *>();
                    // Only parts without children are compared, so a hit is the decrypted text
                    // part itself and not a container around it. A row without content is not
                    // compared but is still searched below.
                    if ((content && content->contents().isEmpty()
                            && content->decodedBody().contains(needle))
                        || walk(index)) {
                        return true;
                    }
                }
                return false;
            };
            return walk(QModelIndex());
        };
        (void)QTest::qWaitFor(
            [&]() { return findText(QByteArrayLiteral("The vault code is 1843.")); }, 30000);
        // A decryption that never ends is most often an agent that stopped answering.
        QVERIFY2(findText(QByteArrayLiteral("The vault code is 1843.")),
            qPrintable(ZuvoTest::GnuPGFixture::instance()->agentState()));
        // The tree and the page are filled separately, so finding the text in one does not mean
        // that the other has it yet.
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(shown.view()).contains(QLatin1String("The vault code is 1843.")), 30000);
        // The message itself is not changed by what the tree shows.
        QCOMPARE(msg->contents().size(), 2);
    }

    // A resize of the viewer reaches its splitter once the resizes stop; the page stays in its
    // pane above the tree.
    void resizeKeepsThePageInItsPane()
    {
        VistrelSettings::setMimeTreeMode2(kAlways);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        QTRY_VERIFY(treeOf(shown)->isVisible());
        shown.viewer.resize(700, 500);
        shown.viewer.resize(900, 700);
        // The splitter is not adjusted on each resize; the timer is still running after the second
        // one, and the geometry is compared only once it has run out.
        QVERIFY(shown.d->mResizeTimer->isActive());
        QTRY_VERIFY(!shown.d->mResizeTimer->isActive());
        // Equal to the rectangle of the last size, 900 by 700; the 700 by 500 before it must leave
        // no trace.
        QCOMPARE(splitterOf(shown)->geometry(), shown.viewer.rect());
        QTest::qWait(50);
        QVERIFY(shown.view()->geometry().bottom() <= shown.d->mReaderBox->rect().bottom());
        // The viewer's height less the tree's is what remains for the message pane and the handle,
        // so the page has to be smaller than that.
        QVERIFY(shown.view()->height() < shown.viewer.height() - treeOf(shown)->height());
    }

    // A new application palette reaches the attachment list of the next page, not only the
    // error box.
    void applicationPaletteRecoloursTheNextPage()
    {
        const QPalette original = QApplication::palette();
        ShownViewer shown;
        QVERIFY(shown.show(message(QStringLiteral("attachments.eml"))));
        // A function and not a value: the colour scheme is built anew on each call, so it gives
        // the colour of the palette in force at that moment.
        const auto base = []() {
            return ZuvoColorScheme(QPalette::Active, ZuvoColorScheme::View)
                .background(ZuvoColorScheme::NormalBackground)
                .color()
                .name();
        };
        const QString oldBase = base();
        QString html = pageHtml(shown.view());
        QVERIFY2(html.contains(QLatin1String("background:") + oldBase), qPrintable(html));

        QPalette palette = original;
        palette.setColor(QPalette::Base, QColor(0x20, 0x30, 0x40));
        palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xe0));
        QApplication::setPalette(palette);
        const QString newBase = base();
        // If both palettes gave the same colour, the last two checks would contradict each other
        // and say nothing about the redraw.
        QVERIFY(newBase != oldBase);
        shown.viewer.update(Arborel::UpdateMode::Force);
        QVERIFY(shown.waitForLoad());
        html = pageHtml(shown.view());
        // Restored before the last checks, because a failing QVERIFY leaves the function at once
        // and would hand the changed palette on to the tests that follow.
        QApplication::setPalette(original);
        QVERIFY2(html.contains(QLatin1String("background:") + newBase), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("background:") + oldBase));
    }

    void loadExternalReferences_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("loads");
        // A plain-text message has nothing to load.
        QTest::newRow("plain text") << QStringLiteral("plain.eml") << false;
        QTest::newRow("html alternative") << QStringLiteral("alternative.eml") << true;
    }

    void loadExternalReferences()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, loads);
        // With the setting off, only the action can let external content in.
        VistrelSettings::setHtmlLoadExternal(false);
        ShownViewer shown(true);
        QVERIFY(shown.show(message(fixture)));
        QVERIFY(!shown.view()->allowExternalContent());
        QAction *load = shown.actions->action(QStringLiteral("load_external_reference"));
        const int pages = shown.pages.count();
        load->trigger();
        QCOMPARE(shown.viewer.htmlLoadExtOverride(), loads);
        QCOMPARE(shown.view()->allowExternalContent(), loads);
        // Compared right after the trigger, so the redraw has to start at once. The HTML message
        // is drawn one more time, the plain one not at all.
        QCOMPARE(shown.pages.count(), pages + (loads ? 1 : 0));
        // Once is enough.
        load->trigger();
        QCOMPARE(shown.pages.count(), pages + (loads ? 1 : 0));
        // The next message starts without.
        QVERIFY(shown.show(message(fixture)));
        // The permission belongs to the message on show. If it outlived it, the next message could
        // load remote content without the reader's consent.
        QVERIFY(!shown.viewer.htmlLoadExtOverride());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included below, after the class.
ZUVO_TEST_GUI_MAIN(ViewerControlsTest)

#include "tst_viewercontrols.moc"
