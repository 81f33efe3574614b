// The editor of one remote-content rule, and the dialog around it.
#pragma once

#include "vistrel/viewer/remotecontentinfo.h"
#include "vistrel/vistrel_export.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;

namespace Vistrel
{
class RemoteContentStatusTypeComboBox;

class VISTREL_EXPORT RemoteContentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RemoteContentWidget(QWidget *parent = nullptr);
    ~RemoteContentWidget() override;

    // The address as typed, not trimmed.
    [[nodiscard]] RemoteContentInfo info() const;
    // Shows the rule in both fields; a changed address is reported through updateOkButton() just
    // as typing is.
    void setInfo(const RemoteContentInfo &info);

Q_SIGNALS:
    // Emitted at each change of the address text, with false once nothing but white space is left.
    void updateOkButton(bool enabled);

private:
    QLineEdit *mLineEdit = nullptr;
    RemoteContentStatusTypeComboBox *mStatusComboBox = nullptr;
};

class VISTREL_EXPORT RemoteContentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RemoteContentDialog(QWidget *parent = nullptr);
    ~RemoteContentDialog() override;

    // To be read after the dialog was accepted. Accepting only closes it, so the caller has to
    // hand the rule on.
    [[nodiscard]] RemoteContentInfo info() const;
    void setInfo(const RemoteContentInfo &info);

private:
    RemoteContentWidget *mRemoveContentWidget = nullptr;
};
}
