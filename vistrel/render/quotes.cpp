#include "quotes.h"

#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/htmlwriter.h"
#include "vistrel/render/rendercontext.h"
#include "vistrel/render/viewercommandlink.h"
#include "vistrel/support/iconnamecache.h"
#include "vistrel/support/util.h"

#include "strux/struxtexttohtml.h"

#include <QList>

#include <algorithm>

using namespace Vistrel;

namespace
{
bool isQuoteMarker(char c)
{
    return c == '>' || c == '|';
}

// Quote levels deeper than this are shown at this level (their markers stay as written): each
// level is one more nested block, and a line of a million '>' would otherwise nest a million
// blocks, which the engine lays out in time that grows faster than the line.
constexpr int maxShownQuoteLevel = 31;

// A line of the text as the page shows it. A long run without a blank (a line of base64, or of
// characters the page's font lacks) gets break opportunities: the engine breaks one unbroken
// word anywhere only in a time that grows faster than the word.
QString lineHtml(const QString &line, int convertFlags)
{
    return Util::withBreakOpportunities(
        Strux::StruxTextToHtml::convertToHtml(line, convertFlags, 4096, 512));
}

char latin1At(const QString &text, int pos)
{
    const char16_t c = text.at(pos).unicode();
    return c > 0xff ? 0 : static_cast<char>(c);
}

bool isRightToLeft(const QString &line)
{
    for (const QChar c : line) {
        switch (c.direction()) {
        case QChar::DirL:
            return false;
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        default:
            break;
        }
    }
    return false;
}
}

bool Vistrel::guessParagraphBreak(const QString &text, int pos)
{
    if (pos >= text.length() - 1 || pos == 0) {
        return false;
    }
    const int prevLineStart = text.lastIndexOf(QLatin1Char('\n'), pos - 1) + 1;
    const int prevLineLength = pos - prevLineStart;
    if (prevLineLength > 78) {
        return true;
    }
    int nextLineEnd = text.indexOf(QLatin1Char('\n'), pos + 1);
    if (nextLineEnd == -1) {
        nextLineEnd = text.length();
    }
    if (nextLineEnd == pos + 1) {
        return true;
    }
    int i = pos + 1;
    while (i < nextLineEnd) {
        const char c = latin1At(text, i);
        if (c == ' ' || c == '\t' || c == '\r' || isQuoteMarker(c)) {
            ++i;
        } else {
            break;
        }
    }
    if (i >= nextLineEnd) {
        return true;
    }
    // Only the next line's first word counts: searching on past its end would make text with
    // few spaces quadratic.
    const qsizetype space = QStringView(text).mid(i, nextLineEnd - i).indexOf(QLatin1Char(' '));
    const int wordEnd = space < 0 ? nextLineEnd : i + int(space);
    return prevLineLength + (wordEnd - i) <= 77;
}

void Vistrel::writeQuoteMarkedText(
    const QString &text, RenderContext *context, HtmlWriter *htmlWriter)
{
    const CSSHelperBase *cssHelper = context->cssHelper();
    // Without a CSS helper the tags are still needed, so borrow a blank one.
    std::unique_ptr<CSSHelperBase> ownHelper;
    if (!cssHelper) {
        ownHelper = std::make_unique<CSSHelperBase>(nullptr);
        cssHelper = ownHelper.get();
    }
    const QString normalStartTag = cssHelper->nonQuotedFontTag();
    const QString normalEndTag = QStringLiteral("</div>");
    const QString quoteEnd = QStringLiteral("</div>");

    const int convertFlags = context->showEmoticons() ? 0x36 : 0x32;
    const bool collapsing = context->showExpandQuotesMark();
    const int levelQuote = context->levelQuote();
    QString collapseIconPath;
    QString expandIconPath;
    if (collapsing) {
        collapseIconPath
            = IconNameCache::instance()->iconPathFromLocal(QStringLiteral("quotecollapse.png"));
        expandIconPath
            = IconNameCache::instance()->iconPathFromLocal(QStringLiteral("quoteexpand.png"));
    }

    // Asked for only where the quote level changes; most texts quote nothing.
    const auto fontTagFor = [cssHelper](int level) {
        return cssHelper->quoteFontTag(level < 3 ? level : level % 3 + 3);
    };

    const int length = text.length();
    int pos = 0;
    while (pos < length && text.at(pos).unicode() <= 0x20) {
        ++pos;
    }
    while (pos > 0
        && (text.at(pos - 1) == QLatin1Char(' ') || text.at(pos - 1) == QLatin1Char('\t'))) {
        --pos;
    }
    if (pos >= length) {
        return;
    }

    int currQuoteLevel = -2;
    int prevQuoteLevel = -1;
    bool prevLineWasHidden = false;
    bool paraIsRTL = false;
    bool startNewPara = true;
    // The direction of each open quote block, outermost first: a block's bar stands where its
    // lines begin, so a paragraph of the other direction gets blocks of its own.
    QList<bool> quoteIsRTL;
    QString htmlStr;

    while (pos < length) {
        int lineEnd = text.indexOf(QLatin1Char('\n'), pos);
        if (lineEnd == -1) {
            lineEnd = length;
        }
        QString line = text.mid(pos, lineEnd - pos);

        int actQuoteLevel = -1;
        int quoteLength = 0;
        for (int p = 0; p < line.length(); ++p) {
            const char c = latin1At(line, p);
            if (c == ' ' || c == '\t' || c == '\r') {
                continue;
            }
            if (isQuoteMarker(c)) {
                if (p == 0 || actQuoteLevel >= 0) {
                    ++actQuoteLevel;
                    quoteLength = p;
                    continue;
                }
                actQuoteLevel = -1;
            }
            break;
        }
        if (actQuoteLevel >= 0) {
            ++quoteLength;
        } else {
            quoteLength = 0;
        }
        actQuoteLevel = std::min(actQuoteLevel, maxShownQuoteLevel);

        const bool actHidden = collapsing && levelQuote >= 0 && actQuoteLevel >= levelQuote;

        if (actQuoteLevel != currQuoteLevel) {
            if (currQuoteLevel == -1) {
                htmlStr += normalEndTag;
            } else if (currQuoteLevel >= 0 && !prevLineWasHidden) {
                htmlStr += quoteEnd;
            }
            if (actQuoteLevel < prevQuoteLevel) {
                htmlStr += cssHelper->addEndBlockQuote(prevQuoteLevel - actQuoteLevel);
                quoteIsRTL.resize(std::max(actQuoteLevel + 1, 0));
            }
            if (actQuoteLevel == -1) {
                htmlStr += normalStartTag;
            } else {
                if (actQuoteLevel > prevQuoteLevel) {
                    const bool rtl = isRightToLeft(line);
                    htmlStr += cssHelper->addStartBlockQuote(
                        actQuoteLevel - prevQuoteLevel, rtl ? Qt::RightToLeft : Qt::LeftToRight);
                    quoteIsRTL.resize(std::max(prevQuoteLevel + 1, 0));
                    quoteIsRTL.insert(quoteIsRTL.size(), actQuoteLevel - prevQuoteLevel, rtl);
                }
                if (collapsing) {
                    if (actHidden) {
                        if (!prevLineWasHidden) {
                            htmlStr += QStringLiteral("<div class=\"quotelevelmark\" >");
                            htmlStr += QStringLiteral(
                                "<a href=\"pelorin:levelquote?%1 %3\"><img src=\"%2\"/></a>")
                                           .arg(QString::number(-1), expandIconPath,
                                               ViewerCommandLink::suffix());
                            htmlStr += QStringLiteral("</div><br/>");
                        }
                    } else {
                        // A quote gets its marker where it starts; back from a deeper quote,
                        // the enclosing one already has its own above.
                        if (actQuoteLevel > prevQuoteLevel) {
                            htmlStr += QStringLiteral("<div class=\"quotelevelmark\" >");
                            htmlStr += QStringLiteral(
                                "<a href=\"pelorin:levelquote?%1 %3\"><img src=\"%2\"/></a>")
                                           .arg(QString::number(actQuoteLevel), collapseIconPath,
                                               ViewerCommandLink::suffix());
                            htmlStr += QStringLiteral("</div>");
                        }
                        htmlStr += fontTagFor(actQuoteLevel);
                    }
                } else {
                    htmlStr += fontTagFor(actQuoteLevel);
                }
            }
            currQuoteLevel = actQuoteLevel;
        }
        prevQuoteLevel = actQuoteLevel;
        prevLineWasHidden = actHidden;

        if (!actHidden) {
            line.remove(QLatin1Char('\r'));
            if (line.isEmpty()) {
                htmlStr += QStringLiteral("<br/>");
                startNewPara = true;
            } else {
                if (startNewPara) {
                    paraIsRTL = isRightToLeft(line);
                    if (actQuoteLevel >= 0 && quoteIsRTL.count(!paraIsRTL) > 0) {
                        // The quote goes on in the other direction: its blocks are closed and
                        // opened again, so that their bars stand on this paragraph's side.
                        const int open = int(quoteIsRTL.size());
                        htmlStr += quoteEnd;
                        htmlStr += cssHelper->addEndBlockQuote(open);
                        htmlStr += cssHelper->addStartBlockQuote(
                            open, paraIsRTL ? Qt::RightToLeft : Qt::LeftToRight);
                        htmlStr += fontTagFor(actQuoteLevel);
                        quoteIsRTL.fill(paraIsRTL);
                    }
                }
                // Appended piece by piece: a format string would be parsed again for every line.
                htmlStr += paraIsRTL ? QLatin1String("<div dir=\"rtl\">")
                                     : QLatin1String("<div dir=\"ltr\">");
                if (actQuoteLevel >= 0) {
                    // The markers are only '>', '|' and blanks, so they need no escaping.
                    const QStringView marks = QStringView(line).left(quoteLength);
                    if (line.length() <= quoteLength) {
                        htmlStr += QLatin1String("<span class=\"quotemarksemptyline\">");
                        htmlStr += marks;
                        htmlStr += QLatin1String("</span>");
                    } else {
                        htmlStr += QLatin1String("<span class=\"quotemarks\">");
                        htmlStr += marks;
                        htmlStr += QLatin1String("</span><font color=\"");
                        htmlStr += cssHelper->quoteColorName(actQuoteLevel);
                        htmlStr += QLatin1String("\">");
                        htmlStr += lineHtml(line.mid(quoteLength), convertFlags);
                        htmlStr += QStringLiteral("</font>");
                    }
                } else {
                    htmlStr += lineHtml(line, convertFlags);
                }
                htmlStr += QStringLiteral("</div>");
                startNewPara = guessParagraphBreak(text, lineEnd);
            }
        }
        pos = lineEnd + 1;
    }

    if (currQuoteLevel == -1) {
        htmlStr += normalEndTag;
    } else if (currQuoteLevel >= 0) {
        if (!prevLineWasHidden) {
            htmlStr += quoteEnd;
        }
        htmlStr += cssHelper->addEndBlockQuote(currQuoteLevel + 1);
    }
    htmlWriter->write(htmlStr);
}
