// The viewer's persistent settings over "mailviewerrc": printing, fonts, the reader's behaviour,
// read receipts, delayed mark-as-read, invitations, the fixed-font mode, the last folders chosen
// for to-dos, events and notes, and DKIM checking.
#pragma once

#include "vistrel/vistrel_export.h"

#include "zuvoconfig/zuvoconfigskeleton.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace Vistrel
{
// Holds one value per setting and exposes it through a fixed set of four members: a static setter,
// a static getter, a static query for whether the setting is immutable, and a non-static accessor
// for the config item. The static members take no object, so what they read or write is shared by
// the whole process rather than kept per window, while the item accessors need an instance, such
// as the one self() returns. A new setting needs all four members plus a matching protected field
// and item type. ZuvoConfigSkeleton, not the core skeleton, supplies the ItemFont type that the
// font settings use.
class VISTREL_EXPORT VistrelSettingsBase : public ZuvoConfigSkeleton
{
    Q_OBJECT
public:
    // The enum sits in a class of its own so that its short enumerator names stay out of the
    // settings class. COUNT is no mode: it takes the next number after the last real one, here 2,
    // so valid modes satisfy 0 <= v < COUNT. A new mode belongs before COUNT and must continue the
    // numbering, otherwise COUNT stops being the bound.
    class EnumMimeTreeMode2
    {
    public:
        // An unscoped enum converts to int by itself, so an enumerator can be passed straight to
        // the int setter. Going back from the int getter to this type takes an explicit cast.
        enum type
        {
            Never = 0,
            Always = 1,
            COUNT
        };
    };
    // The numbers rise with how often the user is asked. With the middle value, 1, declining an
    // invitation asks for a comment and accepting it does not, so testing this setting as a plain
    // yes or no would lose that case.
    class EnumAskForCommentWhenReactingToInvitation
    {
    public:
        enum type
        {
            NeverAsk = 0,
            AskForAllButAcceptance = 1,
            AlwaysAsk = 2,
            COUNT
        };
    };
    // Three states, not a switch. Testing the value for non-zero covers both Save (1) and
    // SaveAndCompare (2), whereas comparing it with Save alone misses 2, so code that only needs
    // to know whether keys are saved should compare against NotSaving.
    class EnumSaveKey
    {
    public:
        enum type
        {
            NotSaving = 0,
            Save = 1,
            SaveAndCompare = 2,
            COUNT
        };
    };
    // The values run in order of severity, so a comparison such as v >= Warning takes in Error as
    // well. Any value added later has to keep that order for such comparisons to hold.
    class EnumPublicRsaTooSmall
    {
    public:
        enum type
        {
            Nothing = 0,
            Warning = 1,
            Error = 2,
            COUNT
        };
    };
    // Repeats the names and numbers of EnumPublicRsaTooSmall, which is possible only because each
    // enum has its own enclosing class. The two remain distinct types, but once converted to int
    // both Warning values are 1 and nothing tells them apart, so keep the qualifier that matches
    // the setting in use.
    class EnumPolicyRsaSha1
    {
    public:
        enum type
        {
            Nothing = 0,
            Warning = 1,
            Error = 2,
            COUNT
        };
    };

    // The registered settings object; users go through VistrelSettings::self(), after which this
    // returns the same object.
    static VistrelSettingsBase *self();
    // Overrides the base class's virtual destructor, so deleting the object through a base pointer
    // still destroys the string, list and font members declared here.
    ~VistrelSettingsBase() override;

    static void setPrintSelectedText(bool v);
    static bool printSelectedText();
    static bool isPrintSelectedTextImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *printSelectedTextItem();

    static void setRespectExpandCollapseSettings(bool v);
    static bool respectExpandCollapseSettings();
    static bool isRespectExpandCollapseSettingsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *respectExpandCollapseSettingsItem();

    static void setPrintBackgroundColorImages(bool v);
    static bool printBackgroundColorImages();
    static bool isPrintBackgroundColorImagesImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *printBackgroundColorImagesItem();

    static void setAlwaysShowEncryptionSignatureDetails(bool v);
    static bool alwaysShowEncryptionSignatureDetails();
    static bool isAlwaysShowEncryptionSignatureDetailsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *alwaysShowEncryptionSignatureDetailsItem();

    // The getter returns the font by value. Changing the returned object, as in
    // fixedFont().setPointSize(12), alters a temporary and leaves the setting as it was; copy the
    // font, change the copy and hand it to the setter. The same goes for the body and print fonts.
    static void setFixedFont(const QFont &v);
    static QFont fixedFont();
    static bool isFixedFontImmutable();
    ZuvoConfigSkeleton::ItemFont *fixedFontItem();

    // A signed int, so zero and negative sizes can be expressed by the type; code that turns this
    // into a real font size has to be ready for them.
    static void setMinimumFontSize(int v);
    static int minimumFontSize();
    static bool isMinimumFontSizeImmutable();
    ZuvoCoreConfigSkeleton::ItemInt *minimumFontSizeItem();

    static void setBodyFont(const QFont &v);
    static QFont bodyFont();
    static bool isBodyFontImmutable();
    ZuvoConfigSkeleton::ItemFont *bodyFontItem();

    static void setPrintFont(const QFont &v);
    static QFont printFont();
    static bool isPrintFontImmutable();
    ZuvoConfigSkeleton::ItemFont *printFontItem();

    static void setCheckPhishingUrl(bool v);
    static bool checkPhishingUrl();
    static bool isCheckPhishingUrlImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *checkPhishingUrlItem();

    static void setCloseAfterReplyOrForward(bool v);
    static bool closeAfterReplyOrForward();
    static bool isCloseAfterReplyOrForwardImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *closeAfterReplyOrForwardItem();

    // The only floating-point setting. An integer argument converts silently, so both 1 and 100
    // are accepted by the type; writers and readers must agree on whether the number is a ratio or
    // a percentage.
    static void setZoomFactor(double v);
    static double zoomFactor();
    static bool isZoomFactorImmutable();
    ZuvoCoreConfigSkeleton::ItemDouble *zoomFactorItem();

    static void setShowEmoticons(bool v);
    static bool showEmoticons();
    static bool isShowEmoticonsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *showEmoticonsItem();

    static void setAutoImportKeys(bool v);
    static bool autoImportKeys();
    static bool isAutoImportKeysImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *autoImportKeysItem();

    static void setShowExpandQuotesMark(bool v);
    static bool showExpandQuotesMark();
    static bool isShowExpandQuotesMarkImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *showExpandQuotesMarkItem();

    static void setCollapseQuoteLevelSpin(int v);
    static int collapseQuoteLevelSpin();
    static bool isCollapseQuoteLevelSpinImmutable();
    ZuvoCoreConfigSkeleton::ItemInt *collapseQuoteLevelSpinItem();

    static void setShrinkQuotes(bool v);
    static bool shrinkQuotes();
    static bool isShrinkQuotesImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *shrinkQuotesItem();

    static void setAlwaysDecrypt(bool v);
    static bool alwaysDecrypt();
    static bool isAlwaysDecryptImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *alwaysDecryptItem();

    // Takes int rather than EnumMimeTreeMode2::type, so the compiler accepts any number, COUNT
    // included. A bool also converts: true becomes 1, which is Always, and false becomes 0, which
    // is Never.
    static void setMimeTreeMode2(int v);
    static int mimeTreeMode2();
    static bool isMimeTreeMode2Immutable();
    ZuvoCoreConfigSkeleton::ItemEnum *mimeTreeMode2Item();

    static void setMimePaneHeight(int v);
    static int mimePaneHeight();
    static bool isMimePaneHeightImmutable();
    ZuvoCoreConfigSkeleton::ItemInt *mimePaneHeightItem();

    static void setMessagePaneHeight(int v);
    static int messagePaneHeight();
    static bool isMessagePaneHeightImmutable();
    ZuvoCoreConfigSkeleton::ItemInt *messagePaneHeightItem();

    // The style settings and the attachment strategy are free-form strings with no enum behind
    // them. A misspelt name compiles, so the code that looks the name up has to cope with one it
    // does not know, and with an empty one.
    static void setHeaderPluginStyleName(const QString &v);
    static QString headerPluginStyleName();
    static bool isHeaderPluginStyleNameImmutable();
    ZuvoCoreConfigSkeleton::ItemString *headerPluginStyleNameItem();

    static void setHeaderStyle(const QString &v);
    static QString headerStyle();
    static bool isHeaderStyleImmutable();
    ZuvoCoreConfigSkeleton::ItemString *headerStyleItem();

    static void setHeaderSetDisplayed(const QString &v);
    static QString headerSetDisplayed();
    static bool isHeaderSetDisplayedImmutable();
    ZuvoCoreConfigSkeleton::ItemString *headerSetDisplayedItem();

    static void setHtmlMail(bool v);
    static bool htmlMail();
    static bool isHtmlMailImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *htmlMailItem();

    static void setHtmlLoadExternal(bool v);
    static bool htmlLoadExternal();
    static bool isHtmlLoadExternalImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *htmlLoadExternalItem();

    static void setAttachmentStrategy(const QString &v);
    static QString attachmentStrategy();
    static bool isAttachmentStrategyImmutable();
    ZuvoCoreConfigSkeleton::ItemString *attachmentStrategyItem();

    static void setRecycleQuoteColors(bool v);
    static bool recycleQuoteColors();
    static bool isRecycleQuoteColorsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *recycleQuoteColorsItem();

    static void setAccessKeyEnabled(bool v);
    static bool accessKeyEnabled();
    static bool isAccessKeyEnabledImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *accessKeyEnabledItem();

    static void setScamDetectionEnabled(bool v);
    static bool scamDetectionEnabled();
    static bool isScamDetectionEnabledImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *scamDetectionEnabledItem();

    // The getter hands back a copy of the list, so appending to its result changes nothing in the
    // settings. To add an entry, read the list, append to the copy and pass the whole list to the
    // setter, which takes a complete list and not a single entry.
    static void setScamDetectionWhiteList(const QStringList &v);
    static QStringList scamDetectionWhiteList();
    static bool isScamDetectionWhiteListImmutable();
    ZuvoCoreConfigSkeleton::ItemStringList *scamDetectionWhiteListItem();

    static void setMailTrackingUrlEnabled(bool v);
    static bool mailTrackingUrlEnabled();
    static bool isMailTrackingUrlEnabledImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *mailTrackingUrlEnabledItem();

    // Phrased as a negative: true stands for not sending, so a condition that asks whether sending
    // is allowed has to invert it.
    static void setNotSendWhenEncrypted(bool v);
    static bool notSendWhenEncrypted();
    static bool isNotSendWhenEncryptedImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *notSendWhenEncryptedItem();

    // A plain int item, unlike the settings that use ItemEnum, and no enum here names its values.
    // Their meaning is a convention between the code that writes and the code that reads it; the
    // same is true of the quoteMessage setting that follows.
    static void setDefaultPolicy(int v);
    static int defaultPolicy();
    static bool isDefaultPolicyImmutable();
    ZuvoCoreConfigSkeleton::ItemInt *defaultPolicyItem();

    static void setQuoteMessage(int v);
    static int quoteMessage();
    static bool isQuoteMessageImmutable();
    ZuvoCoreConfigSkeleton::ItemInt *quoteMessageItem();

    static void setDelayedMarkAsRead(bool v);
    static bool delayedMarkAsRead();
    static bool isDelayedMarkAsReadImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *delayedMarkAsReadItem();

    // Separate from the delayedMarkAsRead switch, so a time can be kept while the delay is off;
    // readers need to check both. The type is unsigned: a negative argument wraps, and -1 becomes
    // 4294967295 with a 32-bit uint. The type does not carry the unit either.
    static void setDelayedMarkTime(uint v);
    static uint delayedMarkTime();
    static bool isDelayedMarkTimeImmutable();
    ZuvoCoreConfigSkeleton::ItemUInt *delayedMarkTimeItem();

    static void setLegacyMangleFromToHeaders(bool v);
    static bool legacyMangleFromToHeaders();
    static bool isLegacyMangleFromToHeadersImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *legacyMangleFromToHeadersItem();

    static void setLegacyBodyInvites(bool v);
    static bool legacyBodyInvites();
    static bool isLegacyBodyInvitesImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *legacyBodyInvitesItem();

    static void setExchangeCompatibleInvitations(bool v);
    static bool exchangeCompatibleInvitations();
    static bool isExchangeCompatibleInvitationsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *exchangeCompatibleInvitationsItem();

    static void setAutomaticSending(bool v);
    static bool automaticSending();
    static bool isAutomaticSendingImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *automaticSendingItem();

    static void setDeleteInvitationEmailsAfterSendingReply(bool v);
    static bool deleteInvitationEmailsAfterSendingReply();
    static bool isDeleteInvitationEmailsAfterSendingReplyImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *deleteInvitationEmailsAfterSendingReplyItem();

    // Pass values of EnumAskForCommentWhenReactingToInvitation. Enumerators from the other enum
    // classes compile here too, since they all convert to int.
    static void setAskForCommentWhenReactingToInvitation(int v);
    static int askForCommentWhenReactingToInvitation();
    static bool isAskForCommentWhenReactingToInvitationImmutable();
    ZuvoCoreConfigSkeleton::ItemEnum *askForCommentWhenReactingToInvitationItem();

    static void setUseFixedFont(bool v);
    static bool useFixedFont();
    static bool isUseFixedFontImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *useFixedFontItem();

    // Of the three remembered folders this is the to-do one, although its name does not mention
    // the kind. The ids are 64-bit throughout, so keep them in qint64: storing one in an int would
    // lose any value from 2147483648 upwards.
    static void setLastSelectedFolder(qint64 v);
    static qint64 lastSelectedFolder();
    static bool isLastSelectedFolderImmutable();
    ZuvoCoreConfigSkeleton::ItemLongLong *lastSelectedFolderItem();

    static void setLastEventSelectedFolder(qint64 v);
    static qint64 lastEventSelectedFolder();
    static bool isLastEventSelectedFolderImmutable();
    ZuvoCoreConfigSkeleton::ItemLongLong *lastEventSelectedFolderItem();

    static void setLastNoteSelectedFolder(qint64 v);
    static qint64 lastNoteSelectedFolder();
    static bool isLastNoteSelectedFolderImmutable();
    ZuvoCoreConfigSkeleton::ItemLongLong *lastNoteSelectedFolderItem();

    static void setEnabledDkim(bool v);
    static bool enabledDkim();
    static bool isEnabledDkimImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *enabledDkimItem();

    static void setSaveDkimResult(bool v);
    static bool saveDkimResult();
    static bool isSaveDkimResultImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *saveDkimResultItem();

    // Not to be confused with the bool setting saveDkimResult just above. Because this setter
    // takes int, setSaveKey(true) compiles and selects Save (1), never SaveAndCompare (2).
    static void setSaveKey(int v);
    static int saveKey();
    static bool isSaveKeyImmutable();
    ZuvoCoreConfigSkeleton::ItemEnum *saveKeyItem();

    static void setCheckIfEmailShouldBeSigned(bool v);
    static bool checkIfEmailShouldBeSigned();
    static bool isCheckIfEmailShouldBeSignedImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *checkIfEmailShouldBeSignedItem();

    static void setUseDMarc(bool v);
    static bool useDMarc();
    static bool isUseDMarcImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *useDMarcItem();

    static void setUseDefaultRules(bool v);
    static bool useDefaultRules();
    static bool isUseDefaultRulesImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *useDefaultRulesItem();

    static void setAutogenerateRule(bool v);
    static bool autogenerateRule();
    static bool isAutogenerateRuleImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *autogenerateRuleItem();

    // A refinement of autogenerateRule kept as its own value, so it can be true while
    // autogenerateRule is false. Code that generates rules has to consult both.
    static void setAutogenerateRuleOnlyIfSenderOnSDID(bool v);
    static bool autogenerateRuleOnlyIfSenderOnSDID();
    static bool isAutogenerateRuleOnlyIfSenderOnSDIDImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *autogenerateRuleOnlyIfSenderOnSDIDItem();

    // This switch and the relaxed-parsing and only-use ones after it are three independent bools,
    // giving eight combinations that the interface can all express. One of them is
    // useOnlyAuthenticationResults true with this one false, so the reading code must settle which
    // switch takes precedence.
    static void setUseAuthenticationResults(bool v);
    static bool useAuthenticationResults();
    static bool isUseAuthenticationResultsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *useAuthenticationResultsItem();

    static void setUseRelaxedParsingAuthenticationResults(bool v);
    static bool useRelaxedParsingAuthenticationResults();
    static bool isUseRelaxedParsingAuthenticationResultsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *useRelaxedParsingAuthenticationResultsItem();

    static void setUseOnlyAuthenticationResults(bool v);
    static bool useOnlyAuthenticationResults();
    static bool isUseOnlyAuthenticationResultsImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *useOnlyAuthenticationResultsItem();

    static void setPublicRsaTooSmall(int v);
    static int publicRsaTooSmall();
    static bool isPublicRsaTooSmallImmutable();
    ZuvoCoreConfigSkeleton::ItemEnum *publicRsaTooSmallItem();

    static void setPolicyRsaSha1(int v);
    static int policyRsaSha1();
    static bool isPolicyRsaSha1Immutable();
    ZuvoCoreConfigSkeleton::ItemEnum *policyRsaSha1Item();

    static void setVerifySignatureWhenOnlyTest(bool v);
    static bool verifySignatureWhenOnlyTest();
    static bool isVerifySignatureWhenOnlyTestImmutable();
    ZuvoCoreConfigSkeleton::ItemBool *verifySignatureWhenOnlyTestItem();

protected:
    // Protected, so outside code cannot create a second settings object directly; construction is
    // left to derived classes and to the class itself.
    VistrelSettingsBase();

    // The bool and numeric members have no initialiser here, unlike the Qt value types, which
    // construct themselves empty or with a default. Construction therefore has to give each of
    // them a value before a getter reads it. Derived classes can reach these fields directly,
    // which bypasses the setters. Adding, removing or reordering a field changes the object
    // layout, so derived classes must be rebuilt.
    bool mPrintSelectedText;
    bool mRespectExpandCollapseSettings;
    bool mPrintBackgroundColorImages;
    bool mAlwaysShowEncryptionSignatureDetails;
    QFont mFixedFont;
    int mMinimumFontSize;
    QFont mBodyFont;
    QFont mPrintFont;
    bool mCheckPhishingUrl;
    bool mCloseAfterReplyOrForward;
    double mZoomFactor;
    bool mShowEmoticons;
    bool mAutoImportKeys;
    bool mShowExpandQuotesMark;
    int mCollapseQuoteLevelSpin;
    bool mShrinkQuotes;
    bool mAlwaysDecrypt;
    // Holds an EnumMimeTreeMode2 value as int; like the other enum-backed fields, it can
    // physically contain a number outside the enum, so a switch over it needs a default branch.
    int mMimeTreeMode2;
    int mMimePaneHeight;
    int mMessagePaneHeight;
    QString mHeaderPluginStyleName;
    QString mHeaderStyle;
    QString mHeaderSetDisplayed;
    bool mHtmlMail;
    bool mHtmlLoadExternal;
    QString mAttachmentStrategy;
    bool mRecycleQuoteColors;
    bool mAccessKeyEnabled;
    bool mScamDetectionEnabled;
    QStringList mScamDetectionWhiteList;
    bool mMailTrackingUrlEnabled;
    bool mNotSendWhenEncrypted;
    int mDefaultPolicy;
    int mQuoteMessage;
    bool mDelayedMarkAsRead;
    uint mDelayedMarkTime;
    bool mLegacyMangleFromToHeaders;
    bool mLegacyBodyInvites;
    bool mExchangeCompatibleInvitations;
    bool mAutomaticSending;
    bool mDeleteInvitationEmailsAfterSendingReply;
    int mAskForCommentWhenReactingToInvitation;
    bool mUseFixedFont;
    qint64 mLastSelectedFolder;
    qint64 mLastEventSelectedFolder;
    qint64 mLastNoteSelectedFolder;
    bool mEnabledDkim;
    bool mSaveDkimResult;
    int mSaveKey;
    bool mCheckIfEmailShouldBeSigned;
    bool mUseDMarc;
    bool mUseDefaultRules;
    bool mAutogenerateRule;
    bool mAutogenerateRuleOnlyIfSenderOnSDID;
    bool mUseAuthenticationResults;
    bool mUseRelaxedParsingAuthenticationResults;
    bool mUseOnlyAuthenticationResults;
    // Filled from EnumPublicRsaTooSmall, while the next field uses EnumPolicyRsaSha1. Swapping the
    // two would go unnoticed by the compiler, as both are int with the same range of 0 to 2.
    int mPublicRsaTooSmall;
    int mPolicyRsaSha1;
    bool mVerifySignatureWhenOnlyTest;
};
}
