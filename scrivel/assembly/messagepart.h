// The common base of the composer's part records: the objects that describe a composition to
// the assembly jobs (envelope, body text, invitation, message-wide settings).
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>

namespace Scrivel
{
class SCRIVEL_EXPORT MessagePart : public QObject
{
    Q_OBJECT
public:
    explicit MessagePart(QObject *parent = nullptr);
    ~MessagePart() override;
};
}
