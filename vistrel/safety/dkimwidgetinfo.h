// The small coloured label that tells the reader the DKIM verdict of the message on screen. It
// shows only verdicts for the stored item it was told about.
#pragma once

#include "vistrel/vistrel_export.h"

#include "medulo/dkim/dkimchecksignaturejob.h"
#include "olvenda/item.h"

#include <QWidget>

#include <memory>

namespace Vistrel
{
class DKIMWidgetInfoPrivate;

class VISTREL_EXPORT DKIMWidgetInfo : public QWidget
{
    Q_OBJECT
public:
    explicit DKIMWidgetInfo(QWidget *parent = nullptr);
    ~DKIMWidgetInfo() override;

    void setResult(const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &checkResult,
        Olvenda::Item::Id id);
    [[nodiscard]] Medulo::DKIMCheckSignatureJob::CheckSignatureResult result() const;
    void clear();

    [[nodiscard]] Olvenda::Item::Id currentItemId() const;
    // Changes nothing on screen.
    void setCurrentItemId(Olvenda::Item::Id id);

    // The verdict's explanation, lines joined by line feeds. The label shows it as plain text:
    // its lines hold text of the message's own headers.
    [[nodiscard]] QString toolTipText() const;

    void updatePalette();

private:
    void initColors();
    void updateInfo();
    void updateToolTip();
    void paint(const QColor &color);
    std::unique_ptr<DKIMWidgetInfoPrivate> const d;
};
}
