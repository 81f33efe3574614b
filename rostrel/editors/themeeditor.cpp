/*
 * Lays out the appearance and advanced pages and moves values between them and one theme, which is
 * edited in place and not owned. showTheme remembers the pointer and fills the fields. Name and
 * icon size then go into the theme as they change, and the preview pane works on the same object,
 * but the description and header policy reach it only through storeFields. A caller therefore has
 * to run storeFields before showing another theme, or what was entered in those two fields is
 * overwritten.
 */
#include "themeeditor.h"

#include "optionchoices.h"
#include "rostrel/model/theme.h"
#include "themecontentitemsourcelabel.h"
#include "themepreviewwidget.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvotextedit.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;
using namespace Rostrel::Utils::OptionChoices;

namespace
{
// One entry per label: its cell in the grid of the group box and the content item type the label
// is created with. Cells may be left out, as row 1, column 5 is, and the grid then shows a gap.
struct SourceCell
{
    int row;
    int column;
    Theme::ContentItem::Type type;
};

// Where each content item source sits on the appearance page; the group header label has no
// source since every theme keeps the one it has.
constexpr SourceCell sourceCells[] = {
    { 0, 0, Theme::ContentItem::Subject },
    { 1, 0, Theme::ContentItem::Date },
    { 2, 0, Theme::ContentItem::Size },
    { 0, 1, Theme::ContentItem::Sender },
    { 1, 1, Theme::ContentItem::Receiver },
    { 2, 1, Theme::ContentItem::SenderOrReceiver },
    { 0, 2, Theme::ContentItem::MaxDate },
    { 1, 2, Theme::ContentItem::MessageTags },
    { 2, 2, Theme::ContentItem::Folder },
    { 0, 3, Theme::ContentItem::CombinedStatusIcon },
    { 1, 3, Theme::ContentItem::UnreadReadIcon },
    { 2, 3, Theme::ContentItem::RepliedForwardedIcon },
    { 0, 4, Theme::ContentItem::AttachmentIcon },
    { 1, 4, Theme::ContentItem::EncryptionStateIcon },
    { 2, 4, Theme::ContentItem::SignatureStateIcon },
    { 0, 5, Theme::ContentItem::ActionItemIcon },
    { 2, 5, Theme::ContentItem::InvitationIcon },
    { 0, 6, Theme::ContentItem::ImportantIcon },
    { 1, 6, Theme::ContentItem::SpamHamIcon },
    { 2, 6, Theme::ContentItem::WatchedIgnoredIcon },
    { 0, 7, Theme::ContentItem::ExpandCollapseIcon },
    { 1, 7, Theme::ContentItem::VerticalSeparationLine },
    { 2, 7, Theme::ContentItem::HorizontalSpacer },
};

// The status pixmap an icon source shows; none for the text items.
std::optional<Theme::StatusPixmap> sourcePixmap(Theme::ContentItem::Type type)
{
    // An icon can stand for several states, so one is picked as its sample. A new icon type needs
    // a case here; otherwise it falls to the default and its label shows the description as text.
    switch (type) {
    case Theme::ContentItem::CombinedStatusIcon:
        return Theme::PixmapRepliedAndForwarded;
    case Theme::ContentItem::UnreadReadIcon:
        return Theme::PixmapNew;
    case Theme::ContentItem::RepliedForwardedIcon:
        return Theme::PixmapReplied;
    case Theme::ContentItem::AttachmentIcon:
        return Theme::PixmapAttachment;
    case Theme::ContentItem::EncryptionStateIcon:
        return Theme::PixmapEncryptedFull;
    case Theme::ContentItem::SignatureStateIcon:
        return Theme::PixmapSignedVerified;
    case Theme::ContentItem::ActionItemIcon:
        return Theme::PixmapActionItem;
    case Theme::ContentItem::InvitationIcon:
        return Theme::PixmapInvitation;
    case Theme::ContentItem::ImportantIcon:
        return Theme::PixmapImportant;
    case Theme::ContentItem::SpamHamIcon:
        return Theme::PixmapSpam;
    case Theme::ContentItem::WatchedIgnoredIcon:
        return Theme::PixmapWatched;
    case Theme::ContentItem::ExpandCollapseIcon:
        return Theme::PixmapCollapsed;
    case Theme::ContentItem::VerticalSeparationLine:
        return Theme::PixmapVerticalLine;
    case Theme::ContentItem::HorizontalSpacer:
        return Theme::PixmapHorizontalSpacer;
    default:
        return std::nullopt;
    }
}
}

// Creates the widgets without any theme values; those come with the first showTheme.
ThemeEditor::ThemeEditor(QWidget *parent)
    : OptionSetEditor(parent)
{
    auto tab = new QWidget(this);
    addTab(tab, zuvoi18n("Appearance"));
    auto tabg = new QGridLayout(tab);

    auto gb = new QGroupBox(zuvoi18n("Content Items"), tab);
    tabg->addWidget(gb, 0, 0);
    auto gblayout = new QGridLayout(gb);

    {
        // Its pixmaps are those of a theme with default settings; each label keeps its own copy.
        const Theme pixmapSource;
        for (const SourceCell &cell : sourceCells) {
            auto label = new ThemeContentItemSourceLabel(gb, cell.type);
            const QString description = Theme::ContentItem::description(cell.type);
            if (const auto pixmap = sourcePixmap(cell.type)) {
                if (const QPixmap *pm = pixmapSource.pixmap(*pixmap)) {
                    label->setPixmap(*pm);
                }
            } else {
                label->setText(description);
            }
            label->setToolTip(description);
            gblayout->addWidget(label, cell.row, cell.column);
        }
    }

    mPreviewPane = new ThemePreviewWidget(tab);
    tabg->addWidget(mPreviewPane, 1, 0);

    auto l = new QLabel(tab);
    l->setText(
        zuvoi18n("Right click on the header to add or modify columns. Drag the content items "
                 "and drop them on the columns in order to compose your theme. Right click "
                 "on the items inside the view for more options."));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    tabg->addWidget(l, 2, 0);
    // The preview row takes all spare height, so the source labels and the hint text keep their
    // own size.
    tabg->setRowStretch(1, 1);

    tab = new QWidget(this);
    addTab(tab, zuvoi18nc("@title:tab Advanced theme settings", "Advanced"));
    tabg = new QGridLayout(tab);

    tabg->addWidget(new QLabel(zuvoi18nc("@label:textbox", "Header:"), tab), 0, 0);
    mHeaderPolicyBox = new QComboBox(tab);
    tabg->addWidget(mHeaderPolicyBox, 0, 1);

    tabg->addWidget(new QLabel(zuvoi18nc("@label:textbox", "Icon size:"), tab), 1, 0);
    mIconSizeBox = new QSpinBox(tab);
    // A new spin box stands at 0, so this minimum moves it to 8. The signals are not connected
    // yet, which is why the affixes are set by hand once for that value.
    mIconSizeBox->setMinimum(8);
    mIconSizeBox->setMaximum(64);
    updateIconSizeAffixes(mIconSizeBox->value());
    tabg->addWidget(mIconSizeBox, 1, 1);
    connect(mIconSizeBox, &QSpinBox::valueChanged, this, &ThemeEditor::updateIconSizeAffixes);
    connect(
        mIconSizeBox, &QSpinBox::valueChanged, this, &ThemeEditor::slotIconSizeSpinBoxValueChanged);

    // Row 2 is empty and takes the spare height, which keeps the two settings together at the top.
    tabg->setColumnStretch(1, 1);
    tabg->setRowStretch(2, 1);

    fillChoices(mHeaderPolicyBox, Theme::enumerateViewHeaderPolicyOptions());
}

ThemeEditor::~ThemeEditor() = default;

// Translates the whole phrase and splits it at the number's place, because a language may put
// words before the number. For 16, "%v pixels" gives an empty prefix and the suffix " pixels".
void ThemeEditor::updateIconSizeAffixes(int value)
{
    const QString text = ZuvoI18n::translatePlural(
        TRANSLATION_DOMAIN, "suffix in a spinbox", "%v pixel", "%v pixels", value);
    const QString marker = QStringLiteral("%v");
    const int at = text.indexOf(marker);
    // With no marker or more than one there is no single place for the number, so the box shows
    // the bare value.
    if (at < 0 || text.indexOf(marker, at + marker.size()) >= 0) {
        mIconSizeBox->setPrefix(QString());
        mIconSizeBox->setSuffix(QString());
        return;
    }
    mIconSizeBox->setPrefix(text.left(at));
    mIconSizeBox->setSuffix(text.mid(at + marker.size()));
}

void ThemeEditor::showTheme(Theme *theme)
{
    // Has to be set before the fields are filled: setValue below can emit valueChanged, and
    // slotIconSizeSpinBoxValueChanged writes into mEditedTheme. With the old pointer still there,
    // the new theme's icon size would end up in the old theme.
    mEditedTheme = theme;
    mPreviewPane->showTheme(theme);
    // The fields keep their last contents for null, but the disabled editor no longer lets them be
    // changed.
    if (!theme) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    nameField()->setText(theme->name());
    descriptionField()->setPlainText(theme->description());
    chooseValue(mHeaderPolicyBox, theme->viewHeaderPolicy());
    mIconSizeBox->setValue(theme->iconSize());
    setReadOnly(theme->readOnly());
}

Theme *ThemeEditor::shownTheme() const
{
    return mEditedTheme;
}

// Locks the widgets of this class, then leaves those of the base class to it. The preview stays
// visible and refuses edits by itself.
void ThemeEditor::setReadOnly(bool readOnly)
{
    mPreviewPane->setReadOnly(readOnly);
    mHeaderPolicyBox->setEnabled(!readOnly);
    mIconSizeBox->setEnabled(!readOnly);
    OptionSetEditor::setReadOnly(readOnly);
}

void ThemeEditor::storeFields()
{
    // A read-only theme is skipped as a whole, so callers can store without asking first.
    if (!mEditedTheme || mEditedTheme->readOnly()) {
        return;
    }
    mEditedTheme->setName(nameField()->text());
    mEditedTheme->setDescription(descriptionField()->toPlainText());
    mEditedTheme->setViewHeaderPolicy(static_cast<Theme::ViewHeaderPolicy>(
        chosenValue(mHeaderPolicyBox, Theme::ShowHeaderAlways)));
    mEditedTheme->setIconSize(mIconSizeBox->value());
}

void ThemeEditor::slotNameEditTextEdited(const QString &newName)
{
    if (!mEditedTheme) {
        return;
    }
    // The name is stored before the signal goes out, so a listener that reads shownTheme() finds
    // the new one.
    mEditedTheme->setName(newName);
    Q_EMIT themeNameChanged();
}

void ThemeEditor::slotIconSizeSpinBoxValueChanged(int val)
{
    // The value can also change while no theme is shown, and then there is nothing to write to.
    if (!mEditedTheme) {
        return;
    }
    mEditedTheme->setIconSize(val);
    // Passing the same pointer makes the preview redraw with the new size but keep its column
    // widths; it also drops the picked item.
    mPreviewPane->showTheme(mEditedTheme);
}
