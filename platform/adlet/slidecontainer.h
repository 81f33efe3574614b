// A container that shows one content widget sliding in under the widgets above it (find bars,
// search lines). The change of visibility happens at once; the signals tell when it is done.
#pragma once

#include "adlet/adlet_export.h"

#include <QPointer>
#include <QWidget>

namespace Adlet
{
class ADLET_EXPORT SlideContainer : public QWidget
{
    Q_OBJECT
public:
    // Hidden until slid in.
    explicit SlideContainer(QWidget *parent = nullptr);
    ~SlideContainer() override;

    [[nodiscard]] QWidget *content() const;
    // Takes the widget as the container's child; a former content is hidden, not deleted.
    void setContent(QWidget *content);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

public Q_SLOTS:
    void slideIn();
    void slideOut();

Q_SIGNALS:
    void slidedIn();
    void slidedOut();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> mContent;
};
}
