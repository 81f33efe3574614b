/*
 * Turns the token list into a NodeList. parse() walks the tokens by a shared position: text and
 * variables become nodes directly, while a block tag is handed to the factory registered under its
 * name. That factory may call back into parse() or skipPast() for its body, so nested blocks are
 * recursive calls that advance the same position. The first error is kept with its line and ends
 * every level, so callers must check hasError() before using the result.
 */
#include "parser.h"

#include "abstractnodefactory.h"
#include "builtins_p.h"
#include "engine.h"
#include "engine_p.h"
#include "filter.h"
#include "filterexpression.h"
#include "logging_p.h"
#include "node.h"
#include "outputstream.h"
#include "taglibraryinterface.h"
#include "templateimpl.h"

#include <QHash>
#include <QScopeGuard>

namespace ZuvoTextTemplate
{
// Counts the parse() calls running at once, the outermost included.
constexpr int MaximumNesting = 200;

class ParserPrivate
{
public:
    // Not changed after construction; parse() relies on this, as it holds a reference to a token
    // while a factory runs and moves the position.
    QList<Token> tokens;
    qsizetype position = 0;
    const Engine *engine = nullptr;
    QString templateName;
    QHash<QString, QSharedPointer<AbstractNodeFactory>> factories;
    QHash<QString, QSharedPointer<Filter>> filters;
    // Line of the last tag handled, used in error messages. Text and comment tokens passed over by
    // parse() do not update it.
    int lastLine = 1;
    int depth = 0;
    int errorCode = NoError;
    QString errorString;

    // Entries with the same name are replaced, so the library added last wins.
    void addLibrary(const TagLibraryInterface &library)
    {
        factories.insert(library.nodeFactories());
        filters.insert(library.filters());
    }

    void setError(int code, const QString &message)
    {
        // Later errors are usually consequences of the first one, so they must not overwrite it.
        if (errorCode != NoError) {
            return;
        }
        errorCode = code;
        errorString = QStringLiteral("Template \"%1\", line %2: %3")
                          .arg(templateName)
                          .arg(lastLine)
                          .arg(message);
    }
};

namespace
{
// Literal template text, written without escaping because it is the author's own markup.
class TextNode : public Node
{
public:
    explicit TextNode(const QString &text)
        : mText(text)
    { }
    void render(OutputStream *stream, Context *) const override { *stream << mText; }

private:
    const QString mText;
};

class VariableNode : public Node
{
public:
    explicit VariableNode(const FilterExpression &expression)
        : mExpression(expression)
    { }
    void render(OutputStream *stream, Context *context) const override
    {
        streamValueInContext(stream, mExpression.resolve(context), context);
    }

private:
    const FilterExpression mExpression;
};

QString quotedList(const QStringList &names)
{
    return names.join(QLatin1String(", "));
}
}

// The built-in tags go in first, so a default library can replace one of them by using its name.
// Without an engine only the built-ins are available at the start.
Parser::Parser(const QList<Token> &tokens, const Engine *engine, const QString &templateName)
    : d(new ParserPrivate)
{
    d->tokens = tokens;
    d->engine = engine;
    d->templateName = templateName;
    d->addLibrary(Builtins::library());
    if (engine) {
        const QStringList defaults = engine->defaultLibraries();
        for (const QString &name : defaults) {
            const QSharedPointer<TagLibraryInterface> library = engine->library(name);
            if (library) {
                d->addLibrary(*library);
            } else {
                EnginePrivate::get(engine)->warnMissingLibrary(name);
            }
        }
    }
}

Parser::~Parser() = default;

NodeList Parser::parse(const QStringList &stopAt, const QString &openingTag)
{
    NodeList list;
    // Taken before any token is read: at this point it is still the line of the tag whose body is
    // being parsed.
    const int openingLine = d->lastLine;
    // Each nested block recurses; a bound keeps a pathological template from exhausting the stack.
    if (d->depth >= MaximumNesting) {
        d->setError(
            TagSyntaxError, QStringLiteral("Tags nested more than %1 deep").arg(MaximumNesting));
        return list;
    }
    ++d->depth;
    // Undoes the increment on each of the many return paths below.
    const auto leave = qScopeGuard([this] { --d->depth; });
    while (d->errorCode == NoError && d->position < d->tokens.size()) {
        const Token &token = d->tokens.at(d->position);
        switch (token.tokenType) {
        case TextToken:
            list.append(new TextNode(token.content));
            ++d->position;
            break;
        case CommentToken:
            ++d->position;
            break;
        case VariableToken: {
            d->lastLine = token.lineNumber;
            ++d->position;
            if (token.content.isEmpty()) {
                d->setError(EmptyVariableError, QStringLiteral("Empty variable tag"));
                return list;
            }
            const FilterExpression expression(token.content, this);
            // Nothing is appended for an invalid expression, and the list built so far is
            // returned.
            if (!expression.isValid()) {
                return list;
            }
            list.append(new VariableNode(expression));
            break;
        }
        case BlockToken: {
            d->lastLine = token.lineNumber;
            if (token.content.isEmpty()) {
                ++d->position;
                d->setError(EmptyBlockTagError, QStringLiteral("Empty block tag"));
                return list;
            }
            const QString name = Builtins::tagName(token.content);
            // Checked before the factory look-up, since end tags and tags such as `else` need no
            // factory. The position is not advanced, so the caller can take this token and see
            // which of the names ended the body.
            if (stopAt.contains(name)) {
                return list;
            }
            // Must come before getNode(): a factory that parses a body has to start at the token
            // after its own tag.
            ++d->position;
            const QSharedPointer<AbstractNodeFactory> factory = d->factories.value(name);
            if (!factory) {
                // At the top level there is nothing to expect; inside a block the message lists
                // the names that would have ended it, which helps with a misspelt end tag.
                if (stopAt.isEmpty()) {
                    d->setError(
                        InvalidBlockTagError, QStringLiteral("Invalid block tag '%1'").arg(name));
                } else {
                    d->setError(InvalidBlockTagError,
                        QStringLiteral("Invalid block tag '%1', expected %2")
                            .arg(name, quotedList(stopAt)));
                }
                return list;
            }
            Node *node = factory->getNode(token.content, this);
            if (d->errorCode != NoError) {
                // The node has not been given to a list yet, so nobody else would free it.
                delete node;
                return list;
            }
            // A factory that returned null without reporting anything still has to stop the parse.
            if (!node) {
                d->setError(
                    TagSyntaxError, QStringLiteral("Could not parse the tag '%1'").arg(name));
                return list;
            }
            list.append(node);
            break;
        }
        }
    }
    // Getting here without an error means the tokens ran out. That is the normal end for the
    // outermost call, but a missing end tag when stop names were given.
    if (d->errorCode == NoError && !stopAt.isEmpty()) {
        d->lastLine = openingLine;
        d->setError(UnclosedBlockTagError,
            QStringLiteral("Unclosed tag '%1'. Looking for one of: %2")
                .arg(openingTag, quotedList(stopAt)));
    }
    return list;
}

bool Parser::hasNextToken() const
{
    return d->position < d->tokens.size();
}

// Returns a default token at the end instead of failing, so callers that need a real one check
// hasNextToken() first.
Token Parser::takeNextToken()
{
    if (d->position >= d->tokens.size()) {
        return {};
    }
    const Token token = d->tokens.at(d->position++);
    d->lastLine = token.lineNumber;
    return token;
}

// Discards the tokens without parsing them, so unknown tags and bad expressions in between raise
// no error. The first block tag with the given name ends the skip; nested pairs are not counted.
void Parser::skipPast(const QString &tag, const QString &openingTag)
{
    const int openingLine = d->lastLine;
    while (d->position < d->tokens.size()) {
        const Token token = takeNextToken();
        if (token.tokenType == BlockToken && Builtins::tagName(token.content) == tag) {
            return;
        }
    }
    d->lastLine = openingLine;
    d->setError(UnclosedBlockTagError,
        QStringLiteral("Unclosed tag '%1'. Looking for one of: %2").arg(openingTag, tag));
}

void Parser::reportError(const QString &message, int code)
{
    d->setError(code, message);
}

bool Parser::hasError() const
{
    return d->errorCode != NoError;
}

QString Parser::errorString() const
{
    return d->errorString;
}

int Parser::errorCode() const
{
    return d->errorCode;
}

QSharedPointer<Filter> Parser::filter(const QString &name) const
{
    return d->filters.value(name);
}

// Without an engine the library is sought among the static ones. Factories are looked up when a
// tag is reached, so loading affects only what follows and may replace tags of the same name.
bool Parser::loadLibrary(const QString &name)
{
    const QSharedPointer<TagLibraryInterface> library
        = d->engine ? d->engine->library(name) : Engine::staticLibrary(name);
    if (!library) {
        d->setError(
            UnknownLibraryError, QStringLiteral("'%1' is not a registered tag library").arg(name));
        return false;
    }
    d->addLibrary(*library);
    return true;
}

const Engine *Parser::engine() const
{
    return d->engine;
}

QString Parser::templateName() const
{
    return d->templateName;
}

int Parser::currentLine() const
{
    return d->lastLine;
}

}
