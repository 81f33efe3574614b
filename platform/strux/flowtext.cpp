#include "flowtext.h"

#include <algorithm>

QString Strux::flowText(QString &text, const QString &indent, int maxLength)
{
    QString result;
    // Even an indentation wider than the line leaves room for one character, so the loop moves on.
    const qsizetype room = std::max<qsizetype>(1, maxLength - indent.length());
    qsizetype pos = 0;
    const qsizetype length = text.length();
    auto isBlank = [&text](qsizetype i) {
        return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t');
    };

    bool first = true;
    while (pos < length) {
        qsizetype end;
        qsizetype next;
        if (length - pos <= room) {
            end = length;
            next = length;
        } else {
            // The last blank at which the line still fits: at pos + room or before.
            qsizetype brk = -1;
            for (qsizetype i = pos + room; i > pos; --i) {
                if (isBlank(i)) {
                    brk = i;
                    break;
                }
            }
            if (brk < 0) {
                // One word wider than the room: keep it whole up to the next blank.
                brk = pos + room;
                while (brk < length && !isBlank(brk)) {
                    ++brk;
                }
            }
            end = brk;
            while (end > pos && isBlank(end - 1)) {
                --end;
            }
            next = brk;
            while (next < length && isBlank(next)) {
                ++next;
            }
        }
        if (!first) {
            result += QLatin1Char('\n');
        }
        first = false;
        result += indent;
        result += QStringView(text).mid(pos, end - pos);
        pos = next;
    }
    text.clear();
    return result;
}
