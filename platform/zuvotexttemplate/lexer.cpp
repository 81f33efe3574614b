/*
 * Cuts template source into tokens in a single forward pass. One index scans for an opening brace
 * pair while another remembers where the pending plain text began; that text is emitted just
 * before the next complete tag, or at the end. Tag tokens carry their trimmed content without the
 * braces, and every token carries the line it starts on, which the parser uses in its messages.
 */
#include "lexer_p.h"

namespace ZuvoTextTemplate::Lexer
{
QList<Token> tokenize(const QString &source)
{
    QList<Token> tokens;
    const qsizetype n = source.size();
    qsizetype textStart = 0;
    int line = 1;
    int textLine = 1;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
            continue;
        }
        if (c != QLatin1Char('{') || i + 1 >= n) {
            ++i;
            continue;
        }
        const QChar next = source.at(i + 1);
        QChar closing;
        int type = TextToken;
        if (next == QLatin1Char('{')) {
            closing = QLatin1Char('}');
            type = VariableToken;
        } else if (next == QLatin1Char('%')) {
            closing = QLatin1Char('%');
            type = BlockToken;
        } else if (next == QLatin1Char('#')) {
            closing = QLatin1Char('#');
            type = CommentToken;
        } else {
            ++i;
            continue;
        }
        qsizetype end = -1;
        // Starting right after the opening pair lets `{{}}` match with empty content, which the
        // parser then reports as an error.
        for (qsizetype j = i + 2; j + 1 < n; ++j) {
            const QChar cj = source.at(j);
            if (cj == QLatin1Char('\n')) {
                break;
            }
            if (cj == closing && source.at(j + 1) == QLatin1Char('}')) {
                end = j;
                break;
            }
        }
        if (end < 0) {
            // Step over one character only, since the next one may open a real tag: in `{{% if %}`
            // the first brace stays text and `{%` is found on the following step.
            ++i;
            continue;
        }
        if (i > textStart) {
            tokens.append(Token { TextToken, source.mid(textStart, i - textStart), textLine });
        }
        // For `a{{ b }}c`, i is 1 and end is 6, so three characters are taken and trimmed to "b",
        // and scanning resumes at 8. A tag holds no line break, so `line` is still right after it.
        tokens.append(Token { type, source.mid(i + 2, end - i - 2).trimmed(), line });
        i = end + 2;
        textStart = i;
        textLine = line;
    }
    if (textStart < n) {
        tokens.append(Token { TextToken, source.mid(textStart), textLine });
    }
    return tokens;
}
}
