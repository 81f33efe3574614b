// The status of a remote-content rule to choose: "Authorized" or "Blocked".
#pragma once

#include "vistrel/viewer/remotecontentinfo.h"
#include "vistrel/vistrel_export.h"

#include <QComboBox>

namespace Vistrel
{
class VISTREL_EXPORT RemoteContentStatusTypeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit RemoteContentStatusTypeComboBox(QWidget *parent = nullptr);
    ~RemoteContentStatusTypeComboBox() override;

    [[nodiscard]] RemoteContentInfo::RemoteContentInfoStatus status() const;
    // A status without entry (Unknown) leaves the current one.
    void setStatus(RemoteContentInfo::RemoteContentInfoStatus status);
};
}
