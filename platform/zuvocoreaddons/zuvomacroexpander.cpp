/*
 * Replaces one-character macros in a single pass from left to right, either plainly or with shell
 * quoting. Inserted values are not scanned again, so a value holding "%f" stays "%f". The quoting
 * variant also follows the quotes of the text itself, because the place of a macro decides how its
 * value is escaped.
 */
#include "zuvomacroexpander.h"

bool ZuvoMacroExpander::expandMacrosShellQuote(
    QString &text, const QHash<QChar, QString> &map, QChar c)
{
    enum class State
    {
        Plain,
        Single,
        Double
    } state
        = State::Plain;
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        // A macro character at the very end has no key after it and is copied as it is.
        if (ch == c && i + 1 < n) {
            const QChar key = text.at(i + 1);
            // Both characters are consumed together, so "%%u" becomes "%u" and is not expanded.
            if (key == c) {
                out += c;
                ++i;
                continue;
            }
            const auto it = map.constFind(key);
            if (it != map.constEnd()) {
                const QString &value = it.value();
                switch (state) {
                case State::Plain:
                case State::Single: {
                    QString v = value;
                    // The value it's becomes 'it'\''s' outside quotes and it'\''s inside single
                    // quotes. An empty value outside quotes gives '', which keeps its place as an
                    // argument.
                    v.replace(QLatin1Char('\''), QLatin1String("'\\''"));
                    out += state == State::Plain ? QLatin1Char('\'') + v + QLatin1Char('\'') : v;
                    break;
                }
                case State::Double:
                    for (const QChar v : value) {
                        if (v == QLatin1Char('$') || v == QLatin1Char('`') || v == QLatin1Char('"')
                            || v == QLatin1Char('\\')) {
                            out += QLatin1Char('\\');
                        }
                        out += v;
                    }
                    break;
                }
                // Skips the key. The value bypasses the state machine below, so quotes in it do
                // not change the state.
                ++i;
                continue;
            }
        }
        out += ch;
        switch (state) {
        case State::Plain:
            if (ch == QLatin1Char('\'')) {
                state = State::Single;
            } else if (ch == QLatin1Char('"')) {
                // A backslash takes the next character with it, so an escaped quote does not open
                // a string; "\%u" likewise stays as written.
                state = State::Double;
            } else if (ch == QLatin1Char('\\') && i + 1 < n) {
                out += text.at(++i);
            }
            break;
        case State::Single:
            if (ch == QLatin1Char('\'')) {
                state = State::Plain;
            }
            break;
        case State::Double:
            if (ch == QLatin1Char('"')) {
                state = State::Plain;
            } else if (ch == QLatin1Char('\\') && i + 1 < n) {
                out += text.at(++i);
            }
            break;
        }
    }
    // For echo "%u the scan ends in Double, and the caller's text is left untouched.
    if (state != State::Plain) {
        return false;
    }
    text = out;
    return true;
}

void ZuvoMacroExpander::expandMacros(QString &text, const QHash<QChar, QString> &map, QChar c)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == c && i + 1 < n) {
            const QChar key = text.at(i + 1);
            if (key == c) {
                out += c;
                ++i;
                continue;
            }
            const auto it = map.constFind(key);
            if (it != map.constEnd()) {
                out += it.value();
                ++i;
                continue;
            }
        }
        out += ch;
    }
    text = out;
}
