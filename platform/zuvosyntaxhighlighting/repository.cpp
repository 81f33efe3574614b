/*
 * Turns lines of text into coloured ranges by running a definition's regular expressions and
 * asking a theme for the colour of each rule's style. Repository builds both as plain values, and
 * formatRanges() combines them without needing a document. SyntaxHighlighter keeps its own copies
 * and applies the ranges to each text block as Qt asks for it. Ranges may overlap, and the later
 * one wins, so the order of rules in a definition is part of its meaning.
 */
#include "repository.h"

using namespace ZuvoSyntaxHighlighting;

Definition::Definition() = default;

Definition::Definition(const QString &name, const QList<Rule> &rules)
    : mName(name)
    , mRules(rules)
{ }

bool Definition::isValid() const
{
    // The name alone decides; a named definition without rules is valid and colours nothing.
    return !mName.isEmpty();
}

QString Definition::name() const
{
    return mName;
}

QList<Rule> Definition::rules() const
{
    return mRules;
}

Theme::Theme() = default;

Theme::Theme(Kind kind)
    : mKind(kind)
{ }

bool Theme::isValid() const
{
    return mKind != Invalid;
}

Theme::Kind Theme::kind() const
{
    return mKind;
}

QString Theme::name() const
{
    switch (mKind) {
    case Dark:
        return QStringLiteral("Breeze Dark");
    case Light:
        return QStringLiteral("Breeze Light");
    case Invalid:
        break;
    }
    return {};
}

QColor Theme::textColor(TextStyle style) const
{
    // An invalid theme would get the light colours here; formatRanges() turns it away earlier.
    const bool dark = mKind == Dark;
    switch (style) {
    case TextStyle::Keyword:
        return dark ? QColor(0xc7, 0x92, 0xea) : QColor(0x00, 0x57, 0xae);
    case TextStyle::Argument:
        return dark ? QColor(0xf4, 0x4f, 0x4f) : QColor(0xbf, 0x03, 0x03);
    case TextStyle::Comment:
        return dark ? QColor(0x7a, 0x7c, 0x7d) : QColor(0x89, 0x88, 0x87);
    case TextStyle::Header:
        return dark ? QColor(0x27, 0xae, 0xae) : QColor(0x0e, 0x6e, 0x6e);
    case TextStyle::Quote:
        return dark ? QColor(0x27, 0xae, 0x60) : QColor(0x00, 0x6e, 0x28);
    case TextStyle::Tag:
        return dark ? QColor(0x29, 0x80, 0xb9) : QColor(0x64, 0x4a, 0x9b);
    }
    return {};
}

Repository::Repository() = default;

Definition Repository::definitionForName(const QString &name) const
{
    using RE = QRegularExpression;
    // Names are compared with case. The expressions are built anew on each call, so callers do
    // better to keep the definition.
    if (name == QLatin1String("Email")) {
        // The header rule includes the colon: "Subject: Hi" gives 8 characters from 0.
        return Definition(name,
            { { RE(QStringLiteral("^[A-Za-z][A-Za-z0-9-]*:")), TextStyle::Header },
                { RE(QStringLiteral("^\\s*>.*$")), TextStyle::Quote } });
    }
    // Comment comes after Tag so that a tag inside a comment, as in "<!-- <b> -->", is painted
    // over.
    if (name == QLatin1String("HTML")) {
        return Definition(name,
            { { RE(QStringLiteral("</?[A-Za-z][^>]*>")), TextStyle::Tag },
                { RE(QStringLiteral("<!--.*-->")), TextStyle::Comment } });
    }
    // Comment must stay last: in %REM="note" the other two rules match the command and the quoted
    // part, and the comment range then covers both. The lookbehind keeps the command and its
    // equals sign out of the argument.
    if (name == QLatin1String("Pelorin Template")) {
        // Percent commands, their quoted arguments, and comments, which run to the closing quote.
        return Definition(name,
            { { RE(QStringLiteral("%[A-Z]+|%-")), TextStyle::Keyword },
                { RE(QStringLiteral("(?<=[A-Z]=)\"[^\"]*\"")), TextStyle::Argument },
                { RE(QStringLiteral("%REM=\"[^\"]*\"")), TextStyle::Comment } });
    }
    return {};
}

Theme Repository::defaultTheme(DefaultTheme t) const
{
    return Theme(t == DarkTheme ? Theme::Dark : Theme::Light);
}

SyntaxHighlighter::SyntaxHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{ }

SyntaxHighlighter::SyntaxHighlighter(QObject *parent)
    : QSyntaxHighlighter(parent)
{ }

SyntaxHighlighter::~SyntaxHighlighter() = default;

void SyntaxHighlighter::setDefinition(const Definition &definition)
{
    mDefinition = definition;
    // Goes over the whole document at once. Until both a definition and a valid theme are set, a
    // pass leaves the text without colours.
    rehighlight();
}

Definition SyntaxHighlighter::definition() const
{
    return mDefinition;
}

void SyntaxHighlighter::setTheme(const Theme &theme)
{
    mTheme = theme;
    rehighlight();
}

Theme SyntaxHighlighter::theme() const
{
    return mTheme;
}

void SyntaxHighlighter::highlightBlock(const QString &text)
{
    applySyntax(text);
}

void SyntaxHighlighter::applySyntax(const QString &text)
{
    const auto ranges = formatRanges(mDefinition, mTheme, text);
    for (const auto &range : ranges) {
        // A later call replaces the format of characters set before, which is what makes later
        // rules win.
        setFormat(range.start, range.length, range.format);
    }
}

// Results are grouped by rule, not sorted by position. With the template definition, "Hi %QUOTE"
// gives one range, start 3 and length 6.
QList<QTextLayout::FormatRange> ZuvoSyntaxHighlighting::formatRanges(
    const Definition &definition, const Theme &theme, const QString &text)
{
    QList<QTextLayout::FormatRange> result;
    if (!definition.isValid() || !theme.isValid()) {
        return result;
    }
    const QList<Rule> rules = definition.rules();
    for (const Rule &rule : rules) {
        QTextCharFormat format;
        format.setForeground(theme.textColor(rule.style));
        auto it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            result.append({ int(match.capturedStart()), int(match.capturedLength()), format });
        }
    }
    return result;
}
