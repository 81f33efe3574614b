/*
 * Builds JavaScript source text and runs none of it. Scripts that gather facts are wrapped in a
 * function called on the spot, which keeps their variables out of the global scope; those that
 * scroll or restyle are plain statements. Caller strings pass through escapeJavaScriptString
 * before they are put between quotes, and numbers go in as digits.
 */
#include "webenginescript.h"

#include <QLocale>

namespace Prismar::WebEngineScript
{
// Characters are taken one at a time, so an added backslash is not escaped again: it's becomes
// it\'s.
QString escapeJavaScriptString(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            result += QLatin1String("\\\\");
            break;
        case '\'':
            result += QLatin1String("\\'");
            break;
        case '"':
            result += QLatin1String("\\\"");
            break;
        case '\n':
            result += QLatin1String("\\n");
            break;
        case '\r':
            result += QLatin1String("\\r");
            break;
        case 0x2028:
            result += QLatin1String("\\u2028");
            break;
        case 0x2029:
            result += QLatin1String("\\u2029");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                result += c;
            }
        }
    }
    return result;
}

// The src property is the address resolved against the document, not the attribute as written.
QString findAllImages()
{
    return QStringLiteral("(function() {"
                          "var out = [];"
                          "var imgs = document.getElementsByTagName('img');"
                          "for (var i = 0; i < imgs.length; ++i) {"
                          "    var e = imgs[i];"
                          "    out.push({src: e.src});"
                          "}"
                          "return out;"
                          "})()");
}

// Inline scripts are listed too, with an empty src.
QString findAllScripts()
{
    return QStringLiteral("(function() {"
                          "var out = [];"
                          "var scripts = document.getElementsByTagName('script');"
                          "for (var i = 0; i < scripts.length; ++i) {"
                          "    var e = scripts[i];"
                          "    out.push({src: e.src});"
                          "}"
                          "return out;"
                          "})()");
}

QString findAllAnchors()
{
    // The rectangle is relative to the viewport and puts top before left.
    return QStringLiteral("(function() {"
                          "var out = [];"
                          "var anchors = document.getElementsByTagName('a');"
                          "for (var i = 0; i < anchors.length; ++i) {"
                          "    var r = anchors[i].getBoundingClientRect();"
                          "    out.push({src: anchors[i].href, title: anchors[i].title,"
                          " boudingRect: [r.top, r.left, r.width, r.height]});"
                          "}"
                          "return out;"
                          "})()");
}

// The result is a list holding one map, and forms is a count, not a list.
QString findAllAnchorsAndForms()
{
    return QStringLiteral(
        "(function() {"
        "var res = [];"
        "var out = [];"
        "var anchors = document.getElementsByTagName('a');"
        "for (var i = 0; i < anchors.length; ++i) {"
        "    out.push({src: anchors[i].href, title: anchors[i].title, text: anchors[i].innerText});"
        "}"
        "var forms = document.getElementsByTagName('form');"
        "res.push({anchors: out, forms: forms.length});"
        "return res;"
        "})()");
}

QString setElementByIdVisible(const QString &elementStr, bool visibility)
{
    const QString id = escapeJavaScriptString(elementStr);
    if (visibility) {
        // Removing the inline value hands display back to the stylesheet, so an element that the
        // stylesheet hides stays hidden.
        return QStringLiteral("var element = document.getElementById('%1');"
                              "if (element) { element.style.removeProperty('display'); }")
            .arg(id);
    }
    return QStringLiteral("var element = document.getElementById('%1');"
                          "if (element) { element.style.display = 'none'; }")
        .arg(id);
}

// Adding the scroll offsets turns viewport coordinates into document ones: 40 pixels below the
// viewport's top at scrollY 300 gives 340. A missing element gives undefined.
QString searchElementPosition(const QString &elementStr)
{
    return QStringLiteral(
        "(function() {"
        "var element = document.getElementById('%1');"
        "if (element) {"
        "    var geometry = element.getBoundingClientRect();"
        "    return [(geometry.left + window.scrollX), (geometry.top + window.scrollY)];"
        "}"
        "})()")
        .arg(escapeJavaScriptString(elementStr));
}

// The step is a share of the viewport's height, counted from the current position: at scrollTop
// 100 with a height of 600, 90 leads to 640.
QString scrollPercentage(int percent)
{
    return QStringLiteral("var current = document.documentElement.scrollTop;"
                          "var docElement = document.documentElement;"
                          "var height = docElement.clientHeight;"
                          "var newPosition = current + height * %1 /100;"
                          "window.scrollTo(window.scrollX, newPosition);")
        .arg(percent);
}

QString scrollUp(int pixel)
{
    return QStringLiteral("window.scrollBy(0, %1);").arg(-pixel);
}

QString scrollDown(int pixel)
{
    return QStringLiteral("window.scrollBy(0, %1);").arg(pixel);
}

QString scrollToPosition(const QPoint &pos)
{
    // The last expression is the script's result: the position reached, which can fall short of
    // the one asked for.
    return QStringLiteral("window.scrollTo(%1, %2); [window.scrollX, window.scrollY];")
        .arg(pos.x())
        .arg(pos.y());
}

QString removeStyleToElement(const QString &element)
{
    return QStringLiteral("var element = document.getElementById('%1');"
                          "if (element) { element.removeAttribute(\"style\"); }")
        .arg(escapeJavaScriptString(element));
}

QString setStyleToElement(const QString &element, const QString &style)
{
    // One arg call fills both places in a single pass, so a %2 inside the id stays text; chained
    // calls would put the style there too. The assignment replaces the whole inline style, a
    // display set by setElementByIdVisible included.
    return QStringLiteral("var element = document.getElementById('%1');"
                          "if (element) { element.style = '%2'; }")
        .arg(escapeJavaScriptString(element), escapeJavaScriptString(style));
}

QString scrollToRelativePosition(qreal pos)
{
    // pos is in pixels. The default six significant digits would turn 1234567 into 1.23457e+06,
    // three pixels off.
    return QStringLiteral("window.scrollTo(window.scrollX, %1); [window.scrollX, window.scrollY];")
        .arg(QString::number(pos, 'g', QLocale::FloatingPointShortest));
}

// With a 600 pixel viewport and a body of 1000 this holds from scrollTop 400 on; a page that fits
// is at its bottom at once.
QString isScrolledToBottom()
{
    return QStringLiteral("(function() { "
                          "var docElement = document.documentElement;"
                          "var viewportHeight = docElement.clientHeight;"
                          "var isAtBottom = document.documentElement.scrollTop + viewportHeight >= "
                          "document.body.scrollHeight;"
                          "return Boolean(isAtBottom); "
                          "}());");
}
}
