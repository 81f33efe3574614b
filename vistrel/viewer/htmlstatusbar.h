// The narrow bar beside the page that tells whether the message is shown as HTML, as plain text
// or as a calendar; a left click asks the viewer to switch to the next mode.
#pragma once

#include "vistrel/vistrel_export.h"

#include "arborel/util.h"

#include <QLabel>

namespace Vistrel
{
class VISTREL_EXPORT HtmlStatusBar : public QLabel
{
    Q_OBJECT
public:
    enum UpdateMode
    {
        NoUpdate = 0,
        Update = 1,
    };
    Q_ENUM(UpdateMode)

    explicit HtmlStatusBar(QWidget *parent = nullptr);
    ~HtmlStatusBar() override;

    [[nodiscard]] Arborel::Util::HtmlMode mode() const;
    [[nodiscard]] bool isHtml() const;
    [[nodiscard]] bool isNormal() const;
    // Does not refresh the bar.
    void setAvailableModes(const QList<Arborel::Util::HtmlMode> &availableModes);
    [[nodiscard]] QList<Arborel::Util::HtmlMode> availableModes() const;
    [[nodiscard]] QString modeToolTip() const;

    // Colours and text of the current mode, with the colours read anew.
    void refresh();

public Q_SLOTS:
    void setHtmlMode();
    void setNormalMode();
    void setMode(Arborel::Util::HtmlMode m, Vistrel::HtmlStatusBar::UpdateMode mode = Update);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QString message() const;
    [[nodiscard]] QColor foregroundColor() const;
    [[nodiscard]] QColor backgroundColor() const;
    Arborel::Util::HtmlMode mMode = Arborel::Util::Normal;
    QList<Arborel::Util::HtmlMode> mAvailableModes;
};
}
