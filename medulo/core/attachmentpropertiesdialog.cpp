/*
 * Shows the properties of one attachment part in a modal dialog, either as plain labels or as a
 * form that can be edited. Both constructors end in init(), which builds one of the two forms,
 * adds the buttons and help texts, and then fills the widgets from the part. The part is shared
 * with the caller: edits stay in the widgets until accept() writes them back through saveToPart(),
 * so cancelling leaves the part as it was. The widgets of the form that was not built stay null,
 * which is why code used by both modes tests the mode or the pointer first.
 */
#include "attachmentpropertiesdialog.h"

#include "attachmentfrommimecontentjob.h"
#include "medulo_debug.h"

#include "zuvocoreaddons/zuvoaboutdata.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/global.h"
#include "zuvomime/util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QStyle>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace Medulo
{
class AttachmentPropertiesDialogPrivate
{
public:
    explicit AttachmentPropertiesDialogPrivate(AttachmentPropertiesDialog *q)
        : q(q)
    { }

    void init(const AttachmentPart::Ptr &attachmentPart, bool isReadOnly);
    void buildReadOnlyForm();
    void buildEditableForm();
    QGridLayout *startForm(const QString &objectName);
    void addIconAndSize(QGridLayout *grid);
    QLabel *caption(QGridLayout *grid, int row, const char *context, const char *text);
    void polishUi();
    void mimeTypeChanged(const QString &type);
    void loadFromPart();
    void saveToPart();

    AttachmentPropertiesDialog *const q;
    // The caller's own object, not a copy. Only a null part is replaced, by loadFromPart().
    AttachmentPart::Ptr part;
    // Decides which form init() builds, and with it which of the pointers below may be used.
    bool readOnly = false;
    QVBoxLayout *mainLayout = nullptr;
    // Parent of the form's widgets and owner of its grid; the button box stays outside, in
    // mainLayout.
    QWidget *container = nullptr;

    // Both forms.
    QLabel *mimeIcon = nullptr;
    QLabel *size = nullptr;
    // Read-only form.
    QLabel *mimeTypeLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *descriptionLabel = nullptr;
    // Kept, unlike the other captions, because loadFromPart() hides it together with an empty
    // description.
    QLabel *descriptionCaption = nullptr;
    QLabel *encodingLabel = nullptr;
    // Editable form.
    QComboBox *mimeTypeCombo = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *descriptionEdit = nullptr;
    QComboBox *encodingCombo = nullptr;
    // Stands for the part's inline flag.
    QCheckBox *autoDisplay = nullptr;
    // Null in the read-only form, as is the sign box; the public accessors test for that.
    QCheckBox *encrypt = nullptr;
    QCheckBox *sign = nullptr;
};

// Puts a translated caption into column 0 of the given row. It returns the label so that the
// caller can tie it to its field or hide it later.
QLabel *AttachmentPropertiesDialogPrivate::caption(
    QGridLayout *grid, int row, const char *context, const char *text)
{
    auto *label = new QLabel(zuvoi18nc(context, text), container);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    return label;
}

// Prepares the container and gives it the grid that the rest of the form is placed in. The
// container must exist by now, and this may run only once for it, since a widget takes a single
// layout.
QGridLayout *AttachmentPropertiesDialogPrivate::startForm(const QString &objectName)
{
    container->setObjectName(objectName);
    container->resize(371, 252);
    auto *grid = new QGridLayout(container);
    // The main layout already leaves a margin around the container.
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

// The icon beside the type and the size below it, in both forms. Called after the type's own
// widget, so that the widgets are made in reading order.
void AttachmentPropertiesDialogPrivate::addIconAndSize(QGridLayout *grid)
{
    mimeIcon = new QLabel(QStringLiteral("pretty icon"), container);
    mimeIcon->setObjectName(QStringLiteral("mimeIcon"));
    // Column 2, spanning rows 0 and 1, so the icon stands beside both the type and the size.
    grid->addWidget(mimeIcon, 0, 2, 2, 1);

    caption(grid, 1, "size of the attachment", "Size:");
    size = new QLabel(QStringLiteral("size goes here"), container);
    size->setObjectName(QStringLiteral("size"));
    grid->addWidget(size, 1, 1);
}

// Builds rows of labels whose "TextLabel" texts are placeholders until loadFromPart() fills or
// hides them.
void AttachmentPropertiesDialogPrivate::buildReadOnlyForm()
{
    QGridLayout *grid = startForm(QStringLiteral("AttachmentPropertiesDialogReadOnly"));

    caption(grid, 0, "MIME type of this attachment", "Type:");
    mimeTypeLabel = new QLabel(QStringLiteral("TextLabel"), container);
    mimeTypeLabel->setObjectName(QStringLiteral("mimeType"));
    grid->addWidget(mimeTypeLabel, 0, 1);
    addIconAndSize(grid);

    caption(grid, 2, "file name of the attachment", "Name:");
    nameLabel = new QLabel(QStringLiteral("TextLabel"), container);
    nameLabel->setObjectName(QStringLiteral("name"));
    // Spans columns 1 and 2: the icon ends at row 1, so a long name can use the space below it.
    grid->addWidget(nameLabel, 2, 1, 1, 2);

    descriptionCaption = caption(grid, 3, "description of the attachment", "Description:");
    descriptionCaption->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionLabel = new QLabel(QStringLiteral("TextLabel"), container);
    descriptionLabel->setObjectName(QStringLiteral("description"));
    grid->addWidget(descriptionLabel, 3, 1);

    caption(grid, 4, "encoding of the attachment", "Encoding:");
    encodingLabel = new QLabel(QStringLiteral("TextLabel"), container);
    encodingLabel->setObjectName(QStringLiteral("encoding"));
    grid->addWidget(encodingLabel, 4, 1);

    // The empty row below the last field takes the spare height, so that the fields stay together
    // at the top.
    grid->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0, 1, 3);
}

// Uses the same rows as the read-only form for type to encoding and adds the three check boxes
// below. The widgets are left without values here; init() fills the two lists and loadFromPart()
// selects from them.
void AttachmentPropertiesDialogPrivate::buildEditableForm()
{
    QGridLayout *grid = startForm(QStringLiteral("AttachmentPropertiesDialog"));

    QLabel *typeCaption = caption(grid, 0, "MIME type of this attachment", "Type:");
    mimeTypeCombo = new QComboBox(container);
    mimeTypeCombo->setObjectName(QStringLiteral("mimeType"));
    mimeTypeCombo->setEditable(true);
    // A typed type is taken as typed; it must not be added to the offered list.
    mimeTypeCombo->setInsertPolicy(QComboBox::NoInsert);
    // The buddy links the caption to its field, which lets assistive tools name the field.
    typeCaption->setBuddy(mimeTypeCombo);
    grid->addWidget(mimeTypeCombo, 0, 1);
    addIconAndSize(grid);

    QLabel *nameCaption = caption(grid, 2, "file name of the attachment", "Name:");
    nameEdit = new QLineEdit(container);
    nameEdit->setObjectName(QStringLiteral("name"));
    nameCaption->setBuddy(nameEdit);
    grid->addWidget(nameEdit, 2, 1, 1, 2);

    QLabel *descriptionCaptionLabel
        = caption(grid, 3, "description of the attachment", "Description:");
    descriptionEdit = new QLineEdit(container);
    descriptionEdit->setObjectName(QStringLiteral("description"));
    descriptionEdit->setClearButtonEnabled(true);
    descriptionCaptionLabel->setBuddy(descriptionEdit);
    grid->addWidget(descriptionEdit, 3, 1);

    QLabel *encodingCaption = caption(grid, 4, "encoding of the attachment", "Encoding:");
    encodingCombo = new QComboBox(container);
    encodingCombo->setObjectName(QStringLiteral("encoding"));
    encodingCaption->setBuddy(encodingCombo);
    grid->addWidget(encodingCombo, 4, 1);

    autoDisplay = new QCheckBox(zuvoi18n("Suggest automatic display"), container);
    autoDisplay->setObjectName(QStringLiteral("autoDisplay"));
    // The check boxes carry their own text, so each spans all three columns instead of having a
    // caption.
    grid->addWidget(autoDisplay, 5, 0, 1, 3);
    encrypt = new QCheckBox(zuvoi18n("Encrypt this attachment"), container);
    encrypt->setObjectName(QStringLiteral("encrypt"));
    grid->addWidget(encrypt, 6, 0, 1, 3);
    sign = new QCheckBox(zuvoi18n("Sign this attachment"), container);
    sign->setObjectName(QStringLiteral("sign"));
    grid->addWidget(sign, 7, 0, 1, 3);

    grid->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0, 1, 3);
}

// Runs once, from the constructor. The order matters: the container comes before the form, the
// form before the help texts and values, and the mode before everything that depends on it.
void AttachmentPropertiesDialogPrivate::init(
    const AttachmentPart::Ptr &attachmentPart, bool isReadOnly)
{
    part = attachmentPart;
    readOnly = isReadOnly;
    mainLayout = new QVBoxLayout(q);
    container = new QWidget(q);
    mainLayout->addWidget(container);

    QDialogButtonBox *buttonBox = nullptr;
    if (readOnly) {
        buildReadOnlyForm();
        // Close has the reject role, so this form is left through reject() and not through
        // accept().
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, q);
    } else {
        buildEditableForm();
        // Connected before the list is filled, so the first entry, which becomes current on being
        // added, already sets an icon. The icon label exists by then because the form has been
        // built.
        QObject::connect(mimeTypeCombo, &QComboBox::currentTextChanged, q,
            [this](const QString &type) { mimeTypeChanged(type); });
        mimeTypeCombo->addItems({ QStringLiteral("text/html"), QStringLiteral("text/plain"),
            QStringLiteral("image/gif"), QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
            QStringLiteral("application/octet-stream"), QStringLiteral("application/x-gzip"),
            QStringLiteral("application/zip") });
        encodingCombo->clear();
        // Walks the enum from 7bit to base64 and stores each value as item data, which
        // saveToPart() reads back. The entries must stay in enum order, because loadFromPart()
        // uses the value as the row number.
        for (int value = ZuvoMime::Headers::CE7Bit; value <= ZuvoMime::Headers::CEbase64; ++value) {
            encodingCombo->addItem(
                ZuvoMime::nameForEncoding(ZuvoMime::Headers::contentEncoding(value)), value);
        }
        buttonBox = new QDialogButtonBox(
            QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, q);
        QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
        okButton->setDefault(true);
        auto *ctrlReturn = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), q);
        // Ctrl+Return clicks the button instead of calling accept(), so it takes the same path as
        // the mouse and does nothing while OK is disabled.
        QObject::connect(ctrlReturn, &QShortcut::activated, okButton, &QPushButton::click);
    }
    QObject::connect(
        buttonBox, &QDialogButtonBox::helpRequested, q, &AttachmentPropertiesDialog::slotHelp);
    QObject::connect(
        buttonBox, &QDialogButtonBox::accepted, q, &AttachmentPropertiesDialog::accept);
    QObject::connect(
        buttonBox, &QDialogButtonBox::rejected, q, &AttachmentPropertiesDialog::reject);
    mainLayout->addWidget(buttonBox);
    polishUi();

    q->setModal(true);
    // Needs the finished form and, in the editable one, the filled lists, since it selects entries
    // in them.
    loadFromPart();
    q->setWindowTitle(zuvoi18nc("@title:window", "Attachment Properties"));
}

// Attaches the "What's This" texts. Those for size, name and encoding serve both forms; the rest
// describe widgets that only the editable form has.
void AttachmentPropertiesDialogPrivate::polishUi()
{
    const QString application = ZuvoAboutData::applicationData().componentName();
    size->setWhatsThis(
        zuvoi18n("<p>The estimated size of the attachment:</p><p>Note that, in an email message, a "
                 "binary file "
                 "encoded with base64 will take up four thirds the actual size of the file.</p>"));
    const QString nameHelp = zuvoi18n("<p>The file name of the part:</p><p>Although this defaults "
                                      "to the name of the attached file, it does "
                                      "not specify the file to be attached; rather, it suggests a "
                                      "file name to be used by the recipient's mail "
                                      "agent when saving the part to disk.</p>");
    // The 25% in the text follows from base64 writing four characters for three bytes: 300 bytes
    // become 400 characters, while plain text in quoted-printable stays near 300, which saves 100
    // of 400.
    const QString encodingHelp
        = zuvoi18n("<p>The transport encoding of this part:</p><p>Normally, you do not need to "
                   "change this, since %1 will "
                   "use a decent default encoding, depending on the MIME type; yet, sometimes, you "
                   "can significantly reduce "
                   "the size of the resulting message, e.g. if a PostScript file does not contain "
                   "binary data, but consists "
                   "of pure text -- in this case, choosing \"quoted-printable\" over the default "
                   "\"base64\" will save up to "
                   "25% in resulting message size.</p>",
            application);
    // The return is required: the widgets used below are null in the read-only form.
    if (readOnly) {
        nameLabel->setWhatsThis(nameHelp);
        encodingLabel->setWhatsThis(encodingHelp);
        return;
    }
    mimeTypeCombo->setWhatsThis(zuvoi18n("<p>The <em>MIME type</em> of the file:</p><p>Normally, "
                                         "you do not need to touch this setting, "
                                         "since the type of the file is automatically checked; "
                                         "but, sometimes, %1 may not detect the type "
                                         "correctly -- here is where you can fix that.</p>",
        application));
    nameEdit->setWhatsThis(nameHelp);
    descriptionEdit->setWhatsThis(
        zuvoi18n("<p>A description of the part:</p><p>This is just an informational description of "
                 "the part, "
                 "much like the Subject is for the whole message; most mail agents will show this "
                 "information in "
                 "their message previews alongside the attachment's icon.</p>"));
    encodingCombo->setWhatsThis(encodingHelp);
    autoDisplay->setWhatsThis(zuvoi18n("<p>Check this option if you want to suggest to the "
                                       "recipient the automatic (inline) display of "
                                       "this part in the message preview, instead of the default "
                                       "icon view;</p><p>Technically, this is "
                                       "carried out by setting this part's "
                                       "<em>Content-Disposition</em> header field to \"inline\" "
                                       "instead of the default \"attachment\".</p>"));
    sign->setWhatsThis(zuvoi18n(
        "<p>Check this option if you want this message part to be signed.</p><p>The signature will "
        "be "
        "made with the key that you associated with the currently-selected identity.</p>"));
    encrypt->setWhatsThis(zuvoi18n("<p>Check this option if you want this message part to be "
                                   "encrypted.</p><p>The part will be "
                                   "encrypted for the recipients of this message.</p>"));
}

// Shows the icon for a type name. In the editable form it runs on each change of the text, so it
// also sees half-typed names; when the theme has no icon for the name, the "unknown" icon is
// shown.
void AttachmentPropertiesDialogPrivate::mimeTypeChanged(const QString &type)
{
    const QMimeType mimeType = QMimeDatabase().mimeTypeForName(type);
    const QIcon icon
        = QIcon::fromTheme(mimeType.iconName(), QIcon::fromTheme(QStringLiteral("unknown")));
    // The size comes from the current style, so the icon is as large as those in message boxes.
    const int extent = q->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, q);
    mimeIcon->setPixmap(icon.pixmap(extent, extent));
}

// Copies the part's values into the form that was built. It changes nothing in the part, and
// replaces it only when it is null, so attachmentPart() returns an object after construction in
// any case.
void AttachmentPropertiesDialogPrivate::loadFromPart()
{
    if (!part) {
        // Nothing to show; the placeholders must not stay either.
        part = AttachmentPart::Ptr(new AttachmentPart);
    }
    // The name wins over the file name, and saveToPart() writes the field to both. A part named
    // "Report" with the file name "r1.pdf" shows "Report" and has it in both places after OK.
    const QString shownName = part->name().isEmpty() ? part->fileName() : part->name();
    size->setText(ZuvoIO::convertSize(part->size()));
    if (readOnly) {
        const QString type = QString::fromLatin1(part->mimeType());
        mimeTypeLabel->setText(type);
        // There is no combo box here whose signal would set the icon.
        mimeTypeChanged(type);
        nameLabel->setText(shownName);
        // Label and caption go together, so that no caption is left without a value.
        if (part->description().isEmpty()) {
            descriptionLabel->hide();
            descriptionCaption->hide();
        } else {
            descriptionLabel->setText(part->description());
        }
        encodingLabel->setText(ZuvoMime::nameForEncoding(part->encoding()));
        return;
    }

    const QString type = QString::fromLatin1(part->mimeType());
    // Exact match including case: "Text/Plain" is not taken for the listed "text/plain" and gets
    // an entry of its own, which keeps its spelling on saving.
    int index = mimeTypeCombo->findText(type, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index == -1) {
        // A type that is not listed, such as application/pdf, goes on top. The entry that was
        // current moves down a row and stays current, so the new one still has to be selected.
        mimeTypeCombo->insertItem(0, type);
        index = 0;
    }
    mimeTypeCombo->setCurrentIndex(index);
    // Selecting the entry that was already current changes no text: show its icon all the same.
    mimeTypeChanged(mimeTypeCombo->currentText());
    nameEdit->setText(shownName);
    descriptionEdit->setText(part->description());
    // Works by row, not by item data, and so depends on the list following the enum from 0 without
    // gaps.
    encodingCombo->setCurrentIndex(int(part->encoding()));
    autoDisplay->setChecked(part->isInline());
    encrypt->setChecked(part->isEncrypted());
    sign->setChecked(part->isSigned());
}

// Writes the form into the shared part, where other holders of the part see the changes at once.
// Must not run for the read-only form, whose edit widgets are null; accept() sees to that.
void AttachmentPropertiesDialogPrivate::saveToPart()
{
    const QString type = mimeTypeCombo->currentText();
    part->setMimeType(type.toLatin1());
    QString name = nameEdit->text();
    // Keeps the name on a single line: a line break between two words becomes a space. The
    // description is treated the same way.
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    part->setName(name);
    part->setFileName(name);
    QString description = descriptionEdit->text();
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    part->setDescription(description);
    part->setInline(autoDisplay->isChecked());
    part->setSigned(sign->isChecked());
    part->setEncrypted(encrypt->isChecked());
    const auto encoding = ZuvoMime::Headers::contentEncoding(encodingCombo->currentData().toInt());
    // Tests the prefix, so it covers all message types and not just message/rfc822. The mismatch
    // is only logged; the chosen encoding is set all the same.
    if (type.startsWith(QLatin1String("message")) && encoding != ZuvoMime::Headers::CE7Bit
        && encoding != ZuvoMime::Headers::CE8Bit) {
        qCWarning(MEDULO_LOG) << "Encoding on message/rfc822 must be \"7bit\" or \"8bit\".";
    }
    // Turns the part's automatic encoding off even if the user did not touch the list, so data set
    // later keeps this encoding. It also measures the size again.
    part->setEncoding(encoding);
}

AttachmentPropertiesDialog::AttachmentPropertiesDialog(
    const AttachmentPart::Ptr &part, bool readOnly, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<AttachmentPropertiesDialogPrivate>(this))
{
    d->init(part, readOnly);
}

// Shows a MIME content that is not an attachment part yet. A job converts it while the constructor
// waits, and the result is always shown read-only, so the content is not edited through this
// dialog.
AttachmentPropertiesDialog::AttachmentPropertiesDialog(
    const ZuvoMime::Content *content, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<AttachmentPropertiesDialogPrivate>(this))
{
    auto *job = new AttachmentFromMimeContentJob(content, this);
    // exec() keeps the job alive until it returns, so its part can still be read.
    job->exec();
    // A failure does not stop the dialog: the job's part is then null, and init() goes on to show
    // an empty one.
    if (job->error()) {
        qCCritical(MEDULO_LOG) << "AttachmentFromMimeContentJob failed." << job->errorString();
    }
    const AttachmentPart::Ptr part = job->attachmentPart();
    d->init(part, true);
}

AttachmentPropertiesDialog::~AttachmentPropertiesDialog() = default;

// Gives the object the dialog works on. Edits can be read from it only after accept() has run.
AttachmentPart::Ptr AttachmentPropertiesDialog::attachmentPart() const
{
    return d->part;
}

// Does nothing in the read-only form, which has no such box. Disabling the box keeps its check
// mark, and saveToPart() still stores that state.
void AttachmentPropertiesDialog::setEncryptEnabled(bool enabled)
{
    if (d->encrypt) {
        d->encrypt->setEnabled(enabled);
    }
}

bool AttachmentPropertiesDialog::isEncryptEnabled() const
{
    // False in the read-only form too, whatever was passed to setEncryptEnabled().
    return d->encrypt && d->encrypt->isEnabled();
}

// Follows the same rules as setEncryptEnabled(), for the sign box.
void AttachmentPropertiesDialog::setSignEnabled(bool enabled)
{
    if (d->sign) {
        d->sign->setEnabled(enabled);
    }
}

bool AttachmentPropertiesDialog::isSignEnabled() const
{
    return d->sign && d->sign->isEnabled();
}

// Saves before calling the base class, because that closes the dialog and emits accepted(); a
// receiver then finds the part already updated.
void AttachmentPropertiesDialog::accept()
{
    if (!d->readOnly) {
        d->saveToPart();
    }
    QDialog::accept();
}

void AttachmentPropertiesDialog::slotHelp()
{
    // The page path is relative, so it is resolved against the root of the help scheme; the
    // section within the page travels as the "anchor" query item.
    QUrl url = QUrl(QStringLiteral("help:/"))
                   .resolved(QUrl(QStringLiteral("pelorin2/the-composer-window.html")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("anchor"), QStringLiteral("attachments"));
    url.setQuery(query);
    QDesktopServices::openUrl(url);
}
}
