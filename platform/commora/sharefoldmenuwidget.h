// The "Share Text..." menu: hands a text to a sharing target and tells how it went. Subclasses
// give the text through text().
#pragma once

#include "commora/commora_export.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QMenu;
class QWidget;

namespace Commora
{
class SharefoldMenuWidgetPrivate;

class COMMORA_EXPORT SharefoldMenuWidget : public QObject
{
    Q_OBJECT
public:
    SharefoldMenuWidget(QWidget *parentWidget, QObject *parent = nullptr);
    ~SharefoldMenuWidget() override;

    // Owned by the widget.
    [[nodiscard]] QMenu *menu() const;

protected:
    // The text to share; empty means there is nothing to share.
    [[nodiscard]] virtual QByteArray text();

Q_SIGNALS:
    void shareError(const QString &message);
    void shareSuccess(const QString &message);

private:
    void shareToClipboard();
    std::unique_ptr<SharefoldMenuWidgetPrivate> const d;
};
}
