// Signatures in the composer text: finding and replacing them on identity switches, above and
// below quoted text, cleaning spaces around them, and the user's signature commands.
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/editor/richtextcomposersignatures.h"
#include "scrivel/editor/signaturecontroller.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "testsupport/testenvironment.h"

#include "zuvoidentitymanagement/identitycombo.h"
#include "zuvoidentitymanagement/identitymanager.h"

#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using ZuvoIdentityManagementCore::Identity;
using ZuvoIdentityManagementCore::IdentityManager;
using ZuvoIdentityManagementCore::Signature;
using ZuvoIdentityManagementWidgets::IdentityCombo;

namespace
{
// Built from a string alone, a signature counts as plain text; the flag makes its tags count as
// markup, so that a bold Robert reads as just Robert in the plain text.
Signature htmlSignature(const QString &html)
{
    Signature signature(html);
    signature.setInlinedHtml(true);
    return signature;
}

// Keeps its text but is switched off, so a test can tell a disabled signature from an empty one.
Signature disabledSignature(const QString &text)
{
    Signature signature(text);
    signature.setEnabledSignature(false);
    return signature;
}

// Three identities: one without signature, two with.
struct Identities
{
    // Combos are built on a pointer to this manager, so an Identities object has to be declared
    // before the combo that uses it and must outlive it.
    IdentityManager manager;
    uint none = 0;
    uint alice = 0;
    uint bob = 0;

    Identities()
    {
        none = manager
                   .addIdentity(Identity(QStringLiteral("None"), QStringLiteral("No Body"),
                       QStringLiteral("none@example.org")))
                   .uoid();
        // The reference is finished with before the next addIdentity() call; what stays is the
        // uoid, by which the tests select the identity.
        Identity &a = manager.addIdentity(Identity(QStringLiteral("Alice"),
            QStringLiteral("Alice A"), QStringLiteral("alice@example.org")));
        ZuvoIdentityManagementCore::setSignatureOf(
            a, Signature(QStringLiteral("Alice\nExample Org")));
        alice = a.uoid();
        Identity &b = manager.addIdentity(Identity(
            QStringLiteral("Bob"), QStringLiteral("Bob B"), QStringLiteral("bob@example.org")));
        ZuvoIdentityManagementCore::setSignatureOf(b, Signature(QStringLiteral("Bob")));
        bob = b.uoid();
    }
};
}

// The tests work on two levels. replaceSignature, replaceByHtmlSignature and cleanWhitespace call
// editor.composerSignature() directly and check the edit itself. The others go through a
// SignatureController, mostly by switching an IdentityCombo, and check which edit it picks and
// which signals it emits. Results are compared as plain text, in which lines starting with > are
// quoted and a line of two dashes and a blank is the separator.
class SignatureControllerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function and each data row, so settings written by one
    // row, such as the manual mode, must not carry over into the next.
    void init()
    {
        ZuvoTest::resetSingletons();
        ScrivelSettings::self();
    }

    // Rows with replaced set to false expect the text back unchanged.
    void replaceSignature_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Signature>("oldSignature");
        QTest::addColumn<Signature>("newSignature");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("expected");
        const Signature alice(QStringLiteral("Alice\nExample Org"));
        const Signature bob(QStringLiteral("Bob"));
        const Signature none;
        // The separator is not part of the old signature, so swapping two lines for one leaves it
        // where it was.
        QTest::newRow("below the text, separator stays")
            << QStringLiteral("Hello\n-- \nAlice\nExample Org") << alice << bob << true
            << QStringLiteral("Hello\n-- \nBob");
        // The match has to end at the line break before the quote; that break stays, or the quoted
        // line would be joined to Bob.
        QTest::newRow("above quoted text")
            << QStringLiteral("\n\n-- \nAlice\nExample Org\n> quoted") << alice << bob << true
            << QStringLiteral("\n\n-- \nBob\n> quoted");
        // With nothing to put in its place the separator goes too, but the break after Hello
        // stays, leaving an empty last line.
        QTest::newRow("removed with its separator")
            << QStringLiteral("Hello\n-- \nAlice\nExample Org") << alice << none << true
            << QStringLiteral("Hello\n");
        // Compare the row before: without a separator the break in front of the signature is
        // removed as well, so no empty line is left.
        QTest::newRow("removed with its line break")
            << QStringLiteral("Hello\nAlice\nExample Org") << alice << none << true
            << QStringLiteral("Hello");
        // Bob occurs three times as a line of its own. The two quoted ones, with and without a
        // blank after the >, belong to the quoted mail and must survive.
        QTest::newRow("quoted copy stays")
            << QStringLiteral("Hi\n-- \nBob\n> -- \n> Bob\n>Bob") << bob << alice << true
            << QStringLiteral("Hi\n-- \nAlice\nExample Org\n> -- \n> Bob\n>Bob");
        QTest::newRow("only in quoted text")
            << QStringLiteral("Hi\n> Bob") << bob << alice << false << QStringLiteral("Hi\n> Bob");
        // The user's own words that equal a short signature are no signature.
        QTest::newRow("user text equal to signature")
            << QStringLiteral("Bob\nsaid hi to Bob\n-- \nBob") << bob << alice << true
            << QStringLiteral("Bob\nsaid hi to Bob\n-- \nAlice\nExample Org");
        // The first and the last line both equal the signature; with no separator to decide, the
        // later one is taken.
        QTest::newRow("without separator the last block")
            << QStringLiteral("Bob\nwrote this\nBob") << bob << alice << true
            << QStringLiteral("Bob\nwrote this\nAlice\nExample Org");
        // A match has to fill whole lines. Here Bob starts at position 8 of the line and is
        // followed by an exclamation mark.
        QTest::newRow("inside a line is not the signature") << QStringLiteral(
            "Thanks, Bob!") << bob << alice << false << QStringLiteral("Thanks, Bob!");
        // The first line still matches but the second does not; a partial match must not cost the
        // user an edited signature.
        QTest::newRow("edited signature not found")
            << QStringLiteral("Hi\n-- \nAlice\nExample Inc") << alice << bob << false
            << QStringLiteral("Hi\n-- \nAlice\nExample Inc");
        // The signature is there, yet the result is false because there is nothing to change.
        QTest::newRow("equal signatures") << QStringLiteral("Hi\n-- \nBob") << bob << bob << false
                                          << QStringLiteral("Hi\n-- \nBob");
        // An empty old signature cannot be found, and the new one is not inserted instead. Adding
        // a first signature is therefore a separate step, which identitySwitch covers.
        QTest::newRow("empty old signature")
            << QStringLiteral("Hi") << none << bob << false << QStringLiteral("Hi");
        // A disabled new signature acts like an empty one: Carol does not appear and the separator
        // goes. The result is still true, as the old signature was removed.
        QTest::newRow("new one disabled")
            << QStringLiteral("Hi\n-- \nBob") << bob << disabledSignature(QStringLiteral("Carol"))
            << true << QStringLiteral("Hi\n-- \n");
    }

    void replaceSignature()
    {
        QFETCH(QString, text);
        QFETCH(Signature, oldSignature);
        QFETCH(Signature, newSignature);
        QFETCH(bool, replaced);
        QFETCH(QString, expected);
        RichTextComposerNg editor;
        editor.setPlainText(text);
        QCOMPARE(
            editor.composerSignature()->replaceSignature(oldSignature, newSignature), replaced);
        QCOMPARE(editor.toPlainText(), expected);
        if (replaced) {
            // setPlainText() clears the undo history, so a single undo that restores the whole
            // text shows that removing and inserting form one step for the user.
            editor.document()->undo();
            QCOMPARE(editor.toPlainText(), text);
        }
    }

    void replaceByHtmlSignature()
    {
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("Hi\n-- \nBob"));
        // The old signature is plain and the new one HTML, so the replacement has to insert markup
        // and take the editor to rich mode with it.
        QVERIFY(editor.composerSignature()->replaceSignature(
            Signature(QStringLiteral("Bob")), htmlSignature(QStringLiteral("<b>Robert</b>"))));
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi\n-- \nRobert"));
        QCOMPARE(editor.textMode(), VexaTextEdit::RichTextComposer::Rich);
        // And back: the HTML signature is found by its plain text.
        QVERIFY(editor.composerSignature()->replaceSignature(
            htmlSignature(QStringLiteral("<b>Robert</b>")), Signature()));
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi\n"));
    }

    // The signature to spare is the same in each row, with three blanks inside; it occurs in the
    // last two rows.
    void cleanWhitespace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Three blanks and two tabs each shrink to one blank, so a tab run does not stay a tab.
        QTest::newRow("blank runs") << QStringLiteral("a   b\t\tc") << QStringLiteral("a b c");
        QTest::newRow("blank before break")
            << QStringLiteral("a \nb\t\nc") << QStringLiteral("a\nb\nc");
        // Five line breaks make four empty lines; two breaks, that is one empty line, remain.
        QTest::newRow("four empty lines")
            << QStringLiteral("a\n\n\n\n\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("quoted lines spared")
            << QStringLiteral("a  b\n>  q   q\nc  d") << QStringLiteral("a b\n>  q   q\nc d");
        // The run of four breaks ends at a quoted line, so it is left alone although it is long
        // enough to be shortened.
        QTest::newRow("empty lines before quote spared")
            << QStringLiteral("a\n\n\n\n> q") << QStringLiteral("a\n\n\n\n> q");
        // A blank before a break would normally go, as in the second row, but here the next line
        // is quoted.
        QTest::newRow("blank before quoted line spared")
            << QStringLiteral("a \n> q") << QStringLiteral("a \n> q");
        QTest::newRow("signature spared") << QStringLiteral("x   y\n-- \nSig   nature")
                                          << QStringLiteral("x y\n-- \nSig   nature");
        // The blanks at positions 1 to 3 end exactly where the signature starts, at 4. Touching
        // the signature is enough to spare the run, so the text does not change.
        QTest::newRow("run ending at signature")
            << QStringLiteral("x   Sig   nature") << QStringLiteral("x   Sig   nature");
    }

    void cleanWhitespace()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        RichTextComposerNg editor;
        editor.setPlainText(text);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(0);
        // Selects the first character so that the check below can tell that cleaning leaves no
        // selection behind.
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        editor.composerSignature()->cleanWhitespace(Signature(QStringLiteral("Sig   nature")));
        QCOMPARE(editor.toPlainText(), expected);
        QVERIFY(!editor.textCursor().hasSelection());
        if (text != expected) {
            // The first row shrinks two runs, yet one undo must bring both back. Rows without a
            // change are skipped, as they leave no cleaning step to undo.
            editor.document()->undo();
            QCOMPARE(editor.toPlainText(), text);
        }
    }

    // Each row starts from the identity without signature; afterBob is the text after the first
    // switch, which has to insert since there is nothing to replace.
    void identitySwitch_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("prepend");
        QTest::addColumn<bool>("dashDash");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("afterBob");
        QTest::newRow("auto, below") << QStringLiteral("auto") << false << true
                                     << QStringLiteral("Hi") << QStringLiteral("Hi\n-- \nBob");
        // Above a quote the signature gets two line breaks in front, which leaves the user room to
        // write at the top.
        QTest::newRow("auto, above quote")
            << QStringLiteral("auto") << true << true << QStringLiteral("> quoted")
            << QStringLiteral("\n\n-- \nBob\n> quoted");
        // Without the separator a single line break is all that parts the text from the signature.
        QTest::newRow("auto without separator")
            << QStringLiteral("auto") << false << false << QStringLiteral("Hi")
            << QStringLiteral("Hi\nBob");
        QTest::newRow("manual") << QStringLiteral("manual") << false << true << QStringLiteral("Hi")
                                << QStringLiteral("Hi");
    }

    // Walks through none, Bob, Alice and none again, so that one run covers inserting, replacing
    // and removing.
    void identitySwitch()
    {
        QFETCH(QString, setting);
        QFETCH(bool, prepend);
        QFETCH(bool, dashDash);
        QFETCH(QString, body);
        QFETCH(QString, afterBob);
        ScrivelSettings::self()->setAutoTextSignature(setting);
        ScrivelSettings::self()->setPrependSignature(prepend);
        ScrivelSettings::self()->setDashDashSignature(dashDash);
        Identities ids;
        IdentityCombo combo(&ids.manager);
        // Selected before the controller gets the combo, so that the controller starts from the
        // identity without signature and the switch to Bob is a real change.
        combo.setCurrentIdentity(ids.none);
        RichTextComposerNg editor;
        editor.setPlainText(body);
        SignatureController controller;
        controller.setEditor(&editor);
        controller.setIdentityCombo(&combo);
        QSignalSpy added(&controller, &SignatureController::signatureAdded);

        combo.setCurrentIdentity(ids.bob);
        QCOMPARE(editor.toPlainText(), afterBob);
        // In manual mode no signature was inserted, so the replacing steps below have nothing to
        // work on.
        if (setting != QLatin1String("auto")) {
            return;
        }
        // Bob's signature is in the text now, so the next switch replaces it in place.
        combo.setCurrentIdentity(ids.alice);
        QString afterAlice = afterBob;
        afterAlice.replace(QStringLiteral("Bob"), QStringLiteral("Alice\nExample Org"));
        QCOMPARE(editor.toPlainText(), afterAlice);
        combo.setCurrentIdentity(ids.none);
        // The separator goes with the signature; the line break before it stays.
        // Without a separator the line break before the signature goes with it.
        QCOMPARE(editor.toPlainText(),
            prepend ? QStringLiteral("\n\n\n> quoted")
                    : (dashDash ? body + QLatin1Char('\n') : body));
        // Signatures that come from a switch are not announced; userCommands shows that appending
        // and prepending on request are.
        QCOMPARE(added.count(), 0);
    }

    void unknownIdentityAndSuspension()
    {
        ScrivelSettings::self()->setAutoTextSignature(QStringLiteral("auto"));
        Identities ids;
        IdentityCombo combo(&ids.manager);
        // Text and combo agree from the start, as with a reopened draft: Bob is selected and his
        // signature is already in the text.
        combo.setCurrentIdentity(ids.bob);
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("Hi\n-- \nBob"));
        SignatureController controller;
        controller.setEditor(&editor);
        controller.setIdentityCombo(&combo);

        // Emitted by hand, so the combo itself still has Bob selected. An id without an identity
        // behind it must neither remove nor replace anything.
        Q_EMIT combo.identityChanged(4242);
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi\n-- \nBob"));

        controller.suspend();
        combo.setCurrentIdentity(ids.alice);
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi\n-- \nBob"));
        controller.resume();
        // The identity of before the suspension is still the one assumed in the text.
        combo.setCurrentIdentity(ids.none);
        // This works because the controller looks for Bob. Had it noted Alice while suspended, it
        // would search for her two lines, find none and leave Bob's signature in place.
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi\n"));
    }

    // setEditor() is left out on purpose: the commands and the switch must return quietly and must
    // not announce a signature that went nowhere.
    void withoutEditorNothingHappens()
    {
        Identities ids;
        IdentityCombo combo(&ids.manager);
        SignatureController controller;
        controller.setIdentityCombo(&combo);
        QSignalSpy added(&controller, &SignatureController::signatureAdded);
        controller.appendSignature();
        controller.cleanSpace();
        controller.applySignature(Signature(QStringLiteral("x")));
        combo.setCurrentIdentity(ids.bob);
        QCOMPARE(added.count(), 0);
    }

    // The command column is a plain number that userCommands maps to a call: 0 appends, 1 prepends
    // and any other value inserts at the cursor.
    void userCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("addedSignals");
        QTest::newRow("append") << 0 << QStringLiteral("one\ntwo\n-- \nBob") << 1;
        QTest::newRow("prepend") << 1 << QStringLiteral("\n\n-- \nBob\none\ntwo") << 1;
        // Unlike the other two commands, inserting at the cursor does not emit signatureAdded.
        QTest::newRow("at cursor") << 2 << QStringLiteral("one\n-- \nBob\ntwo") << 0;
    }

    void userCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, expected);
        QFETCH(int, addedSignals);
        // The commands insert whatever the automatic setting says.
        ScrivelSettings::self()->setAutoTextSignature(QStringLiteral("manual"));
        Identities ids;
        IdentityCombo combo(&ids.manager);
        combo.setCurrentIdentity(ids.bob);
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("one\ntwo"));
        QTextCursor cursor = editor.textCursor();
        // Position 5 lies inside the second line, between t and w. The expected text has the
        // signature above that line, so the word is not split.
        cursor.setPosition(5);
        editor.setTextCursor(cursor);
        SignatureController controller;
        controller.setEditor(&editor);
        controller.setIdentityCombo(&combo);
        QSignalSpy added(&controller, &SignatureController::signatureAdded);
        QSignalSpy html(&controller, &SignatureController::enableHtml);
        if (command == 0) {
            controller.appendSignature();
        } else if (command == 1) {
            controller.prependSignature();
        } else {
            controller.insertSignatureAtCursor();
        }
        QCOMPARE(editor.toPlainText(), expected);
        QCOMPARE(added.count(), addedSignals);
        // Bob's signature is plain text, so there is no reason to ask for HTML.
        QCOMPARE(html.count(), 0);
    }

    void htmlSignatureAskForHtmlFirst()
    {
        IdentityManager manager;
        Identity &identity = manager.addIdentity(
            Identity(QStringLiteral("Html"), QStringLiteral("H"), QStringLiteral("h@example.org")));
        ZuvoIdentityManagementCore::setSignatureOf(
            identity, htmlSignature(QStringLiteral("<i>Hanna</i>")));
        IdentityCombo combo(&manager);
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("Hi"));
        SignatureController controller;
        controller.setEditor(&editor);
        controller.setIdentityCombo(&combo);
        // Records the text at the moment of each request. The connection is direct within one
        // thread, so the lambda runs while appendSignature() is still working.
        QStringList textWhenAsked;
        connect(&controller, &SignatureController::enableHtml, this,
            [&] { textWhenAsked << editor.toPlainText(); });
        controller.appendSignature();
        // One entry holding the bare text means one request, made before the insertion.
        QCOMPARE(textWhenAsked, QStringList { QStringLiteral("Hi") });
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi\n-- \nHanna"));
        // The lambda only takes notes and switches nothing, so the rich mode comes from the
        // insertion itself.
        QCOMPARE(editor.textMode(), VexaTextEdit::RichTextComposer::Rich);
    }

    void cleanSpaceSparesCurrentSignature()
    {
        Identities ids;
        IdentityCombo combo(&ids.manager);
        combo.setCurrentIdentity(ids.alice);
        IdentityManager &manager = ids.manager;
        // Alice's usual signature has no double blank, so cleaning could not harm it; this one has
        // two blanks that would shrink if it were not spared.
        ZuvoIdentityManagementCore::setSignatureOf(
            manager.modifyIdentityForUoid(ids.alice), Signature(QStringLiteral("Alice  A.")));
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("a  b\n\n\n\nc\n-- \nAlice  A."));
        SignatureController controller;
        controller.setEditor(&editor);
        controller.setIdentityCombo(&combo);
        controller.cleanSpace();
        // The body loses a blank and two of its four line breaks, while the two blanks in the
        // signature stay.
        QCOMPARE(editor.toPlainText(), QStringLiteral("a b\n\nc\n-- \nAlice  A."));
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
ZUVO_TEST_GUI_MAIN(SignatureControllerTest)
#include "tst_signaturecontroller.moc"
