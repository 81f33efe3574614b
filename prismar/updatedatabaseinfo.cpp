/*
 * Checks, compares and resets the records of a list update. Addition and Removal choose their
 * check by compression type: raw data is examined on the spot, Rice-coded data is left to
 * RiceDeltaEncoding. UpdateDataBaseInfo::isValid looks at the response type alone, so the entries
 * in its lists need their own isValid calls. A failed comparison of updates, additions or removals
 * also logs the values, which makes operator== more than a silent test.
 */
#include "updatedatabaseinfo.h"

#include "prismar_debug.h"

using namespace Prismar;

bool RiceDeltaEncoding::isValid() const
{
    if (firstValue.isEmpty() || encodingData.isEmpty()) {
        return false;
    }
    // A parameter of 0 passes only without entries: 0 with 0 entries is accepted, 0 with 3 entries
    // is refused, and so are 1 and 29 with any number.
    return (riceParameter >= 2 && riceParameter <= 28)
        || (riceParameter == 0 && numberEntries == 0);
}

bool RiceDeltaEncoding::operator==(const RiceDeltaEncoding &other) const
{
    return firstValue == other.firstValue && encodingData == other.encodingData
        && riceParameter == other.riceParameter && numberEntries == other.numberEntries;
}

// These four are defined here because the header only forward-declares Addition and Removal before
// the struct that holds lists of them. The declared copy operations also suppress the implicit
// moves, so std::move copies, which stays cheap with Qt's implicitly shared members.
UpdateDataBaseInfo::UpdateDataBaseInfo() = default;
UpdateDataBaseInfo::UpdateDataBaseInfo(const UpdateDataBaseInfo &other) = default;
UpdateDataBaseInfo &UpdateDataBaseInfo::operator=(const UpdateDataBaseInfo &other) = default;
UpdateDataBaseInfo::~UpdateDataBaseInfo() = default;

bool UpdateDataBaseInfo::isValid() const
{
    return responseType == FullUpdate || responseType == PartialUpdate;
}

// Puts each field back to its initial state, after which isValid returns false. A field added to
// the struct has to be added here and in operator== too.
void UpdateDataBaseInfo::clear()
{
    additionList.clear();
    removalList.clear();
    minimumWaitDuration.clear();
    threatType.clear();
    threatEntryType.clear();
    responseType = UnknownResponse;
    platformType.clear();
    newClientState.clear();
    sha256.clear();
}

bool UpdateDataBaseInfo::operator==(const UpdateDataBaseInfo &other) const
{
    // Lists compare element by element in order, so the same additions in another order count as
    // different. Between lists of equal length, a differing element logs its own warning before
    // the ones below.
    const bool equal = additionList == other.additionList && removalList == other.removalList
        && minimumWaitDuration == other.minimumWaitDuration && threatType == other.threatType
        && threatEntryType == other.threatEntryType && responseType == other.responseType
        && platformType == other.platformType && newClientState == other.newClientState
        && sha256 == other.sha256;
    if (!equal) {
        qCWarning(PRISMAR_LOG) << " sha256 " << sha256 << " other.sha256 " << other.sha256;
        qCWarning(PRISMAR_LOG) << " minimumWaitDuration " << minimumWaitDuration
                               << " other.minimumWaitDuration " << other.minimumWaitDuration;
        qCWarning(PRISMAR_LOG) << " threatType " << threatType << " other.threatType "
                               << other.threatType;
        qCWarning(PRISMAR_LOG) << " threatEntryType " << threatEntryType
                               << " other.threatEntryType " << other.threatEntryType;
        qCWarning(PRISMAR_LOG) << " responseType " << responseType << " other.responseType "
                               << other.responseType;
        qCWarning(PRISMAR_LOG) << " platformType " << platformType << " other.platformType "
                               << other.platformType;
        qCWarning(PRISMAR_LOG) << " newClientState " << newClientState << " other.newClientState "
                               << other.newClientState;
        // Only the list sizes are printed, so equal numbers here can still belong to lists with
        // different entries.
        qCWarning(PRISMAR_LOG) << " removalList" << removalList.count() << " other.removalList"
                               << other.removalList.count();
        qCWarning(PRISMAR_LOG) << " additionList" << additionList.count() << " other.additionList"
                               << other.additionList.count();
    }
    return equal;
}

bool Addition::isValid() const
{
    switch (compressionType) {
    case UpdateDataBaseInfo::RawEncoding:
        // This check has to come first: it keeps a prefixSize of 0 away from the modulo below.
        if (prefixSize < 4 || prefixSize > 32) {
            qCWarning(PRISMAR_LOG) << "Prefix size is not correct";
            return false;
        }
        // The prefixes lie end to end, so 12 bytes at size 4 are three prefixes, while 10 bytes
        // leave 2 over and are refused.
        if (hashString.size() % prefixSize != 0) {
            qCWarning(PRISMAR_LOG) << "it's not a correct hash value";
            return false;
        }
        // An empty string has remainder 0 and gets this far, so it is refused here.
        return !hashString.isEmpty();
    case UpdateDataBaseInfo::RiceEncoding:
        return riceDeltaEncoding.isValid();
    case UpdateDataBaseInfo::UnknownCompression:
        qCWarning(PRISMAR_LOG) << "Compression Type undefined";
        return false;
    }
    // Reached only if compressionType holds a value outside the enumerators, for example after a
    // cast from a number.
    return false;
}

bool Addition::operator==(const Addition &other) const
{
    const bool equal = hashString == other.hashString
        && riceDeltaEncoding == other.riceDeltaEncoding && compressionType == other.compressionType
        && prefixSize == other.prefixSize;
    // The Rice data is compared but not printed; if the three logged pairs are equal, the
    // difference lies there.
    if (!equal) {
        qCWarning(PRISMAR_LOG) << "hashString " << hashString << "other.hashString "
                               << other.hashString;
        qCWarning(PRISMAR_LOG) << "prefixSize " << prefixSize << "other.prefixSize "
                               << other.prefixSize;
        qCWarning(PRISMAR_LOG) << "compressionType " << compressionType << "other.compressionType "
                               << other.compressionType;
    }
    return equal;
}

// Looks at hashString alone, so two additions that differ only in prefixSize rank as equivalent in
// a sort, although operator== tells them apart.
bool Addition::lessThan(const Addition &a, const Addition &b)
{
    // QByteArray's own order: unsigned bytes, a proper beginning before the longer string.
    return a.hashString < b.hashString;
}

bool Removal::isValid() const
{
    switch (compressionType) {
    case UpdateDataBaseInfo::RawEncoding:
        // Raw removals need at least one index; the positions themselves are not compared with the
        // size of a list here.
        return !indexes.isEmpty();
    case UpdateDataBaseInfo::RiceEncoding:
        return riceDeltaEncoding.isValid();
    case UpdateDataBaseInfo::UnknownCompression:
        qCWarning(PRISMAR_LOG) << "Compression Type undefined";
        return false;
    }
    return false;
}

bool Removal::operator==(const Removal &other) const
{
    const bool equal = indexes == other.indexes && riceDeltaEncoding == other.riceDeltaEncoding
        && compressionType == other.compressionType;
    if (!equal) {
        qCWarning(PRISMAR_LOG) << " indexes " << indexes << " other.indexes " << other.indexes;
        qCWarning(PRISMAR_LOG) << "compressionType " << compressionType << "other.compressionType "
                               << other.compressionType;
    }
    return equal;
}
