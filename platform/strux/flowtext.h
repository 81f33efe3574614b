// Wraps running text into indented lines of a bounded width, as quoting a reply needs.
#pragma once

#include "strux/strux_export.h"

#include <QString>
#include <QStringView>

#include <algorithm>

namespace Strux
{
// Wraps text into lines of at most maxLength characters, indentation included, each line starting
// with indent, joined by single newlines and with no newline after the last one. Lines break at
// blanks (the blanks at a break are dropped, leading blanks of the text are kept); a word longer
// than the room left on a line stands on a line of its own, unbroken. text is consumed: it is
// empty on return. An empty text gives an empty result.
STRUX_EXPORT QString flowText(QString &text, const QString &indent, int maxLength);

// The lines flowText makes of text, without their indentation and newlines: line(QStringView) is
// called for each, in order. A caller that writes many wrapped paragraphs into one text can count
// them first and write them into a string of its final size, instead of one that grows by
// doubling and a copy of each paragraph on the way.
template <typename LineFunction>
void forEachFlowedLine(QStringView text, qsizetype indentLength, int maxLength, LineFunction &&line)
{
    // Even an indentation wider than the line leaves room for one character, so the loop moves on.
    const qsizetype room = std::max<qsizetype>(1, maxLength - indentLength);
    const qsizetype length = text.length();
    auto isBlank = [text](qsizetype i) {
        return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t');
    };
    qsizetype pos = 0;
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
        line(text.sliced(pos, end - pos));
        pos = next;
    }
}
}

// The rich-text editing library reaches the same function under its own name.
namespace VexaTextEdit
{
namespace Strux = ::Strux;
}
