// The viewer's non-modal variant of the read-receipt advice: picks the advice text and the
// sending mode for the warning bar; asks nothing and stores nothing.
#pragma once

#include "scrivel/outgoing/mdnadvicehelper.h"
#include "scrivel/scrivel_export.h"

#include "olvenda/item.h"

#include <QObject>

namespace Scrivel
{
class SCRIVEL_EXPORT MDNWarningWidgetJob : public QObject
{
    Q_OBJECT
public:
    explicit MDNWarningWidgetJob(QObject *parent = nullptr);
    ~MDNWarningWidgetJob() override;

    void setItem(const Olvenda::Item &item);
    [[nodiscard]] Olvenda::Item item() const;
    [[nodiscard]] bool canStart() const;
    // Reports by showMdnInfo and deletes itself later; false for an invalid item.
    bool start();

Q_SIGNALS:
    void showMdnInfo(
        const Scrivel::MDNAdviceHelper::MDNMessateInfo &mdnInfo, ZuvoMime::MDN::SendingMode s);

private:
    Olvenda::Item mItem;
};
}
