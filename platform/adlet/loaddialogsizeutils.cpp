/*
 * Restores a dialog's size and attaches a watcher that follows it from then on. The watcher is a
 * child of the dialog and goes with it. It notes the size in memory on resizes and passes it to
 * the state storage on finishing and on destruction.
 */
#include "loaddialogsizeutils.h"

#include "statestorage_p.h"

#include <QDialog>
#include <QEvent>

namespace
{
const QString sizeKey()
{
    return QStringLiteral("Size");
}

// Stores the size on every resize of a visible dialog and once more when it closes, so that a
// dialog destroyed without finishing still leaves its last size.
class DialogSizeWatcher : public QObject
{
public:
    DialogSizeWatcher(QDialog *dialog, const QString &groupName)
        : QObject(dialog)
        , mDialog(dialog)
        , mGroup(groupName)
    {
        dialog->installEventFilter(this);
        connect(dialog, &QDialog::finished, this, &DialogSizeWatcher::save);
    }
    // Runs while the dialog's base classes delete their children, when the QDialog part is already
    // gone, so save() must not touch mDialog.
    ~DialogSizeWatcher() override { save(); }

    void save()
    {
        // Invalid until the first resize while visible; a dialog never shown leaves the stored
        // size alone.
        if (mSize.isValid()) {
            Adlet::LoadDialogSizeUtils::storeSize(mGroup, mSize);
        }
    }

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (obj == mDialog && event->type() == QEvent::Resize && mDialog->isVisible()) {
            mSize = mDialog->size();
        }
        return QObject::eventFilter(obj, event);
    }

private:
    QDialog *const mDialog;
    const QString mGroup;
    QSize mSize;
};
}

namespace Adlet::LoadDialogSizeUtils
{
QSize storedSize(const QString &groupName)
{
    return Adlet::StateStorage::size(groupName, sizeKey());
}

void storeSize(const QString &groupName, const QSize &size)
{
    Adlet::StateStorage::setSize(groupName, sizeKey(), size);
}

void manageDialogSize(QDialog *dialog, const QString &groupName, const QSize &defaultSize)
{
    if (!dialog) {
        return;
    }
    const QSize stored = storedSize(groupName);
    // A stored 0 x 400 is valid but empty, so it gives the default too.
    dialog->resize(stored.isValid() && !stored.isEmpty() ? stored : defaultSize);
    new DialogSizeWatcher(dialog, groupName);
}
}
