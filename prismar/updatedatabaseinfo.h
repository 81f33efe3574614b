// The records of one answer to a "threatListUpdates:fetch" request: the prefixes to add, the
// positions to remove, the new client state and the checksum of the resulting list. They travel
// from the download thread to the file writer, so they are registered meta types.
#pragma once

#include "prismar/prismar_export.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

namespace Prismar
{
struct Addition;
struct Removal;

struct PRISMAR_EXPORT RiceDeltaEncoding
{
    [[nodiscard]] bool isValid() const;
    bool operator==(const RiceDeltaEncoding &other) const;

    QByteArray firstValue;
    QByteArray encodingData;
    int riceParameter = 0;
    int numberEntries = 0;
};

struct PRISMAR_EXPORT UpdateDataBaseInfo
{
    enum ResponseType : quint8
    {
        UnknownResponse = 0,
        FullUpdate = 1,
        PartialUpdate = 2,
    };
    enum CompressionType : quint8
    {
        UnknownCompression = 0,
        RiceEncoding = 1,
        RawEncoding = 2,
    };

    UpdateDataBaseInfo();
    UpdateDataBaseInfo(const UpdateDataBaseInfo &other);
    UpdateDataBaseInfo &operator=(const UpdateDataBaseInfo &other);
    ~UpdateDataBaseInfo();

    [[nodiscard]] bool isValid() const;
    void clear();
    bool operator==(const UpdateDataBaseInfo &other) const;

    QList<Addition> additionList;
    QList<Removal> removalList;
    QString minimumWaitDuration;
    QString threatType;
    QString threatEntryType;
    ResponseType responseType = UnknownResponse;
    QString platformType;
    QString newClientState;
    QByteArray sha256;
};

struct PRISMAR_EXPORT Addition
{
    [[nodiscard]] bool isValid() const;
    bool operator==(const Addition &other) const;
    [[nodiscard]] static bool lessThan(const Addition &a, const Addition &b);

    QByteArray hashString;
    RiceDeltaEncoding riceDeltaEncoding;
    UpdateDataBaseInfo::CompressionType compressionType = UpdateDataBaseInfo::UnknownCompression;
    int prefixSize = 0;
};

struct PRISMAR_EXPORT Removal
{
    [[nodiscard]] bool isValid() const;
    bool operator==(const Removal &other) const;

    QList<quint32> indexes;
    RiceDeltaEncoding riceDeltaEncoding;
    UpdateDataBaseInfo::CompressionType compressionType = UpdateDataBaseInfo::UnknownCompression;
};
}

Q_DECLARE_METATYPE(Prismar::UpdateDataBaseInfo)
Q_DECLARE_METATYPE(Prismar::Addition)
Q_DECLARE_METATYPE(Prismar::Removal)
Q_DECLARE_METATYPE(Prismar::RiceDeltaEncoding)
