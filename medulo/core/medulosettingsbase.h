// The core settings shared by the viewer, the message list and the composer, over "medulorc":
// date format, default fonts and colours, quote colours, a forced encoding, reply and forward
// prefixes and the attachment size limit.
#pragma once

#include "medulo/medulo_export.h"

#include "zuvoconfig/zuvoconfigskeleton.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace Medulo
{
class MEDULO_EXPORT MeduloSettingsBase : public ZuvoConfigSkeleton
{
    Q_OBJECT
public:
    // The registered settings object: the most recently constructed one, else a plain base
    // object made and read here.
    static MeduloSettingsBase *self();
    ~MeduloSettingsBase() override;

    static void setDateFormat(int v);
    static int dateFormat();
    static void setCustomDateFormat(const QString &v);
    static QString customDateFormat();

    static void setUseDefaultFonts(bool v);
    static bool useDefaultFonts();

    static void setUseDefaultColors(bool v);
    static bool useDefaultColors();
    static void setUseRealHtmlMailColor(bool v);
    static bool useRealHtmlMailColor();
    // Empty means automatic: every message is read in the encoding it declares.
    static void setOverrideCharacterEncoding(const QString &v);
    static QString overrideCharacterEncoding();
    static void setQuotedText3(const QColor &v);
    static QColor quotedText3();
    static void setQuotedText2(const QColor &v);
    static QColor quotedText2();
    static void setQuotedText1(const QColor &v);
    static QColor quotedText1();
    static void setDisplayOwnIdentity(bool v);
    static bool displayOwnIdentity();

    // Regular-expression fragments, joined into one prefix expression by their users.
    static void setReplyPrefixes(const QStringList &v);
    static QStringList replyPrefixes();
    static void setReplaceReplyPrefix(bool v);
    static bool replaceReplyPrefix();
    static void setForwardPrefixes(const QStringList &v);
    static QStringList forwardPrefixes();
    static void setReplaceForwardPrefix(bool v);
    static bool replaceForwardPrefix();
    // Compared with sizes in bytes; only a value above 0 limits anything.
    static void setMaximumAttachmentSize(int v);
    static int maximumAttachmentSize();

protected:
    MeduloSettingsBase();

    // General
    int mDateFormat = 2;
    QString mCustomDateFormat;
    // Fonts
    bool mUseDefaultFonts = true;
    // Reader
    bool mUseDefaultColors = true;
    bool mUseRealHtmlMailColor = true;
    QString mOverrideCharacterEncoding;
    QColor mQuotedText3;
    QColor mQuotedText2;
    QColor mQuotedText1;
    bool mDisplayOwnIdentity = false;
    // Composer
    QStringList mReplyPrefixes;
    bool mReplaceReplyPrefix = true;
    QStringList mForwardPrefixes;
    bool mReplaceForwardPrefix = true;
    int mMaximumAttachmentSize = -1;
};
}
