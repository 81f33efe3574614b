#include "global.h"

#include "zuvocoreaddons/zuvoformat.h"

QString ZuvoIO::convertSize(qint64 size)
{
    return ZuvoFormat().formatByteSize(double(size), 1, ZuvoFormat::IECBinaryDialect);
}
