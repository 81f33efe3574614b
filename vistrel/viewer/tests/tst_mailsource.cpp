// The message source window: each part read in its own charset, the raw and HTML panes, the
// find bar, speech and the read-only text, and the viewer's action that opens it.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/support/findbarsourceview.h"
#include "vistrel/viewer/mailsourceprismar.h"
#include "vistrel/viewer/mailsourcetext.h"
#include "vistrel/viewer/mailsourceviewtextbrowserwidget.h"

#include "adlet/slidecontainer.h"
#include "commora/savetextas.h"
#include "vocalis/texttospeechcontainerwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>

using namespace Vistrel;

// Covers the path from raw bytes through MailSourceText::decode() to the panes of the dialog. The
// dialog has its HTML pane only when VEXA_DEBUGGING is set to a non-empty value, so tests that
// need that pane set the variable before they construct it.
class MailSourceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The environment belongs to the whole process. Qt Test calls this after each function or data
    // row, even one that stopped at a failed check, so the tabs don't leak into the next test.
    void cleanup() { qunsetenv("VEXA_DEBUGGING"); }

    void decodesEachPartByItsCharset_data()
    {
        // Raw bytes are written as hex escapes, which in C++ take in as many hex digits as follow.
        // A new row whose escaped byte is followed by a letter from a to f needs the literal split
        // at that point.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");

        QTest::newRow("latin-1 body and raw latin-1 header")
            << QByteArray("Subject: Caf\xe9\nContent-Type: text/plain; "
                          "charset=iso-8859-1\n\nCaf\xe9 cr\xe8me\n")
            << QStringLiteral("Subject: Caf\u00e9\nContent-Type: text/plain; "
                              "charset=iso-8859-1\n\nCaf\u00e9 cr\u00e8me\n");
        // The two lines need different decoders. Read as Latin-1 throughout, the first name would
        // show two characters for its last letter; read as UTF-8 throughout, the lone 0xE9 in the
        // second would be invalid. So the choice has to be made line by line.
        QTest::newRow("utf-8 header next to a latin-1 one")
            << QByteArray("From: Ren\xc3\xa9\nTo: Jos\xe9\n\nbody\n")
            << QStringLiteral("From: Ren\u00e9\nTo: Jos\u00e9\n\nbody\n");
        // Bytes 0x93 and 0x94 are curly quotes in windows-1252 but control characters in
        // ISO-8859-1, so the result shows that the parameter was found across the fold and without
        // its quotes. The CRLF line ends must come through unchanged.
        QTest::newRow("folded charset parameter, quoted, crlf")
            << QByteArray("Content-Type: "
                          "text/plain;\r\n\tcharset=\"windows-1252\"\r\n\r\n\x93quoted\x94\r\n")
            << QStringLiteral(
                   "Content-Type: "
                   "text/plain;\r\n\tcharset=\"windows-1252\"\r\n\r\n\u201cquoted\u201d\r\n");
        // The charset describes the decoded content, while the source window shows the encoded
        // letters. Reading those ASCII bytes as UTF-16 would join them in pairs into unrelated
        // characters.
        QTest::newRow("base64 body stays ascii under a utf-16 charset")
            << QByteArray("Content-Type: text/plain; charset=utf-16\nContent-Transfer-Encoding: "
                          "base64\n\n//5BAA==\n")
            << QStringLiteral("Content-Type: text/plain; "
                              "charset=utf-16\nContent-Transfer-Encoding: base64\n\n//5BAA==\n");
        // 0xE9 followed by "t" is not valid UTF-8, so the fallback reads it as a single-byte
        // character and the line becomes "été".
        QTest::newRow("unknown charset falls back per line")
            << QByteArray("Content-Type: text/plain; charset=x-nonsense\n\n\xe9t\xe9\n")
            << QStringLiteral("Content-Type: text/plain; charset=x-nonsense\n\n\u00e9t\u00e9\n");
        // The charset applies only inside the attached message. After the closing boundary 0xE9
        // must be "é" again, whereas KOI8-R would make it a Cyrillic letter.
        QTest::newRow("attached message with its own charset")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: "
                          "message/rfc822\n\n"
                          "Content-Type: text/plain; "
                          "charset=koi8-r\n\n\xf0\xd2\xc9\xd7\xc5\xd4\n--b--\nepilogue \xe9\n")
            << QStringLiteral("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: "
                              "message/rfc822\n\n"
                              "Content-Type: text/plain; "
                              "charset=koi8-r\n\n\u041f\u0440\u0438\u0432\u0435\u0442\n"
                              "--b--\nepilogue \u00e9\n");
        // Neither a blank line nor a final newline is present, and decoding must not add one.
        QTest::newRow("no body") << QByteArray("Subject: only a header")
                                 << QStringLiteral("Subject: only a header");
    }

    void decodesEachPartByItsCharset()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        QCOMPARE(MailSourceText::decode(raw), expected);
    }

    void decodesAStoredMultipartMessage()
    {
        const QString text
            = MailSourceText::decode(ViewerTestUtil::fixture(QStringLiteral("latin1-8bit.eml")));
        QVERIFY(text.contains(QStringLiteral("From: Ren\u00e9 Dupont")));
        QVERIFY(text.contains(QStringLiteral("Rendez-vous au caf\u00e9 \u00e0 huit heures.")));
        QVERIFY(text.contains(QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")));
        // Preamble, boundaries and the final newline belong to the source and have to survive next
        // to the decoded text.
        QVERIFY(text.contains(QStringLiteral("Preamble.\n--sep\n")));
        QVERIFY(text.endsWith(QStringLiteral("--sep--\n")));
        // The checks above look at chosen phrases. This one covers the rest: a byte that its
        // decoder could not read would leave U+FFFD somewhere.
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }

    void tabsFollowTheDebuggingVariable_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("tabs");
        // A null array stands for an unset variable and an empty one for a variable set to
        // nothing. The test tells them apart with isNull(), and both rows expect a dialog without
        // tabs.
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("set") << QByteArray("1") << true;
    }

    void tabsFollowTheDebuggingVariable()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, tabs);
        if (value.isNull()) {
            qunsetenv("VEXA_DEBUGGING");
        } else {
            qputenv("VEXA_DEBUGGING", value);
        }
        // The dialog deletes itself on close, as checked below, so this one on the stack must not
        // be closed with close(). Tests that do close it allocate it on the heap.
        MailSourcePrismar dialog;
        QCOMPARE(dialog.tabWidget() != nullptr, tabs);
        // Without tabs the HTML browser is null as well, so callers have to check before using it.
        QCOMPARE(dialog.htmlBrowser() != nullptr, tabs);
        QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
        if (tabs) {
            QCOMPARE(dialog.tabWidget()->count(), 2);
            QCOMPARE(dialog.tabWidget()->tabText(0), QStringLiteral("Raw Source"));
            QCOMPARE(dialog.tabWidget()->tabText(1), QStringLiteral("HTML Source"));
            QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
        }
        // The raw pane exists in both layouts, so this check runs with and without tabs.
        dialog.setRawSource(QStringLiteral("Subject: x\n\nbody"));
        QCOMPARE(dialog.rawBrowser()->textBrowser()->toPlainText(),
            QStringLiteral("Subject: x\n\nbody"));
    }

    void htmlPaneGetsThePage()
    {
        qputenv("VEXA_DEBUGGING", "1");
        QWebEnginePage page;
        // The spy is connected before setHtml(), so even a very quick load can't finish unnoticed.
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(QStringLiteral("<html><body><p>marker-text</p></body></html>"));
        QVERIFY(loaded.wait(30000));
        MailSourcePrismar dialog;
        dialog.setDisplayedSource(&page);
        // The page hands over its HTML asynchronously, so the text is polled for. Looking for the
        // tags as well as the words shows that the pane holds markup and not the rendered text.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.htmlBrowser()->textBrowser()->toPlainText().contains(
                                     QStringLiteral("<p>marker-text</p>")),
            30000);
    }

    void closingBeforeTheHtmlArrivesIsSafe()
    {
        qputenv("VEXA_DEBUGGING", "1");
        QWebEnginePage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(QStringLiteral("<p>late</p>"));
        QVERIFY(loaded.wait(30000));
        // On the heap because closing deletes it. The QPointer turns null at that moment, which is
        // how the test sees the deletion.
        QPointer<MailSourcePrismar> dialog = new MailSourcePrismar;
        dialog->show();
        dialog->setDisplayedSource(&page);
        // No event loop runs between the request and the close, so the HTML can't have been
        // delivered yet.
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
        // Let the page answer the dropped request.
        bool answered = false;
        // The page outlives the dialog. Waiting for a second request keeps the event loop running,
        // so that an answer to the first one has the chance to arrive while its dialog is gone.
        page.toPlainText([&answered](const QString &) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    }

    void findBarTakesTheSelection()
    {
        MailSourceViewTextBrowserWidget pane(QStringLiteral("Email"));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.setText(QStringLiteral("Subject: hello world\n\nbody"));
        // The bar is found by its object name, here and in other tests, so renaming it in the
        // widget makes these lookups return null.
        auto findBar = pane.findChild<FindBarSourceView *>(QStringLiteral("findbar"));
        QVERIFY(findBar);
        QVERIFY(!findBar->isVisible());

        QTextCursor cursor = pane.textBrowser()->textCursor();
        // "Subject: " takes positions 0 to 8, so 9 to 14 is "hello". KeepAnchor leaves the start
        // in place while the end moves.
        cursor.setPosition(9);
        cursor.setPosition(14, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the selection takes effect only once the cursor is
        // handed back. The same holds for clearing it further down.
        pane.textBrowser()->setTextCursor(cursor);
        pane.textBrowser()->setFocus();
        QTest::keyClick(pane.textBrowser(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBar->isVisible());
        QCOMPARE(findBar->text(), QStringLiteral("hello"));

        // Without a selection the bar keeps what it had.
        findBar->setText(QStringLiteral("earlier"));
        cursor.clearSelection();
        pane.textBrowser()->setTextCursor(cursor);
        // Emitting the signal directly asks for the bar again without depending on keyboard focus.
        Q_EMIT pane.textBrowser()->findText();
        QCOMPARE(findBar->text(), QStringLiteral("earlier"));
    }

    void findShortcutReachesThePaneInFocus()
    {
        // The test needs both panes, and the second one exists only with the variable set.
        qputenv("VEXA_DEBUGGING", "1");
        MailSourcePrismar dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setRawSource(QStringLiteral("raw text"));
        dialog.rawBrowser()->textBrowser()->setFocus();
        QTest::keyClick(dialog.rawBrowser()->textBrowser(), Qt::Key_F, Qt::ControlModifier);
        // Each pane has its own find bar under the same object name, so the search starts from the
        // pane and not from the dialog.
        QVERIFY(dialog.rawBrowser()
                    ->findChild<FindBarSourceView *>(QStringLiteral("findbar"))
                    ->isVisible());
        QVERIFY(!dialog.htmlBrowser()
                     ->findChild<FindBarSourceView *>(QStringLiteral("findbar"))
                     ->isVisible());
    }

    void speakTextReadsSelectionOrAll()
    {
        MailSourceViewTextBrowserWidget pane(QStringLiteral("Email"));
        pane.setText(QStringLiteral("line one\nline two"));
        auto speech = pane.findChild<Vocalis::TextToSpeechContainerWidget *>(
            QStringLiteral("texttospeech"));
        QVERIFY(speech);
        // Builds a new menu for each call, so its entries match the current selection, and frees
        // it afterwards because the caller owns it. The entry is matched by its English text;
        // false means that it was not found.
        auto speak = [&pane] {
            std::unique_ptr<QMenu> menu(pane.textBrowser()->createContextMenu());
            for (QAction *action : menu->actions()) {
                if (action->text() == QLatin1String("Speak Text")) {
                    action->trigger();
                    return true;
                }
            }
            return false;
        };
        QVERIFY(speak());
        // With nothing selected the whole text is queued, line break included.
        QCOMPARE(speech->queuedTexts(), QStringList { QStringLiteral("line one\nline two") });

        pane.textBrowser()->selectAll();
        QTextCursor cursor = pane.textBrowser()->textCursor();
        // Positions 5 to 13 of "line one\nline two" run from the "o" of "one" to the end of the
        // second "line". Qt separates paragraphs in selected text with U+2029, so the expected
        // newline also shows that it was converted.
        cursor.setPosition(5);
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        pane.textBrowser()->setTextCursor(cursor);
        QVERIFY(speak());
        // The queue still holds the earlier text, so only the newest entry is compared.
        QCOMPARE(speech->queuedTexts().constLast(), QStringLiteral("one\nline"));
    }

    void findActionInMenuOpensTheBar()
    {
        MailSourceViewTextBrowserWidget pane(QStringLiteral("Email"));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QSignalSpy find(pane.textBrowser(), &MailSourceViewTextBrowser::findText);
        std::unique_ptr<QMenu> menu(pane.textBrowser()->createContextMenu());
        QAction *findAction = nullptr;
        for (QAction *action : menu->actions()) {
            // Recognised by the standard shortcut or, failing that, by its label. The ampersand
            // that marks the mnemonic is removed first, so "&Find..." matches too. text() returns
            // a copy, so the action keeps its label.
            if (action->shortcut() == QKeySequence::Find
                || action->text().remove(u'&').startsWith(QLatin1String("Find"))) {
                findAction = action;
            }
        }
        QVERIFY(findAction);
        findAction->trigger();
        // One trigger must give exactly one signal; a second connection to the same action would
        // show up here.
        QCOMPARE(find.count(), 1);
        QVERIFY(pane.findChild<FindBarSourceView *>(QStringLiteral("findbar"))->isVisible());
    }

    void rawPaneIsReadOnlyButCopies()
    {
        MailSourceViewTextBrowserWidget pane(QStringLiteral("Email"));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.setText(QStringLiteral("Subject: keep"));
        pane.textBrowser()->setFocus();
        // The pane has the focus, so typing and Backspace do reach it and have to be ignored
        // there.
        QTest::keyClicks(pane.textBrowser(), QStringLiteral("typed"));
        QTest::keyClick(pane.textBrowser(), Qt::Key_Backspace);
        QCOMPARE(pane.textBrowser()->toPlainText(), QStringLiteral("Subject: keep"));
        pane.textBrowser()->selectAll();
        pane.textBrowser()->copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Subject: keep"));
    }

    void unknownDefinitionOnlyCostsHighlighting()
    {
        // Registered before the constructor, where the definition is passed in. The warning has to
        // appear for the test to pass, and the text must still be shown.
        QTest::ignoreMessage(QtWarningMsg, "Invalid definition name");
        MailSourceViewTextBrowserWidget pane(QStringLiteral("No Such Syntax"));
        pane.setText(QStringLiteral("text"));
        QCOMPARE(pane.textBrowser()->toPlainText(), QStringLiteral("text"));
    }

    void savedTextIsUtf8()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("source.eml"));
        QVERIFY(Commora::Util::saveTextToFile(QStringLiteral("Caf\u00e9"), fileName));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the complete file also rules out a byte order mark or an added newline.
        QCOMPARE(file.readAll(), QByteArray("Caf\xc3\xa9"));
        QString error;
        // The folder "missing" is never created, so the file can't be opened. The call has to
        // return false and fill in the error text.
        QVERIFY(!Commora::Util::saveTextToFile(
            QStringLiteral("x"), dir.filePath(QStringLiteral("missing/x")), &error));
        QVERIFY(!error.isEmpty());
    }

    void viewerSourceActionShowsEightBitMail()
    {
        ViewerTestUtil::ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("latin1-8bit.eml"))));
        shown.viewer.slotShowMessageSource();
        // The viewer's private list gives the newest source window. It is held in a QPointer
        // because closing the window deletes it.
        QPointer<MailSourcePrismar> dialog = shown.d->mSourceViewers.constLast();
        QVERIFY(dialog);
        // Without a parent the window is not destroyed as a child of the viewer, so it has to go
        // through its own close.
        QVERIFY(!dialog->parent());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Message as Plain Text"));
        const QString text = dialog->rawBrowser()->textBrowser()->toPlainText();
        // The two phrases need different charsets, so this shows that the action passes the raw
        // bytes through the per-part decoding.
        QVERIFY2(text.contains(QStringLiteral("caf\u00e9 \u00e0 huit")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")));
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
    }
};

// Written out by hand because of the order: Qt WebEngine needs custom URL schemes registered
// before the application object is created, and the test environment is set up ahead of both.
int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    MailWebEngineView::initializeCustomScheme();
    QApplication app(argc, argv);
    // Fixes the logical resolution at 96 DPI, as QTEST_MAIN does, so that font sizes don't depend
    // on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MailSourceTest tc;
    // Tells Qt Test where this source file lives, which its lookup of test data relies on.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mailsource.moc"
