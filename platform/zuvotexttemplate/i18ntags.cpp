// The translation tags: i18n, i18nc, i18np, i18ncp and their _var forms. The translated text is
// the template's own markup and is printed as it is; the arguments are values and are escaped
// while auto-escaping is on, unless they are safe.
#include "builtins_p.h"

#include "abstractlocalizer.h"
#include "context.h"
#include "filterexpression.h"
#include "node.h"
#include "outputstream.h"
#include "parser.h"
#include "safestring.h"
#include "util_p.h"

namespace ZuvoTextTemplate::Builtins
{
namespace
{
// The two plural kinds take a count, the two context kinds take a context text. I18nFactory
// derives how many quoted texts to expect from this value, and I18nNode picks the localizer call
// by it.
enum class Kind
{
    Plain,
    Context,
    Plural,
    ContextPlural
};

// A parsed translation tag, filled in field by field by I18nFactory::getNode() and only read
// afterwards. Arguments and count are resolved anew on each render, so one node can serve many
// contexts and localizers.
class I18nNode : public Node
{
public:
    Kind mKind = Kind::Plain;
    QString mText;
    QString mPlural;
    QString mContext;
    // Set and read for the two plural kinds only. It is kept apart from mArguments because the
    // localizer needs it as a number to choose the plural form.
    FilterExpression mCount;
    QList<FilterExpression> mArguments;
    // Empty for the tags that print; otherwise the name under which render() stores the result.
    QString mVariable;

    void render(OutputStream *stream, Context *context) const override
    {
        QStringList arguments;
        arguments.reserve(mArguments.size());
        for (const FilterExpression &e : mArguments) {
            const QVariant value = e.resolve(context);
            const QString text = Util::toText(value);
            // Escaping has to happen here, per argument: once the values are merged into the
            // translation, nothing tells them apart from the template's own markup. The safe flag
            // is read from the variant because the plain text no longer carries it.
            arguments.append(context->autoEscape() && !SafeString::isSafeString(value)
                    ? stream->escape(text)
                    : text);
        }
        const QSharedPointer<AbstractLocalizer> localizer = context->localizer();
        QString result;
        switch (mKind) {
        case Kind::Plain:
            result = localizer->localizeString(mText, arguments);
            break;
        case Kind::Context:
            // The text goes first and the context second, the reverse of their order in the tag.
            result = localizer->localizeContextString(mText, mContext, arguments);
            break;
        case Kind::Plural:
            result = localizer->localizePluralString(mText, mPlural, count(context), arguments);
            break;
        case Kind::ContextPlural:
            result = localizer->localizePluralContextString(
                mText, mPlural, mContext, count(context), arguments);
            break;
        }
        if (mVariable.isEmpty()) {
            *stream << result;
        } else {
            // Marked safe so that a later `{{ name }}` does not escape it again; an argument
            // already turned into `&amp;` would otherwise come out as `&amp;amp;`.
            context->insert(mVariable, QVariant::fromValue(SafeString(result, SafeString::IsSafe)));
        }
    }

private:
    // Numeric values convert directly; other values go through their text, so " 3 " gives 3. Text
    // that is not a whole number, the empty text included, gives 0 and raises no error.
    qint64 count(Context *context) const
    {
        const QVariant value = mCount.resolve(context);
        if (Util::isNumeric(value)) {
            return value.toLongLong();
        }
        return Util::toText(value).trimmed().toLongLong();
    }
};

// Strips matching single or double quotes and resolves backslashes. `out` is written only on
// success, so a false return leaves the caller's string alone.
bool unquote(const QString &word, QString *out)
{
    // A lone quote character would otherwise count as both its own opening and closing quote.
    if (word.size() < 2) {
        return false;
    }
    const QChar quote = word.at(0);
    if ((quote != QLatin1Char('"') && quote != QLatin1Char('\'')) || word.back() != quote) {
        return false;
    }
    QString text;
    for (qsizetype i = 1; i < word.size() - 1; ++i) {
        // A backslash makes the next character literal: `\"` gives a quote and `\n` gives the
        // letter n, not a line break. The bound leaves out the closing quote, so a backslash right
        // before it is kept as an ordinary character.
        if (word.at(i) == QLatin1Char('\\') && i + 1 < word.size() - 1) {
            ++i;
        }
        text += word.at(i);
    }
    *out = text;
    return true;
}

// One class serves all the translation tags; the kind and the to-variable flag given at
// registration are the only differences between them.
class I18nFactory : public AbstractNodeFactory
{
public:
    I18nFactory(Kind kind, bool toVariable)
        : mKind(kind)
        , mToVariable(toVariable)
    { }

    // Consumes the words from both ends: first `as name` from the back, then the quoted texts, the
    // count and the arguments from the front. For `i18np "One file" "Many files" n user`, the two
    // texts fill mText and mPlural, n becomes mCount and user is the only argument. Each failure
    // leaves an error on the parser and returns null, and the unique_ptr frees the half-built
    // node.
    Node *getNode(const QString &tagContent, Parser *parser) const override
    {
        QStringList words = smartSplit(tagContent);
        const QString name = words.takeFirst();
        auto node = std::make_unique<I18nNode>();
        node->mKind = mKind;
        if (mToVariable) {
            // `as` and the name must go before the rest is read, or they would be taken for
            // arguments. With `"Hi" as title` there are three words, and the second to last is
            // `as`.
            if (words.size() < 2 || words.at(words.size() - 2) != QLatin1String("as")) {
                parser->reportError(
                    QStringLiteral("'%1' must end with 'as' and the name of a variable").arg(name));
                return nullptr;
            }
            node->mVariable = words.takeLast();
            words.removeLast();
        }
        const bool hasContext = mKind == Kind::Context || mKind == Kind::ContextPlural;
        const bool plural = mKind == Kind::Plural || mKind == Kind::ContextPlural;
        // One text for i18n, two for i18nc and i18np, three for i18ncp.
        const int literals = 1 + (hasContext ? 1 : 0) + (plural ? 1 : 0);
        QStringList texts;
        for (int i = 0; i < literals; ++i) {
            QString text;
            if (words.isEmpty() || !unquote(words.first(), &text)) {
                parser->reportError(QStringLiteral("'%1' expects %2 quoted text%3 first")
                                        .arg(name)
                                        .arg(literals)
                                        .arg(literals > 1 ? QStringLiteral("s") : QString()));
                return nullptr;
            }
            texts.append(text);
            words.removeFirst();
        }
        // The context comes first in the tag, so it must be taken before the text: `i18nc "menu"
        // "Open"` gives the context "menu" and the text "Open".
        if (hasContext) {
            node->mContext = texts.takeFirst();
        }
        node->mText = texts.takeFirst();
        if (plural) {
            node->mPlural = texts.takeFirst();
            if (words.isEmpty()) {
                parser->reportError(
                    QStringLiteral("'%1' expects a count after the plural text").arg(name));
                return nullptr;
            }
            node->mCount = FilterExpression(words.takeFirst(), parser);
        }
        node->mArguments = getFilterExpressionList(words, parser);
        // Catches errors recorded while the count and the argument expressions were built.
        if (parser->hasError()) {
            return nullptr;
        }
        return node.release();
    }

private:
    const Kind mKind;
    const bool mToVariable;
};
}

// The keys are the names Parser::parse() looks up for a block tag. Inserting under a name already
// in the hash replaces its factory.
void addI18nTags(QHash<QString, QSharedPointer<AbstractNodeFactory>> *factories)
{
    factories->insert(
        QStringLiteral("i18n"), QSharedPointer<I18nFactory>::create(Kind::Plain, false));
    factories->insert(
        QStringLiteral("i18nc"), QSharedPointer<I18nFactory>::create(Kind::Context, false));
    factories->insert(
        QStringLiteral("i18np"), QSharedPointer<I18nFactory>::create(Kind::Plural, false));
    factories->insert(
        QStringLiteral("i18ncp"), QSharedPointer<I18nFactory>::create(Kind::ContextPlural, false));
    factories->insert(
        QStringLiteral("i18n_var"), QSharedPointer<I18nFactory>::create(Kind::Plain, true));
    factories->insert(
        QStringLiteral("i18nc_var"), QSharedPointer<I18nFactory>::create(Kind::Context, true));
    factories->insert(
        QStringLiteral("i18np_var"), QSharedPointer<I18nFactory>::create(Kind::Plural, true));
    factories->insert(QStringLiteral("i18ncp_var"),
        QSharedPointer<I18nFactory>::create(Kind::ContextPlural, true));
}
}
