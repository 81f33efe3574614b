// Builds the node tree of a template from its tokens; tag factories drive it for nested blocks.
#pragma once

#include "zuvotexttemplate/nodelist.h"
#include "zuvotexttemplate/templateimpl.h"
#include "zuvotexttemplate/token.h"
#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace ZuvoTextTemplate
{
class Engine;
class Filter;
class ParserPrivate;

class ZUVOTEXTTEMPLATE_EXPORT Parser
{
public:
    Parser(const QList<Token> &tokens, const Engine *engine, const QString &templateName);
    ~Parser();

    // Parses until a block tag whose name is in `stopAt`, which stays the next token. Reaching
    // the end while `stopAt` is not empty is reported as an unclosed tag of `openingTag`.
    NodeList parse(const QStringList &stopAt = {}, const QString &openingTag = {});

    bool hasNextToken() const;
    Token takeNextToken();
    // Drops tokens up to and including the block tag `tag`; reports an error when it never comes.
    void skipPast(const QString &tag, const QString &openingTag);

    // The first error wins; parsing stops at it.
    void reportError(const QString &message, int code = TagSyntaxError);
    bool hasError() const;
    QString errorString() const;
    int errorCode() const;

    QSharedPointer<Filter> filter(const QString &name) const;
    // Makes the tags and filters of a registered library available to the rest of the template.
    bool loadLibrary(const QString &name);

    const Engine *engine() const;
    QString templateName() const;
    // Line of the token taken last, for messages.
    int currentLine() const;

private:
    Q_DISABLE_COPY(Parser)
    friend class ParserPrivate;
    std::unique_ptr<ParserPrivate> const d;
};
}
