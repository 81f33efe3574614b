// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
#pragma once

#include "zuvotexttemplate/token.h"

#include <QList>
#include <QString>

namespace ZuvoTextTemplate::Lexer
{
// Splits a template into text, `{{ }}`, `{% %}` and `{# #}` tokens. As in Django a tag ends on
// the line it starts on; an opening brace without its closing pair on that line is plain text.
QList<Token> tokenize(const QString &source);
}
