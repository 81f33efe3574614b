// Private to Vistrel: not installed, not part of its API (tests may include it).
// The fonts and colours of a CSSHelperBase, filled by CSSHelper (and by tests).
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPaintDevice;

namespace Vistrel
{
class HeaderStylePlugin;

class CSSHelperBasePrivate
{
public:
    enum CryptoState
    {
        SignOkKeyOk = 0,
        SignOkKeyBad,
        SignWarn,
        SignErr,
        Encr,
        CryptoStateCount
    };

    enum InlineBox
    {
        Positive = 0,
        Information,
        Warning,
        Error,
        InlineBoxCount
    };

    QFont bodyFont;
    QFont printFont;
    QFont fixedFont;
    QFont fixedPrintFont;
    QFont quoteFont;
    QColor quoteColor[3];
    bool recycleQuoteColors = false;
    bool shrinkQuotes = false;
    bool useBrowserColors = false;
    QColor foregroundColor;
    QColor linkColor;
    QColor backgroundColor;
    QColor pgpFrame[CryptoStateCount];
    QColor pgpHeader[CryptoStateCount];
    QColor pgpHeaderText[CryptoStateCount];
    QColor pgpBody[CryptoStateCount];
    QColor inlineBox[InlineBoxCount];
    QString collapseIconUrl;
    QString expandIconUrl;
    const QPaintDevice *paintDevice = nullptr;
    const HeaderStylePlugin *headerPlugin = nullptr;
};
}
