// Turns the content of one block tag into a node.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ZuvoTextTemplate
{
class FilterExpression;
class Node;
class Parser;

class ZUVOTEXTTEMPLATE_EXPORT AbstractNodeFactory
{
public:
    virtual ~AbstractNodeFactory();

    // `tagContent` is the whole tag without delimiters, its name first. A factory that cannot
    // make sense of it calls Parser::reportError and returns nullptr.
    virtual Node *getNode(const QString &tagContent, Parser *parser) const = 0;

    // Splits at white space outside quoted strings; quotes stay on the pieces.
    static QStringList smartSplit(const QString &text);
    static QList<FilterExpression> getFilterExpressionList(const QStringList &list, Parser *parser);
};
}
