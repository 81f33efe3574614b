// Locale-aware formatting of byte sizes.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QLocale>
#include <QString>

#include <memory>

class ZuvoFormatPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoFormat
{
public:
    enum BinaryPrefixDialect
    {
        // The IEC dialect.
        DefaultBinaryDialect = -1,
        // 1024-based with "KiB", "MiB", "GiB", …
        IECBinaryDialect = 0,
        // 1024-based with "KB", "MB", "GB", …
        JEDECBinaryDialect = 1,
        // 1000-based with "kB", "MB", "GB", …
        MetricBinaryDialect = 2,
    };

    enum BinarySizeUnits
    {
        // The largest unit that keeps the number at 1 or above.
        DefaultBinaryUnits = -1,
        UnitByte = 0,
        UnitKiloByte,
        UnitMegaByte,
        UnitGigaByte,
        UnitTeraByte,
        UnitPetaByte,
        UnitExaByte,
        UnitZettaByte,
        UnitYottaByte,
    };

    explicit ZuvoFormat(const QLocale &locale = QLocale());
    ZuvoFormat(const ZuvoFormat &other);
    ZuvoFormat &operator=(const ZuvoFormat &other);
    ~ZuvoFormat();

    // "1.5 KiB" for 1536 in an English locale; plain bytes carry no decimals ("512 B").
    QString formatByteSize(double size, int precision = 1,
        BinaryPrefixDialect dialect = DefaultBinaryDialect,
        BinarySizeUnits units = DefaultBinaryUnits) const;

private:
    std::unique_ptr<ZuvoFormatPrivate> d;
};
