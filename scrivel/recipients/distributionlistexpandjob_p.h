// Private to Scrivel: not installed, not part of its API (tests may include it).
// Expands one contact group, found by its name, to its members' full addresses. Used by the
// alias expansion only.
#pragma once

#include "zuvocoreaddons/zuvojob.h"

#include <QStringList>

namespace Scrivel
{
class DistributionListExpandJob : public ZuvoJob
{
    Q_OBJECT
public:
    explicit DistributionListExpandJob(const QString &name, QObject *parent = nullptr);
    ~DistributionListExpandJob() override;

    void start() override;

    [[nodiscard]] QStringList memberAddresses() const;
    // The group exists and has no members.
    [[nodiscard]] bool isEmptyList() const;

private:
    void slotSearchResult(ZuvoJob *job);
    void slotExpandResult(ZuvoJob *job);

    const QString mListName;
    QStringList mMemberAddresses;
    bool mIsEmpty = false;
};
}
