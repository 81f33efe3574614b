// One "threatListUpdates:fetch" request for the malware list, full or from a client state, and
// the parsing of its answer into an UpdateDataBaseInfo.
#pragma once

#include "prismar/prismar_export.h"
#include "prismar/updatedatabaseinfo.h"

#include <QObject>

#include <memory>

class QNetworkReply;

// Compact request bodies when true (the default), indented ones otherwise.
extern PRISMAR_EXPORT bool prismar_useCompactJson_CreatePhishingUrlDataBaseJob;

namespace Prismar
{
class CreatePhishingUrlDataBaseJobPrivate;

class PRISMAR_EXPORT CreatePhishingUrlDataBaseJob : public QObject
{
    Q_OBJECT
public:
    enum DataBaseDownloadResult
    {
        InvalidData = 0,
        ValidData = 1,
        UnknownError = 2,
        BrokenNetwork = 3,
    };
    Q_ENUM(DataBaseDownloadResult)

    enum DataBaseDownloadType
    {
        FullDataBase = 0,
        UpdateDataBase = 1,
    };
    Q_ENUM(DataBaseDownloadType)

    enum ContraintsCompressionType
    {
        RawCompression = 0,
        RiceCompression = 1,
    };
    Q_ENUM(ContraintsCompressionType)

    explicit CreatePhishingUrlDataBaseJob(QObject *parent = nullptr);
    ~CreatePhishingUrlDataBaseJob() override;

    void setDataBaseState(const QString &value);
    void setDataBaseDownloadNeeded(CreatePhishingUrlDataBaseJob::DataBaseDownloadType type);
    void setContraintsCompressionType(CreatePhishingUrlDataBaseJob::ContraintsCompressionType type);

    // Reports exactly once through finished(), then deletes itself.
    void start();
    [[nodiscard]] QByteArray jsonRequest() const;
    void parseResult(const QByteArray &value);

Q_SIGNALS:
    void finished(const Prismar::UpdateDataBaseInfo &infoDataBase,
        Prismar::CreatePhishingUrlDataBaseJob::DataBaseDownloadResult status);
    void debugJsonResult(const QByteArray &ba);
    void debugJson(const QByteArray &ba);

private:
    void slotDownloadDataBaseFinished(QNetworkReply *reply);
    void report(const UpdateDataBaseInfo &info, DataBaseDownloadResult status);
    std::unique_ptr<CreatePhishingUrlDataBaseJobPrivate> const d;
};
}

Q_DECLARE_METATYPE(Prismar::CreatePhishingUrlDataBaseJob::DataBaseDownloadResult)
Q_DECLARE_METATYPE(Prismar::CreatePhishingUrlDataBaseJob::ContraintsCompressionType)
