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

    QFont mBodyFont;
    QFont mPrintFont;
    QFont mFixedFont;
    QFont mFixedPrintFont;
    QFont mQuoteFont;
    QColor mQuoteColor[3];
    bool mRecycleQuoteColors = false;
    bool mShrinkQuotes = false;
    bool mUseBrowserColors = false;
    QColor mForegroundColor;
    QColor mLinkColor;
    QColor mBackgroundColor;
    QColor cPgpFrame[CryptoStateCount];
    QColor cPgpHeader[CryptoStateCount];
    QColor cPgpHeaderText[CryptoStateCount];
    QColor cPgpBody[CryptoStateCount];
    QColor cInlineBox[InlineBoxCount];
    QString mCollapseIconUrl;
    QString mExpandIconUrl;
    const QPaintDevice *mPaintDevice = nullptr;
    const HeaderStylePlugin *mHeaderPlugin = nullptr;
};
}
