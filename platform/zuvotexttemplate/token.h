// One piece of a template's source, as the parser hands it to tag factories.
#pragma once

#include <QString>

namespace ZuvoTextTemplate
{
enum TokenType
{
    TextToken,
    VariableToken,
    BlockToken,
    CommentToken
};

struct Token
{
    int tokenType = TextToken;
    // Without the delimiters and without surrounding white space, except for text.
    QString content;
    int lineNumber = 1;
};
}
