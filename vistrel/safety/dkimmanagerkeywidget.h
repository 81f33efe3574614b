// The stored DKIM keys as an editable list with a search line; changes reach the key store
// only through saveKeys().
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

namespace Medulo
{
class DKIMManagerKeyModel;
}

namespace Vistrel
{
class DKIMManagerKeyTreeView;

class VISTREL_EXPORT DKIMManagerKeyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DKIMManagerKeyWidget(QWidget *parent = nullptr);
    ~DKIMManagerKeyWidget() override;

    void loadKeys();
    void saveKeys();
    void resetKeys();
    [[nodiscard]] QByteArray saveHeaders() const;
    void restoreHeaders(const QByteArray &header);

private:
    DKIMManagerKeyTreeView *const mTreeView;
    Medulo::DKIMManagerKeyModel *const mModel;
};
}
