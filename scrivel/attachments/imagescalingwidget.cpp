/*
 * Builds the settings page for automatic image resizing and moves its values between the settings
 * and the controls. The constructor creates the controls and connects them last; load() then fills
 * them, and writeConfig() checks the size bounds before it stores the entries that are not
 * immutable. In between, the private object remembers what each combo box was loaded with, so a
 * stored value that a box cannot show survives a save. The slots switch dependent fields on and
 * off and report edits through changed(). Resetting to defaults refills the controls only, so
 * writeConfig() has to follow before anything is stored.
 */
#include "imagescalingwidget.h"

#include "imagescalingselectformat.h"
#include "scrivel/assembly/scrivelsettings.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvolineediteventhandler.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

using namespace Scrivel;

namespace Scrivel
{
// Holds the controls and the code that translates between them and the settings. The widget
// pointers do not own anything: Qt deletes each control through its parent, so destroying this
// object leaves them alone.
class ImageScalingWidgetPrivate
{
public:
    // What a combo box showed after loading: a stored value without an entry of its own (the
    // default 0, "no bound") keeps that value while the user leaves the box alone.
    struct Loaded
    {
        // -1 together with an invalid value means that nothing has been loaded for the box yet.
        int index = -1;
        // An int for the size boxes and a string for the format box.
        QVariant value;
    };

    // This and the next helpers give each control a fixed object name, by which
    // QObject::findChild() can reach it. Layout and signal connections are left to the
    // constructor.
    QCheckBox *check(QWidget *parent, const char *name, const QString &text)
    {
        auto *box = new QCheckBox(text, parent);
        box->setObjectName(QLatin1String(name));
        return box;
    }
    QSpinBox *spin(QWidget *parent, const char *name, int min, int max, const QString &suffix)
    {
        auto *box = new QSpinBox(parent);
        box->setObjectName(QLatin1String(name));
        // QSpinBox clamps later setValue() calls to this range. A custom size has a minimum of 1,
        // so a stored 0 would be shown as 1.
        box->setRange(min, max);
        box->setSuffix(suffix);
        return box;
    }
    QComboBox *sizeCombo(QWidget *parent, const char *name)
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QLatin1String(name));
        // The size in pixels is the item's data and is what gets stored, so the translated label
        // can change freely. Entries run from index 0 (240) to index 7 (2048).
        for (int size : { 240, 320, 512, 640, 800, 1024, 1600, 2048 }) {
            combo->addItem(zuvoi18n("%1 px", size), size);
        }
        // -1 marks "Custom" and cannot clash with a real size. The number itself is in the spin
        // box next to the combo box.
        combo->addItem(zuvoi18n("Custom"), -1);
        return combo;
    }
    QLineEdit *line(QWidget *parent, const char *name)
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setProperty("showClearButton", true);
        ZuvoLineEditEventHandler::catchReturnKey(edit);
        return edit;
    }
    QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
    {
        auto *button = new QRadioButton(text, parent);
        button->setObjectName(QLatin1String(name));
        return button;
    }

    // Shows a stored size and remembers it. 1024 is found at index 5 and shown as such. 0 has no
    // entry, so the box falls back to index 0 and shows "240 px", while the remembered pair { 0, 0
    // } lets comboValue() still answer 0.
    void selectCombo(QComboBox *combo, QSpinBox *custom, int value)
    {
        int index = combo->findData(value);
        if (index < 0) {
            index = 0;
        }
        combo->setCurrentIndex(index);
        // Set directly, because setCurrentIndex() emits no signal when the index stays the same
        // and slotComboboxChanged() would then not run.
        custom->setEnabled(combo->itemData(index).toInt() == -1);
        // Replaces what an earlier load remembered, so the comparison in comboValue() is always
        // with the latest load.
        loaded.insert(combo, { index, value });
    }
    // The value a size box stands for now.
    int comboValue(QComboBox *combo) const
    {
        // A box that was never loaded yields a default entry with an invalid value, and the
        // validity test below then sends it to the item's own data.
        const Loaded l = loaded.value(combo);
        if (combo->currentIndex() == l.index && l.value.isValid()) {
            // The remembered value wins over the item's data as long as the box shows the loaded
            // index. After loading 0 this gives 0 and not 240; once the user picks "320 px" the
            // index is 1 and the data, 320, is used.
            return l.value.toInt();
        }
        return combo->currentData().toInt();
    }
    // The bound really chosen: the custom value for "Custom", 0 for none.
    int chosenBound(QComboBox *combo, QSpinBox *custom) const
    {
        // With "Custom" selected and 700 in the spin box the result is 700; with "640 px" it is
        // 640, whatever the spin box holds.
        const int value = comboValue(combo);
        return value == -1 ? custom->value() : value;
    }
    // Call this with one of the four size boxes only: the last branch is not tested, so any other
    // combo box would be given the minimum height's spin box.
    QSpinBox *customFor(QComboBox *combo) const
    {
        return combo == CBMaximumWidth ? customMaximumWidth
            : combo == CBMaximumHeight ? customMaximumHeight
            : combo == CBMinimumWidth  ? customMinimumWidth
                                       : customMinimumHeight;
    }

    void load();

    QCheckBox *enabledAutoResize = nullptr;
    QTabWidget *tabs = nullptr;
    QCheckBox *KeepImageRatio = nullptr;
    QCheckBox *AskBeforeResizing = nullptr;
    QComboBox *WriteToImageFormat = nullptr;
    QCheckBox *ReduceImageToMaximum = nullptr;
    QComboBox *CBMaximumWidth = nullptr;
    QSpinBox *customMaximumWidth = nullptr;
    QComboBox *CBMaximumHeight = nullptr;
    QSpinBox *customMaximumHeight = nullptr;
    QCheckBox *EnlargeImageToMinimum = nullptr;
    QComboBox *CBMinimumWidth = nullptr;
    QSpinBox *customMinimumWidth = nullptr;
    QComboBox *CBMinimumHeight = nullptr;
    QSpinBox *customMinimumHeight = nullptr;
    QCheckBox *skipImageSizeLower = nullptr;
    QSpinBox *imageSize = nullptr;
    QGroupBox *filterSourceGroupBox = nullptr;
    QLineEdit *pattern = nullptr;
    QCheckBox *resizeImageWithFormats = nullptr;
    ImageScalingSelectFormat *resizeImageWithFormatsType = nullptr;
    QCheckBox *renameResizedImage = nullptr;
    QLineEdit *renameResizedImagePattern = nullptr;
    QLabel *help = nullptr;
    QLineEdit *resizeEmailsPattern = nullptr;
    QLineEdit *doNotResizePattern = nullptr;
    QButtonGroup *sourceFilterGroup = nullptr;
    QButtonGroup *recipientFilterGroup = nullptr;
    // Filled by load() with the four size boxes and the format box. comboValue() and writeConfig()
    // read it to tell a box left as loaded from one that was changed.
    QHash<QComboBox *, Loaded> loaded;
};
}

// Copies the settings into the controls. It needs the fully built page, and it serves both
// loadConfig() and resetToDefault(), which differ only in what the settings return while it runs.
// Setting spin boxes, lines and size boxes can emit changed() when their content differs from
// before.
void ImageScalingWidgetPrivate::load()
{
    enabledAutoResize->setChecked(ScrivelSettings::autoResizeImageEnabled());
    KeepImageRatio->setChecked(ScrivelSettings::keepImageRatio());
    AskBeforeResizing->setChecked(ScrivelSettings::askBeforeResizing());
    EnlargeImageToMinimum->setChecked(ScrivelSettings::enlargeImageToMinimum());
    ReduceImageToMaximum->setChecked(ScrivelSettings::reduceImageToMaximum());
    skipImageSizeLower->setChecked(ScrivelSettings::skipImageLowerSizeEnabled());
    renameResizedImage->setChecked(ScrivelSettings::renameResizedImages());
    resizeImageWithFormats->setChecked(ScrivelSettings::resizeImagesWithFormats());
    imageSize->setValue(ScrivelSettings::skipImageLowerSize());
    customMaximumWidth->setValue(ScrivelSettings::customMaximumWidth());
    customMaximumHeight->setValue(ScrivelSettings::customMaximumHeight());
    customMinimumWidth->setValue(ScrivelSettings::customMinimumWidth());
    customMinimumHeight->setValue(ScrivelSettings::customMinimumHeight());

    selectCombo(CBMaximumWidth, customMaximumWidth, ScrivelSettings::maximumWidth());
    selectCombo(CBMaximumHeight, customMaximumHeight, ScrivelSettings::maximumHeight());
    selectCombo(CBMinimumWidth, customMinimumWidth, ScrivelSettings::minimumWidth());
    selectCombo(CBMinimumHeight, customMinimumHeight, ScrivelSettings::minimumHeight());

    const QString format = ScrivelSettings::writeFormat();
    // findText() returns -1 for a format the box does not list, and qMax() turns that into the
    // first entry. A stored "GIF" is thus shown as "JPG", but the next line but one remembers
    // "GIF" for writeConfig().
    const int formatIndex = qMax(0, WriteToImageFormat->findText(format));
    WriteToImageFormat->setCurrentIndex(formatIndex);
    loaded.insert(WriteToImageFormat, { formatIndex, format });

    pattern->setText(ScrivelSettings::filterSourcePattern());
    renameResizedImagePattern->setText(ScrivelSettings::renameResizedImagesPattern());
    doNotResizePattern->setText(ScrivelSettings::doNotResizeEmailsPattern());
    resizeEmailsPattern->setText(ScrivelSettings::resizeEmailsPattern());
    resizeImageWithFormatsType->setFormat(ScrivelSettings::resizeImagesWithFormatsType());
    // setChecked() does not emit clicked(), so the connections that enable these two fields do not
    // run during a load and the state is set here.
    renameResizedImagePattern->setEnabled(renameResizedImage->isChecked());
    resizeImageWithFormatsType->setEnabled(resizeImageWithFormats->isChecked());

    const int source = int(ScrivelSettings::filterSourceType());
    // Only the ids 0 to 2 have a button. For any other stored number the selection and the pattern
    // line stay as they are.
    if (QAbstractButton *button = sourceFilterGroup->button(source)) {
        button->setChecked(true);
        pattern->setEnabled(source != 0);
    }
    // Both lines are switched off first, so type 0 ends with neither enabled. Types 1 and 2 then
    // enable the first line, 3 and 4 the second, the same split as in
    // slotRecipientFilterClicked().
    resizeEmailsPattern->setEnabled(false);
    doNotResizePattern->setEnabled(false);
    const int recipient = int(ScrivelSettings::filterRecipientType());
    if (QAbstractButton *button = recipientFilterGroup->button(recipient)) {
        button->setChecked(true);
        resizeEmailsPattern->setEnabled(recipient == 1 || recipient == 2);
        doNotResizePattern->setEnabled(recipient == 3 || recipient == 4);
    }
}

// Builds the four tabs and connects the signals at the very end, so that the initial ranges,
// checks and enabled states set on the way do not emit changed(). The controls show their built-in
// starting values until loadConfig() is called.
ImageScalingWidget::ImageScalingWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<ImageScalingWidgetPrivate>())
{
    auto *layout = new QVBoxLayout(this);
    d->enabledAutoResize
        = d->check(this, "enabledAutoResize", zuvoi18n("Automatically resize images"));
    layout->addWidget(d->enabledAutoResize);
    d->tabs = new QTabWidget(this);
    d->tabs->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(d->tabs);

    // General
    auto *general = new QWidget(d->tabs);
    auto *generalLayout = new QFormLayout(general);
    d->KeepImageRatio = d->check(general, "KeepImageRatio", zuvoi18n("Keep ratio"));
    d->AskBeforeResizing = d->check(general, "AskBeforeResizing", zuvoi18n("Ask before resizing"));
    d->WriteToImageFormat = new QComboBox(general);
    d->WriteToImageFormat->setObjectName(QStringLiteral("WriteToImageFormat"));
    // These texts are themselves the stored values: load() looks them up and writeConfig() saves
    // the current one. They are therefore not translated, since a translated text would not match
    // the setting.
    d->WriteToImageFormat->addItems({ QStringLiteral("JPG"), QStringLiteral("PNG") });
    auto *formatLabel = new QLabel(zuvoi18n("Fallback to format:"), general);
    formatLabel->setObjectName(QStringLiteral("label"));
    generalLayout->addRow(d->KeepImageRatio);
    generalLayout->addRow(d->AskBeforeResizing);
    generalLayout->addRow(formatLabel, d->WriteToImageFormat);
    d->tabs->addTab(general, zuvoi18n("General"));

    // Image
    auto *image = new QWidget(d->tabs);
    auto *imageLayout = new QFormLayout(image);
    d->ReduceImageToMaximum
        = d->check(image, "ReduceImageToMaximum", zuvoi18n("Reduce image to maximum dimension:"));
    d->CBMaximumWidth = d->sizeCombo(image, "CBMaximumWidth");
    d->customMaximumWidth = d->spin(image, "customMaximumWidth", 1, 999999, zuvoi18n(" px"));
    d->CBMaximumHeight = d->sizeCombo(image, "CBMaximumHeight");
    d->customMaximumHeight = d->spin(image, "customMaximumHeight", 1, 999999, zuvoi18n(" px"));
    d->EnlargeImageToMinimum
        = d->check(image, "EnlargeImageToMinimum", zuvoi18n("Enlarge image to minimum dimension"));
    d->CBMinimumWidth = d->sizeCombo(image, "CBMinimumWidth");
    d->customMinimumWidth = d->spin(image, "customMinimumWidth", 1, 999999, zuvoi18n(" px"));
    d->CBMinimumHeight = d->sizeCombo(image, "CBMinimumHeight");
    d->customMinimumHeight = d->spin(image, "customMinimumHeight", 1, 999999, zuvoi18n(" px"));
    d->skipImageSizeLower = d->check(image, "skipImageSizeLower",
        zuvoi18n("Skip image whose size of the source file is lower than:"));
    d->imageSize = d->spin(image, "imageSize", 0, 99999, zuvoi18n(" KiB"));
    // Puts a combo box and its custom spin box side by side under one label. The captures are by
    // reference, which is fine because the lambda is used only inside this constructor.
    auto sizeRow
        = [&](const char *labelName, const QString &text, QComboBox *combo, QSpinBox *custom) {
              auto *row = new QHBoxLayout;
              row->addWidget(combo);
              row->addWidget(custom);
              auto *label = new QLabel(text, image);
              label->setObjectName(QLatin1String(labelName));
              imageLayout->addRow(label, row);
          };
    imageLayout->addRow(d->ReduceImageToMaximum);
    sizeRow("label_2", zuvoi18n("Maximum width:"), d->CBMaximumWidth, d->customMaximumWidth);
    sizeRow("label_3", zuvoi18n("Maximum height:"), d->CBMaximumHeight, d->customMaximumHeight);
    imageLayout->addRow(d->EnlargeImageToMinimum);
    sizeRow("label_4", zuvoi18n("Minimum width:"), d->CBMinimumWidth, d->customMinimumWidth);
    sizeRow("label_5", zuvoi18n("Minimum height:"), d->CBMinimumHeight, d->customMinimumHeight);
    imageLayout->addRow(d->skipImageSizeLower, d->imageSize);
    d->tabs->addTab(image, zuvoi18n("Image"));

    // Filename
    auto *filename = new QWidget(d->tabs);
    auto *filenameLayout = new QVBoxLayout(filename);
    d->filterSourceGroupBox = new QGroupBox(zuvoi18n("Source filter"), filename);
    d->filterSourceGroupBox->setObjectName(QStringLiteral("filterSourceGroupBox"));
    auto *sourceLayout = new QVBoxLayout(d->filterSourceGroupBox);
    d->sourceFilterGroup = new QButtonGroup(d->filterSourceGroupBox);
    // The position in this array becomes the button's id, and the id is stored as the filter type.
    // Reordering the entries, or inserting one before the end, would change the meaning of
    // settings already saved.
    const std::pair<const char *, QString> sourceButtons[]
        = { { "notFilterFilename", zuvoi18n("Do not filter (All files are included)") },
              { "includeFilesWithPattern",
                  zuvoi18n("Include all files whose names contains one of the patterns") },
              { "excludeFilesWithPattern",
                  zuvoi18n("Exclude all files whose names contains one of the patterns") } };
    int id = 0;
    for (const auto &[name, text] : sourceButtons) {
        QRadioButton *button = d->radio(d->filterSourceGroupBox, name, text);
        d->sourceFilterGroup->addButton(button, id++);
        sourceLayout->addWidget(button);
    }
    // An exclusive group with one button checked keeps one checked, so checkedId() does not return
    // -1 even if no load has happened.
    d->sourceFilterGroup->button(0)->setChecked(true);
    auto *patternRow = new QHBoxLayout;
    auto *patternLabel = new QLabel(zuvoi18n("Pattern:"), d->filterSourceGroupBox);
    patternLabel->setObjectName(QStringLiteral("patternLabel"));
    d->pattern = d->line(d->filterSourceGroupBox, "pattern");
    d->pattern->setWhatsThis(
        zuvoi18n("This line allows to define several pattern. Separate them with ';'."));
    d->pattern->setPlaceholderText(zuvoi18n("Specify patterns separate with ';'"));
    // Matches the button checked above: id 0 filters nothing and needs no pattern.
    d->pattern->setEnabled(false);
    patternRow->addWidget(patternLabel);
    patternRow->addWidget(d->pattern);
    sourceLayout->addLayout(patternRow);
    filenameLayout->addWidget(d->filterSourceGroupBox);

    auto *formatBox = new QGroupBox(zuvoi18n("Image Format"), filename);
    formatBox->setObjectName(QStringLiteral("groupBox_2"));
    auto *formatLayout = new QVBoxLayout(formatBox);
    d->resizeImageWithFormats = d->check(formatBox, "resizeImageWithFormats",
        zuvoi18n("Resize all images with one of these formats"));
    d->resizeImageWithFormatsType = new ImageScalingSelectFormat(formatBox);
    d->resizeImageWithFormatsType->setObjectName(QStringLiteral("resizeImageWithFormatsType"));
    d->resizeImageWithFormatsType->setEnabled(false);
    formatLayout->addWidget(d->resizeImageWithFormats);
    formatLayout->addWidget(d->resizeImageWithFormatsType);
    filenameLayout->addWidget(formatBox);

    auto *renameBox = new QGroupBox(zuvoi18n("Resize filename"), filename);
    renameBox->setObjectName(QStringLiteral("groupBox"));
    auto *renameLayout = new QVBoxLayout(renameBox);
    d->renameResizedImage = d->check(
        renameBox, "renameResizedImage", zuvoi18n("Rename resized images with following pattern:"));
    d->renameResizedImagePattern = d->line(renameBox, "renameResizedImagePattern");
    d->renameResizedImagePattern->setEnabled(false);
    // QLabel does not open links by itself unless told to; it emits linkActivated(), which is
    // connected to the help slot. The slot ignores the link target, so its text is only a
    // placeholder.
    d->help = new QLabel(
        QStringLiteral("<a href=\"whatsthis\">%1</a>").arg(zuvoi18n("How does this work?")),
        renameBox);
    d->help->setObjectName(QStringLiteral("help"));
    d->help->setContextMenuPolicy(Qt::NoContextMenu);
    renameLayout->addWidget(d->renameResizedImage);
    renameLayout->addWidget(d->renameResizedImagePattern);
    renameLayout->addWidget(d->help);
    filenameLayout->addWidget(renameBox);
    d->tabs->addTab(filename, zuvoi18n("Filename"));

    // Recipients
    auto *recipients = new QWidget(d->tabs);
    auto *recipientsLayout = new QVBoxLayout(recipients);
    d->recipientFilterGroup = new QButtonGroup(recipients);
    // Both lines are created before the radio buttons because the loop below places the first of
    // them in the middle of the buttons.
    d->resizeEmailsPattern = d->line(recipients, "resizeEmailsPattern");
    d->doNotResizePattern = d->line(recipients, "doNotResizePattern");
    for (QLineEdit *edit : { d->resizeEmailsPattern, d->doNotResizePattern }) {
        edit->setPlaceholderText(zuvoi18n("Specify patterns separate with ';'"));
        edit->setEnabled(false);
    }
    // As with the source filter, the position is the stored id, here 0 to 4. The slot and load()
    // rely on 1 and 2 being the "resize" choices and 3 and 4 the "do not resize" ones.
    const std::pair<const char *, QString> recipientButtons[] = {
        { "doNotFilterRecipients", zuvoi18n("Do not filter (All recipients are allowed)") },
        { "resizeEachEmails",
            zuvoi18n("Resize if each emails address contains one of the pattern") },
        { "resizeOneEmails", zuvoi18n("Resize if one emails address contains one of the pattern") },
        { "doNotResizeEachEmails",
            zuvoi18n("Do not resize if each emails address contains one of the pattern") },
        { "doNotResizeOneEmails",
            zuvoi18n("Do not resize if one emails address contains one of the pattern") }
    };
    id = 0;
    for (const auto &[name, text] : recipientButtons) {
        QRadioButton *button = d->radio(recipients, name, text);
        d->recipientFilterGroup->addButton(button, id);
        recipientsLayout->addWidget(button);
        // Places the line right below the two choices that use it. The resulting order is buttons
        // 0 to 2, this line, buttons 3 and 4, and then the other pattern line.
        if (id == 2) {
            recipientsLayout->addWidget(d->resizeEmailsPattern);
        }
        ++id;
    }
    recipientsLayout->addWidget(d->doNotResizePattern);
    d->recipientFilterGroup->button(0)->setChecked(true);
    d->tabs->addTab(recipients, zuvoi18n("Recipients"));
    d->tabs->setCurrentIndex(0);

    // Connections
    for (QCheckBox *box : { d->enabledAutoResize, d->KeepImageRatio, d->AskBeforeResizing,
             d->EnlargeImageToMinimum, d->ReduceImageToMaximum, d->skipImageSizeLower,
             d->renameResizedImage, d->resizeImageWithFormats }) {
        // clicked() comes from the user and not from setChecked(), so loading emits nothing
        // through the check boxes.
        connect(box, &QCheckBox::clicked, this, &ImageScalingWidget::changed);
    }
    for (QSpinBox *box : { d->customMaximumWidth, d->customMaximumHeight, d->customMinimumWidth,
             d->customMinimumHeight, d->imageSize }) {
        // Unlike clicked(), this signal also fires when load() sets a different value. The same
        // holds for the line edits below.
        connect(box, &QSpinBox::valueChanged, this, &ImageScalingWidget::changed);
    }
    for (QLineEdit *edit : { d->pattern, d->renameResizedImagePattern, d->resizeEmailsPattern,
             d->doNotResizePattern }) {
        connect(edit, &QLineEdit::textChanged, this, &ImageScalingWidget::changed);
    }
    connect(d->resizeImageWithFormatsType, &ImageScalingSelectFormat::textChanged, this,
        &ImageScalingWidget::changed);
    // activated() is emitted for a choice by the user only, so load() can set the index without a
    // changed() from this box.
    connect(d->WriteToImageFormat, &QComboBox::activated, this, &ImageScalingWidget::changed);
    for (QComboBox *combo :
        { d->CBMaximumWidth, d->CBMaximumHeight, d->CBMinimumWidth, d->CBMinimumHeight }) {
        // The slot emits changed() itself after updating the custom spin box, so the size boxes
        // are not connected to the signal directly.
        connect(
            combo, &QComboBox::currentIndexChanged, this, &ImageScalingWidget::slotComboboxChanged);
    }
    // A second connection on a signal already tied to changed(): the checked state passed by
    // clicked() goes straight into setEnabled().
    connect(d->renameResizedImage, &QCheckBox::clicked, d->renameResizedImagePattern,
        &QWidget::setEnabled);
    connect(d->resizeImageWithFormats, &QCheckBox::clicked, d->resizeImageWithFormatsType,
        &QWidget::setEnabled);
    connect(d->sourceFilterGroup, &QButtonGroup::idClicked, this,
        &ImageScalingWidget::slotSourceFilterClicked);
    connect(d->recipientFilterGroup, &QButtonGroup::idClicked, this,
        &ImageScalingWidget::slotRecipientFilterClicked);
    connect(d->help, &QLabel::linkActivated, this, &ImageScalingWidget::slotHelpLinkClicked);
}

// A std::unique_ptr can delete the private class only where that class is complete, as it is here.
ImageScalingWidget::~ImageScalingWidget() = default;

// Enables the custom spin box only while "Custom" is selected. It finds its box through sender(),
// so it has to be reached by a signal; called directly it would only emit changed().
void ImageScalingWidget::slotComboboxChanged(int index)
{
    auto *combo = qobject_cast<QComboBox *>(sender());
    // The index is -1 when a combo box has no current item, and there is then no data to look at.
    if (combo && index >= 0) {
        d->customFor(combo)->setEnabled(combo->itemData(index).toInt() == -1);
    }
    Q_EMIT changed();
}

void ImageScalingWidget::slotSourceFilterClicked(int id)
{
    d->pattern->setEnabled(id != 0);
    Q_EMIT changed();
}

// Enables the line that belongs to the choice and disables the other. The text in a disabled line
// is kept, and writeConfig() stores it all the same.
void ImageScalingWidget::slotRecipientFilterClicked(int id)
{
    d->resizeEmailsPattern->setEnabled(id == 1 || id == 2);
    d->doNotResizePattern->setEnabled(id == 3 || id == 4);
    Q_EMIT changed();
}

void ImageScalingWidget::slotHelpLinkClicked()
{
    QWhatsThis::showText(QCursor::pos(),
        zuvoi18n("<qt><p>Here you can define image filename. You can use:</p><ul><li>%t set "
                 "current time</li>"
                 "<li>%d set current date</li><li>%n original filename</li><li>%e original "
                 "extension</li>"
                 "<li>%x new extension</li></ul></qt>"));
}

// Overwrites edits that have not gone through writeConfig() and renews the remembered combo box
// values.
void ImageScalingWidget::loadConfig()
{
    d->load();
}

void ImageScalingWidget::resetToDefault()
{
    // The registered settings object, whichever class made it: the derived self() would build a
    // second one and read the file again, dropping what is only in memory.
    ScrivelSettingsBase *settings = ScrivelSettingsBase::self();
    // While the switch is on, load() reads the defaults. It also remembers them for the combo
    // boxes, so a default of 0 shown as "240 px" is later stored as 0.
    const bool wasDefaults = settings->useDefaults(true);
    d->load();
    // The settings object is shared, so the earlier state is put back rather than simply switching
    // the defaults off.
    settings->useDefaults(wasDefaults);
}

// Returns false, with nothing stored, when a minimum is not below its maximum. Otherwise it hands
// the controls' values to the settings and returns true, also when immutable entries were skipped.
bool ImageScalingWidget::writeConfig()
{
    // Only what the user chose is checked: a box without a bound (0) limits nothing, and fixed
    // sizes count as much as custom ones.
    if (d->EnlargeImageToMinimum->isChecked() && d->ReduceImageToMaximum->isChecked()) {
        // The bounds conflict only when both enlarging and reducing are on, so they are compared
        // only then. A box still standing for a loaded 0 counts as 0 here, not as the size it
        // displays.
        const int minW = d->chosenBound(d->CBMinimumWidth, d->customMinimumWidth);
        const int maxW = d->chosenBound(d->CBMaximumWidth, d->customMaximumWidth);
        const int minH = d->chosenBound(d->CBMinimumHeight, d->customMinimumHeight);
        const int maxH = d->chosenBound(d->CBMaximumHeight, d->customMaximumHeight);
        // Equal bounds are refused too: minimum 640 with maximum 640 fails, as does a custom 700
        // against 640. Minimum 800 with maximum 0 passes, since 0 sets no limit. Width and height
        // are judged separately.
        if ((minW > 0 && maxW > 0 && minW >= maxW) || (minH > 0 && maxH > 0 && minH >= maxH)) {
            ZuvoMessageBox::error(this, zuvoi18n("Please verify minimum and maximum values."),
                zuvoi18nc("@title:window", "Error in minimum Maximum value"));
            return false;
        }
    }
    ScrivelSettingsBase *s = ScrivelSettingsBase::self();
    // Runs the setter at once unless the named entry is immutable. Only this call ties the name to
    // the setter, so both must refer to the same entry when one is added or renamed.
    auto store = [s](const char *name, const auto &set) {
        if (!s->isImmutable(QLatin1String(name))) {
            set();
        }
    };
    store("AutoResizeImageEnabled",
        [&] { ScrivelSettings::setAutoResizeImageEnabled(d->enabledAutoResize->isChecked()); });
    store("KeepImageRatio",
        [&] { ScrivelSettings::setKeepImageRatio(d->KeepImageRatio->isChecked()); });
    store("AskBeforeResizing",
        [&] { ScrivelSettings::setAskBeforeResizing(d->AskBeforeResizing->isChecked()); });
    store("EnlargeImageToMinimum",
        [&] { ScrivelSettings::setEnlargeImageToMinimum(d->EnlargeImageToMinimum->isChecked()); });
    store("ReduceImageToMaximum",
        [&] { ScrivelSettings::setReduceImageToMaximum(d->ReduceImageToMaximum->isChecked()); });
    // The custom numbers are stored whatever the combo boxes show, so the user finds them again on
    // returning to "Custom".
    store("CustomMaximumWidth",
        [&] { ScrivelSettings::setCustomMaximumWidth(d->customMaximumWidth->value()); });
    store("CustomMaximumHeight",
        [&] { ScrivelSettings::setCustomMaximumHeight(d->customMaximumHeight->value()); });
    store("CustomMinimumWidth",
        [&] { ScrivelSettings::setCustomMinimumWidth(d->customMinimumWidth->value()); });
    store("CustomMinimumHeight",
        [&] { ScrivelSettings::setCustomMinimumHeight(d->customMinimumHeight->value()); });
    // Stores comboValue() and not chosenBound(), so "Custom" is saved as -1 and the next load
    // selects it again. Saving the number instead, say 700, would match no entry and the box would
    // fall back to its first one.
    store("MaximumWidth",
        [&] { ScrivelSettings::setMaximumWidth(d->comboValue(d->CBMaximumWidth)); });
    store("MaximumHeight",
        [&] { ScrivelSettings::setMaximumHeight(d->comboValue(d->CBMaximumHeight)); });
    store("MinimumWidth",
        [&] { ScrivelSettings::setMinimumWidth(d->comboValue(d->CBMinimumWidth)); });
    store("MinimumHeight",
        [&] { ScrivelSettings::setMinimumHeight(d->comboValue(d->CBMinimumHeight)); });
    store("WriteFormat", [&] {
        const auto l = d->loaded.value(d->WriteToImageFormat);
        // The same rule as in comboValue(), applied to text: with "GIF" loaded and the box still
        // at that index, "GIF" is written back; after a switch to "PNG" the shown text is stored.
        const bool untouched
            = d->WriteToImageFormat->currentIndex() == l.index && l.value.isValid();
        ScrivelSettings::setWriteFormat(
            untouched ? l.value.toString() : d->WriteToImageFormat->currentText());
    });
    store("SkipImageLowerSizeEnabled",
        [&] { ScrivelSettings::setSkipImageLowerSizeEnabled(d->skipImageSizeLower->isChecked()); });
    store("SkipImageLowerSize",
        [&] { ScrivelSettings::setSkipImageLowerSize(d->imageSize->value()); });
    store("FilterSourcePattern",
        [&] { ScrivelSettings::setFilterSourcePattern(d->pattern->text()); });
    // The id given to the button in the constructor, which load() passes to button() to find it
    // again.
    store("FilterSourceType",
        [&] { ScrivelSettings::setFilterSourceType(d->sourceFilterGroup->checkedId()); });
    store("RenameResizedImages",
        [&] { ScrivelSettings::setRenameResizedImages(d->renameResizedImage->isChecked()); });
    store("RenameResizedImagesPattern", [&] {
        ScrivelSettings::setRenameResizedImagesPattern(d->renameResizedImagePattern->text());
    });
    // Both recipient patterns are stored, not just the one the current type uses, so switching the
    // type does not lose the other.
    store("DoNotResizeEmailsPattern",
        [&] { ScrivelSettings::setDoNotResizeEmailsPattern(d->doNotResizePattern->text()); });
    store("ResizeEmailsPattern",
        [&] { ScrivelSettings::setResizeEmailsPattern(d->resizeEmailsPattern->text()); });
    store("FilterRecipientType",
        [&] { ScrivelSettings::setFilterRecipientType(d->recipientFilterGroup->checkedId()); });
    store("ResizeImagesWithFormats", [&] {
        ScrivelSettings::setResizeImagesWithFormats(d->resizeImageWithFormats->isChecked());
    });
    // The ";"-separated string goes in unchanged, in the form that setFormat() takes on the next
    // load.
    store("ResizeImagesWithFormatsType", [&] {
        ScrivelSettings::setResizeImagesWithFormatsType(d->resizeImageWithFormatsType->format());
    });
    return true;
}
