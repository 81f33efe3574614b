// The key approval, key selection, progress and audit-log dialogs: what they offer, what they give
// back, and their scripted-answer seams.
#include "sigvard/auditlogviewer.h"
#include "sigvard/keyapprovaldialog.h"
#include "sigvard/keyselectiondialog.h"
#include "sigvard/progressdialog.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Sigvard::KeySelectionDialog;
using ZuvoTest::GnuPGFixture;

namespace
{
// Lists the public keys of one protocol with the fingerprint as the pattern and takes the first
// hit. A null key means the key ring lacks it, so callers that depend on the key should check.
GpgME::Key keyFor(const QByteArray &fingerprint, GpgME::Protocol protocol)
{
    const QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    std::unique_ptr<QGpgME::KeyListJob> job(backend->keyListJob(false, false, true));
    std::vector<GpgME::Key> keys;
    job->exec({ QString::fromLatin1(fingerprint) }, false, keys);
    return keys.empty() ? GpgME::Key() : keys.front();
}

// Reduces keys to values that QCOMPARE can compare and print. The order is kept, so a comparison
// checks that as well.
QByteArrayList fingerprints(const std::vector<GpgME::Key> &keys)
{
    QByteArrayList out;
    for (const GpgME::Key &key : keys) {
        out << QByteArray(key.primaryFingerprint());
    }
    return out;
}
}

// The hooks are shared by the whole process, so a test that sets one affects each dialog run after
// it until the hook is replaced or cleanup() clears it.
class DialogsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the first test, since the data rows and keyFor() depend on the keys of the
    // fixture.
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    // Runs after each test, failed ones included. Several hooks capture local variables by
    // reference, and one left in place would reach into a stack frame that is gone.
    void cleanup()
    {
        Sigvard::KeyApprovalDialog::setTestHook({});
        KeySelectionDialog::setTestHook({});
        Sigvard::AuditLogViewer::setTestHook({});
    }

    // What the selection dialog lists for a pattern depends on the key usage bits.
    void selectionListsByKeyUsage_data()
    {
        const auto *f = GnuPGFixture::instance();
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<unsigned>("usage");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("openpgp public")
            << f->recipient().email << 0x101u << QByteArrayList { f->recipient().fingerprint };
        // 0x201 asks for S/MIME only, so the OpenPGP key listed by the row above must not appear
        // for the same address.
        QTest::newRow("smime only skips openpgp")
            << f->recipient().email << 0x201u << QByteArrayList {};
        // 0x215 is SMIMEKeys 0x200, ValidKeys 0x10, EncryptionKeys 0x4 and PublicKeys 0x1.
        QTest::newRow("smime certificate")
            << f->smime().email << 0x215u << QByteArrayList { f->smime().fingerprint };
        // 0x115 contains ValidKeys (0x10), which drops the expired key; the next row uses 0x101
        // without that bit and gets the same key back.
        QTest::newRow("valid encryption keys drop the expired one")
            << f->expired().email << 0x115u << QByteArrayList {};
        QTest::newRow("without validity the expired one is offered")
            << f->expired().email << 0x101u << QByteArrayList { f->expired().fingerprint };
        QTest::newRow("valid encryption keys drop the revoked one")
            << f->revoked().email << 0x115u << QByteArrayList {};
    }

    void selectionListsByKeyUsage()
    {
        QFETCH(QString, pattern);
        QFETCH(unsigned, usage);
        QFETCH(QByteArrayList, expected);
        KeySelectionDialog dialog(QStringLiteral("t"), QStringLiteral("x"), pattern, {}, usage,
            true, true, nullptr, true);
        // listKeys() needs just the usage given to the constructor, so the dialog is never shown
        // or run.
        QCOMPARE(fingerprints(dialog.listKeys(pattern)), expected);
    }

    void selectionSeamAndResults()
    {
        const auto *f = GnuPGFixture::instance();
        const GpgME::Key pgp = keyFor(f->recipient().fingerprint, GpgME::OpenPGP);
        const GpgME::Key cms = keyFor(f->smime().fingerprint, GpgME::CMS);
        QVERIFY(!pgp.isNull() && !cms.isNull());

        QString seenText;
        QString seenPattern;
        unsigned seenUsage = 0;
        // The hook first records what the dialog was given, then plays the user by choosing one
        // key of each protocol and ticking the remember choice.
        KeySelectionDialog::setTestHook([&](KeySelectionDialog *dialog) {
            seenText = dialog->text();
            seenPattern = dialog->initialPattern();
            seenUsage = dialog->keyUsage();
            dialog->setSelectedKeys({ pgp, cms });
            dialog->setRememberSelection(true);
            return 1;
        });
        // 0x317 sets both protocol bits (0x300) and 0x17. With the hook in place nothing is
        // listed, so the value only has to reach keyUsage() unchanged.
        KeySelectionDialog dialog(QStringLiteral("Encryption Key Selection"),
            QStringLiteral("Pick one"), QStringLiteral("a@example.org"), { pgp }, 0x317, true, true,
            nullptr, true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Encryption Key Selection"));
        QCOMPARE(
            fingerprints(dialog.preselectedKeys()), QByteArrayList { f->recipient().fingerprint });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(seenText, QStringLiteral("Pick one"));
        QCOMPARE(seenPattern, QStringLiteral("a@example.org"));
        QCOMPARE(seenUsage, 0x317u);
        // The two chosen keys are told apart by protocol, one in each list, while fingerprint()
        // gives the first of them, the OpenPGP key.
        QCOMPARE(dialog.pgpKeyFingerprints(),
            QStringList { QString::fromLatin1(f->recipient().fingerprint) });
        QCOMPARE(dialog.smimeFingerprints(),
            QStringList { QString::fromLatin1(f->smime().fingerprint) });
        QCOMPARE(dialog.fingerprint(), QString::fromLatin1(f->recipient().fingerprint));
        QVERIFY(dialog.rememberSelection());

        KeySelectionDialog::setTestHook([](KeySelectionDialog *) { return 0; });
        // Built without preselected keys: these would otherwise count as the selection even after
        // a rejected run.
        KeySelectionDialog rejected(
            QStringLiteral("t"), QString(), QString(), {}, 0x117, false, false, nullptr, true);
        QCOMPARE(rejected.exec(), 0);
        QVERIFY(rejected.selectedKeys().empty());
        QVERIFY(rejected.fingerprint().isEmpty());
        QVERIFY(!rejected.rememberSelection());
    }

    void approvalGivesBackWhatWasChanged()
    {
        const auto *f = GnuPGFixture::instance();
        const GpgME::Key pgp = keyFor(f->recipient().fingerprint, GpgME::OpenPGP);
        const GpgME::Key own = keyFor(f->signer().fingerprint, GpgME::OpenPGP);
        // The two items differ on purpose: one has a key and a preference, the other has neither,
        // so a mix-up of their positions would show.
        std::vector<Sigvard::KeyApprovalDialog::Item> items {
            { QStringLiteral("A <a@example.org>"), { pgp }, Sigvard::EncryptionPrefAlways },
            { QStringLiteral("b@example.org"), {}, Sigvard::EncryptionPrefUnset }
        };

        // The real dialog: changing a recipient's preference box marks the preferences changed.
        {
            Sigvard::KeyApprovalDialog dialog(items, { own });
            QVERIFY(!dialog.preferencesChanged());
            // Exactly two boxes for two items means one for each recipient, and index 1 is taken
            // as that of the second item.
            const auto boxes = dialog.findChildren<QComboBox *>();
            QCOMPARE(boxes.size(), 2);
            // The entry is found by its stored enum value, so neither its label nor its position
            // in the box matters. Setting the index emits the same change signal as a choice by
            // the user.
            boxes.at(1)->setCurrentIndex(boxes.at(1)->findData(int(Sigvard::EncryptionPrefNever)));
            QVERIFY(dialog.preferencesChanged());
            QCOMPARE(dialog.items().at(1).pref, Sigvard::EncryptionPrefNever);
            QCOMPARE(dialog.items().at(0).pref, Sigvard::EncryptionPrefAlways);
            QCOMPARE(fingerprints(dialog.senderKeys()), QByteArrayList { f->signer().fingerprint });
        }

        // The seam sees the items as given and answers with its own changes.
        std::vector<Sigvard::KeyApprovalDialog::Item> seen;
        Sigvard::KeyApprovalDialog::setTestHook([&](Sigvard::KeyApprovalDialog *dialog) {
            // Copied before the setters below run, so it holds the items as the dialog received
            // them.
            seen = dialog->items();
            auto changed = dialog->items();
            changed[1].keys = { pgp };
            dialog->setItems(changed);
            dialog->setSenderKeys({});
            dialog->setPreferencesChanged(true);
            return 1;
        });
        Sigvard::KeyApprovalDialog dialog(items, { own });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[0].address, QStringLiteral("A <a@example.org>"));
        QVERIFY(seen[1].keys.empty());
        // The second item began without a key, so a size of 1 proves that the hook's change came
        // back through items().
        QCOMPARE(dialog.items()[1].keys.size(), size_t(1));
        QVERIFY(dialog.senderKeys().empty());
        QVERIFY(dialog.preferencesChanged());

        Sigvard::KeyApprovalDialog::setTestHook([](Sigvard::KeyApprovalDialog *) { return 0; });
        Sigvard::KeyApprovalDialog rejected(items, { own });
        QCOMPARE(rejected.exec(), 0);
    }

    void progressDialogClosesWhenTheJobIsDone()
    {
        QGpgME::KeyListJob *job = QGpgME::openpgp()->keyListJob(false, false, false);
        // The dialog deletes itself, so a QPointer is needed: it turns null at that moment, where
        // a plain pointer would dangle.
        QPointer<Sigvard::ProgressDialog> dialog
            = new Sigvard::ProgressDialog(job, QStringLiteral("Exporting"), nullptr);
        QCOMPARE(dialog->labelText(), QStringLiteral("Exporting"));
        dialog->show();
        // The spy must exist before the job starts, or it could miss the signal.
        QSignalSpy done(job, &QGpgME::Job::done);
        // start() returns an error object, so the negation means that the job did start. Its work
        // then goes on in the background while wait() runs the event loop for at most 60 seconds.
        QVERIFY(!job->start({}));
        QVERIFY(done.wait(60000));
        // Closed and, as it deletes itself on close, gone.
        QTRY_VERIFY(dialog.isNull());
    }

    void progressDialogWithoutJobDoesNotLinger()
    {
        QPointer<Sigvard::ProgressDialog> dialog
            = new Sigvard::ProgressDialog(nullptr, QString(), nullptr);
        // Without a job the constructor calls deleteLater(), which takes effect only in the event
        // loop; QTRY_VERIFY keeps that loop running while it polls.
        QTRY_VERIFY(dialog.isNull());
    }

    // The log may come from a link inside a message: markup must be shown, not rendered.
    void auditLogIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("shown");
        const QString markup = QStringLiteral("<b>bold</b><img src=\"http://127.0.0.1/x\">");
        // Error code 0 stands for success, so here the text itself must be shown, character for
        // character.
        QTest::newRow("markup") << markup << 0 << markup;
        QTest::newRow("no log") << QString() << int(GPG_ERR_NOT_IMPLEMENTED) << QString();
    }

    void auditLogIsShownAsPlainText()
    {
        QFETCH(QString, text);
        QFETCH(int, errorCode);
        QFETCH(QString, shown);
        QString displayed;
        QString html;
        bool called = false;
        // The hook stands in for the window and reads both forms of the content: the plain text
        // and the HTML behind it.
        Sigvard::AuditLogViewer::setTestHook([&](Sigvard::AuditLogViewer *viewer) {
            called = true;
            displayed = viewer->displayedText();
            html = viewer->displayedHtml();
        });
        Sigvard::AuditLogViewer::showAuditLog(nullptr,
            Sigvard::AuditLogEntry(text, GpgME::Error::fromCode(gpg_err_code_t(errorCode))));
        // The strings are filled only inside the hook, so this must hold before their content
        // means anything.
        QVERIFY(called);
        // An empty expectation marks the row without a log.
        if (shown.isEmpty()) {
            // Without a log the error is named instead of an empty window.
            QVERIFY(displayed.startsWith(QStringLiteral("No audit log available: ")));
            // Longer than the prefix means that some error text follows; its wording is left open.
            QVERIFY(displayed.size() > int(qstrlen("No audit log available: ")));
        } else {
            // Rendered markup would leave only "bold" as the plain text. The HTML is checked too:
            // the tags must appear there in escaped form, with no image element that could load
            // anything.
            QCOMPARE(displayed, shown);
            QVERIFY(!html.contains(QStringLiteral("<img")));
            QVERIFY(html.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")));
        }
    }
};

ZUVO_TEST_GUI_MAIN(DialogsTest)
#include "tst_dialogs.moc"
