// Picking addresses from the address book: the stored contacts (one row per address) in a view
// with a search line, the addresses selected there, and the two ways the composer shows it, a
// dialog and the recipients picker's widget.
#pragma once

#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QAbstractItemModel;
class QLineEdit;
class QTreeView;

namespace Olvenda
{
class OLVENDA_EXPORT EmailAddressSelection
{
public:
    using List = QList<EmailAddressSelection>;
    EmailAddressSelection() = default;
    EmailAddressSelection(const QString &name, const QString &email, const Item &item);

    bool isValid() const { return !mEmail.isEmpty(); }
    QString name() const { return mName; }
    QString email() const { return mEmail; }
    // "Name <address>", the name quoted where the address syntax needs it; the bare address when
    // there is no name.
    QString quotedEmail() const;
    // The stored contact the address belongs to.
    Item item() const { return mItem; }

private:
    QString mName;
    QString mEmail;
    Item mItem;
};

class EmailAddressSelectionWidgetPrivate;

class OLVENDA_EXPORT EmailAddressSelectionWidget : public QWidget
{
    Q_OBJECT
public:
    // Roles of the model's rows (column 0): the name, the address and the contact's item.
    enum Roles
    {
        NameRole = Qt::UserRole + 100,
        EmailRole,
        ItemRole = Qt::UserRole + 2,
    };

    // Without a model the widget lists the stored contacts, and follows their changes.
    explicit EmailAddressSelectionWidget(QWidget *parent = nullptr);
    EmailAddressSelectionWidget(
        bool showOnlyContactWithEmail, QAbstractItemModel *model, QWidget *parent = nullptr);
    ~EmailAddressSelectionWidget() override;

    QTreeView *view() const;
    QLineEdit *searchLineEdit() const;
    // In the order of the view's rows.
    EmailAddressSelection::List selectedAddresses() const;
    // The model the view shows (a filter over the address model).
    QAbstractItemModel *model() const;

private:
    std::unique_ptr<EmailAddressSelectionWidgetPrivate> const d;
};

class OLVENDA_EXPORT EmailAddressSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EmailAddressSelectionDialog(QWidget *parent = nullptr);
    EmailAddressSelectionDialog(QAbstractItemModel *model, QWidget *parent = nullptr);
    ~EmailAddressSelectionDialog() override;

    EmailAddressSelection::List selectedAddresses() const;
    EmailAddressSelectionWidget *view() const;

private:
    EmailAddressSelectionWidget *mWidget;
};

class OLVENDA_EXPORT RecipientsPickerWidget : public QWidget
{
    Q_OBJECT
public:
    RecipientsPickerWidget(
        bool onlyShowEmailWithAddress, QAbstractItemModel *model, QWidget *parent = nullptr);
    ~RecipientsPickerWidget() override;

    QTreeView *view() const;
    QLineEdit *searchLineEdit() const;
    EmailAddressSelectionWidget *emailAddressSelectionWidget() const;

private:
    EmailAddressSelectionWidget *mWidget;
};
}
