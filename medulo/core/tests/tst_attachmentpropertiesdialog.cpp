// The attachment properties dialog offscreen, driven by keyboard and mouse as a user would.
#include "medulo/core/attachmentpropertiesdialog.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace
{
using Dialog = Medulo::AttachmentPropertiesDialog;
using Part = Medulo::AttachmentPart;

// Sets the type before the data, so that setData() picks the encoding for that type: base64 for
// image/png, 7bit for short ASCII text. The part comes back with automatic encoding still on,
// which several tests use to tell whether the dialog wrote to it.
Part::Ptr makePart(const QByteArray &mimeType, const QString &name, const QString &fileName,
    const QByteArray &data)
{
    Part::Ptr part(new Part);
    part->setMimeType(mimeType);
    part->setName(name);
    part->setFileName(fileName);
    part->setData(data);
    return part;
}

// Finds a widget at any depth by object name and type together. Null comes back when the name
// exists on a widget of another type, which readOnlyForm() uses to tell a label from a combo box
// of the same name.
template <typename T> T *child(const QDialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// Null means that there is no button box or that it lacks this button, so the result also serves
// as a test for presence. Check it before following it.
QPushButton *button(const QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog.findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// Uses open() and not exec(), as exec() would block in its own event loop and the test could not
// go on to press keys. Waiting for activation matters because keyboard focus needs an active
// window. The result is false if either wait times out, so callers wrap it in QVERIFY.
bool showAndActivate(QDialog &dialog)
{
    dialog.open();
    QApplication::setActiveWindow(&dialog);
    dialog.activateWindow();
    return QTest::qWaitForWindowExposed(&dialog) && QTest::qWaitForWindowActive(&dialog);
}
}

// Receives the help link instead of the desktop.
class HelpReceiver : public QObject
{
    Q_OBJECT
public:
    // Collects the links in order of arrival and is never emptied by the receiver itself; help()
    // clears it for each row.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name through the meta-object system, so it has to stay a
    // slot taking one QUrl, and a new name must also go into initTestCase().
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Drives the dialog in its two forms, editable and read-only, and compares the shared part before
// and after. Most tests build a part with makePart(), open a dialog on it, find widgets by object
// name and check what reaches the part on accepting or closing. Qt Test runs initTestCase() once
// before the others and cleanupTestCase() once after them. The help receiver is the one object the
// tests have in common.
class AttachmentPropertiesDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void editableFormLayout();
    void typeCombo_data();
    void typeCombo();
    void acceptUntouched();
    void scriptedEdit();
    void multiLineName();
    void cancelKeepsPart();
    void messageWithBase64();
    void encryptAndSignEnabled();
    void readOnlyForm_data();
    void readOnlyForm();
    void fromMimeNode();
    void fromBareMimeNode();
    void help_data();
    void help();

private:
    // Registered as a URL handler by raw pointer, so it must live until cleanupTestCase() has
    // removed the handler. As a member of the test object it does.
    HelpReceiver mHelp;
};

void AttachmentPropertiesDialogTest::initTestCase()
{
    // Has to come before the dialogs are built, since the what's-this texts checked below contain
    // this name.
    QCoreApplication::setApplicationName(QStringLiteral("pelorin"));
    // From here on, help links opened through QDesktopServices reach mHelp, so help() can read the
    // address and no viewer starts.
    QDesktopServices::setUrlHandler(QStringLiteral("help"), &mHelp, "openUrl");
}

void AttachmentPropertiesDialogTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("help"));
}

void AttachmentPropertiesDialogTest::editableFormLayout()
{
    const Part::Ptr part = makePart(
        "text/plain", QStringLiteral("notes.txt"), QStringLiteral("notes.txt"), "hello\n");
    Dialog dialog(part, false);
    QCOMPARE(dialog.attachmentPart(), part);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Attachment Properties"));
    QVERIFY(dialog.isModal());
    // The object name of the loaded form tells which of the two forms the dialog uses; exactly one
    // of them should be found.
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("AttachmentPropertiesDialog")));
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("AttachmentPropertiesDialogReadOnly")));

    auto *type = child<QComboBox>(dialog, "mimeType");
    auto *name = child<QLineEdit>(dialog, "name");
    auto *description = child<QLineEdit>(dialog, "description");
    auto *encoding = child<QComboBox>(dialog, "encoding");
    // All four pointers are used below without further checks. A failed QVERIFY leaves the test
    // here, before a null one is followed.
    QVERIFY(type && name && description && encoding);
    QVERIFY(type->isEditable());
    QVERIFY(!name->isClearButtonEnabled());
    QVERIFY(description->isClearButtonEnabled());
    QVERIFY(child<QCheckBox>(dialog, "autoDisplay"));
    QCOMPARE(child<QCheckBox>(dialog, "autoDisplay")->text(),
        QStringLiteral("Suggest automatic display"));
    QCOMPARE(
        child<QCheckBox>(dialog, "encrypt")->text(), QStringLiteral("Encrypt this attachment"));
    QCOMPARE(child<QCheckBox>(dialog, "sign")->text(), QStringLiteral("Sign this attachment"));

    // Captions lead to their fields.
    QHash<QString, QWidget *> buddies;
    // Maps the caption text, colon included, to the field it leads to. Labels without a buddy are
    // skipped. A missing caption later yields null from value(), so the comparison fails without a
    // crash.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->buddy()) {
            buddies.insert(label->text(), label->buddy());
        }
    }
    QCOMPARE(buddies.value(QStringLiteral("Type:")), type);
    QCOMPARE(buddies.value(QStringLiteral("Name:")), name);
    QCOMPARE(buddies.value(QStringLiteral("Description:")), description);
    QCOMPARE(buddies.value(QStringLiteral("Encoding:")), encoding);

    QCOMPARE(encoding->count(), 4);
    const QStringList names { QStringLiteral("7bit"), QStringLiteral("8bit"),
        QStringLiteral("quoted-printable"), QStringLiteral("base64") };
    // Row number and stored value are the same, 0 to 3, and they match the encoding values of the
    // MIME library. Other tests lean on this order: row 2 is quoted-printable in scriptedEdit(),
    // row 3 is base64 in messageWithBase64().
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(encoding->itemText(i), names[i]);
        QCOMPARE(encoding->itemData(i).toInt(), i);
    }
    QCOMPARE(encoding->currentIndex(), int(part->encoding()));

    // No placeholder survives loading.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        QVERIFY(label->text() != QLatin1String("TextLabel"));
        QVERIFY(label->text() != QLatin1String("pretty icon"));
        QVERIFY(label->text() != QLatin1String("size goes here"));
    }
    // The label shows the encoded size, not the raw length. Small values appear as plain bytes;
    // readOnlyForm() covers the larger unit.
    QCOMPARE(child<QLabel>(dialog, "size")->text(), QStringLiteral("%1 B").arg(part->size()));

    // What's-this help names the application.
    QVERIFY(type->whatsThis().contains(
        QLatin1String("sometimes, pelorin may not detect the type correctly")));
    QVERIFY(encoding->whatsThis().contains(
        QLatin1String("since pelorin will use a decent default encoding")));
    QVERIFY(encoding->whatsThis().contains(
        QLatin1String("will save up to 25% in resulting message size.</p>")));
    QCOMPARE(child<QCheckBox>(dialog, "encrypt")->whatsThis(),
        QStringLiteral("<p>Check this option if you want this message part to be "
                       "encrypted.</p><p>The part will "
                       "be encrypted for the recipients of this message.</p>"));
    QVERIFY(name->whatsThis().startsWith(QLatin1String("<p>The file name of the part:</p>")));
    QVERIFY(
        description->whatsThis().startsWith(QLatin1String("<p>A description of the part:</p>")));
    QVERIFY(child<QLabel>(dialog, "size")
                ->whatsThis()
                .startsWith(QLatin1String("<p>The estimated size")));

    QVERIFY(button(dialog, QDialogButtonBox::Ok));
    QVERIFY(button(dialog, QDialogButtonBox::Ok)->isDefault());
    QVERIFY(button(dialog, QDialogButtonBox::Cancel));
    QVERIFY(button(dialog, QDialogButtonBox::Help));
}

void AttachmentPropertiesDialogTest::typeCombo_data()
{
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    // Eight types are offered, so an offered one is just selected: image/png is the fifth, at row
    // 4.
    QTest::newRow("offered") << QByteArray("image/png") << 8 << 4;
    QTest::newRow("first offered") << QByteArray("text/html") << 8 << 0;
    QTest::newRow("last offered") << QByteArray("application/zip") << 8 << 7;
    // A type outside the list is put in front and selected, which makes 9 rows with the current
    // one at 0.
    QTest::newRow("not offered goes first") << QByteArray("application/pdf") << 9 << 0;
    // Types are matched with case, so this does not select image/png at row 4 but gets a row of
    // its own.
    QTest::newRow("case matters") << QByteArray("Image/PNG") << 9 << 0;
}

void AttachmentPropertiesDialogTest::typeCombo()
{
    QFETCH(QByteArray, mimeType);
    QFETCH(int, count);
    QFETCH(int, current);
    Dialog dialog(makePart(mimeType, QStringLiteral("x"), QString(), "data"), false);
    auto *type = child<QComboBox>(dialog, "mimeType");
    QCOMPARE(type->count(), count);
    QCOMPARE(type->currentIndex(), current);
    QCOMPARE(type->currentText(), QString::fromLatin1(mimeType));
    const QStringList offered { QStringLiteral("text/html"), QStringLiteral("text/plain"),
        QStringLiteral("image/gif"), QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
        QStringLiteral("application/octet-stream"), QStringLiteral("application/x-gzip"),
        QStringLiteral("application/zip") };
    for (int i = 0; i < offered.size(); ++i) {
        // The offered types fill the last 8 rows. With 8 rows the offset is 0; with 9 it is 1, so
        // text/html is expected at row 1, behind the added type.
        QCOMPARE(type->itemText(i + count - 8), offered[i]);
    }
}

// Accepting without a change still fixes the encoding and takes the shown name as file name.
void AttachmentPropertiesDialogTest::acceptUntouched()
{
    // The name is left empty on purpose: the field then shows the file name, and accepting stores
    // that text as the name too.
    const Part::Ptr part
        = makePart("text/plain", QString(), QStringLiteral("from-disk.txt"), "plain text\n");
    part->setDescription(QStringLiteral("kept"));
    QVERIFY(part->isAutoEncoding());
    // Remembered before the dialog opens, because accepting should switch the automatic choice off
    // and still leave the encoding itself as it was.
    const auto encoding = part->encoding();
    Dialog dialog(part, false);
    QCOMPARE(child<QLineEdit>(dialog, "name")->text(), QStringLiteral("from-disk.txt"));
    QVERIFY(showAndActivate(dialog));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!part->isAutoEncoding());
    QCOMPARE(part->encoding(), encoding);
    QCOMPARE(part->name(), QStringLiteral("from-disk.txt"));
    QCOMPARE(part->fileName(), QStringLiteral("from-disk.txt"));
    QCOMPARE(part->description(), QStringLiteral("kept"));
    QCOMPARE(part->mimeType(), QByteArray("text/plain"));
    QVERIFY(!part->isInline());
    QVERIFY(!part->isSigned());
    QVERIFY(!part->isEncrypted());
}

void AttachmentPropertiesDialogTest::scriptedEdit()
{
    // An image gets base64 from the automatic choice, which is why the encoding box starts at row
    // 3 further down.
    const Part::Ptr part
        = makePart("image/png", QStringLiteral("old.png"), QStringLiteral("old.png"), "\x89PNG");
    // The part starts signed but not encrypted, so one click on each box tests both directions:
    // signing goes off and encryption goes on.
    part->setSigned(true);
    Dialog dialog(part, false);
    QVERIFY(showAndActivate(dialog));

    auto *type = child<QComboBox>(dialog, "mimeType");
    type->setFocus();
    // With the old text selected, the first typed character replaces it. Without this the new type
    // would be mixed into image/png.
    type->lineEdit()->selectAll();
    QTest::keyClicks(type->lineEdit(), QStringLiteral("application/x-typed"));

    auto *name = child<QLineEdit>(dialog, "name");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("new name.png"));

    auto *description = child<QLineEdit>(dialog, "description");
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("A picture"));

    auto *encoding = child<QComboBox>(dialog, "encoding");
    encoding->setFocus();
    // From base64 up to quoted-printable.
    QCOMPARE(encoding->currentIndex(), 3);
    QTest::keyClick(encoding, Qt::Key_Up);
    QCOMPARE(encoding->currentIndex(), 2);

    // A click flips a box from its loaded state, so the results below depend on the flags the part
    // had when the dialog was built.
    QTest::mouseClick(child<QCheckBox>(dialog, "autoDisplay"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(dialog, "encrypt"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(dialog, "sign"), Qt::LeftButton);

    // Nothing is written before the dialog is accepted.
    QCOMPARE(part->name(), QStringLiteral("old.png"));
    // The box is already unticked here while the part still counts as signed, which shows that the
    // two are separate until the dialog is accepted.
    QVERIFY(part->isSigned());

    // Created just before the shortcut, so a count of 1 means that Ctrl+Return in a line edit
    // accepts the dialog, and does so once.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(part->mimeType(), QByteArray("application/x-typed"));
    QCOMPARE(part->name(), QStringLiteral("new name.png"));
    // The one name field feeds both name() and fileName(); there is no separate field for the file
    // name.
    QCOMPARE(part->fileName(), QStringLiteral("new name.png"));
    QCOMPARE(part->description(), QStringLiteral("A picture"));
    QCOMPARE(part->encoding(), ZuvoMime::Headers::CEquPr);
    QVERIFY(!part->isAutoEncoding());
    QVERIFY(part->isInline());
    QVERIFY(part->isEncrypted());
    QVERIFY(!part->isSigned());
    // The typed type is not added to the offered list.
    QCOMPARE(type->findText(QStringLiteral("application/x-typed")), -1);
}

void AttachmentPropertiesDialogTest::multiLineName()
{
    const Part::Ptr part = makePart("text/plain", QStringLiteral("a"), QStringLiteral("a"), "x");
    Dialog dialog(part, false);
    QVERIFY(showAndActivate(dialog));
    auto *name = child<QLineEdit>(dialog, "name");
    auto *description = child<QLineEdit>(dialog, "description");
    // What a paste of several lines may leave in the fields.
    name->setText(QStringLiteral("first line\nsecond line"));
    description->setText(QStringLiteral("one\ntwo\nthree"));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    // Each line break becomes one space, in the name and the file name alike. The description has
    // two breaks, and both are replaced.
    QCOMPARE(part->name(), QStringLiteral("first line second line"));
    QCOMPARE(part->fileName(), QStringLiteral("first line second line"));
    QCOMPARE(part->description(), QStringLiteral("one two three"));
}

void AttachmentPropertiesDialogTest::cancelKeepsPart()
{
    const Part::Ptr part
        = makePart("text/plain", QStringLiteral("a.txt"), QStringLiteral("a.txt"), "x\n");
    Dialog dialog(part, false);
    QVERIFY(showAndActivate(dialog));
    auto *name = child<QLineEdit>(dialog, "name");
    name->setFocus();
    // The exact text does not matter, only that the field now differs from the part, so a write on
    // cancelling would show.
    QTest::keyClicks(name, QStringLiteral("-changed"));
    QTest::mouseClick(child<QCheckBox>(dialog, "autoDisplay"), Qt::LeftButton);
    // Sent to the dialog itself, where QDialog turns Escape into a rejection.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(part->name(), QStringLiteral("a.txt"));
    QVERIFY(!part->isInline());
    // Accepting switches the automatic choice off even without an edit, as acceptUntouched()
    // shows, so this flag would give away a write that the name alone might not.
    QVERIFY(part->isAutoEncoding());
}

// A message must travel in 7bit or 8bit, but what the user chose is stored; only a warning.
void AttachmentPropertiesDialogTest::messageWithBase64()
{
    const Part::Ptr part
        = makePart("message/rfc822", QStringLiteral("mail.eml"), QString(), "Subject: x\n\nbody\n");
    Dialog dialog(part, false);
    // Row 3 is base64. Plain ASCII data of this type starts out as 7bit, so this is a real change.
    child<QComboBox>(dialog, "encoding")->setCurrentIndex(3);
    // Has to be registered before accept(), and the text must match exactly. Qt Test fails the
    // test if the announced message never comes, so this line also proves that the warning is
    // given.
    QTest::ignoreMessage(QtWarningMsg, "Encoding on message/rfc822 must be \"7bit\" or \"8bit\".");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(part->encoding(), ZuvoMime::Headers::CEbase64);
    QCOMPARE(part->mimeType(), QByteArray("message/rfc822"));
}

void AttachmentPropertiesDialogTest::encryptAndSignEnabled()
{
    const Part::Ptr part = makePart("text/plain", QStringLiteral("a"), QString(), "x");
    part->setEncrypted(true);
    part->setSigned(true);
    Dialog dialog(part, false);
    QVERIFY(dialog.isEncryptEnabled());
    QVERIFY(dialog.isSignEnabled());
    // Enabled and ticked are separate states: disabling a box greys it out but leaves its tick,
    // and the box for signing is not affected.
    dialog.setEncryptEnabled(false);
    QVERIFY(!dialog.isEncryptEnabled());
    QVERIFY(dialog.isSignEnabled());
    auto *encrypt = child<QCheckBox>(dialog, "encrypt");
    QVERIFY(encrypt->isChecked());
    QVERIFY(!encrypt->isEnabled());
    dialog.setSignEnabled(false);
    QVERIFY(!dialog.isSignEnabled());
    QVERIFY(child<QCheckBox>(dialog, "sign")->isChecked());
    dialog.setEncryptEnabled(true);
    QVERIFY(dialog.isEncryptEnabled());

    // A disabled box keeps what it shows through to the part.
    dialog.setEncryptEnabled(false);
    dialog.accept();
    QVERIFY(part->isEncrypted());
}

void AttachmentPropertiesDialogTest::readOnlyForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("description");
    // The last column is the name expected on the form: the part's name if there is one, otherwise
    // its file name.
    QTest::addColumn<QString>("shownName");
    QTest::newRow("name and description")
        << QStringLiteral("Shown") << QStringLiteral("file.bin") << QStringLiteral("what it is")
        << QStringLiteral("Shown");
    QTest::newRow("file name only, no description")
        << QString() << QStringLiteral("file.bin") << QString() << QStringLiteral("file.bin");
}

void AttachmentPropertiesDialogTest::readOnlyForm()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QString, description);
    QFETCH(QString, shownName);

    // The data is large enough for the size label to switch from bytes to KiB.
    const Part::Ptr part = makePart("application/pdf", name, fileName, QByteArray(3000, 'p'));
    part->setDescription(description);
    // Set so that the later checks show encryption reported as not enabled even for a part that is
    // encrypted.
    part->setEncrypted(true);
    Dialog dialog(part, true);
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("AttachmentPropertiesDialogReadOnly")));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Attachment Properties"));
    // The read-only form uses the same object names for labels, so asking for a combo box of this
    // name must find nothing, while asking for a label succeeds.
    QVERIFY(!child<QComboBox>(dialog, "mimeType"));
    QVERIFY(dialog.findChildren<QLineEdit *>().isEmpty());
    QVERIFY(dialog.findChildren<QCheckBox *>().isEmpty());
    QCOMPARE(child<QLabel>(dialog, "mimeType")->text(), QStringLiteral("application/pdf"));
    QCOMPARE(child<QLabel>(dialog, "name")->text(), shownName);
    QCOMPARE(child<QLabel>(dialog, "encoding")->text(), QStringLiteral("base64"));
    // The 3000 bytes turn into 4000 base64 characters, and breaks after lines of 76 add about 53
    // more: 4053 / 1024 is 3.96, shown as 4.0. The raw data would show as 2.9.
    QCOMPARE(child<QLabel>(dialog, "size")->text(), QStringLiteral("4.0 KiB"));
    QVERIFY(child<QLabel>(dialog, "mimeIcon")->text().isEmpty());
    QVERIFY(child<QLabel>(dialog, "name")
                ->whatsThis()
                .startsWith(QLatin1String("<p>The file name of the part:")));
    QVERIFY(
        child<QLabel>(dialog, "encoding")->whatsThis().contains(QLatin1String("pelorin will use")));
    auto *descriptionLabel = child<QLabel>(dialog, "description");
    auto *descriptionCaption = child<QLabel>(dialog, "descriptionLabel");
    QCOMPARE(descriptionCaption->text(), QStringLiteral("Description:"));
    // The dialog has not been shown yet, so isVisible() would be false for every widget.
    // isHidden() is true only for a widget that was hidden explicitly, so it can tell the two rows
    // apart here.
    QCOMPARE(descriptionLabel->isHidden(), description.isEmpty());
    QCOMPARE(descriptionCaption->isHidden(), description.isEmpty());
    if (!description.isEmpty()) {
        QCOMPARE(descriptionLabel->text(), description);
    }

    QVERIFY(!dialog.isEncryptEnabled());
    QVERIFY(!dialog.isSignEnabled());
    // The form has no check boxes, so enabling has nothing to act on: the calls must be harmless
    // and both answers must stay false.
    dialog.setEncryptEnabled(true);
    dialog.setSignEnabled(true);
    QVERIFY(!dialog.isEncryptEnabled());
    QVERIFY(!dialog.isSignEnabled());

    QVERIFY(button(dialog, QDialogButtonBox::Close));
    QVERIFY(button(dialog, QDialogButtonBox::Help));
    QVERIFY(!button(dialog, QDialogButtonBox::Ok));

    // Closing writes nothing back.
    QVERIFY(showAndActivate(dialog));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Close), Qt::LeftButton);
    // Close has the reject role in a QDialogButtonBox, so the dialog ends as rejected although
    // nothing was cancelled.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(part->isAutoEncoding());
    // In the second row the form shows file.bin while the part's name is empty. It has to stay
    // empty, as the fallback is for display only.
    QCOMPARE(part->name(), name);
    QCOMPARE(part->fileName(), fileName);
}

void AttachmentPropertiesDialogTest::fromMimeNode()
{
    ZuvoMime::Content node;
    // The two names differ so that a mix-up would show: name() is expected from Content-Type and
    // fileName() from Content-Disposition. The description is an encoded word, in which the
    // underscore stands for a space and =C3=A4 for one letter.
    node.setContent("Content-Type: application/pdf; name=\"report.pdf\"\n"
                    "Content-Transfer-Encoding: base64\n"
                    "Content-Disposition: inline; filename=\"r-2024.pdf\"\n"
                    "Content-Description: =?utf-8?q?Quartalsbericht_M=C3=A4rz?=\n"
                    "\n"
                    "JVBERi0xLjQKJcfsj6IK\n");
    // The headers can be read from the node only after the raw text has been parsed, so this comes
    // before the dialog is built.
    node.parse();
    Dialog dialog(&node);
    const Part::Ptr part = dialog.attachmentPart();
    QVERIFY(part);
    // The part holds the decoded bytes: the 20 base64 characters of the body give these 15.
    QCOMPARE(part->data(), QByteArray("%PDF-1.4\n%\xc7\xec\x8f\xa2\n"));
    QCOMPARE(part->mimeType(), QByteArray("application/pdf"));
    QCOMPARE(part->name(), QStringLiteral("report.pdf"));
    QCOMPARE(part->fileName(), QStringLiteral("r-2024.pdf"));
    QCOMPARE(part->description(), QStringLiteral("Quartalsbericht März"));
    QVERIFY(part->isInline());
    QCOMPARE(part->encoding(), ZuvoMime::Headers::CEbase64);
    // An encoding named in the node's header counts as an explicit choice. A node without that
    // header leaves the automatic choice on, see fromBareMimeNode().
    QVERIFY(!part->isAutoEncoding());

    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("AttachmentPropertiesDialogReadOnly")));
    QCOMPARE(child<QLabel>(dialog, "name")->text(), QStringLiteral("report.pdf"));
    QCOMPARE(child<QLabel>(dialog, "description")->text(), QStringLiteral("Quartalsbericht März"));
    QCOMPARE(child<QLabel>(dialog, "mimeType")->text(), QStringLiteral("application/pdf"));
    // The node is only read.
    QVERIFY(!node.contentDisposition(false)
        || node.contentDisposition(false)->filename() == QLatin1String("r-2024.pdf"));
}

void AttachmentPropertiesDialogTest::fromBareMimeNode()
{
    ZuvoMime::Content node;
    // The blank first line ends an empty header block, so the node has a body and no headers at
    // all.
    node.setContent("\njust a body\n");
    node.parse();
    // Taken before the dialog sees the node, to compare with the header block afterwards.
    const QByteArray headBefore = node.head();
    Dialog dialog(&node);
    const Part::Ptr part = dialog.attachmentPart();
    QVERIFY(part);
    QCOMPARE(part->data(), node.decodedBody());
    QVERIFY(part->mimeType().isEmpty());
    QVERIFY(part->name().isEmpty());
    // With no transfer encoding to copy, the part chooses for itself, and 7bit is enough for this
    // ASCII text.
    QVERIFY(part->isAutoEncoding());
    QCOMPARE(part->encoding(), ZuvoMime::Headers::CE7Bit);
    QVERIFY(!part->isInline());
    // Headers were looked up, not created.
    QVERIFY(!node.contentType(false));
    QVERIFY(!node.contentTransferEncoding(false));
    QVERIFY(!node.contentDisposition(false));
    QCOMPARE(node.head(), headBefore);
    QVERIFY(child<QLabel>(dialog, "description")->isHidden());
}

void AttachmentPropertiesDialogTest::help_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

void AttachmentPropertiesDialogTest::help()
{
    QFETCH(bool, readOnly);
    // The receiver outlives the rows, so a link left from the first row would make the comparison
    // in the second fail.
    mHelp.urls.clear();
    Dialog dialog(makePart("text/plain", QStringLiteral("a"), QString(), "x"), readOnly);
    QVERIFY(showAndActivate(dialog));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Help), Qt::LeftButton);
    // Compares the whole list, so one click must open this address once, in either form.
    QCOMPARE(mHelp.urls,
        QList<QUrl> {
            QUrl(QStringLiteral("help:/pelorin2/the-composer-window.html?anchor=attachments")) });
    // Help leaves the dialog open.
    QVERIFY(dialog.isVisible());
}

ZUVO_TEST_GUI_MAIN(AttachmentPropertiesDialogTest)
#include "tst_attachmentpropertiesdialog.moc"
