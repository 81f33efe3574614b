#include "flowtext.h"

QString Strux::flowText(QString &text, const QString &indent, int maxLength)
{
    // Measured first and written into a string of its final size: the result of a long text
    // would otherwise grow by doubling, to up to twice what it holds.
    qsizetype lines = 0;
    qsizetype characters = 0;
    forEachFlowedLine(text, indent.length(), maxLength, [&](QStringView line) {
        ++lines;
        characters += line.size();
    });
    QString result;
    if (lines > 0) {
        result.reserve(characters + lines * indent.size() + lines - 1);
        bool first = true;
        forEachFlowedLine(text, indent.length(), maxLength, [&](QStringView line) {
            if (!first) {
                result += QLatin1Char('\n');
            }
            first = false;
            result += indent;
            result += line;
        });
    }
    text.clear();
    return result;
}
