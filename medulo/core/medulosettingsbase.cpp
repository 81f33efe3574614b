/*
 * Binds the core mail settings to their entries in "medulorc" and gives static access to them. The
 * constructor registers the object with the holder and adds an item for each member, tied to a
 * group, a key and a default. Reading comes afterwards, from self() here or from the derived
 * class. The static getters and setters go through self(), so they act on whichever object is
 * registered, and the first call may create one.
 */
#include "medulosettingsbase.h"

#include "medulo/core/colorutil.h"

#include "zuvoconfig/zuvosettingsholder.h"
#include "zuvoi18n/zuvoi18n.h"

using namespace Medulo;

using Holder = ZuvoSettingsHolder<MeduloSettingsBase>;

MeduloSettingsBase *MeduloSettingsBase::self()
{
    if (!Holder::registered()) {
        // The constructor registers the object; the holder deletes it at exit.
        auto *settings = new MeduloSettingsBase;
        Holder::takeOwnership(settings);
        // Comes after the constructor has added its items, because reading works through them;
        // until then the members do not reflect the file.
        settings->read();
    }
    return Holder::registered();
}

MeduloSettingsBase::MeduloSettingsBase()
    : ZuvoConfigSkeleton(QStringLiteral("medulorc"))
{
    // Registered before anything else, so a call to self() made while the items are being set up
    // finds this object instead of constructing another.
    Holder::registerObject(this);

    // currentGroup() passes on the group set last, so the order matters: an item moved across a
    // setCurrentGroup() call would be looked up in another section of the file.
    setCurrentGroup(QStringLiteral("General"));
    // The item works on the member itself, which is why the getters can return the member without
    // asking the item. The string is the key in the file, and 2 is the value used when there is no
    // entry.
    auto *itemDateFormat = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("dateFormat"), mDateFormat, 2);
    itemDateFormat->setLabel(zuvoi18n("dateFormat"));
    // The name given to addItem() is what the setter passes to isImmutable(), so it must match the
    // last argument of the MEDULO_SETTING line.
    addItem(itemDateFormat, QStringLiteral("dateFormat"));
    auto *itemCustomDateFormat = new ZuvoCoreConfigSkeleton::ItemString(
        currentGroup(), QStringLiteral("customDateFormat"), mCustomDateFormat, QString());
    itemCustomDateFormat->setLabel(zuvoi18n("customDateFormat"));
    addItem(itemCustomDateFormat, QStringLiteral("customDateFormat"));

    setCurrentGroup(QStringLiteral("Fonts"));
    // Key and item name differ here: the file says "defaultFonts", while lookups by name use
    // "UseDefaultFonts". Changing the key would cut users off from the values they have stored.
    auto *itemUseDefaultFonts = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("defaultFonts"), mUseDefaultFonts, true);
    itemUseDefaultFonts->setLabel(zuvoi18n("defaultFonts"));
    addItem(itemUseDefaultFonts, QStringLiteral("UseDefaultFonts"));

    setCurrentGroup(QStringLiteral("Reader"));
    auto *itemUseDefaultColors = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("defaultColors"), mUseDefaultColors, true);
    itemUseDefaultColors->setLabel(zuvoi18n("defaultColors"));
    addItem(itemUseDefaultColors, QStringLiteral("UseDefaultColors"));
    auto *itemUseRealHtmlMailColor = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("realHtmlMailColor"), mUseRealHtmlMailColor, true);
    itemUseRealHtmlMailColor->setLabel(zuvoi18n("realHtmlMailColor"));
    addItem(itemUseRealHtmlMailColor, QStringLiteral("UseRealHtmlMailColor"));
    auto *itemOverrideCharacterEncoding = new ZuvoCoreConfigSkeleton::ItemString(
        currentGroup(), QStringLiteral("encoding"), mOverrideCharacterEncoding, QString());
    itemOverrideCharacterEncoding->setLabel(zuvoi18n("encoding"));
    itemOverrideCharacterEncoding->setWhatsThis(
        zuvoi18n("Changing this from its default 'Auto' will force the use of the specified "
                 "encoding for all emails, "
                 "regardless of what they specify themselves."));
    addItem(itemOverrideCharacterEncoding, QStringLiteral("OverrideCharacterEncoding"));

    // The quote colours default to the colour set of the scheme in force now.
    const ColorUtil *colors = ColorUtil::self();
    // Without a ColorUtil the default is an invalid QColor. It is taken once, at construction, and
    // a later change of scheme is not followed here; the same goes for the two levels below.
    auto *itemQuotedText3
        = new ZuvoConfigSkeleton::ItemColor(currentGroup(), QStringLiteral("QuotedText3"),
            mQuotedText3, colors ? colors->quoteLevel3DefaultTextColor() : QColor());
    itemQuotedText3->setLabel(zuvoi18n("This is the color used in the 3rd level of quoted text"));
    addItem(itemQuotedText3, QStringLiteral("QuotedText3"));
    auto *itemQuotedText2
        = new ZuvoConfigSkeleton::ItemColor(currentGroup(), QStringLiteral("QuotedText2"),
            mQuotedText2, colors ? colors->quoteLevel2DefaultTextColor() : QColor());
    itemQuotedText2->setLabel(zuvoi18n("This is the color used in the 2nd level of quoted text"));
    addItem(itemQuotedText2, QStringLiteral("QuotedText2"));
    auto *itemQuotedText1
        = new ZuvoConfigSkeleton::ItemColor(currentGroup(), QStringLiteral("QuotedText1"),
            mQuotedText1, colors ? colors->quoteLevel1DefaultTextColor() : QColor());
    itemQuotedText1->setLabel(zuvoi18n("This is the color used in the 1st level of quoted text"));
    addItem(itemQuotedText1, QStringLiteral("QuotedText1"));
    // While this is false and there is exactly one identity, StringUtil::emailAddrAsAnchor() shows
    // the user's own address as "Me".
    auto *itemDisplayOwnIdentity = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("DisplayOwnIdentity"), mDisplayOwnIdentity, false);
    itemDisplayOwnIdentity->setLabel(zuvoi18n("Display Own Identity"));
    addItem(itemDisplayOwnIdentity, QStringLiteral("DisplayOwnIdentity"));

    setCurrentGroup(QStringLiteral("Composer"));
    // Regular expressions, which StringUtil matches without regard to case: the first takes "Re:"
    // and "Re :", the second "Re[2]:", the third "Re2:".
    const QStringList defaultReplyPrefixes { QStringLiteral("Re\\s*:"),
        QStringLiteral("Re\\[\\d+\\]:"), QStringLiteral("Re\\d+:") };
    auto *itemReplyPrefixes = new ZuvoCoreConfigSkeleton::ItemStringList(
        currentGroup(), QStringLiteral("reply-prefixes"), mReplyPrefixes, defaultReplyPrefixes);
    itemReplyPrefixes->setLabel(zuvoi18n("reply-prefixes"));
    addItem(itemReplyPrefixes, QStringLiteral("ReplyPrefixes"));
    // Decides in replySubject() whether a run of recognized prefixes is rewritten as one "Re:" or
    // the subject is left as it stands.
    auto *itemReplaceReplyPrefix = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("replace-reply-prefix"), mReplaceReplyPrefix, true);
    itemReplaceReplyPrefix->setLabel(zuvoi18n("Replace recognized prefi&x with \"Re:\""));
    addItem(itemReplaceReplyPrefix, QStringLiteral("ReplaceReplyPrefix"));
    // These are read as expressions too, so a literal dot or bracket in a prefix would need
    // escaping. Since case is ignored, "fw:" and "FWD:" are found as well.
    const QStringList defaultForwardPrefixes { QStringLiteral("Fwd:"), QStringLiteral("FW:") };
    auto *itemForwardPrefixes = new ZuvoCoreConfigSkeleton::ItemStringList(currentGroup(),
        QStringLiteral("forward-prefixes"), mForwardPrefixes, defaultForwardPrefixes);
    itemForwardPrefixes->setLabel(zuvoi18n("forward-prefixes"));
    addItem(itemForwardPrefixes, QStringLiteral("ForwardPrefixes"));
    auto *itemReplaceForwardPrefix = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("replace-forward-prefix"), mReplaceForwardPrefix, true);
    itemReplaceForwardPrefix->setLabel(zuvoi18n("Replace recognized prefix with \"&Fwd:\""));
    addItem(itemReplaceForwardPrefix, QStringLiteral("ReplaceForwardPrefix"));
    auto *itemMaximumAttachmentSize = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("MaximumAttachmentSize"), mMaximumAttachmentSize, -1);
    itemMaximumAttachmentSize->setLabel(zuvoi18n(
        "The maximum size in bits that email attachments are allowed to have (-1 for no limit)"));
    addItem(itemMaximumAttachmentSize, QStringLiteral("MaximumAttachmentSize"));
}

MeduloSettingsBase::~MeduloSettingsBase()
{
    // Without this the holder would keep a pointer to a deleted object, and a later self() would
    // return it instead of making a new one.
    Holder::unregisterObject(this);
}

// Writes the static setter and getter of one setting. The setter silently drops the value if the
// item is immutable and otherwise changes the member in memory; saving is left to the caller.
// itemName has to be the name given to addItem(), as another name would not test this setting's
// item. Being static, the functions work on self() even when they are called through a pointer to
// some other object.
#define MEDULO_SETTING(Type, ArgType, getter, setter, member, itemName)                            \
    void MeduloSettingsBase::setter(ArgType v)                                                     \
    {                                                                                              \
        if (!self()->isImmutable(QStringLiteral(itemName))) {                                      \
            self()->member = v;                                                                    \
        }                                                                                          \
    }                                                                                              \
    Type MeduloSettingsBase::getter()                                                              \
    {                                                                                              \
        return self()->member;                                                                     \
    }

// A new setting takes three steps: the member in the class, an item in the constructor, and a line
// here that names both.
MEDULO_SETTING(int, int, dateFormat, setDateFormat, mDateFormat, "dateFormat")
MEDULO_SETTING(QString, const QString &, customDateFormat, setCustomDateFormat, mCustomDateFormat,
    "customDateFormat")
MEDULO_SETTING(bool, bool, useDefaultFonts, setUseDefaultFonts, mUseDefaultFonts, "UseDefaultFonts")
MEDULO_SETTING(
    bool, bool, useDefaultColors, setUseDefaultColors, mUseDefaultColors, "UseDefaultColors")
MEDULO_SETTING(bool, bool, useRealHtmlMailColor, setUseRealHtmlMailColor, mUseRealHtmlMailColor,
    "UseRealHtmlMailColor")
MEDULO_SETTING(QString, const QString &, overrideCharacterEncoding, setOverrideCharacterEncoding,
    mOverrideCharacterEncoding, "OverrideCharacterEncoding")
MEDULO_SETTING(QColor, const QColor &, quotedText3, setQuotedText3, mQuotedText3, "QuotedText3")
MEDULO_SETTING(QColor, const QColor &, quotedText2, setQuotedText2, mQuotedText2, "QuotedText2")
MEDULO_SETTING(QColor, const QColor &, quotedText1, setQuotedText1, mQuotedText1, "QuotedText1")
MEDULO_SETTING(bool, bool, displayOwnIdentity, setDisplayOwnIdentity, mDisplayOwnIdentity,
    "DisplayOwnIdentity")
MEDULO_SETTING(QStringList, const QStringList &, replyPrefixes, setReplyPrefixes, mReplyPrefixes,
    "ReplyPrefixes")
MEDULO_SETTING(bool, bool, replaceReplyPrefix, setReplaceReplyPrefix, mReplaceReplyPrefix,
    "ReplaceReplyPrefix")
MEDULO_SETTING(QStringList, const QStringList &, forwardPrefixes, setForwardPrefixes,
    mForwardPrefixes, "ForwardPrefixes")
MEDULO_SETTING(bool, bool, replaceForwardPrefix, setReplaceForwardPrefix, mReplaceForwardPrefix,
    "ReplaceForwardPrefix")
MEDULO_SETTING(int, int, maximumAttachmentSize, setMaximumAttachmentSize, mMaximumAttachmentSize,
    "MaximumAttachmentSize")
