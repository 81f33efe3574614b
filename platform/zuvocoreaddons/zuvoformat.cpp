/*
 * Turns a byte count into text such as "1.5 KiB": the dialect sets the base and the unit names,
 * the value is scaled, and the locale writes the number.
 */
#include "zuvoformat.h"

#include "zuvoi18n/zuvoi18n.h"

#include <cmath>

class ZuvoFormatPrivate
{
public:
    QLocale locale;
};

ZuvoFormat::ZuvoFormat(const QLocale &locale)
    : d(std::make_unique<ZuvoFormatPrivate>())
{
    d->locale = locale;
}

// Clones the private data, since each object is the sole owner of its own.
ZuvoFormat::ZuvoFormat(const ZuvoFormat &other)
    : d(std::make_unique<ZuvoFormatPrivate>(*other.d))
{ }

ZuvoFormat &ZuvoFormat::operator=(const ZuvoFormat &other)
{
    *d = *other.d;
    return *this;
}

ZuvoFormat::~ZuvoFormat() = default;

QString ZuvoFormat::formatByteSize(
    double size, int precision, BinaryPrefixDialect dialect, BinarySizeUnits units) const
{
    if (dialect == DefaultBinaryDialect) {
        dialect = IECBinaryDialect;
    }
    const double base = dialect == MetricBinaryDialect ? 1000.0 : 1024.0;
    // Indexed by the power of the base, so the three tables must keep the same order and length.
    static const char *const iec[]
        = { "B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB", "ZiB", "YiB" };
    static const char *const jedec[] = { "B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB" };
    static const char *const metric[] = { "B", "kB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB" };
    const char *const *names = dialect == IECBinaryDialect ? iec
        : dialect == JEDECBinaryDialect                    ? jedec
                                                           : metric;

    int unit = 0;
    double value = size;
    if (units == DefaultBinaryUnits) {
        // 1536 becomes 1.5 with unit 1. The absolute value lets negative sizes scale too, and the
        // upper limit keeps the index inside the tables.
        while (std::abs(value) >= base && unit < UnitYottaByte) {
            value /= base;
            ++unit;
        }
    } else {
        // A fixed unit is clamped to the table range; unit 2 with base 1024 divides by 1,048,576,
        // however small the result.
        unit = qBound(0, int(units), int(UnitYottaByte));
        value = size / std::pow(base, unit);
    }
    const QString number = d->locale.toString(value, 'f', unit == UnitByte ? 0 : precision);
    return zuvoi18nd(TRANSLATION_DOMAIN, "%1 %2", number, names[unit]);
}
