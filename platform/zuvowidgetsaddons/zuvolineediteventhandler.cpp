/*
 * Installs an event filter that consumes Return and Enter on the watched object. For a QLineEdit
 * the filter emits returnPressed itself, since the edit no longer receives the key.
 */
#include "zuvolineediteventhandler.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace
{
class ReturnKeyCatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The line edit still reports the key, the dialog never sees it.
                auto lineEdit = qobject_cast<QLineEdit *>(obj);
                // The release is swallowed without a signal, otherwise one keystroke would report
                // twice.
                if (lineEdit && event->type() == QEvent::KeyPress) {
                    Q_EMIT lineEdit->returnPressed();
                }
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(obj, event);
    }
};
}

namespace ZuvoLineEditEventHandler
{
void catchReturnKey(QObject *lineEdit)
{
    if (lineEdit) {
        // The watched object is the filter's parent, so the filter is deleted with it.
        lineEdit->installEventFilter(new ReturnKeyCatcher(lineEdit));
    }
}
}
