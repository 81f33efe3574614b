/*
 * Checks, compares and prints the record of a scheduled message.
 */
#include "sendlaterinfo.h"

using namespace Scrivel;

bool SendLaterInfo::isValid() const
{
    // An id of -1 marks a record not yet tied to a stored item, while 0 passes; the recurrence
    // values are not checked.
    return mId != -1 && mDateTime.isValid();
}

bool SendLaterInfo::operator==(const SendLaterInfo &other) const
{
    // Date-times compare as moments, so 12:00 UTC equals 13:00 at UTC+1.
    return mId == other.mId && mRecurrenceUnit == other.mRecurrenceUnit
        && mRecurrenceEachValue == other.mRecurrenceEachValue && mRecurrence == other.mRecurrence
        && mDateTime == other.mDateTime && mLastDateTimeSend == other.mLastDateTimeSend
        && mSubject == other.mSubject && mTo == other.mTo;
}

QDebug operator<<(QDebug d, const SendLaterInfo &info)
{
    d << "mTo: " << info.to();
    d << "mSubject: " << info.subject();
    d << "mDateTime: " << info.dateTime().toString();
    d << "mLastDateTimeSend: " << info.lastDateTimeSend().toString();
    d << "mId: " << info.itemId();
    d << "mRecurrenceEachValue: " << info.recurrenceEachValue();
    d << "mRecurrenceUnit: " << int(info.recurrenceUnit());
    d << "mRecurrence: " << (info.isRecurrence() ? "true" : "false");
    return d;
}
