// The process-wide scam white list of domains and addresses, kept in the group
// "ScamDetectionWhiteList" of the application's main configuration.
#pragma once

#include "scamdetectioninfo.h"
#include "vistrel/vistrel_export.h"

#include <QList>
#include <QObject>

namespace Vistrel
{
class VISTREL_EXPORT ScamDetectionWhiteListSettingsManager : public QObject
{
    Q_OBJECT
public:
    static ScamDetectionWhiteListSettingsManager *self();
    explicit ScamDetectionWhiteListSettingsManager(QObject *parent = nullptr);
    ~ScamDetectionWhiteListSettingsManager() override;

    [[nodiscard]] QList<ScamDetectionInfo> scamDetectionInfoList() const;
    // Saves unless the list equals the one held.
    void setScamDetectionInfoList(const QList<ScamDetectionInfo> &list);

private:
    void loadSettings();
    void writeSettings();
    QList<ScamDetectionInfo> mScamDetectionInfoList;
};
}
