// The editor of the named custom templates: a list of templates with their type, text, shortcut
// and default To and CC addresses. The owner calls load() and save(); nothing reaches the
// configuration before save(), which also gives the chosen shortcuts to the templates.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>
#include <QWidget>

#include <memory>

// Forward declarations suffice here because the header handles these types through pointers and
// references alone; code that uses the widgets includes their own headers.
class QFrame;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QSplitter;
class QTreeWidget;
class ZuvoActionCollection;
class ZuvoKeySequenceWidget;

namespace Stencilor
{
class StencilorEmailAddressRequesterInterfaceWidget;
class TemplatesInsertCommandPushButton;
class TemplatesTextEdit;
class CustomTemplatesPrivate;

// The form's widgets, under the names hosts and tests reach them by.
struct STENCILOR_EXPORT CustomTemplatesForm
{
    // Each pointer is null until it is assigned. The struct has no destructor, so it deletes none
    // of the widgets.
    QSplitter *mSplitter = nullptr;
    QLineEdit *mName = nullptr;
    QPushButton *mAdd = nullptr;
    QPushButton *mRemove = nullptr;
    QPushButton *mDuplicate = nullptr;
    QTreeWidget *mList = nullptr;
    QLabel *mHelp = nullptr;
    QFrame *mEditFrame = nullptr;
    QLabel *mToLabel = nullptr;
    QLabel *mCCLabel = nullptr;
    StencilorEmailAddressRequesterInterfaceWidget *mToEdit = nullptr;
    StencilorEmailAddressRequesterInterfaceWidget *mCCEdit = nullptr;
    TemplatesTextEdit *mEdit = nullptr;
    TemplatesInsertCommandPushButton *mInsertCommand = nullptr;
    QLabel *mShortcutLabel = nullptr;
    ZuvoKeySequenceWidget *mKeySequenceWidget = nullptr;
    QLabel *mTypeLabel = nullptr;
    QComboBox *mType = nullptr;
};

class STENCILOR_EXPORT CustomTemplates : public QWidget
{
    Q_OBJECT
public:
    // A fixed underlying type: a stored value outside the list ("Unknown") stays representable.
    enum Type : int
    {
        // The numbers matter: CustomTemplatesMenu::update() switches on a stored type of 0, 1, 2
        // or 3 in this same order. Inserting a value in between would move existing templates to
        // another menu.
        TUniversal,
        TReply,
        TReplyAll,
        TForward,
    };

    explicit CustomTemplates(
        const QList<ZuvoActionCollection *> &actionCollection, QWidget *parent = nullptr);
    // Has to be defined where CustomTemplatesPrivate is a complete type, since the unique_ptr
    // deletes it there.
    ~CustomTemplates() override;

    void load();
    void save();

    // The const reference protects the pointers, not the widgets: a caller can still change the
    // text or state of what they point to.
    [[nodiscard]] const CustomTemplatesForm &form() const;

Q_SIGNALS:
    void changed();
    void templatesUpdated();

private Q_SLOTS:
    void slotInsertCommand(const QString &cmd, int adjustCursor = 0);
    void slotTextChanged();
    void slotAddClicked();
    void slotRemoveClicked();
    void slotListSelectionChanged();
    void slotTypeActivated(int index);
    void slotShortcutChanged(const QKeySequence &newSeq);
    // Takes the arguments of QTreeWidget::itemChanged, which Qt emits for changes made by code as
    // well as by the user.
    void slotItemChanged(QTreeWidgetItem *item, int column);
    void slotHelpLinkClicked();
    void slotNameChanged(const QString &text);
    void slotDuplicateClicked();

private:
    friend class CustomTemplatesPrivate;
    std::unique_ptr<CustomTemplatesPrivate> const d;
};

// A QTreeWidgetItem is no QObject, so setting a value here emits no signal of its own. A tree
// deletes the items still in it, which leaves outside pointers to them dangling.
class STENCILOR_EXPORT CustomTemplateItem : public QTreeWidgetItem
{
public:
    CustomTemplateItem(QTreeWidget *parent, const QString &name, const QString &content,
        const QKeySequence &shortcut, CustomTemplates::Type type, const QString &to,
        const QString &cc);
    ~CustomTemplateItem() override;

    void setCustomType(CustomTemplates::Type type);
    [[nodiscard]] CustomTemplates::Type customType() const;
    [[nodiscard]] QString usedName() const;
    void setUsedName(const QString &);
    [[nodiscard]] QString content() const;
    void setContent(const QString &);
    [[nodiscard]] QKeySequence shortcut() const;
    void setShortcut(const QKeySequence &);
    [[nodiscard]] QString to() const;
    void setTo(const QString &);
    [[nodiscard]] QString cc() const;
    void setCc(const QString &);

private:
    // Held apart from the column text that the view edits; neither follows the other by itself.
    QString mName;
    QString mContent;
    QKeySequence mShortcut;
    // Has no default value, so the constructor must set it.
    CustomTemplates::Type mType;
    QString mTo;
    QString mCC;
};

class STENCILOR_EXPORT CustomTemplateItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CustomTemplateItemDelegate(QObject *parent = nullptr);
    ~CustomTemplateItemDelegate() override;

    // The view calls this when editing in place begins, and the widget returned should be a child
    // of the given parent.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    // The view calls this with that same editor when the edit is committed; a value not written to
    // the model here is not taken over.
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
}
