// Django's core tags: if, for, with, autoescape, comment, include and load.
#include "builtins_p.h"

#include "context.h"
#include "context_p.h"
#include "engine.h"
#include "filterexpression.h"
#include "logging_p.h"
#include "node.h"
#include "nodelist.h"
#include "outputstream.h"
#include "parser.h"
#include "templateimpl.h"
#include "util_p.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace ZuvoTextTemplate::Builtins
{
namespace
{
// Stands for a tag that prints nothing. The comment and load factories return it on success,
// because a null node means failure.
class EmptyNode : public Node
{
public:
    void render(OutputStream *, Context *) const override { }
};

// ---- if ---------------------------------------------------------------------------------------

// Conditions are parsed by precedence climbing with Django's binding powers: or 6, and 7, not 8,
// in and not in 9, comparisons 10. There are no parentheses.
class Condition
{
public:
    virtual ~Condition() = default;
    // Returns the value itself rather than a bool, so that comparisons see their real operands.
    // Callers apply Util::isTrue where they need a truth value.
    virtual QVariant evaluate(Context *context) const = 0;
};

using ConditionPtr = std::unique_ptr<Condition>;

// Leaf of the condition tree. The expression is resolved anew at each evaluation, so an `if`
// inside a loop sees the current loop variable.
class OperandCondition : public Condition
{
public:
    explicit OperandCondition(const FilterExpression &e)
        : mExpression(e)
    { }
    QVariant evaluate(Context *context) const override { return mExpression.resolve(context); }

private:
    const FilterExpression mExpression;
};

// Serves as token kind and as operator. Operand is any word that is not an operator, and End marks
// the position after the last token; the parser builds no OperatorCondition with either of them.
enum class Op
{
    Operand,
    Or,
    And,
    Not,
    In,
    NotIn,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    End
};

// Inner node of the condition tree, owning its operands. For Not the operand is mLeft and mRight
// is null, so Not has to be handled before the code that evaluates both sides.
class OperatorCondition : public Condition
{
public:
    OperatorCondition(Op op, ConditionPtr left, ConditionPtr right)
        : mOp(op)
        , mLeft(std::move(left))
        , mRight(std::move(right))
    { }
    QVariant evaluate(Context *context) const override
    {
        // The logical operators come first because they may leave the right side unevaluated: `a
        // or b` does not touch b when a is true, nor does `a and b` when a is false. Their result
        // is a bool, not the deciding operand.
        switch (mOp) {
        case Op::Not:
            return !Util::isTrue(mLeft->evaluate(context));
        case Op::Or:
            return Util::isTrue(mLeft->evaluate(context))
                || Util::isTrue(mRight->evaluate(context));
        case Op::And:
            return Util::isTrue(mLeft->evaluate(context))
                && Util::isTrue(mRight->evaluate(context));
        default:
            break;
        }
        const QVariant a = mLeft->evaluate(context);
        const QVariant b = mRight->evaluate(context);
        bool comparable = false;
        switch (mOp) {
        case Op::In:
            // The container is the first argument: for `x in list`, a is x and b is the list.
            return Util::contains(b, a);
        case Op::NotIn:
            return !Util::contains(b, a);
        case Op::Equal:
            return Util::equals(a, b);
        case Op::NotEqual:
            return !Util::equals(a, b);
        case Op::Less:
            return Util::lessThan(a, b, &comparable);
        case Op::Greater:
            return Util::lessThan(b, a, &comparable);
        case Op::LessEqual: {
            // Built from lessThan alone: a <= b holds if a < b, or if b < a does not. For 3 <= 3
            // both calls give false, so the result is true. Values that cannot be compared must
            // give false, which is why `comparable` is tested before the negated second call,
            // which writes to it again.
            const bool less = Util::lessThan(a, b, &comparable);
            return comparable && (less || !Util::lessThan(b, a, &comparable));
        }
        case Op::GreaterEqual: {
            // The same test as for LessEqual with the sides swapped; values that cannot be
            // compared again give false.
            const bool greater = Util::lessThan(b, a, &comparable);
            return comparable && (greater || !Util::lessThan(a, b, &comparable));
        }
        default:
            return false;
        }
    }

private:
    const Op mOp;
    const ConditionPtr mLeft;
    const ConditionPtr mRight;
};

// A default-constructed token is the end marker. The text is kept as the source of an operand's
// expression and for error messages.
struct ConditionToken
{
    Op op = Op::End;
    QString text;
};

// A higher number binds tighter. Operand and End get 0, which is not above any limit passed to
// expression(), so they end its operator loop. A new infix operator needs an entry here as well as
// in the parser's table, or the loop will not pick it up.
int bindingPower(Op op)
{
    switch (op) {
    case Op::Or:
        return 6;
    case Op::And:
        return 7;
    case Op::Not:
        return 8;
    case Op::In:
    case Op::NotIn:
        return 9;
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::Greater:
    case Op::LessEqual:
    case Op::GreaterEqual:
        return 10;
    default:
        return 0;
    }
}

// Turns the words after `if` or `elif` into a condition tree. The constructor sorts the words into
// tokens and parse() then consumes them, so an object serves for one parse. On failure the result
// is null.
class ConditionParser
{
public:
    ConditionParser(const QStringList &words, Parser *parser)
        : mParser(parser)
    {
        // Words are matched whole and with case, so operators need white space around them: `a==b`
        // arrives as a single word and is treated as one operand.
        static const QHash<QString, Op> operators = {
            { QStringLiteral("or"), Op::Or },
            { QStringLiteral("and"), Op::And },
            { QStringLiteral("not"), Op::Not },
            { QStringLiteral("in"), Op::In },
            { QStringLiteral("=="), Op::Equal },
            { QStringLiteral("!="), Op::NotEqual },
            { QStringLiteral("<"), Op::Less },
            { QStringLiteral(">"), Op::Greater },
            { QStringLiteral("<="), Op::LessEqual },
            { QStringLiteral(">="), Op::GreaterEqual },
        };
        for (qsizetype i = 0; i < words.size(); ++i) {
            const auto it = operators.constFind(words.at(i));
            ConditionToken token;
            token.text = words.at(i);
            token.op = it == operators.constEnd() ? Op::Operand : *it;
            // Joins `not` and a directly following `in` into one operator, so `x not in list`
            // becomes three tokens: x, NotIn and list. Any other `not` remains a prefix operator.
            if (token.op == Op::Not && i + 1 < words.size()
                && words.at(i + 1) == QLatin1String("in")) {
                token.op = Op::NotIn;
                token.text = QStringLiteral("not in");
                ++i;
            }
            mTokens.append(token);
        }
    }

    // Starts with limit 0, below the power of all operators, so the whole expression is taken in.
    // Without any words, expression() meets the end marker at once and reports the error.
    ConditionPtr parse()
    {
        ConditionPtr result = expression(0);
        if (result && current().op != Op::End) {
            mParser->reportError(
                QStringLiteral("Unused '%1' at end of if expression").arg(current().text));
            return {};
        }
        return result;
    }

private:
    // Yields the end marker once the position has passed the last token. expression() relies on
    // this, since it looks ahead without checking the range and also steps over the end marker.
    const ConditionToken &current() const
    {
        static const ConditionToken end;
        return mPosition < mTokens.size() ? mTokens.at(mPosition) : end;
    }

    // Reads one operand or `not`, then takes in the infix operators that bind tighter than the
    // limit. For `a or b and c`: after a, `or` (6) exceeds 0, so the right side is parsed with
    // limit 6; there `and` (7) exceeds 6 and takes c. The result is a or (b and c).
    ConditionPtr expression(int rightBindingPower)
    {
        // "not not not …" recurses once per word.
        if (++mDepth > 200) {
            mParser->reportError(QStringLiteral("Condition nested too deeply in if tag"));
            return {};
        }
        // Lowers the count on each return below, errors included, so it measures nesting and not
        // length: a flat chain such as `a or b or c` stays shallow.
        const auto leave = qScopeGuard([this] { --mDepth; });
        const ConditionToken token = current();
        ++mPosition;
        ConditionPtr left;
        if (token.op == Op::End) {
            mParser->reportError(QStringLiteral("Unexpected end of expression in if tag"));
            return {};
        }
        if (token.op == Op::Operand) {
            const FilterExpression e(token.text, mParser);
            if (!e.isValid()) {
                return {};
            }
            left = std::make_unique<OperandCondition>(e);
        } else if (token.op == Op::Not) {
            // With limit 8 the operand takes in `in` and comparisons but stops before `and` and
            // `or`: `not a == b and c` means (not (a == b)) and c.
            ConditionPtr operand = expression(bindingPower(Op::Not));
            if (!operand) {
                return {};
            }
            left = std::make_unique<OperatorCondition>(Op::Not, std::move(operand), nullptr);
        } else {
            mParser->reportError(
                QStringLiteral("Not expecting '%1' in this position in if tag").arg(token.text));
            return {};
        }
        // The strict comparison makes operators of equal power group to the left: in `a == b == c`
        // the right side of the first `==` stops at the second one, which gives (a == b) == c.
        while (rightBindingPower < bindingPower(current().op)) {
            const ConditionToken infix = current();
            // Catches input such as `a not b`. The valid `a not in b` does not get here, because
            // the constructor has already made it a NotIn token.
            if (infix.op == Op::Not) {
                mParser->reportError(
                    QStringLiteral("Not expecting 'not' as infix operator in if tag"));
                return {};
            }
            ++mPosition;
            ConditionPtr right = expression(bindingPower(infix.op));
            if (!right) {
                return {};
            }
            left = std::make_unique<OperatorCondition>(infix.op, std::move(left), std::move(right));
        }
        // Two operands in a row, as in `a b`. An operand has power 0 and ends the loop above, so
        // it has to be caught separately.
        if (current().op == Op::Operand) {
            mParser->reportError(
                QStringLiteral("Unused '%1' at end of if expression").arg(current().text));
            return {};
        }
        return left;
    }

    Parser *const mParser;
    QList<ConditionToken> mTokens;
    qsizetype mPosition = 0;
    int mDepth = 0;
};

class IfNode : public Node
{
public:
    struct Branch
    {
        ConditionPtr condition; // null for else
        NodeList nodes;
    };

    // The branches are tried in source order and the first match ends the search, so later
    // conditions are not evaluated. If none matches and there is no else, nothing is printed.
    void render(OutputStream *stream, Context *context) const override
    {
        for (const Branch &branch : mBranches) {
            if (!branch.condition || Util::isTrue(branch.condition->evaluate(context))) {
                branch.nodes.render(stream, context);
                return;
            }
        }
    }

    // A Branch owns its condition through a unique_ptr and can only be moved, which rules out a
    // QList.
    std::vector<Branch> mBranches;
};

class IfFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        auto node = std::make_unique<IfNode>();
        QString content = tagContent;
        const QStringList stops { QStringLiteral("elif"), QStringLiteral("else"),
            QStringLiteral("endif") };
        // Each pass handles one branch, from its opening tag to the next stop tag, whose content
        // then feeds the next pass. `if a`, `elif b`, `else`, `endif` take three passes and give
        // three branches, the last one with a null condition.
        while (true) {
            QStringList words = smartSplit(content);
            const QString name = words.takeFirst();
            IfNode::Branch branch;
            if (name != QLatin1String("else")) {
                branch.condition = ConditionParser(words, parser).parse();
                if (!branch.condition) {
                    return nullptr;
                }
            } else if (!words.isEmpty()) {
                parser->reportError(QStringLiteral("'else' takes no arguments"));
                return nullptr;
            }
            const bool isElse = name == QLatin1String("else");
            // After `else` only `endif` may end the branch, so no `elif` or second `else` is
            // accepted as its end.
            branch.nodes = parser->parse(
                isElse ? QStringList { QStringLiteral("endif") } : stops, QStringLiteral("if"));
            node->mBranches.push_back(std::move(branch));
            // Must come before the next token is taken: after an error there may be no stop tag
            // waiting. The unique_ptr frees the branches built so far.
            if (parser->hasError()) {
                return nullptr;
            }
            const Token next = parser->takeNextToken();
            content = next.content;
            if (tagName(content) == QLatin1String("endif")) {
                break;
            }
        }
        // From here on the caller owns the node.
        return node.release();
    }
};

// ---- for --------------------------------------------------------------------------------------

class ForNode : public Node
{
public:
    // ForFactory fills in these members. render() is const and keeps its loop state in local
    // variables and the context, so the same node can be rendered repeatedly.
    QString mVariable;
    FilterExpression mSequence;
    bool mReversed = false;
    NodeList mBody;
    NodeList mEmpty;

    void render(OutputStream *stream, Context *context) const override
    {
        QVariantList items;
        // Collects all items before the first is rendered, since `revcounter`, `last` and
        // `reversed` need the whole list. The returned flag is not used; an empty list is what
        // selects the `empty` part.
        Util::iterate(mSequence.resolve(context), &items, true);
        if (items.isEmpty()) {
            mEmpty.render(stream, context);
            return;
        }
        if (mReversed) {
            std::reverse(items.begin(), items.end());
        }
        // Has to be read before this loop stores its own `forloop`, which would hide the enclosing
        // loop's. Outside any loop the lookup normally finds nothing and `parentloop` is left out.
        const QVariant parentLoop = context->lookup(QStringLiteral("forloop"));
        // One scope serves all iterations; each pass overwrites the values of the one before.
        context->push();
        const qsizetype n = items.size();
        static const QString forloopKey = QStringLiteral("forloop");
        for (qsizetype i = 0; i < n; ++i) {
            // For the second of three items (i = 1, n = 3): counter0 is 1, counter 2, revcounter
            // 2, revcounter0 1, and both first and last are false.
            QVariantHash loop;
            loop.insert(QStringLiteral("counter0"), int(i));
            loop.insert(QStringLiteral("counter"), int(i + 1));
            loop.insert(QStringLiteral("revcounter"), int(n - i));
            loop.insert(QStringLiteral("revcounter0"), int(n - i - 1));
            loop.insert(QStringLiteral("first"), i == 0);
            loop.insert(QStringLiteral("last"), i == n - 1);
            if (parentLoop.isValid()) {
                loop.insert(QStringLiteral("parentloop"), parentLoop);
            }
            context->insert(forloopKey, loop);
            // Inserted after `forloop` into the same scope, so a loop variable of that name
            // replaces the loop data.
            context->insert(mVariable, items.at(i));
            mBody.render(stream, context);
        }
        context->pop();
    }
};

class ForFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        QStringList words = smartSplit(tagContent);
        if (words.size() < 4) {
            parser->reportError(
                QStringLiteral("'for' statements should have at least four words: %1")
                    .arg(tagContent));
            return nullptr;
        }
        auto node = std::make_unique<ForNode>();
        // `reversed` is removed before the exact count: `for x in items reversed` has five words
        // and leaves four. `for x in reversed` leaves three and is rejected, so a sequence of that
        // name can't stand last on its own.
        if (words.last() == QLatin1String("reversed")) {
            node->mReversed = true;
            words.removeLast();
        }
        if (words.size() != 4 || words.at(2) != QLatin1String("in")) {
            parser->reportError(
                QStringLiteral("'for' statements should use the format 'for x in y': %1")
                    .arg(tagContent));
            return nullptr;
        }
        node->mVariable = words.at(1);
        // A loop takes a single variable: `for k,v in pairs` passes the word count and is turned
        // down here.
        if (node->mVariable.contains(QLatin1Char(',')) || node->mVariable.contains(QLatin1Char('.'))
            || node->mVariable.contains(QLatin1Char('|'))) {
            parser->reportError(
                QStringLiteral("'for' tag received an invalid argument: %1").arg(tagContent));
            return nullptr;
        }
        node->mSequence = FilterExpression(words.at(3), parser);
        if (!node->mSequence.isValid()) {
            return nullptr;
        }
        // The body may end at either tag. The parser leaves that tag in place, and the next token
        // taken shows which one it was.
        node->mBody = parser->parse(
            { QStringLiteral("empty"), QStringLiteral("endfor") }, QStringLiteral("for"));
        if (parser->hasError()) {
            return nullptr;
        }
        if (tagName(parser->takeNextToken().content) == QLatin1String("empty")) {
            node->mEmpty = parser->parse({ QStringLiteral("endfor") }, QStringLiteral("for"));
            if (parser->hasError()) {
                return nullptr;
            }
            // Consumes `endfor`, so that parsing goes on behind the block. Without an `empty` part
            // the call above has already done so.
            parser->takeNextToken();
        }
        return node.release();
    }
};

// ---- with -------------------------------------------------------------------------------------

class WithNode : public Node
{
public:
    QList<std::pair<QString, FilterExpression>> mValues;
    NodeList mBody;

    void render(OutputStream *stream, Context *context) const override
    {
        // Resolves all values before the new scope exists, so the assignments do not see each
        // other. With a = 1 and b = 2 outside, `with a=b b=a` gives a = 2 and b = 1 inside.
        QVariantList values;
        values.reserve(mValues.size());
        for (const auto &value : mValues) {
            values.append(value.second.resolve(context));
        }
        // The names live in a scope of their own: they hide outer ones during the body and are
        // gone after pop().
        context->push();
        for (qsizetype i = 0; i < mValues.size(); ++i) {
            context->insert(mValues.at(i).first, values.at(i));
        }
        mBody.render(stream, context);
        context->pop();
    }
};

// Accepts letters and digits of any script and underscores, but no leading digit: `_x1` passes,
// while `1x`, `a.b` and the empty string fail. The empty test must come first because at(0) needs
// a character.
bool isName(const QString &name)
{
    if (name.isEmpty() || name.at(0).isDigit()) {
        return false;
    }
    return std::all_of(name.cbegin(), name.cend(),
        [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
}

class WithFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        QStringList words = smartSplit(tagContent);
        words.removeFirst();
        auto node = std::make_unique<WithNode>();
        // Two forms are understood: `value as name`, recognised by exactly three words with `as`
        // in the middle, and a list of `name=value` words.
        if (words.size() == 3 && words.at(1) == QLatin1String("as")) {
            if (!isName(words.at(2))) {
                parser->reportError(
                    QStringLiteral("'with' received an invalid name: %1").arg(words.at(2)));
                return nullptr;
            }
            node->mValues.append({ words.at(2), FilterExpression(words.at(0), parser) });
        } else {
            for (const QString &word : std::as_const(words)) {
                // Splits at the first `=`, so the value may contain more of them: `a="x=y"` gives
                // the name a and the value `"x=y"` with its quotes. A test for eq <= 0 covers both
                // a missing `=` (-1) and an empty name (0).
                const qsizetype eq = word.indexOf(QLatin1Char('='));
                if (eq <= 0 || !isName(word.left(eq))) {
                    parser->reportError(
                        QStringLiteral("'with' received an invalid assignment: %1").arg(word));
                    return nullptr;
                }
                node->mValues.append({ word.left(eq), FilterExpression(word.mid(eq + 1), parser) });
            }
        }
        if (node->mValues.isEmpty()) {
            parser->reportError(QStringLiteral("'with' expected at least one variable assignment"));
            return nullptr;
        }
        // The expressions above are not checked one by one; an error they left on the parser stops
        // the tag here, before the body is parsed.
        if (parser->hasError()) {
            return nullptr;
        }
        node->mBody = parser->parse({ QStringLiteral("endwith") }, QStringLiteral("with"));
        if (parser->hasError()) {
            return nullptr;
        }
        parser->takeNextToken();
        return node.release();
    }
};

// ---- autoescape -------------------------------------------------------------------------------

class AutoescapeNode : public Node
{
public:
    bool mOn = true;
    NodeList mBody;

    void render(OutputStream *stream, Context *context) const override
    {
        // The flag is not part of the scope stack, so it is saved and put back by hand. This lets
        // blocks nest: after an inner `off` block, the rest of an outer `on` block is escaped
        // again.
        const bool previous = context->autoEscape();
        context->setAutoEscape(mOn);
        mBody.render(stream, context);
        context->setAutoEscape(previous);
    }
};

class AutoescapeFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        const QStringList words = smartSplit(tagContent);
        // The argument is compared as a bare word: quoted `"on"` keeps its quotes after splitting
        // and is rejected, as is any extra word.
        if (words.size() != 2
            || (words.at(1) != QLatin1String("on") && words.at(1) != QLatin1String("off"))) {
            parser->reportError(QStringLiteral("'autoescape' argument should be 'on' or 'off'"));
            return nullptr;
        }
        auto node = std::make_unique<AutoescapeNode>();
        node->mOn = words.at(1) == QLatin1String("on");
        node->mBody
            = parser->parse({ QStringLiteral("endautoescape") }, QStringLiteral("autoescape"));
        if (parser->hasError()) {
            return nullptr;
        }
        parser->takeNextToken();
        return node.release();
    }
};

// ---- comment ----------------------------------------------------------------------------------

class CommentFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &, Parser *parser) const override
    {
        // Whatever lies inside is skipped unparsed, unknown tags included.
        parser->skipPast(QStringLiteral("endcomment"), QStringLiteral("comment"));
        return parser->hasError() ? nullptr : new EmptyNode;
    }
};

// ---- include ----------------------------------------------------------------------------------

constexpr int MaximumIncludeDepth = 32;

// Renders another template with the same context. A literal name was resolved by IncludeFactory
// while parsing; any other name is resolved and loaded at each render, since it may differ from
// one render to the next.
class IncludeNode : public Node
{
public:
    Template mTemplate; // a name given as literal is loaded with the including template
    FilterExpression mName;
    // Does not keep the engine alive; it turns null when the engine is destroyed, which render()
    // checks before loading.
    QPointer<Engine> mEngine;

    void render(OutputStream *stream, Context *context) const override
    {
        Template t = mTemplate;
        if (!t) {
            const QString name = Util::toText(mName.resolve(context));
            if (!mEngine || name.isEmpty()) {
                qCWarning(ZUVOTEXTTEMPLATE_LOG) << "include: no template name to load";
                return;
            }
            t = mEngine->loadByName(name);
            // Failures while rendering are logged and leave just this include empty; the rest of
            // the page is still rendered.
            if (t->error() != NoError) {
                qCWarning(ZUVOTEXTTEMPLATE_LOG) << "include:" << t->errorString();
                return;
            }
        }
        ContextPrivate *c = ContextPrivate::get(context);
        // The count lives in the context, which is handed on to included templates, so it covers
        // the whole chain. Counts 0 to 31 pass: 32 nested includes are rendered and a 33rd is
        // skipped with a warning.
        if (c->includeDepth >= MaximumIncludeDepth) {
            qCWarning(ZUVOTEXTTEMPLATE_LOG)
                << "include: templates nested too deeply at" << t->name();
            return;
        }
        ++c->includeDepth;
        // The included template sees the variables of the including one, while names it adds at
        // its top level go into this scope and vanish with it.
        context->push();
        t->render(stream, context);
        context->pop();
        --c->includeDepth;
    }
};

class IncludeFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        const QStringList words = smartSplit(tagContent);
        if (words.size() != 2) {
            parser->reportError(QStringLiteral(
                "'include' takes one argument: the name of the template to include"));
            return nullptr;
        }
        auto node = std::make_unique<IncludeNode>();
        node->mName = FilterExpression(words.at(1), parser);
        if (!node->mName.isValid()) {
            return nullptr;
        }
        // The parser hands out a const engine but the QPointer holds a non-const one, hence the
        // cast; IncludeNode uses it just for loadByName().
        node->mEngine = const_cast<Engine *>(parser->engine());
        // Loading a literal name now turns a missing or broken template into a parse error of the
        // including one, with the inner error code passed on. Other names need no engine until
        // rendering.
        if (node->mName.isStringLiteral()) {
            if (!parser->engine()) {
                parser->reportError(QStringLiteral("'include' needs an engine to load templates"));
                return nullptr;
            }
            // A string literal depends on no variables, so an empty context is enough to resolve
            // it.
            Context empty;
            const QString name = Util::toText(node->mName.resolve(&empty));
            node->mTemplate = parser->engine()->loadByName(name);
            if (node->mTemplate->error() != NoError) {
                parser->reportError(QStringLiteral("Cannot include \"%1\": %2")
                                        .arg(name, node->mTemplate->errorString()),
                    node->mTemplate->error());
                return nullptr;
            }
        }
        return node.release();
    }
};

// ---- load -------------------------------------------------------------------------------------

class LoadFactory : public AbstractNodeFactory
{
public:
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        QStringList words = smartSplit(tagContent);
        words.removeFirst();
        if (words.isEmpty()) {
            parser->reportError(QStringLiteral("'load' expects the name of a tag library"));
            return nullptr;
        }
        // Libraries are loaded in the order written, and the first failure ends the tag. All the
        // work is done on the parser during parsing, so nothing is left to render.
        for (const QString &name : std::as_const(words)) {
            if (!parser->loadLibrary(name)) {
                return nullptr;
            }
        }
        return new EmptyNode;
    }
};
}

// Registers one factory per opening tag. Inner and closing words such as `elif`, `empty` or
// `endif` get no entry here, because the factories consume them as stop tags. A block tag added
// here must likewise take its own end tag from the parser.
void addDefaultTags(QHash<QString, QSharedPointer<AbstractNodeFactory>> *factories)
{
    factories->insert(QStringLiteral("if"), QSharedPointer<IfFactory>::create());
    factories->insert(QStringLiteral("for"), QSharedPointer<ForFactory>::create());
    factories->insert(QStringLiteral("with"), QSharedPointer<WithFactory>::create());
    factories->insert(QStringLiteral("autoescape"), QSharedPointer<AutoescapeFactory>::create());
    factories->insert(QStringLiteral("comment"), QSharedPointer<CommentFactory>::create());
    factories->insert(QStringLiteral("include"), QSharedPointer<IncludeFactory>::create());
    factories->insert(QStringLiteral("load"), QSharedPointer<LoadFactory>::create());
}
}
