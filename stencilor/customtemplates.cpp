/*
 * Editing page for custom message templates, built on a two-column list whose rows carry the data.
 * load() creates a row for each stored name, and the row item then holds the working copy of
 * content, shortcut, type and addresses. The editor widgets show the current row, and their change
 * signals write edits back into it at once. The configuration is left alone until save(), which
 * first deletes the groups of removed and renamed templates and then writes the rows and the list
 * of names. Edits announce themselves through changed(), a finished save through
 * templatesUpdated().
 */
#include "customtemplates.h"

#include "stencilor/ctemplates.h"
#include "stencilor/stenciloremailaddressrequesterinterfacewidget.h"
#include "stencilor/stencilorsettings.h"
#include "stencilor/templatesinsertcommandpushbutton.h"
#include "stencilor/templatestextedit.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvolineediteventhandler.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvokeysequencewidget.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

using namespace Stencilor;

namespace Stencilor
{
// State and helpers behind CustomTemplates. The list rows are the source for what is saved; the
// other widgets mirror the current row.
class CustomTemplatesPrivate
{
public:
    explicit CustomTemplatesPrivate(CustomTemplates *qq)
        : q(qq)
    { }

    [[nodiscard]] bool nameAlreadyExists(const QString &str, QTreeWidgetItem *item = nullptr);
    [[nodiscard]] QString createUniqueName(const QString &name) const;
    QString indexToType(int index) const;
    QIcon iconFor(CustomTemplates::Type type) const;
    void setupUi();

    // Needed as the parent for the widgets and for the error box.
    CustomTemplates *const q;
    // Searched by save() for actions that use a template's shortcut. Entries may be null, and
    // save() skips those.
    QList<ZuvoActionCollection *> mCollections;
    // Names whose configuration groups the next save() deletes. Removal and renaming add to it,
    // and renaming back to a queued name takes that name out again.
    QStringList mItemsToDelete;
    // The three icons are loaded in the constructor, so iconFor() gives empty icons if it is
    // called before that.
    QIcon mReplyPix;
    QIcon mReplyAllPix;
    QIcon mForwardPix;
    // True while slotListSelectionChanged() fills the editor from a row. The change slots still
    // run then, but must not report a user edit or copy half-filled address fields into the row.
    bool mBlockChangeSignal = false;
    // Pointers to the widgets, valid from setupUi() on. Qt's parent-child ownership deletes the
    // widgets, not this object.
    CustomTemplatesForm mUi;
};
}

// Gives the label for the type column. The same text is looked up in the type box by
// slotListSelectionChanged(), so these strings must stay equal to the entries added in the
// constructor. A number with no case here, as could come from the configuration, shows as
// "Unknown".
QString CustomTemplatesPrivate::indexToType(int index) const
{
    switch (index) {
    case CustomTemplates::TUniversal:
        return zuvoi18nc("Message->", "Universal");
    case CustomTemplates::TReply:
        return zuvoi18nc("Message->", "Reply");
    case CustomTemplates::TReplyAll:
        return zuvoi18nc("Message->", "Reply to All");
    case CustomTemplates::TForward:
        return zuvoi18nc("Message->", "Forward");
    default:
        return zuvoi18nc("Message->", "Unknown");
    }
}

QIcon CustomTemplatesPrivate::iconFor(CustomTemplates::Type type) const
{
    switch (type) {
    case CustomTemplates::TReply:
        return mReplyPix;
    case CustomTemplates::TReplyAll:
        return mReplyAllPix;
    case CustomTemplates::TForward:
        return mForwardPix;
    // Universal templates and unknown types get a null icon, which also clears the icon a row had
    // before its type changed.
    default:
        return QIcon();
    }
}

// Builds the widget tree and its texts without connecting anything. The constructor must call it
// before it touches mUi, since the pointers are filled in here.
void CustomTemplatesPrivate::setupUi()
{
    q->setObjectName(QStringLiteral("CustomTemplatesBase"));
    q->resize(743, 480);
    auto *outer = new QHBoxLayout(q);
    mUi.mSplitter = new QSplitter(Qt::Horizontal, q);
    mUi.mSplitter->setObjectName(QStringLiteral("splitter2"));
    mUi.mSplitter->setChildrenCollapsible(false);
    outer->addWidget(mUi.mSplitter);

    // A widget created with the splitter as parent is added to it in order of creation, so this
    // pane comes first and the edit frame second, with no addWidget() call.
    auto *left = new QWidget(mUi.mSplitter);
    left->setObjectName(QStringLiteral("layout9"));
    auto *leftLayout = new QVBoxLayout(left);
    auto *row = new QHBoxLayout;
    mUi.mName = new QLineEdit(left);
    mUi.mName->setObjectName(QStringLiteral("mName"));
    mUi.mName->setMinimumWidth(100);
    mUi.mAdd = new QPushButton(left);
    mUi.mAdd->setObjectName(QStringLiteral("mAdd"));
    mUi.mRemove = new QPushButton(left);
    mUi.mRemove->setObjectName(QStringLiteral("mRemove"));
    mUi.mDuplicate = new QPushButton(left);
    mUi.mDuplicate->setObjectName(QStringLiteral("mDuplicate"));
    // Stretch 1 lets the name field take the spare width while the buttons keep theirs.
    row->addWidget(mUi.mName, 1);
    row->addWidget(mUi.mAdd);
    row->addWidget(mUi.mRemove);
    row->addWidget(mUi.mDuplicate);
    leftLayout->addLayout(row);
    mUi.mList = new QTreeWidget(left);
    mUi.mList->setObjectName(QStringLiteral("mList"));
    mUi.mList->setRootIsDecorated(false);
    mUi.mList->setAllColumnsShowFocus(true);
    // Column 0 is the type and column 1 the name. The rest of the code addresses the columns by
    // these numbers, so a new column must not shift them.
    mUi.mList->setHeaderLabels({ zuvoi18nc("@title:column Type of custom template", "Type"),
        zuvoi18nc("@title:column Name of the custom template.", "Name") });
    leftLayout->addWidget(mUi.mList);
    mUi.mHelp = new QLabel(left);
    mUi.mHelp->setObjectName(QStringLiteral("mHelp"));
    leftLayout->addWidget(mUi.mHelp);

    // One frame around all editing widgets, so that enabling or disabling it switches the whole
    // right side when a row becomes current or none is.
    mUi.mEditFrame = new QFrame(mUi.mSplitter);
    mUi.mEditFrame->setObjectName(QStringLiteral("mEditFrame"));
    mUi.mEditFrame->setFrameShape(QFrame::NoFrame);
    auto *right = new QVBoxLayout(mUi.mEditFrame);
    auto *addresses = new QGridLayout;
    mUi.mToLabel
        = new QLabel(zuvoi18nc("@label:textbox Recipient mail address", "To:"), mUi.mEditFrame);
    mUi.mToLabel->setObjectName(QStringLiteral("mToLabel"));
    mUi.mToEdit = new StencilorEmailAddressRequesterInterfaceWidget(mUi.mEditFrame);
    mUi.mToEdit->setObjectName(QStringLiteral("mToEdit"));
    mUi.mCCLabel = new QLabel(zuvoi18n("CC:"), mUi.mEditFrame);
    mUi.mCCLabel->setObjectName(QStringLiteral("mCCLabel"));
    mUi.mCCEdit = new StencilorEmailAddressRequesterInterfaceWidget(mUi.mEditFrame);
    mUi.mCCEdit->setObjectName(QStringLiteral("mCCEdit"));
    addresses->addWidget(mUi.mToLabel, 0, 0);
    addresses->addWidget(mUi.mToEdit, 0, 1);
    addresses->addWidget(mUi.mCCLabel, 1, 0);
    addresses->addWidget(mUi.mCCEdit, 1, 1);
    right->addLayout(addresses);
    mUi.mEdit = new TemplatesTextEdit(mUi.mEditFrame);
    mUi.mEdit->setObjectName(QStringLiteral("mEdit"));
    right->addWidget(mUi.mEdit);
    auto *grid = new QGridLayout;
    mUi.mInsertCommand = new TemplatesInsertCommandPushButton(mUi.mEditFrame);
    mUi.mInsertCommand->setObjectName(QStringLiteral("mInsertCommand"));
    mUi.mShortcutLabel = new QLabel(zuvoi18nc("@label", "Shortc&ut:"), mUi.mEditFrame);
    mUi.mShortcutLabel->setObjectName(QStringLiteral("textLabel1_2"));
    mUi.mKeySequenceWidget = new ZuvoKeySequenceWidget(mUi.mEditFrame);
    mUi.mKeySequenceWidget->setObjectName(QStringLiteral("mKeySequenceWidget"));
    // The "&" in the label text works as a keyboard shortcut to the field only through this buddy
    // link.
    mUi.mShortcutLabel->setBuddy(mUi.mKeySequenceWidget);
    mUi.mTypeLabel = new QLabel(zuvoi18nc("@label", "&Template type:"), mUi.mEditFrame);
    mUi.mTypeLabel->setObjectName(QStringLiteral("textLabel1"));
    mUi.mType = new QComboBox(mUi.mEditFrame);
    mUi.mType->setObjectName(QStringLiteral("mType"));
    mUi.mTypeLabel->setBuddy(mUi.mType);
    grid->addWidget(mUi.mInsertCommand, 0, 0);
    grid->addWidget(mUi.mShortcutLabel, 0, 1);
    grid->addWidget(mUi.mKeySequenceWidget, 0, 2);
    grid->addWidget(mUi.mTypeLabel, 1, 1);
    grid->addWidget(mUi.mType, 1, 2);
    right->addLayout(grid);

    mUi.mName->setToolTip(zuvoi18nc("@info:tooltip", "Enter a name for the custom template"));
    mUi.mName->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "To create a custom template, first enter a name for that template and press the '+' "
        "button."));
    mUi.mAdd->setToolTip(zuvoi18nc("@info:tooltip", "Add a new custom template"));
    mUi.mAdd->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "Press this button if you want to create a new custom template with the specified name"));
    mUi.mRemove->setToolTip(zuvoi18nc("@info:tooltip", "Remove the selected custom template"));
    mUi.mRemove->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "Press this button if you want to remove the currently selected custom template"));
    mUi.mDuplicate->setToolTip(
        zuvoi18nc("@info:tooltip", "Duplicate the selected custom template"));
    mUi.mDuplicate->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "Press this button if you want to duplicate the currently selected custom template"));
    mUi.mList->setToolTip(zuvoi18nc("@info:tooltip", "List of custom templates available"));
    mUi.mList->setWhatsThis(
        zuvoi18nc("@info:whatsthis", "This is a list of all the custom templates available."));
    mUi.mToEdit->setToolTip(zuvoi18nc("@info:tooltip", "Additional recipients of the message"));
    mUi.mToEdit->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "When using this template, the default recipients are those you enter here.  This is a "
        "comma-separated list of mail addresses."));
    mUi.mCCEdit->setToolTip(
        zuvoi18nc("@info:tooltip", "Additional recipients who get a copy of the message"));
    mUi.mCCEdit->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "When using this template, the recipients you enter here will by default get a copy of "
        "this message.  This is a comma-separated list of mail addresses."));
    mUi.mEdit->setToolTip(zuvoi18nc("@info:tooltip", "The custom template"));
    mUi.mEdit->setWhatsThis(
        zuvoi18nc("@info:whatsthis", "This area contains the associated custom template."));
}

// Compares the name exactly, case included, with column 1 of the rows and shows an error box on a
// match. A rename passes its own row as item, because that row already displays the new text and
// would otherwise match itself. Adding passes none, so all rows count.
bool CustomTemplatesPrivate::nameAlreadyExists(const QString &str, QTreeWidgetItem *item)
{
    const int numberOfItems = mUi.mList->topLevelItemCount();
    for (int i = 0; i < numberOfItems; ++i) {
        QTreeWidgetItem *row = mUi.mList->topLevelItem(i);
        if (row != item && row->text(1) == str) {
            ZuvoMessageBox::error(q, zuvoi18n("A template with same name already exists."),
                zuvoi18nc("@title:window", "Cannot create template"));
            return true;
        }
    }
    return false;
}

// Tries the name itself, then adds a rising number, and starts again from the first row after each
// clash, since the new candidate may match a row already passed. With "A" and "A (1)" in the list,
// "A" gives "A (1)", then "A (2)", which no row has. The number is put after the original name, so
// suffixes do not pile up.
QString CustomTemplatesPrivate::createUniqueName(const QString &name) const
{
    QString uniqueName = name;
    int counter = 0;
    bool found = true;
    while (found) {
        found = false;
        const int numberOfItems = mUi.mList->topLevelItemCount();
        for (int i = 0; i < numberOfItems; ++i) {
            if (mUi.mList->topLevelItem(i)->text(1) == uniqueName) {
                ++counter;
                uniqueName = name + QStringLiteral(" (%1)").arg(counter);
                found = true;
                break;
            }
        }
    }
    return uniqueName;
}

CustomTemplates::CustomTemplates(
    const QList<ZuvoActionCollection *> &actionCollection, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<CustomTemplatesPrivate>(this))
{
    d->mCollections = actionCollection;
    // Must come first: the lines below use the widgets it creates.
    d->setupUi();
    CustomTemplatesForm &ui = d->mUi;
    ui.mAdd->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    ui.mAdd->setEnabled(false);
    ui.mRemove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    ui.mDuplicate->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    ui.mList->setColumnWidth(0, 100);
    ui.mList->header()->setStretchLastSection(true);
    ui.mList->header()->setSectionsMovable(false);
    // A view does not take ownership of its delegate, so the delegate is given this widget as
    // parent.
    ui.mList->setItemDelegate(new CustomTemplateItemDelegate(this));
    // With no current row there is nothing to edit; slotListSelectionChanged() enables the frame.
    ui.mEditFrame->setEnabled(false);
    ZuvoLineEditEventHandler::catchReturnKey(ui.mName);

    connect(
        ui.mEdit->editor(), &QPlainTextEdit::textChanged, this, &CustomTemplates::slotTextChanged);
    connect(ui.mToEdit, &StencilorEmailAddressRequesterInterfaceWidget::textChanged, this,
        &CustomTemplates::slotTextChanged);
    connect(ui.mCCEdit, &StencilorEmailAddressRequesterInterfaceWidget::textChanged, this,
        &CustomTemplates::slotTextChanged);
    connect(ui.mName, &QLineEdit::textChanged, this, &CustomTemplates::slotNameChanged);
    connect(ui.mName, &QLineEdit::returnPressed, this, &CustomTemplates::slotAddClicked);
    connect(ui.mInsertCommand, &TemplatesInsertCommandPushButton::insertCommand, this,
        &CustomTemplates::slotInsertCommand);
    connect(ui.mAdd, &QPushButton::clicked, this, &CustomTemplates::slotAddClicked);
    connect(ui.mRemove, &QPushButton::clicked, this, &CustomTemplates::slotRemoveClicked);
    connect(ui.mDuplicate, &QPushButton::clicked, this, &CustomTemplates::slotDuplicateClicked);
    // Follows the current item, not the selection, because the slots read currentItem() to find
    // the template to change.
    connect(ui.mList, &QTreeWidget::currentItemChanged, this,
        &CustomTemplates::slotListSelectionChanged);
    connect(ui.mList, &QTreeWidget::itemChanged, this, &CustomTemplates::slotItemChanged);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so showing another
    // row does not count as a change of type.
    connect(ui.mType, &QComboBox::activated, this, &CustomTemplates::slotTypeActivated);
    connect(ui.mKeySequenceWidget, &ZuvoKeySequenceWidget::keySequenceChanged, this,
        &CustomTemplates::slotShortcutChanged);
    ui.mKeySequenceWidget->setCheckActionCollections(actionCollection);

    d->mReplyPix = QIcon::fromTheme(QStringLiteral("mail-reply-sender"));
    d->mReplyAllPix = QIcon::fromTheme(QStringLiteral("mail-reply-all"));
    d->mForwardPix = QIcon::fromTheme(QStringLiteral("mail-forward"));
    // The order of the entries must follow the values of the type enumeration, because
    // slotTypeActivated() casts the index straight to a type. The texts must match indexToType().
    ui.mType->clear();
    ui.mType->addItem(QIcon(), zuvoi18nc("Message->", "Universal"));
    ui.mType->addItem(d->mReplyPix, zuvoi18nc("Message->", "Reply"));
    ui.mType->addItem(d->mReplyAllPix, zuvoi18nc("Message->", "Reply to All"));
    ui.mType->addItem(d->mForwardPix, zuvoi18nc("Message->", "Forward"));

    // The link target is only a marker: QLabel does not open links itself by default, so a click
    // arrives as linkActivated and shows the help text.
    ui.mHelp->setText(
        QStringLiteral("<a href=\"whatsthis\">%1</a>").arg(zuvoi18n("How does this work?")));
    connect(ui.mHelp, &QLabel::linkActivated, this, &CustomTemplates::slotHelpLinkClicked);
    ui.mHelp->setContextMenuPolicy(Qt::NoContextMenu);
    slotNameChanged(ui.mName->text());
}

// The private object is destroyed before the QWidget base deletes the child widgets. A child that
// still emits while it is torn down, such as the list losing its current item, would call a slot
// that reads the freed private object, so these connections are cut first.
CustomTemplates::~CustomTemplates()
{
    disconnect(d->mUi.mEdit->editor(), &QPlainTextEdit::textChanged, this,
        &CustomTemplates::slotTextChanged);
    disconnect(d->mUi.mToEdit, &StencilorEmailAddressRequesterInterfaceWidget::textChanged, this,
        &CustomTemplates::slotTextChanged);
    disconnect(d->mUi.mCCEdit, &StencilorEmailAddressRequesterInterfaceWidget::textChanged, this,
        &CustomTemplates::slotTextChanged);
    disconnect(d->mUi.mList, nullptr, this, nullptr);
}

const CustomTemplatesForm &CustomTemplates::form() const
{
    return d->mUi;
}

// A name of spaces alone counts as empty. Clearing the field after adding or duplicating also ends
// up here and disables the button.
void CustomTemplates::slotNameChanged(const QString &text)
{
    d->mUi.mAdd->setEnabled(!text.trimmed().isEmpty());
}

void CustomTemplates::slotHelpLinkClicked()
{
    QWhatsThis::showText(QCursor::pos(),
        zuvoi18n("<qt><p>Here you can add, edit, and delete custom message templates to use when "
                 "you compose a reply or "
                 "forwarding message. Create the custom template by typing the name into the input "
                 "box and press the '+' "
                 "button. Also, you can bind a keyboard combination to the template for faster "
                 "operations.</p><p>Message "
                 "templates support substitution commands, by simply typing them or selecting them "
                 "from the <i>Insert "
                 "command</i> menu.</p><p>There are four types of custom templates: used to "
                 "<i>Reply</i>, <i>Reply to "
                 "All</i>, <i>Forward</i>, and <i>Universal</i> which can be used for all kinds of "
                 "operations. You cannot "
                 "bind a keyboard shortcut to <i>Universal</i> templates.</p></qt>"));
}

void CustomTemplates::slotInsertCommand(const QString &cmd, int adjustCursor)
{
    TemplatesTextEdit::insertCommand(d->mUi.mEdit->editor(), cmd, adjustCursor);
}

// Shared by the text editor and both address fields, and copies their state into the current row.
// The content is copied even while the flag is set, which changes nothing as long as the editor
// was filled from this same row first. The addresses are not, because the fields may still show
// the previous row's values.
void CustomTemplates::slotTextChanged()
{
    auto *item = static_cast<CustomTemplateItem *>(d->mUi.mList->currentItem());
    if (item) {
        item->setContent(d->mUi.mEdit->toPlainText());
        if (!d->mBlockChangeSignal) {
            item->setTo(d->mUi.mToEdit->text());
            item->setCc(d->mUi.mCCEdit->text());
        }
    }
    if (!d->mBlockChangeSignal) {
        Q_EMIT changed();
    }
}

// Rebuilds the list from the stored names, in their stored order. The old rows are deleted, and
// edits held in them are lost.
void CustomTemplates::load()
{
    const QStringList list = StencilorSettings::self()->customTemplates();
    d->mUi.mList->clear();
    for (const QString &name : list) {
        const CTemplates t(name);
        // The portable format is the one save() writes, so a stored shortcut reads back the same
        // under any interface language.
        const QKeySequence shortcut(t.shortcut(), QKeySequence::PortableText);
        const auto type = static_cast<CustomTemplates::Type>(t.type());
        auto *item = new CustomTemplateItem(
            d->mUi.mList, name, t.content(), shortcut, type, t.to(), t.cC());
        // This emits itemChanged, so slotItemChanged() runs. The item was constructed with the
        // same name, so a name without outer spaces is not taken for a rename.
        item->setText(1, name);
        item->setText(0, d->indexToType(type));
        item->setIcon(0, d->iconFor(type));
    }
    // Both buttons act on the current row, so having rows is not enough to enable them.
    const bool enabled = d->mUi.mList->topLevelItemCount() > 0 && d->mUi.mList->currentItem();
    d->mUi.mRemove->setEnabled(enabled);
    d->mUi.mDuplicate->setEnabled(enabled);
}

void CustomTemplates::save()
{
    // The groups of removed and renamed templates go first; the same shared configuration as the
    // templates' own objects is used, so no copy of the file writes them back.
    CTemplates file { QString() };
    ZuvoConfig *config = file.config();
    for (const QString &name : std::as_const(d->mItemsToDelete)) {
        // The name "A" stands for the group "CTemplates #A". A name that was removed and then
        // added again may still be queued here; its group is deleted now and written anew by the
        // loop below.
        config->deleteGroup(QStringLiteral("CTemplates #%1").arg(name));
    }
    config->sync();
    // Done: a later save must not delete a group that holds a template again by then.
    d->mItemsToDelete.clear();

    // Collects the names in row order, which becomes the order load() restores.
    QStringList list;
    const int numberOfItems = d->mUi.mList->topLevelItemCount();
    for (int i = 0; i < numberOfItems; ++i) {
        auto *it = static_cast<CustomTemplateItem *>(d->mUi.mList->topLevelItem(i));
        const QString name = it->text(1);
        list.append(name);
        CTemplates t(name);
        QString content = it->content();
        // Blank content is stored as "%BLANK". The row keeps its own text, so the editor stays
        // empty until the next load().
        if (content.trimmed().isEmpty()) {
            content = QStringLiteral("%BLANK");
        }
        // Runs the setter only if the named item is not immutable, so a value locked in the
        // configuration keeps its setting while the others are still written.
        auto put = [&t](const char *item, const auto &set) {
            if (!t.isImmutable(QLatin1String(item))) {
                set();
            }
        };
        put("Content", [&] { t.setContent(content); });
        put("Shortcut",
            [&] { t.setShortcut(it->shortcut().toString(QKeySequence::PortableText)); });
        put("Type", [&] { t.setType(it->customType()); });
        put("To", [&] { t.setTo(it->to()); });
        put("CC", [&] { t.setCC(it->cc()); });
        t.save();

        // The chosen shortcut is taken from other actions only now that the user keeps it.
        const QKeySequence shortcut = it->shortcut();
        // A Universal template has no usable shortcut. One may remain in the row from an earlier
        // type, and it must not cost another action its keys.
        if (!shortcut.isEmpty() && it->customType() != TUniversal) {
            for (ZuvoActionCollection *collection : std::as_const(d->mCollections)) {
                if (!collection) {
                    continue;
                }
                for (QAction *action : collection->actions()) {
                    QList<QKeySequence> shortcuts = action->shortcuts();
                    // Removes just this sequence: an action with Ctrl+A and Ctrl+B keeps Ctrl+A
                    // when a template takes Ctrl+B. Actions without it are not touched.
                    if (shortcuts.removeAll(shortcut) > 0) {
                        action->setShortcuts(shortcuts);
                    }
                }
            }
        }
    }
    if (!StencilorSettings::self()->isImmutable(QStringLiteral("CustomTemplates"))) {
        StencilorSettings::self()->setCustomTemplates(list);
    }
    StencilorSettings::self()->save();
    // Emitted last, so that listeners reading the configuration find the new names and contents.
    Q_EMIT templatesUpdated();
}

// Reached from the button and from the return key in the name field. The key works even while the
// button is disabled, so the blank check is needed here too. A duplicate name is reported by
// nameAlreadyExists() and stays in the field for correction.
void CustomTemplates::slotAddClicked()
{
    const QString str = d->mUi.mName->text();
    if (str.trimmed().isEmpty() || d->nameAlreadyExists(str)) {
        return;
    }
    auto *item = new CustomTemplateItem(
        d->mUi.mList, str, QString(), QKeySequence(), TUniversal, QString(), QString());
    item->setText(0, d->indexToType(TUniversal));
    // Emits itemChanged, so slotItemChanged() strips outer spaces: with no "A" in the list, " A "
    // becomes "A".
    item->setText(1, str);
    // Done once the row is complete, because it makes slotListSelectionChanged() load the row into
    // the editor.
    d->mUi.mList->setCurrentItem(item);
    d->mUi.mRemove->setEnabled(true);
    d->mUi.mDuplicate->setEnabled(true);
    d->mUi.mName->clear();
    d->mUi.mKeySequenceWidget->setEnabled(false);
    if (!d->mBlockChangeSignal) {
        Q_EMIT changed();
    }
}

void CustomTemplates::slotDuplicateClicked()
{
    auto *origItem = static_cast<CustomTemplateItem *>(d->mUi.mList->currentItem());
    if (!origItem) {
        return;
    }
    const QString newName = d->createUniqueName(origItem->text(1));
    const Type type = origItem->customType();
    // The copy starts without a shortcut, as two templates cannot share one key sequence. Content,
    // type and addresses come from the original row, which already holds the latest edits.
    auto *item = new CustomTemplateItem(d->mUi.mList, newName, origItem->content(), QKeySequence(),
        type, origItem->to(), origItem->cc());
    item->setText(0, d->indexToType(type));
    item->setText(1, newName);
    item->setIcon(0, d->iconFor(type));
    d->mUi.mList->setCurrentItem(item);
    d->mUi.mRemove->setEnabled(true);
    d->mUi.mDuplicate->setEnabled(true);
    d->mUi.mName->clear();
    d->mUi.mKeySequenceWidget->setEnabled(type != TUniversal);
    Q_EMIT changed();
}

void CustomTemplates::slotRemoveClicked()
{
    QTreeWidgetItem *item = d->mUi.mList->currentItem();
    if (!item) {
        return;
    }
    const QString templateName = item->text(1);
    if (ZuvoMessageBox::warningContinueCancel(this,
            zuvoi18nc("@info", "Do you really want to remove template \"%1\"?", templateName),
            zuvoi18nc("@title:window", "Remove Template?"), ZuvoStandardGuiItem::remove(),
            ZuvoStandardGuiItem::cancel())
        == ZuvoMessageBox::Continue) {
        // The group itself stays until save(), so the removal takes effect in the configuration
        // only then.
        d->mItemsToDelete.append(templateName);
        // takeTopLevelItem() hands ownership to the caller, hence the delete. Another row may
        // become current on the way, which refills the editor.
        delete d->mUi.mList->takeTopLevelItem(d->mUi.mList->indexOfTopLevelItem(item));
        const bool any = d->mUi.mList->topLevelItemCount() > 0;
        d->mUi.mRemove->setEnabled(any);
        d->mUi.mDuplicate->setEnabled(any);
        if (!d->mBlockChangeSignal) {
            Q_EMIT changed();
        }
    }
}

// Loads the current row into the editor, or empties and disables the editor when there is none. In
// the empty case the change slots find no current item, so the clearing cannot overwrite a
// template.
void CustomTemplates::slotListSelectionChanged()
{
    auto *item = static_cast<CustomTemplateItem *>(d->mUi.mList->currentItem());
    CustomTemplatesForm &ui = d->mUi;
    if (!item) {
        ui.mEditFrame->setEnabled(false);
        ui.mEdit->editor()->clear();
        ui.mKeySequenceWidget->clearKeySequence();
        ui.mType->setCurrentIndex(0);
        ui.mToEdit->clear();
        ui.mCCEdit->clear();
        return;
    }
    ui.mEditFrame->setEnabled(true);
    ui.mRemove->setEnabled(true);
    ui.mDuplicate->setEnabled(true);
    d->mBlockChangeSignal = true;
    // The content must be set before the addresses. Each address change runs slotTextChanged(),
    // which copies the editor text into the row; with the previous row's text still there, this
    // row's content would be lost.
    ui.mEdit->setPlainText(item->content());
    ui.mKeySequenceWidget->setKeySequence(item->shortcut(), ZuvoKeySequenceWidget::NoValidate);
    const Type type = item->customType();
    // Found by label, not by number. A type labelled "Unknown" is not in the box, which gives -1
    // and leaves no entry chosen.
    ui.mType->setCurrentIndex(ui.mType->findText(d->indexToType(type)));
    // If the flag were not set, this would also store the CC field, which still shows the previous
    // row's addresses, before this row's own CC is read on the next step.
    ui.mToEdit->setText(item->to());
    ui.mCCEdit->setText(item->cc());
    d->mBlockChangeSignal = false;
    ui.mKeySequenceWidget->setEnabled(type != TUniversal);
}

// Applies the chosen type to the row and its type column. The row's shortcut is kept when the type
// becomes Universal; only the key widget is disabled, so switching back makes the shortcut usable
// again.
void CustomTemplates::slotTypeActivated(int index)
{
    auto *item = static_cast<CustomTemplateItem *>(d->mUi.mList->currentItem());
    if (item) {
        const auto customtype = static_cast<Type>(index);
        item->setCustomType(customtype);
        item->setText(0, d->indexToType(customtype));
        item->setIcon(0, d->iconFor(customtype));
        d->mUi.mKeySequenceWidget->setEnabled(customtype != TUniversal);
        if (!d->mBlockChangeSignal) {
            Q_EMIT changed();
        }
    }
}

void CustomTemplates::slotShortcutChanged(const QKeySequence &newSeq)
{
    auto *item = static_cast<CustomTemplateItem *>(d->mUi.mList->currentItem());
    // Only remembered here: other actions lose the sequence when the templates are saved, so a
    // cancelled dialog takes nothing away.
    if (item) {
        item->setShortcut(newSeq);
    }
    if (!d->mBlockChangeSignal) {
        Q_EMIT changed();
    }
}

// Handles a rename typed into the list, and also runs when code sets the name column. Changes to
// the type column, text or icon, arrive through the same signal and are left out by the column
// test.
void CustomTemplates::slotItemChanged(QTreeWidgetItem *item, int column)
{
    if (!item || column != 1) {
        return;
    }
    auto *adapter = static_cast<CustomTemplateItem *>(item);
    const QString newName = item->text(1).trimmed();
    if (newName.isEmpty()) {
        return;
    }
    // The row already shows the new text by now, so the previous name is available only from the
    // item.
    const QString oldName = adapter->usedName();
    if (d->nameAlreadyExists(newName, item)) {
        // Setting the text emits itemChanged again. With the list's signals blocked, putting the
        // old name back does not re-enter this slot.
        QSignalBlocker blocker(d->mUi.mList);
        item->setText(1, oldName);
        return;
    }
    // The name is stored trimmed, so what is shown is what is saved: " A " is "A", and no second
    // group appears beside the old one.
    if (item->text(1) != newName) {
        QSignalBlocker blocker(d->mUi.mList);
        item->setText(1, newName);
    }
    if (newName != oldName) {
        // The old name is queued before the new one is taken out of the queue. Renaming "A" to "B"
        // queues "A"; renaming back queues "B" and drops "A", so only the group of "B" is deleted.
        d->mItemsToDelete.append(oldName);
        d->mItemsToDelete.removeAll(newName);
        adapter->setUsedName(newName);
        if (!d->mBlockChangeSignal) {
            Q_EMIT changed();
        }
    }
}

// The base constructor appends the row to the tree at once, but the column texts are left to the
// caller. The name given here is the one slotItemChanged() compares with, so the caller must put
// the same name into column 1.
CustomTemplateItem::CustomTemplateItem(QTreeWidget *parent, const QString &name,
    const QString &content, const QKeySequence &shortcut, CustomTemplates::Type type,
    const QString &to, const QString &cc)
    : QTreeWidgetItem(parent)
    , mName(name)
    , mContent(content)
    , mShortcut(shortcut)
    , mType(type)
    , mTo(to)
    , mCC(cc)
{
    // The flag covers the whole row; the delegate narrows editing down to the name column.
    setFlags(flags() | Qt::ItemIsEditable);
}

CustomTemplateItem::~CustomTemplateItem() = default;

// Stores the value only. The caller also has to update the text and icon of column 0.
void CustomTemplateItem::setCustomType(CustomTemplates::Type type)
{
    mType = type;
}

CustomTemplates::Type CustomTemplateItem::customType() const
{
    return mType;
}

// The last accepted name, which can differ from the text of column 1 while a rename is being
// handled.
QString CustomTemplateItem::usedName() const
{
    return mName;
}

void CustomTemplateItem::setUsedName(const QString &name)
{
    mName = name;
}

QString CustomTemplateItem::content() const
{
    return mContent;
}

// Takes the editor text as it is, blank included; the replacement for blank content happens in
// save().
void CustomTemplateItem::setContent(const QString &content)
{
    mContent = content;
}

QKeySequence CustomTemplateItem::shortcut() const
{
    return mShortcut;
}

// No check for clashes with other actions here; save() resolves those.
void CustomTemplateItem::setShortcut(const QKeySequence &shortcut)
{
    mShortcut = shortcut;
}

QString CustomTemplateItem::to() const
{
    return mTo;
}

void CustomTemplateItem::setTo(const QString &to)
{
    mTo = to;
}

QString CustomTemplateItem::cc() const
{
    return mCC;
}

void CustomTemplateItem::setCc(const QString &cc)
{
    mCC = cc;
}

CustomTemplateItemDelegate::CustomTemplateItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

CustomTemplateItemDelegate::~CustomTemplateItemDelegate() = default;

// An empty text is dropped, so the row keeps its old name. Otherwise setData() changes the item,
// and slotItemChanged() checks for duplicates and trims. The cast relies on the default editor for
// a string being a QLineEdit.
void CustomTemplateItemDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *lineEdit = static_cast<QLineEdit *>(editor);
    const QString text = lineEdit->text();
    if (!text.isEmpty()) {
        model->setData(index, text, Qt::EditRole);
    }
}

QWidget *CustomTemplateItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == 1) {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // Without an editor the type column cannot be edited in place; the type is changed through the
    // type box.
    return nullptr;
}
