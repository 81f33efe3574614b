// A small syntax-highlighting repository: a few built-in rule sets ("Email", "HTML",
// "Pelorin Template") and a dark and a light colour theme.
#pragma once

#include "zuvosyntaxhighlighting/zuvosyntaxhighlighting_export.h"

#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextLayout>

#include <memory>

namespace ZuvoSyntaxHighlighting
{
// What a matched piece of text is; the theme gives each kind its colour.
enum class TextStyle
{
    Keyword,
    Argument,
    Comment,
    Header,
    Quote,
    Tag
};

struct Rule
{
    QRegularExpression pattern;
    TextStyle style;
};

class ZUVOSYNTAXHIGHLIGHTING_EXPORT Definition
{
public:
    Definition();
    Definition(const QString &name, const QList<Rule> &rules);

    [[nodiscard]] bool isValid() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QList<Rule> rules() const;

private:
    QString mName;
    QList<Rule> mRules;
};

class ZUVOSYNTAXHIGHLIGHTING_EXPORT Theme
{
public:
    enum Kind
    {
        Invalid,
        Dark,
        Light
    };
    Theme();
    explicit Theme(Kind kind);

    [[nodiscard]] bool isValid() const;
    [[nodiscard]] Kind kind() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QColor textColor(TextStyle style) const;

private:
    Kind mKind = Invalid;
};

class ZUVOSYNTAXHIGHLIGHTING_EXPORT Repository
{
public:
    enum DefaultTheme
    {
        LightTheme,
        DarkTheme
    };

    Repository();

    // An unknown name gives an invalid definition.
    [[nodiscard]] Definition definitionForName(const QString &name) const;
    [[nodiscard]] Theme defaultTheme(DefaultTheme t = LightTheme) const;
};

// The coloured ranges that a definition's rules give a line of text under a theme.
[[nodiscard]] ZUVOSYNTAXHIGHLIGHTING_EXPORT QList<QTextLayout::FormatRange> formatRanges(
    const Definition &definition, const Theme &theme, const QString &text);

class ZUVOSYNTAXHIGHLIGHTING_EXPORT SyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit SyntaxHighlighter(QTextDocument *document);
    explicit SyntaxHighlighter(QObject *parent = nullptr);
    ~SyntaxHighlighter() override;

    void setDefinition(const Definition &definition);
    [[nodiscard]] Definition definition() const;
    void setTheme(const Theme &theme);
    [[nodiscard]] Theme theme() const;

protected:
    void highlightBlock(const QString &text) override;
    // Applies the definition's rules with the theme's colours; derived highlighters call it
    // before adding marks of their own.
    void applySyntax(const QString &text);

private:
    Definition mDefinition;
    Theme mTheme;
};
}
