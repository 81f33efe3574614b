/*
 * Describes the viewer settings kept in "mailviewerrc" and gives typed access to them. The
 * constructor ties a member to a config item with its group, key, default and label; loading fills
 * the members, and getters and setters use those members on the object self() returns. The
 * ...Item() methods instead search the object they are called on. Setters change memory only, so a
 * save() is needed before a value reaches the file. For a given setting, the name passed to
 * addItem() must match the one used by its accessors.
 */
#include "vistrelsettingsbase.h"

#include "zuvoconfig/zuvosettingsholder.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QFontDatabase>

using namespace Vistrel;

using Holder = ZuvoSettingsHolder<VistrelSettingsBase>;

// Makes a plain base object only if none is registered. When VistrelSettings::self() has run
// earlier, its object is found here and returned, so both entry points share one set of values.
VistrelSettingsBase *VistrelSettingsBase::self()
{
    if (!Holder::registered()) {
        // The constructor registers the object.
        auto *settings = new VistrelSettingsBase;
        // From here on the holder deletes the object; nobody who gets it from self() may do so.
        Holder::takeOwnership(settings);
        // The constructor only sets up the items, so the file has to be read as a separate step.
        // Without it the getters would return the built-in defaults whatever the user had saved.
        settings->read();
    }
    // Asks the holder again instead of keeping a pointer, since the registered object can be
    // replaced or deleted between calls.
    return Holder::registered();
}

// Sets up the items but reads no values; whoever creates the object must load it afterwards, as
// both self() methods do.
VistrelSettingsBase::VistrelSettingsBase()
    : ZuvoConfigSkeleton(QStringLiteral("mailviewerrc"))
{
    // Runs for subclasses too, which is how a new VistrelSettings becomes the object that the
    // getters and setters below work on.
    Holder::registerObject(this);

    // The group set last is what currentGroup() returns below. An item moved past the next
    // setCurrentGroup() would be looked for in another section of the file, and values already
    // saved would no longer be found.
    setCurrentGroup(QStringLiteral("Print"));
    // Ties the key print-selected-text to mPrintSelectedText; the last argument, false, is the
    // value when the configuration has no entry. The key belongs to the file format, so renaming
    // it drops what users have saved.
    auto *itemPrintSelectedText = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("print-selected-text"), mPrintSelectedText, false);
    itemPrintSelectedText->setLabel(zuvoi18n("Only print selected text in viewer"));
    // This name, not the key, is what isImmutable() and findItem() are given below.
    // VistrelSettings::self() also matches by name when it carries values over from an earlier
    // object.
    addItem(itemPrintSelectedText, QStringLiteral("PrintSelectedText"));
    // Concerns printing only; whether quote marks show on screen is the ShowExpandQuotesMark item
    // in the Reader group.
    auto *itemRespectExpandCollapseSettings = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("respect-expand-collapse"), mRespectExpandCollapseSettings, false);
    itemRespectExpandCollapseSettings->setLabel(zuvoi18n(
        "Respect expand/collapse quote mark which is defined in settings during printing."));
    addItem(itemRespectExpandCollapseSettings, QStringLiteral("RespectExpandCollapseSettings"));
    // The one switch of the Print group that starts on.
    auto *itemPrintBackgroundColorImages = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("print-background-color-images"), mPrintBackgroundColorImages, true);
    itemPrintBackgroundColorImages->setLabel(
        zuvoi18n("Specifies whether the background color and images are also drawn when the page "
                 "is printed."));
    addItem(itemPrintBackgroundColorImages, QStringLiteral("PrintBackgroundColorImages"));
    // The key begins with "print-" but the item name does not, so look for the key when reading
    // the file and for the name when calling findItem().
    auto *itemAlwaysShowEncryptionSignatureDetails = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("print-always-show-encryption-signature-details"),
        mAlwaysShowEncryptionSignatureDetails, false);
    itemAlwaysShowEncryptionSignatureDetails->setLabel(
        zuvoi18n("Always show encryption/signature details when we print message"));
    addItem(itemAlwaysShowEncryptionSignatureDetails,
        QStringLiteral("AlwaysShowEncryptionSignatureDetails"));

    setCurrentGroup(QStringLiteral("Fonts"));
    // The default is asked of the platform while the object is being built, so it can differ from
    // one desktop to another. QFontDatabase needs a QGuiApplication, which must therefore exist
    // before the settings are first used.
    auto *itemFixedFont
        = new ZuvoConfigSkeleton::ItemFont(currentGroup(), QStringLiteral("fixed-font"), mFixedFont,
            QFontDatabase::systemFont(QFontDatabase::FixedFont));
    itemFixedFont->setLabel(zuvoi18n("fixed-font"));
    addItem(itemFixedFont, QStringLiteral("FixedFont"));
    // Keyed MinimumFontSize, unlike the hyphenated font keys around it; both spellings are part of
    // the file format. The default is 8.
    auto *itemMinimumFontSize = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("MinimumFontSize"), mMinimumFontSize, 8);
    itemMinimumFontSize->setLabel(
        zuvoi18n("When we render html do not use font size inferior to minimum size."));
    addItem(itemMinimumFontSize, QStringLiteral("MinimumFontSize"));
    // Starts as the system's general font, not the fixed one; UseFixedFont in the Composer group
    // is a separate switch.
    auto *itemBodyFont
        = new ZuvoConfigSkeleton::ItemFont(currentGroup(), QStringLiteral("body-font"), mBodyFont,
            QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    itemBodyFont->setLabel(zuvoi18n("Specifies the font to use for the message body"));
    addItem(itemBodyFont, QStringLiteral("BodyFont"));
    // Has the same default as the body font but is stored apart, so a user who changes only
    // body-font still prints with the general font.
    auto *itemPrintFont
        = new ZuvoConfigSkeleton::ItemFont(currentGroup(), QStringLiteral("print-font"), mPrintFont,
            QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    itemPrintFont->setLabel(zuvoi18n("Specifies the font to use for printing"));
    addItem(itemPrintFont, QStringLiteral("PrintFont"));

    // Only the phishing check lives in this group; the scam and tracking switches are stored under
    // Reader.
    setCurrentGroup(QStringLiteral("Security"));
    // Off by default, in contrast to ScamDetectionEnabled and MailTrackingUrlEnabled further down.
    auto *itemCheckPhishingUrl = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("CheckPhishingUrl"), mCheckPhishingUrl, false);
    itemCheckPhishingUrl->setLabel(zuvoi18n("Check if url can be a phishing"));
    addItem(itemCheckPhishingUrl, QStringLiteral("CheckPhishingUrl"));

    setCurrentGroup(QStringLiteral("Reader"));
    // With the default of false, the message window is not asked to close after a reply or
    // forward.
    auto *itemCloseAfterReplyOrForward = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("CloseAfterReplyOrForward"), mCloseAfterReplyOrForward, false);
    itemCloseAfterReplyOrForward->setLabel(
        zuvoi18n("Close message window after replying or forwarding"));
    addItem(itemCloseAfterReplyOrForward, QStringLiteral("CloseAfterReplyOrForward"));
    // Kept as a double, so a factor such as 112.5 is held without rounding; the default is 100.0.
    auto *itemZoomFactor = new ZuvoCoreConfigSkeleton::ItemDouble(
        currentGroup(), QStringLiteral("ZoomFactor"), mZoomFactor, 100.0);
    itemZoomFactor->setLabel(zuvoi18n("ZoomFactor"));
    addItem(itemZoomFactor, QStringLiteral("ZoomFactor"));
    // Key and item name are the same here, as for many items of this group; the hyphenated keys
    // below are the exceptions to watch.
    auto *itemShowEmoticons = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("ShowEmoticons"), mShowEmoticons, true);
    itemShowEmoticons->setLabel(zuvoi18n("ShowEmoticons"));
    addItem(itemShowEmoticons, QStringLiteral("ShowEmoticons"));
    // Off by default, so importing keys without being asked needs a deliberate choice in the
    // configuration or through the setter.
    auto *itemAutoImportKeys = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("AutoImportKeys"), mAutoImportKeys, false);
    itemAutoImportKeys->setLabel(zuvoi18n("AutoImportKeys"));
    addItem(itemAutoImportKeys, QStringLiteral("AutoImportKeys"));
    // Off by default. It is independent of the collapse level below: switching the marks off
    // leaves the stored level as it was.
    auto *itemShowExpandQuotesMark = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("ShowExpandQuotesMark"), mShowExpandQuotesMark, false);
    itemShowExpandQuotesMark->setLabel(zuvoi18n("Show expand/collapse quote marks"));
    itemShowExpandQuotesMark->setWhatsThis(
        zuvoi18n("Enable this option to show different levels of quoted text. Disable to hide the "
                 "levels of quoted text."));
    addItem(itemShowExpandQuotesMark, QStringLiteral("ShowExpandQuotesMark"));
    auto *itemCollapseQuoteLevelSpin = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("CollapseQuoteLevelSpin"), mCollapseQuoteLevelSpin, 3);
    // The limits belong to the item. The default of 3 lies inside the range 0 to 10, and a new
    // default would have to as well.
    itemCollapseQuoteLevelSpin->setMinValue(0);
    itemCollapseQuoteLevelSpin->setMaxValue(10);
    itemCollapseQuoteLevelSpin->setLabel(zuvoi18n("Automatic collapse level:"));
    addItem(itemCollapseQuoteLevelSpin, QStringLiteral("CollapseQuoteLevelSpin"));
    // Affects the size of quoted text only; MinimumFontSize is a separate item and is not changed
    // by it.
    auto *itemShrinkQuotes = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("ShrinkQuotes"), mShrinkQuotes, false);
    itemShrinkQuotes->setLabel(zuvoi18n("Reduce font size for quoted text"));
    itemShrinkQuotes->setWhatsThis(
        zuvoi18n("Enable this option to show quoted text with a smaller font."));
    addItem(itemShrinkQuotes, QStringLiteral("ShrinkQuotes"));
    // Per its label, false means asking before decrypting and not refusing to decrypt.
    auto *itemAlwaysDecrypt = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("AlwaysDecrypt"), mAlwaysDecrypt, false);
    itemAlwaysDecrypt->setLabel(
        zuvoi18n("Always decrypt messages when viewing or ask before decrypting"));
    addItem(itemAlwaysDecrypt, QStringLiteral("AlwaysDecrypt"));
    // The position in this list is the value: 0 is Never and 1 is Always. New choices belong at
    // the end, because inserting one earlier would give a different meaning to numbers already
    // saved.
    const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> choicesMimeTreeMode2 {
        { QStringLiteral("Never"), zuvoi18n("Show never"), QString(), QString() },
        { QStringLiteral("Always"), zuvoi18n("Show always"), QString(), QString() },
    };
    // The final 0 selects the first choice, so the structure viewer starts as Never.
    auto *itemMimeTreeMode2 = new ZuvoCoreConfigSkeleton::ItemEnum(
        currentGroup(), QStringLiteral("MimeTreeMode2"), mMimeTreeMode2, choicesMimeTreeMode2, 0);
    // With names not used for storage, the file depends on the order of the choices above and not
    // on their spelling.
    itemMimeTreeMode2->setStoredByName(false);
    itemMimeTreeMode2->setLabel(zuvoi18n("Message Structure Viewer"));
    addItem(itemMimeTreeMode2, QStringLiteral("MimeTreeMode2"));
    // A default of 100 for this pane against 180 for the message pane; the two heights are stored
    // separately and nothing here keeps their sum constant.
    auto *itemMimePaneHeight = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("MimePaneHeight"), mMimePaneHeight, 100);
    itemMimePaneHeight->setLabel(zuvoi18n("MimePaneHeight"));
    addItem(itemMimePaneHeight, QStringLiteral("MimePaneHeight"));
    // Stored under its own key, so changing the height of one pane does not rewrite the other's.
    auto *itemMessagePaneHeight = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("MessagePaneHeight"), mMessagePaneHeight, 180);
    itemMessagePaneHeight->setLabel(zuvoi18n("MessagePaneHeight"));
    addItem(itemMessagePaneHeight, QStringLiteral("MessagePaneHeight"));
    // Key, member and item name are spelled three ways here: header-plugin-style-name,
    // mHeaderPluginStyleName and headerPluginStyleName. The item name begins with a small h, and
    // the accessors must use exactly that.
    auto *itemHeaderPluginStyleName = new ZuvoCoreConfigSkeleton::ItemString(currentGroup(),
        QStringLiteral("header-plugin-style-name"), mHeaderPluginStyleName,
        QStringLiteral("defaulttessaly"));
    itemHeaderPluginStyleName->setLabel(zuvoi18n("What style of headers should be displayed"));
    addItem(itemHeaderPluginStyleName, QStringLiteral("headerPluginStyleName"));
    // Shares its label with the item above but is a different value: this one defaults to "fancy",
    // the other to "defaulttessaly".
    auto *itemHeaderStyle = new ZuvoCoreConfigSkeleton::ItemString(
        currentGroup(), QStringLiteral("header-style"), mHeaderStyle, QStringLiteral("fancy"));
    itemHeaderStyle->setLabel(zuvoi18n("What style of headers should be displayed"));
    addItem(itemHeaderStyle, QStringLiteral("headerStyle"));
    // Goes with header-style: that one holds the look of the headers and this one how many are
    // shown, "rich" by default.
    auto *itemHeaderSetDisplayed = new ZuvoCoreConfigSkeleton::ItemString(currentGroup(),
        QStringLiteral("header-set-displayed"), mHeaderSetDisplayed, QStringLiteral("rich"));
    itemHeaderSetDisplayed->setLabel(zuvoi18n("How much of headers should be displayed"));
    addItem(itemHeaderSetDisplayed, QStringLiteral("headerSetDisplayed"));
    // Only a preference between HTML and plain text; whether external references may load is the
    // next item.
    auto *itemHtmlMail = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("htmlMail"), mHtmlMail, false);
    itemHtmlMail->setLabel(zuvoi18n("Prefer HTML to plain text"));
    addItem(itemHtmlMail, QStringLiteral("htmlMail"));
    // Off by default, so that a message cannot fetch references from the network until this has
    // been turned on. Switching it on by default would let senders see when a message is opened.
    auto *itemHtmlLoadExternal = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("htmlLoadExternal"), mHtmlLoadExternal, false);
    itemHtmlLoadExternal->setLabel(
        zuvoi18n("Allow messages to load external references from the Internet"));
    addItem(itemHtmlLoadExternal, QStringLiteral("htmlLoadExternal"));
    // Held as text with the default "Smart", spelled with a capital S; code comparing it has to
    // allow for that spelling.
    auto *itemAttachmentStrategy = new ZuvoCoreConfigSkeleton::ItemString(currentGroup(),
        QStringLiteral("attachment-strategy"), mAttachmentStrategy, QStringLiteral("Smart"));
    itemAttachmentStrategy->setLabel(zuvoi18n("How attachments are shown"));
    addItem(itemAttachmentStrategy, QStringLiteral("attachmentStrategy"));
    // Per the label this matters only beyond the third quote level; levels one to three look the
    // same either way.
    auto *itemRecycleQuoteColors = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("RecycleQuoteColors"), mRecycleQuoteColors, false);
    itemRecycleQuoteColors->setLabel(
        zuvoi18n("Specifies whether to reuse the quote color, beyond the 3rd level"));
    addItem(itemRecycleQuoteColors, QStringLiteral("RecycleQuoteColors"));
    // On by default, so a configuration without this key has access keys active.
    auto *itemAccessKeyEnabled = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("AccessKeyEnabled"), mAccessKeyEnabled, true);
    itemAccessKeyEnabled->setLabel(zuvoi18n("Activate Access Key"));
    addItem(itemAccessKeyEnabled, QStringLiteral("AccessKeyEnabled"));
    // On by default. The label is shown to users as an explanation, so it is a whole sentence and
    // not a short name.
    auto *itemScamDetectionEnabled = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("ScamDetectionEnabled"), mScamDetectionEnabled, true);
    itemScamDetectionEnabled->setLabel(
        zuvoi18n("Pelorin can analyze messages for suspected email scams by looking for common "
                 "techniques used to deceive you"));
    addItem(itemScamDetectionEnabled, QStringLiteral("ScamDetectionEnabled"));
    // The list is empty by default, which means that no address is exempt until one is added.
    auto *itemScamDetectionWhiteList = new ZuvoCoreConfigSkeleton::ItemStringList(currentGroup(),
        QStringLiteral("ScamDetectionWhiteList"), mScamDetectionWhiteList, QStringList());
    itemScamDetectionWhiteList->setLabel(zuvoi18n("List of emails in scam white list"));
    addItem(itemScamDetectionWhiteList, QStringLiteral("ScamDetectionWhiteList"));
    // On by default like scam detection, but held separately: turning off one leaves the other
    // running.
    auto *itemMailTrackingUrlEnabled = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("MailTrackingUrlEnabled"), mMailTrackingUrlEnabled, true);
    itemMailTrackingUrlEnabled->setLabel(zuvoi18n("Scan emails for tracking URLs"));
    addItem(itemMailTrackingUrlEnabled, QStringLiteral("MailTrackingUrlEnabled"));

    setCurrentGroup(QStringLiteral("MDN"));
    // True means that no MDN is sent for an encrypted message. The switch is phrased as a
    // negative, so take care when binding it to a check box.
    auto *itemNotSendWhenEncrypted = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("not-send-when-encrypted"), mNotSendWhenEncrypted, true);
    itemNotSendWhenEncrypted->setLabel(
        zuvoi18n("Do not send MDNs in response to encrypted messages"));
    addItem(itemNotSendWhenEncrypted, QStringLiteral("notSendWhenEncrypted"));
    // A plain int with no list of choices; its numbers have no names here, so code using them must
    // agree on their meaning. The default is 0.
    auto *itemDefaultPolicy = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("default-policy"), mDefaultPolicy, 0);
    itemDefaultPolicy->setLabel(zuvoi18n("default-policy"));
    addItem(itemDefaultPolicy, QStringLiteral("DefaultPolicy"));
    // Like default-policy, a bare int starting at 0, with no names or limits attached to the item.
    auto *itemQuoteMessage = new ZuvoCoreConfigSkeleton::ItemInt(
        currentGroup(), QStringLiteral("quote-message"), mQuoteMessage, 0);
    itemQuoteMessage->setLabel(zuvoi18n("quote-message"));
    addItem(itemQuoteMessage, QStringLiteral("QuoteMessage"));

    setCurrentGroup(QStringLiteral("Behaviour"));
    // On by default, while the time below starts at 0. The two are separate items, so the switch
    // can be on with a time of zero.
    auto *itemDelayedMarkAsRead = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("DelayedMarkAsRead"), mDelayedMarkAsRead, true);
    itemDelayedMarkAsRead->setLabel(zuvoi18n("DelayedMarkAsRead"));
    addItem(itemDelayedMarkAsRead, QStringLiteral("DelayedMarkAsRead"));
    // An unsigned item, matching the uint that the accessors pass; a negative time cannot be
    // represented.
    auto *itemDelayedMarkTime = new ZuvoCoreConfigSkeleton::ItemUInt(
        currentGroup(), QStringLiteral("DelayedMarkTime"), mDelayedMarkTime, 0);
    itemDelayedMarkTime->setLabel(zuvoi18n("DelayedMarkTime"));
    addItem(itemDelayedMarkTime, QStringLiteral("DelayedMarkTime"));

    // Of the on/off switches in this group, only AutomaticSending starts on; the compatibility
    // options have to be chosen.
    setCurrentGroup(QStringLiteral("Invitations"));
    // A workaround for other mail programs, as its help text explains, and therefore off unless
    // asked for.
    auto *itemLegacyMangleFromToHeaders = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("LegacyMangleFromToHeaders"), mLegacyMangleFromToHeaders, false);
    itemLegacyMangleFromToHeaders->setLabel(
        zuvoi18n("Mangle From:/To: headers in replies to replies"));
    itemLegacyMangleFromToHeaders->setWhatsThis(zuvoi18n(
        "Microsoft Outlook has a number of shortcomings in its implementation of the iCalendar "
        "standard; this option works around one of them. If you have problems with Outlook users "
        "not being able to get your replies, try setting this option."));
    addItem(itemLegacyMangleFromToHeaders, QStringLiteral("LegacyMangleFromToHeaders"));
    // Separate from the header workaround above: this one is about where the invitation is placed,
    // the other about the addresses in replies.
    auto *itemLegacyBodyInvites = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("LegacyBodyInvites"), mLegacyBodyInvites, false);
    itemLegacyBodyInvites->setLabel(zuvoi18n("Send groupware invitations in the mail body"));
    itemLegacyBodyInvites->setWhatsThis(zuvoi18n(
        "Microsoft Outlook has a number of shortcomings in its implementation of the iCalendar "
        "standard; this option works around one of them. If you have problems with Outlook users "
        "not being able to get your invitations, try setting this option."));
    addItem(itemLegacyBodyInvites, QStringLiteral("LegacyBodyInvites"));
    // Off by default, since it trades the standard form of invitations for one that a particular
    // server understands.
    auto *itemExchangeCompatibleInvitations = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("ExchangeCompatibleInvitations"), mExchangeCompatibleInvitations, false);
    itemExchangeCompatibleInvitations->setLabel(zuvoi18n("Exchange-compatible invitation naming"));
    itemExchangeCompatibleInvitations->setWhatsThis(zuvoi18n(
        "Microsoft Outlook, when used in combination with a Microsoft Exchange server, has a "
        "problem understanding standards-compliant groupware email. Turn this option on to send "
        "groupware invitations in a way that Microsoft Exchange understands."));
    addItem(itemExchangeCompatibleInvitations, QStringLiteral("ExchangeCompatibleInvitations"));
    // On by default, so invitation mails go out without the composer being shown; the help text
    // warns about editing the text when it is off.
    auto *itemAutomaticSending = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("AutomaticSending"), mAutomaticSending, true);
    itemAutomaticSending->setLabel(zuvoi18n("Automatic invitation sending"));
    itemAutomaticSending->setWhatsThis(zuvoi18n(
        "When this is checked, you will not see the mail composer window. Instead, all invitation "
        "mails are sent automatically. If you want to see the mail before sending it, you can "
        "uncheck this option. However, be aware that the text in the composer window is in "
        "iCalendar syntax, and you should not try modifying it by hand."));
    addItem(itemAutomaticSending, QStringLiteral("AutomaticSending"));
    // Off by default. The help text promises a move to the trash after successful sending, so code
    // acting on this must wait for the reply to be sent.
    auto *itemDeleteInvitationEmailsAfterSendingReply = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("DeleteInvitationEmailsAfterSendingReply"),
        mDeleteInvitationEmailsAfterSendingReply, false);
    itemDeleteInvitationEmailsAfterSendingReply->setLabel(
        zuvoi18n("Delete invitation emails after the reply to them has been sent"));
    itemDeleteInvitationEmailsAfterSendingReply->setWhatsThis(
        zuvoi18n("When this is checked, received invitation emails that have been replied to will "
                 "be moved to the Trash folder, once the reply has been successfully sent."));
    addItem(itemDeleteInvitationEmailsAfterSendingReply,
        QStringLiteral("DeleteInvitationEmailsAfterSendingReply"));
    // Values follow the order: 0 is NeverAsk, 1 is AskForAllButAcceptance and 2 is AlwaysAsk. Keep
    // that order, since the saved number refers to it.
    const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice>
        choicesAskForCommentWhenReactingToInvitation {
            { QStringLiteral("NeverAsk"), QString(), QString(), QString() },
            { QStringLiteral("AskForAllButAcceptance"), QString(), QString(), QString() },
            { QStringLiteral("AlwaysAsk"), QString(), QString(), QString() },
        };
    // The default 1 picks AskForAllButAcceptance, so a plain acceptance does not prompt for a
    // comment but other answers do.
    auto *itemAskForCommentWhenReactingToInvitation = new ZuvoCoreConfigSkeleton::ItemEnum(
        currentGroup(), QStringLiteral("AskForCommentWhenReactingToInvitation"),
        mAskForCommentWhenReactingToInvitation, choicesAskForCommentWhenReactingToInvitation, 1);
    // Without storage by name, renaming a choice leaves saved files readable while moving one does
    // not.
    itemAskForCommentWhenReactingToInvitation->setStoredByName(false);
    itemAskForCommentWhenReactingToInvitation->setLabel(
        zuvoi18n("AskForCommentWhenReactingToInvitation"));
    addItem(itemAskForCommentWhenReactingToInvitation,
        QStringLiteral("AskForCommentWhenReactingToInvitation"));

    setCurrentGroup(QStringLiteral("Composer"));
    // Stored in the Composer section although the rest of the fonts are under Fonts, so a search
    // of the Fonts section will not find it.
    auto *itemUseFixedFont = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("use-fixed-font"), mUseFixedFont, false);
    itemUseFixedFont->setLabel(zuvoi18n("Use Fi&xed Font"));
    addItem(itemUseFixedFont, QStringLiteral("UseFixedFont"));

    setCurrentGroup(QStringLiteral("Todo"));
    // A 64-bit item to match the qint64 accessors. It holds -1 until a folder has been stored.
    auto *itemLastSelectedFolder = new ZuvoCoreConfigSkeleton::ItemLongLong(
        currentGroup(), QStringLiteral("LastSelectedFolder"), mLastSelectedFolder, -1);
    itemLastSelectedFolder->setLabel(zuvoi18n("LastSelectedFolder"));
    itemLastSelectedFolder->setWhatsThis(
        zuvoi18n("The most recent selected folder used for Todo."));
    addItem(itemLastSelectedFolder, QStringLiteral("LastSelectedFolder"));

    setCurrentGroup(QStringLiteral("Event"));
    // The key carries the word Event although the group already says it; both are needed to find
    // the saved value.
    auto *itemLastEventSelectedFolder = new ZuvoCoreConfigSkeleton::ItemLongLong(
        currentGroup(), QStringLiteral("LastEventSelectedFolder"), mLastEventSelectedFolder, -1);
    itemLastEventSelectedFolder->setLabel(zuvoi18n("LastEventSelectedFolder"));
    itemLastEventSelectedFolder->setWhatsThis(
        zuvoi18n("The most recent selected folder used for Event."));
    addItem(itemLastEventSelectedFolder, QStringLiteral("LastEventSelectedFolder"));

    setCurrentGroup(QStringLiteral("Note"));
    auto *itemLastNoteSelectedFolder = new ZuvoCoreConfigSkeleton::ItemLongLong(
        currentGroup(), QStringLiteral("LastNoteSelectedFolder"), mLastNoteSelectedFolder, -1);
    itemLastNoteSelectedFolder->setLabel(zuvoi18n("LastNoteSelectedFolder"));
    itemLastNoteSelectedFolder->setWhatsThis(
        zuvoi18n("The most recent selected folder used for Notes."));
    addItem(itemLastNoteSelectedFolder, QStringLiteral("LastNoteSelectedFolder"));

    setCurrentGroup(QStringLiteral("DKIM"));
    // Off by default, as are the other on/off switches of the DKIM group; only the three choice
    // items below have other kinds of default.
    auto *itemEnabledDkim = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("EnabledDkim"), mEnabledDkim, false);
    itemEnabledDkim->setLabel(zuvoi18n("EnabledDkim"));
    addItem(itemEnabledDkim, QStringLiteral("EnabledDkim"));
    // About results; keeping keys is the SaveKey item below, and either can be set without the
    // other.
    auto *itemSaveDkimResult = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("SaveDkimResult"), mSaveDkimResult, false);
    itemSaveDkimResult->setLabel(zuvoi18n("SaveDkimResult"));
    addItem(itemSaveDkimResult, QStringLiteral("SaveDkimResult"));
    // 0 is NotSaving, 1 is Save and 2 is SaveAndCompare. The values are positions, so a new mode
    // goes at the end.
    const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> choicesSaveKey {
        { QStringLiteral("NotSaving"), QString(), QString(), QString() },
        { QStringLiteral("Save"), QString(), QString(), QString() },
        { QStringLiteral("SaveAndCompare"), QString(), QString(), QString() },
    };
    // Default 0 is NotSaving: nothing is kept unless the user picks another mode.
    auto *itemSaveKey = new ZuvoCoreConfigSkeleton::ItemEnum(
        currentGroup(), QStringLiteral("SaveKey"), mSaveKey, choicesSaveKey, 0);
    itemSaveKey->setStoredByName(false);
    itemSaveKey->setLabel(zuvoi18n("SaveKey"));
    addItem(itemSaveKey, QStringLiteral("SaveKey"));
    auto *itemCheckIfEmailShouldBeSigned = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("CheckIfEmailShouldBeSigned"), mCheckIfEmailShouldBeSigned, false);
    itemCheckIfEmailShouldBeSigned->setLabel(zuvoi18n("CheckIfEmailShouldBeSigned"));
    addItem(itemCheckIfEmailShouldBeSigned, QStringLiteral("CheckIfEmailShouldBeSigned"));
    // The member, key and name share the unusual spelling UseDMarc; the accessors depend on it
    // letter for letter.
    auto *itemUseDMarc = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("UseDMarc"), mUseDMarc, false);
    itemUseDMarc->setLabel(zuvoi18n("UseDMarc"));
    addItem(itemUseDMarc, QStringLiteral("UseDMarc"));
    auto *itemUseDefaultRules = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("UseDefaultRules"), mUseDefaultRules, false);
    itemUseDefaultRules->setLabel(zuvoi18n("UseDefaultRules"));
    addItem(itemUseDefaultRules, QStringLiteral("UseDefaultRules"));
    // The parent switch for the item that follows. The link between the two is in their names
    // only: nothing here enforces it.
    auto *itemAutogenerateRule = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("AutogenerateRule"), mAutogenerateRule, false);
    itemAutogenerateRule->setLabel(zuvoi18n("AutogenerateRule"));
    addItem(itemAutogenerateRule, QStringLiteral("AutogenerateRule"));
    // Narrows the rule generation above, so it means little while AutogenerateRule is false; both
    // start false.
    auto *itemAutogenerateRuleOnlyIfSenderOnSDID = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("AutogenerateRuleOnlyIfSenderOnSDID"),
        mAutogenerateRuleOnlyIfSenderOnSDID, false);
    itemAutogenerateRuleOnlyIfSenderOnSDID->setLabel(
        zuvoi18n("AutogenerateRuleOnlyIfSenderOnSDID"));
    addItem(itemAutogenerateRuleOnlyIfSenderOnSDID,
        QStringLiteral("AutogenerateRuleOnlyIfSenderOnSDID"));
    // First of three switches about authentication results. They are stored independently, so
    // eight combinations can occur and code using them has to cope with each.
    auto *itemUseAuthenticationResults = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("UseAuthenticationResults"), mUseAuthenticationResults, false);
    itemUseAuthenticationResults->setLabel(zuvoi18n("UseAuthenticationResults"));
    addItem(itemUseAuthenticationResults, QStringLiteral("UseAuthenticationResults"));
    // Concerns how the results are parsed, and so has no bearing while results are not used at
    // all.
    auto *itemUseRelaxedParsingAuthenticationResults = new ZuvoCoreConfigSkeleton::ItemBool(
        currentGroup(), QStringLiteral("UseRelaxedParsingAuthenticationResults"),
        mUseRelaxedParsingAuthenticationResults, false);
    itemUseRelaxedParsingAuthenticationResults->setLabel(
        zuvoi18n("UseRelaxedParsingAuthenticationResults"));
    addItem(itemUseRelaxedParsingAuthenticationResults,
        QStringLiteral("UseRelaxedParsingAuthenticationResults"));
    // Can be saved as true while UseAuthenticationResults is false; nothing in this class ties
    // them together.
    auto *itemUseOnlyAuthenticationResults = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("UseOnlyAuthenticationResults"), mUseOnlyAuthenticationResults, false);
    itemUseOnlyAuthenticationResults->setLabel(zuvoi18n("UseOnlyAuthenticationResults"));
    addItem(itemUseOnlyAuthenticationResults, QStringLiteral("UseOnlyAuthenticationResults"));
    // 0 is Nothing, 1 is Warning and 2 is Error, going from mild to strict.
    const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> choicesPublicRsaTooSmall {
        { QStringLiteral("Nothing"), QString(), QString(), QString() },
        { QStringLiteral("Warning"), QString(), QString(), QString() },
        { QStringLiteral("Error"), QString(), QString(), QString() },
    };
    // The default 1 is Warning, so a key that is too small is pointed out without counting as an
    // error.
    auto *itemPublicRsaTooSmall = new ZuvoCoreConfigSkeleton::ItemEnum(currentGroup(),
        QStringLiteral("PublicRsaTooSmall"), mPublicRsaTooSmall, choicesPublicRsaTooSmall, 1);
    itemPublicRsaTooSmall->setStoredByName(false);
    itemPublicRsaTooSmall->setLabel(zuvoi18n("PublicRsaTooSmall"));
    addItem(itemPublicRsaTooSmall, QStringLiteral("PublicRsaTooSmall"));
    // The same names in the same order as for small RSA keys, so that a number means the same
    // severity in both settings.
    const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> choicesPolicyRsaSha1 {
        { QStringLiteral("Nothing"), QString(), QString(), QString() },
        { QStringLiteral("Warning"), QString(), QString(), QString() },
        { QStringLiteral("Error"), QString(), QString(), QString() },
    };
    // The default 2 is Error, one step stricter than the default for small keys.
    auto *itemPolicyRsaSha1 = new ZuvoCoreConfigSkeleton::ItemEnum(
        currentGroup(), QStringLiteral("PolicyRsaSha1"), mPolicyRsaSha1, choicesPolicyRsaSha1, 2);
    itemPolicyRsaSha1->setStoredByName(false);
    itemPolicyRsaSha1->setLabel(zuvoi18n("PolicyRsaSha1"));
    addItem(itemPolicyRsaSha1, QStringLiteral("PolicyRsaSha1"));
    // The last item to be set up. A new item needs a member, an addItem() under the right group
    // and accessors that use the same name.
    auto *itemVerifySignatureWhenOnlyTest = new ZuvoCoreConfigSkeleton::ItemBool(currentGroup(),
        QStringLiteral("VerifySignatureWhenOnlyTest"), mVerifySignatureWhenOnlyTest, false);
    itemVerifySignatureWhenOnlyTest->setLabel(zuvoi18n("VerifySignatureWhenOnlyTest"));
    addItem(itemVerifySignatureWhenOnlyTest, QStringLiteral("VerifySignatureWhenOnlyTest"));
}

VistrelSettingsBase::~VistrelSettingsBase()
{
    // Keeps self() from returning a deleted object. The pointer is passed because
    // VistrelSettings::self() deletes an earlier base object at a time when the replacement is
    // already registered.
    Holder::unregisterObject(this);
}

// Works on the object self() returns, creating and loading it if need be. A locked setting keeps
// its value without an error, and an accepted one is changed in memory only. The setters below
// follow the same steps.
void VistrelSettingsBase::setPrintSelectedText(bool v)
{
    if (!self()->isImmutable(QStringLiteral("PrintSelectedText"))) {
        self()->mPrintSelectedText = v;
    }
}

// Reads the member straight away, so a value just set is seen before any save. The first call in a
// process may also read the file.
bool VistrelSettingsBase::printSelectedText()
{
    return self()->mPrintSelectedText;
}

// Lets a settings page disable its control beforehand, since the setter gives no sign that it was
// refused.
bool VistrelSettingsBase::isPrintSelectedTextImmutable()
{
    return self()->isImmutable(QStringLiteral("PrintSelectedText"));
}

// Searches this object and not the one from self(), so call it on the registered object. The cast
// is not checked at run time; its type must be the one the constructor created.
ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::printSelectedTextItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("PrintSelectedText")));
}

// The guard compares against the item name; the key respect-expand-collapse would not identify the
// item here.
void VistrelSettingsBase::setRespectExpandCollapseSettings(bool v)
{
    if (!self()->isImmutable(QStringLiteral("RespectExpandCollapseSettings"))) {
        self()->mRespectExpandCollapseSettings = v;
    }
}

// False unless configured, so printing does not follow the on-screen quote settings by default.
bool VistrelSettingsBase::respectExpandCollapseSettings()
{
    return self()->mRespectExpandCollapseSettings;
}

bool VistrelSettingsBase::isRespectExpandCollapseSettingsImmutable()
{
    return self()->isImmutable(QStringLiteral("RespectExpandCollapseSettings"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::respectExpandCollapseSettingsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("RespectExpandCollapseSettings")));
}

// Passing false is what turns backgrounds off in print, since this setting starts as true.
void VistrelSettingsBase::setPrintBackgroundColorImages(bool v)
{
    if (!self()->isImmutable(QStringLiteral("PrintBackgroundColorImages"))) {
        self()->mPrintBackgroundColorImages = v;
    }
}

// True when nothing is configured.
bool VistrelSettingsBase::printBackgroundColorImages()
{
    return self()->mPrintBackgroundColorImages;
}

bool VistrelSettingsBase::isPrintBackgroundColorImagesImmutable()
{
    return self()->isImmutable(QStringLiteral("PrintBackgroundColorImages"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::printBackgroundColorImagesItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("PrintBackgroundColorImages")));
}

// Needs the name without the "print-" that the file's key has.
void VistrelSettingsBase::setAlwaysShowEncryptionSignatureDetails(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AlwaysShowEncryptionSignatureDetails"))) {
        self()->mAlwaysShowEncryptionSignatureDetails = v;
    }
}

// Meant for printing, although the method name does not say so; see the label in the constructor.
bool VistrelSettingsBase::alwaysShowEncryptionSignatureDetails()
{
    return self()->mAlwaysShowEncryptionSignatureDetails;
}

bool VistrelSettingsBase::isAlwaysShowEncryptionSignatureDetailsImmutable()
{
    return self()->isImmutable(QStringLiteral("AlwaysShowEncryptionSignatureDetails"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::alwaysShowEncryptionSignatureDetailsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AlwaysShowEncryptionSignatureDetails")));
}

// The font is copied into the member, so later changes to the caller's object have no effect on
// the setting.
void VistrelSettingsBase::setFixedFont(const QFont &v)
{
    if (!self()->isImmutable(QStringLiteral("FixedFont"))) {
        self()->mFixedFont = v;
    }
}

// Returns a copy. To alter one property, change the copy and pass it to setFixedFont().
QFont VistrelSettingsBase::fixedFont()
{
    return self()->mFixedFont;
}

bool VistrelSettingsBase::isFixedFontImmutable()
{
    return self()->isImmutable(QStringLiteral("FixedFont"));
}

// Font items come from ZuvoConfigSkeleton, while bool, number and string items come from
// ZuvoCoreConfigSkeleton; the cast must name the right one.
ZuvoConfigSkeleton::ItemFont *VistrelSettingsBase::fixedFontItem()
{
    return static_cast<ZuvoConfigSkeleton::ItemFont *>(findItem(QStringLiteral("FixedFont")));
}

// After setMinimumFontSize(12) the getter returns 12, unless the setting is locked, in which case
// it still returns the earlier value, for example the default 8.
void VistrelSettingsBase::setMinimumFontSize(int v)
{
    if (!self()->isImmutable(QStringLiteral("MinimumFontSize"))) {
        self()->mMinimumFontSize = v;
    }
}

// The lower bound for HTML text, per its label; other fonts are not adjusted here.
int VistrelSettingsBase::minimumFontSize()
{
    return self()->mMinimumFontSize;
}

bool VistrelSettingsBase::isMinimumFontSizeImmutable()
{
    return self()->isImmutable(QStringLiteral("MinimumFontSize"));
}

ZuvoCoreConfigSkeleton::ItemInt *VistrelSettingsBase::minimumFontSizeItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemInt *>(
        findItem(QStringLiteral("MinimumFontSize")));
}

// Leaves the print font alone even when both still hold the same system default.
void VistrelSettingsBase::setBodyFont(const QFont &v)
{
    if (!self()->isImmutable(QStringLiteral("BodyFont"))) {
        self()->mBodyFont = v;
    }
}

// The general system font, as found when the settings object was built, if none is configured.
QFont VistrelSettingsBase::bodyFont()
{
    return self()->mBodyFont;
}

bool VistrelSettingsBase::isBodyFontImmutable()
{
    return self()->isImmutable(QStringLiteral("BodyFont"));
}

ZuvoConfigSkeleton::ItemFont *VistrelSettingsBase::bodyFontItem()
{
    return static_cast<ZuvoConfigSkeleton::ItemFont *>(findItem(QStringLiteral("BodyFont")));
}

// Affects printing only; the text on screen uses bodyFont().
void VistrelSettingsBase::setPrintFont(const QFont &v)
{
    if (!self()->isImmutable(QStringLiteral("PrintFont"))) {
        self()->mPrintFont = v;
    }
}

QFont VistrelSettingsBase::printFont()
{
    return self()->mPrintFont;
}

bool VistrelSettingsBase::isPrintFontImmutable()
{
    return self()->isImmutable(QStringLiteral("PrintFont"));
}

// Gives access to the item's label and default as well as its value, which a plain printFont()
// cannot.
ZuvoConfigSkeleton::ItemFont *VistrelSettingsBase::printFontItem()
{
    return static_cast<ZuvoConfigSkeleton::ItemFont *>(findItem(QStringLiteral("PrintFont")));
}

// Changes this check only; scam detection has its own setter.
void VistrelSettingsBase::setCheckPhishingUrl(bool v)
{
    if (!self()->isImmutable(QStringLiteral("CheckPhishingUrl"))) {
        self()->mCheckPhishingUrl = v;
    }
}

// False by default, so callers skip the check until a user asks for it.
bool VistrelSettingsBase::checkPhishingUrl()
{
    return self()->mCheckPhishingUrl;
}

bool VistrelSettingsBase::isCheckPhishingUrlImmutable()
{
    return self()->isImmutable(QStringLiteral("CheckPhishingUrl"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::checkPhishingUrlItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("CheckPhishingUrl")));
}

// Takes effect for whoever reads the setting next; windows already open are not told from here.
void VistrelSettingsBase::setCloseAfterReplyOrForward(bool v)
{
    if (!self()->isImmutable(QStringLiteral("CloseAfterReplyOrForward"))) {
        self()->mCloseAfterReplyOrForward = v;
    }
}

// One answer covers both replying and forwarding; they cannot be set apart.
bool VistrelSettingsBase::closeAfterReplyOrForward()
{
    return self()->mCloseAfterReplyOrForward;
}

bool VistrelSettingsBase::isCloseAfterReplyOrForwardImmutable()
{
    return self()->isImmutable(QStringLiteral("CloseAfterReplyOrForward"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::closeAfterReplyOrForwardItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("CloseAfterReplyOrForward")));
}

// Stores the number as given, so setZoomFactor(125.0) makes the getter return 125.0 and not 1.25.
void VistrelSettingsBase::setZoomFactor(double v)
{
    if (!self()->isImmutable(QStringLiteral("ZoomFactor"))) {
        self()->mZoomFactor = v;
    }
}

// 100.0 when nothing is configured, so code expecting a plain multiplier has to convert it.
double VistrelSettingsBase::zoomFactor()
{
    return self()->mZoomFactor;
}

bool VistrelSettingsBase::isZoomFactorImmutable()
{
    return self()->isImmutable(QStringLiteral("ZoomFactor"));
}

// The item is an ItemDouble; casting to ItemInt as for the pane heights would be undefined
// behaviour.
ZuvoCoreConfigSkeleton::ItemDouble *VistrelSettingsBase::zoomFactorItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemDouble *>(
        findItem(QStringLiteral("ZoomFactor")));
}

// Only replaces the flag; a message already shown has to be rendered again by the caller.
void VistrelSettingsBase::setShowEmoticons(bool v)
{
    if (!self()->isImmutable(QStringLiteral("ShowEmoticons"))) {
        self()->mShowEmoticons = v;
    }
}

// True unless switched off.
bool VistrelSettingsBase::showEmoticons()
{
    return self()->mShowEmoticons;
}

bool VistrelSettingsBase::isShowEmoticonsImmutable()
{
    return self()->isImmutable(QStringLiteral("ShowEmoticons"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::showEmoticonsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("ShowEmoticons")));
}

// A lock on this setting wins over the caller, so an administrator's choice about importing keys
// stays in force.
void VistrelSettingsBase::setAutoImportKeys(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AutoImportKeys"))) {
        self()->mAutoImportKeys = v;
    }
}

// Read at the time of use and not cached, so a change made while the program runs is picked up by
// the next caller.
bool VistrelSettingsBase::autoImportKeys()
{
    return self()->mAutoImportKeys;
}

bool VistrelSettingsBase::isAutoImportKeysImmutable()
{
    return self()->isImmutable(QStringLiteral("AutoImportKeys"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::autoImportKeysItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AutoImportKeys")));
}

// The matching print setting is respectExpandCollapseSettings(); this one alone does not affect
// paper.
void VistrelSettingsBase::setShowExpandQuotesMark(bool v)
{
    if (!self()->isImmutable(QStringLiteral("ShowExpandQuotesMark"))) {
        self()->mShowExpandQuotesMark = v;
    }
}

// Ask this before using collapseQuoteLevelSpin(), because the level is still returned while the
// marks are off.
bool VistrelSettingsBase::showExpandQuotesMark()
{
    return self()->mShowExpandQuotesMark;
}

bool VistrelSettingsBase::isShowExpandQuotesMarkImmutable()
{
    return self()->isImmutable(QStringLiteral("ShowExpandQuotesMark"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::showExpandQuotesMarkItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("ShowExpandQuotesMark")));
}

// Callers should pass 0 to 10, the range given to the item in the constructor.
void VistrelSettingsBase::setCollapseQuoteLevelSpin(int v)
{
    if (!self()->isImmutable(QStringLiteral("CollapseQuoteLevelSpin"))) {
        self()->mCollapseQuoteLevelSpin = v;
    }
}

// 3 by default. The value comes from the member, whether or not quote marks are being shown.
int VistrelSettingsBase::collapseQuoteLevelSpin()
{
    return self()->mCollapseQuoteLevelSpin;
}

bool VistrelSettingsBase::isCollapseQuoteLevelSpinImmutable()
{
    return self()->isImmutable(QStringLiteral("CollapseQuoteLevelSpin"));
}

// Useful for building a spin box, since the item carries the limits 0 and 10 along with the label.
ZuvoCoreConfigSkeleton::ItemInt *VistrelSettingsBase::collapseQuoteLevelSpinItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemInt *>(
        findItem(QStringLiteral("CollapseQuoteLevelSpin")));
}

// Only sets the flag; how much smaller quoted text becomes is up to the code that draws it.
void VistrelSettingsBase::setShrinkQuotes(bool v)
{
    if (!self()->isImmutable(QStringLiteral("ShrinkQuotes"))) {
        self()->mShrinkQuotes = v;
    }
}

bool VistrelSettingsBase::shrinkQuotes()
{
    return self()->mShrinkQuotes;
}

bool VistrelSettingsBase::isShrinkQuotesImmutable()
{
    return self()->isImmutable(QStringLiteral("ShrinkQuotes"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::shrinkQuotesItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("ShrinkQuotes")));
}

// Passing false brings back asking before decrypting; it does not turn decryption off.
void VistrelSettingsBase::setAlwaysDecrypt(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AlwaysDecrypt"))) {
        self()->mAlwaysDecrypt = v;
    }
}

// False by default, so a caller has to ask the user first.
bool VistrelSettingsBase::alwaysDecrypt()
{
    return self()->mAlwaysDecrypt;
}

bool VistrelSettingsBase::isAlwaysDecryptImmutable()
{
    return self()->isImmutable(QStringLiteral("AlwaysDecrypt"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::alwaysDecryptItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AlwaysDecrypt")));
}

// Takes the position of a choice and not its name: setMimeTreeMode2(1) stores Always and
// setMimeTreeMode2(0) stores Never.
void VistrelSettingsBase::setMimeTreeMode2(int v)
{
    if (!self()->isImmutable(QStringLiteral("MimeTreeMode2"))) {
        self()->mMimeTreeMode2 = v;
    }
}

// Compare with 0 for Never and 1 for Always; the int has no other named values in this class.
int VistrelSettingsBase::mimeTreeMode2()
{
    return self()->mMimeTreeMode2;
}

bool VistrelSettingsBase::isMimeTreeMode2Immutable()
{
    return self()->isImmutable(QStringLiteral("MimeTreeMode2"));
}

// An ItemEnum and not an ItemInt, although the getter returns an int, because the constructor
// attached a list of choices.
ZuvoCoreConfigSkeleton::ItemEnum *VistrelSettingsBase::mimeTreeMode2Item()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemEnum *>(
        findItem(QStringLiteral("MimeTreeMode2")));
}

// Suits being called when the user resizes the pane, since it costs no disk write; the new height
// is kept only once the settings are saved.
void VistrelSettingsBase::setMimePaneHeight(int v)
{
    if (!self()->isImmutable(QStringLiteral("MimePaneHeight"))) {
        self()->mMimePaneHeight = v;
    }
}

// 100 until another height is stored.
int VistrelSettingsBase::mimePaneHeight()
{
    return self()->mMimePaneHeight;
}

bool VistrelSettingsBase::isMimePaneHeightImmutable()
{
    return self()->isImmutable(QStringLiteral("MimePaneHeight"));
}

ZuvoCoreConfigSkeleton::ItemInt *VistrelSettingsBase::mimePaneHeightItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemInt *>(
        findItem(QStringLiteral("MimePaneHeight")));
}

// Does not touch the height of the MIME pane, so code that divides a fixed space has to call both
// setters.
void VistrelSettingsBase::setMessagePaneHeight(int v)
{
    if (!self()->isImmutable(QStringLiteral("MessagePaneHeight"))) {
        self()->mMessagePaneHeight = v;
    }
}

// 180 until another height is stored.
int VistrelSettingsBase::messagePaneHeight()
{
    return self()->mMessagePaneHeight;
}

bool VistrelSettingsBase::isMessagePaneHeightImmutable()
{
    return self()->isImmutable(QStringLiteral("MessagePaneHeight"));
}

ZuvoCoreConfigSkeleton::ItemInt *VistrelSettingsBase::messagePaneHeightItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemInt *>(
        findItem(QStringLiteral("MessagePaneHeight")));
}

// The guard needs headerPluginStyleName with a small h. With a different spelling the lock on this
// setting would not be looked up correctly.
void VistrelSettingsBase::setHeaderPluginStyleName(const QString &v)
{
    if (!self()->isImmutable(QStringLiteral("headerPluginStyleName"))) {
        self()->mHeaderPluginStyleName = v;
    }
}

// "defaulttessaly" when nothing is configured; the text is returned whether or not a plug-in by
// that name is present.
QString VistrelSettingsBase::headerPluginStyleName()
{
    return self()->mHeaderPluginStyleName;
}

bool VistrelSettingsBase::isHeaderPluginStyleNameImmutable()
{
    return self()->isImmutable(QStringLiteral("headerPluginStyleName"));
}

// Looks up the name with the small h, as registered in the constructor.
ZuvoCoreConfigSkeleton::ItemString *VistrelSettingsBase::headerPluginStyleNameItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemString *>(
        findItem(QStringLiteral("headerPluginStyleName")));
}

// Independent of the plug-in style name, so code that changes the look of headers may have to set
// both.
void VistrelSettingsBase::setHeaderStyle(const QString &v)
{
    if (!self()->isImmutable(QStringLiteral("headerStyle"))) {
        self()->mHeaderStyle = v;
    }
}

// "fancy" by default, which is a value of this setting and not of headerPluginStyleName().
QString VistrelSettingsBase::headerStyle()
{
    return self()->mHeaderStyle;
}

bool VistrelSettingsBase::isHeaderStyleImmutable()
{
    return self()->isImmutable(QStringLiteral("headerStyle"));
}

ZuvoCoreConfigSkeleton::ItemString *VistrelSettingsBase::headerStyleItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemString *>(
        findItem(QStringLiteral("headerStyle")));
}

// Stores the text as given; this class keeps no list of accepted values.
void VistrelSettingsBase::setHeaderSetDisplayed(const QString &v)
{
    if (!self()->isImmutable(QStringLiteral("headerSetDisplayed"))) {
        self()->mHeaderSetDisplayed = v;
    }
}

// "rich" by default.
QString VistrelSettingsBase::headerSetDisplayed()
{
    return self()->mHeaderSetDisplayed;
}

bool VistrelSettingsBase::isHeaderSetDisplayedImmutable()
{
    return self()->isImmutable(QStringLiteral("headerSetDisplayed"));
}

ZuvoCoreConfigSkeleton::ItemString *VistrelSettingsBase::headerSetDisplayedItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemString *>(
        findItem(QStringLiteral("headerSetDisplayed")));
}

// Sets the general preference for the whole process, as every getter and setter here does, and not
// a choice for one message.
void VistrelSettingsBase::setHtmlMail(bool v)
{
    if (!self()->isImmutable(QStringLiteral("htmlMail"))) {
        self()->mHtmlMail = v;
    }
}

// False by default, so plain text is preferred where a message offers both.
bool VistrelSettingsBase::htmlMail()
{
    return self()->mHtmlMail;
}

bool VistrelSettingsBase::isHtmlMailImmutable()
{
    return self()->isImmutable(QStringLiteral("htmlMail"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::htmlMailItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(findItem(QStringLiteral("htmlMail")));
}

// If an administrator has locked external loading off, calling this with true has no effect, which
// keeps the privacy choice in place.
void VistrelSettingsBase::setHtmlLoadExternal(bool v)
{
    if (!self()->isImmutable(QStringLiteral("htmlLoadExternal"))) {
        self()->mHtmlLoadExternal = v;
    }
}

// Code about to fetch something a message refers to has to ask this first; nothing in this class
// blocks the request.
bool VistrelSettingsBase::htmlLoadExternal()
{
    return self()->mHtmlLoadExternal;
}

// When this returns true, a control that offers to load references permanently cannot deliver,
// since the setter will ignore it.
bool VistrelSettingsBase::isHtmlLoadExternalImmutable()
{
    return self()->isImmutable(QStringLiteral("htmlLoadExternal"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::htmlLoadExternalItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("htmlLoadExternal")));
}

// Text and not a number, so saved values do not depend on the order of any list, unlike the choice
// items.
void VistrelSettingsBase::setAttachmentStrategy(const QString &v)
{
    if (!self()->isImmutable(QStringLiteral("attachmentStrategy"))) {
        self()->mAttachmentStrategy = v;
    }
}

// "Smart" by default.
QString VistrelSettingsBase::attachmentStrategy()
{
    return self()->mAttachmentStrategy;
}

bool VistrelSettingsBase::isAttachmentStrategyImmutable()
{
    return self()->isImmutable(QStringLiteral("attachmentStrategy"));
}

ZuvoCoreConfigSkeleton::ItemString *VistrelSettingsBase::attachmentStrategyItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemString *>(
        findItem(QStringLiteral("attachmentStrategy")));
}

// Without effect on messages that are quoted three levels deep or less, according to the label.
void VistrelSettingsBase::setRecycleQuoteColors(bool v)
{
    if (!self()->isImmutable(QStringLiteral("RecycleQuoteColors"))) {
        self()->mRecycleQuoteColors = v;
    }
}

// False by default.
bool VistrelSettingsBase::recycleQuoteColors()
{
    return self()->mRecycleQuoteColors;
}

bool VistrelSettingsBase::isRecycleQuoteColorsImmutable()
{
    return self()->isImmutable(QStringLiteral("RecycleQuoteColors"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::recycleQuoteColorsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("RecycleQuoteColors")));
}

// Since the default is true, a call is needed mainly to turn access keys off.
void VistrelSettingsBase::setAccessKeyEnabled(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AccessKeyEnabled"))) {
        self()->mAccessKeyEnabled = v;
    }
}

// True when nothing is configured.
bool VistrelSettingsBase::accessKeyEnabled()
{
    return self()->mAccessKeyEnabled;
}

bool VistrelSettingsBase::isAccessKeyEnabledImmutable()
{
    return self()->isImmutable(QStringLiteral("AccessKeyEnabled"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::accessKeyEnabledItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AccessKeyEnabled")));
}

// Leaves the white list as it is, so switching detection off and on again does not lose the listed
// addresses.
void VistrelSettingsBase::setScamDetectionEnabled(bool v)
{
    if (!self()->isImmutable(QStringLiteral("ScamDetectionEnabled"))) {
        self()->mScamDetectionEnabled = v;
    }
}

// True by default; the white list is a separate question that callers have to ask as well.
bool VistrelSettingsBase::scamDetectionEnabled()
{
    return self()->mScamDetectionEnabled;
}

bool VistrelSettingsBase::isScamDetectionEnabledImmutable()
{
    return self()->isImmutable(QStringLiteral("ScamDetectionEnabled"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::scamDetectionEnabledItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("ScamDetectionEnabled")));
}

// Replaces the whole list. To add one address, read the list, append to it and pass the result
// here.
void VistrelSettingsBase::setScamDetectionWhiteList(const QStringList &v)
{
    if (!self()->isImmutable(QStringLiteral("ScamDetectionWhiteList"))) {
        self()->mScamDetectionWhiteList = v;
    }
}

// Returns a copy, so appending to the result alone does not change the setting.
QStringList VistrelSettingsBase::scamDetectionWhiteList()
{
    return self()->mScamDetectionWhiteList;
}

bool VistrelSettingsBase::isScamDetectionWhiteListImmutable()
{
    return self()->isImmutable(QStringLiteral("ScamDetectionWhiteList"));
}

ZuvoCoreConfigSkeleton::ItemStringList *VistrelSettingsBase::scamDetectionWhiteListItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemStringList *>(
        findItem(QStringLiteral("ScamDetectionWhiteList")));
}

// Covers tracking URLs only and leaves scam detection as it was.
void VistrelSettingsBase::setMailTrackingUrlEnabled(bool v)
{
    if (!self()->isImmutable(QStringLiteral("MailTrackingUrlEnabled"))) {
        self()->mMailTrackingUrlEnabled = v;
    }
}

// True by default, so scanning runs unless the user has declined it.
bool VistrelSettingsBase::mailTrackingUrlEnabled()
{
    return self()->mMailTrackingUrlEnabled;
}

bool VistrelSettingsBase::isMailTrackingUrlEnabledImmutable()
{
    return self()->isImmutable(QStringLiteral("MailTrackingUrlEnabled"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::mailTrackingUrlEnabledItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("MailTrackingUrlEnabled")));
}

// Mind the negative: passing false permits MDNs for encrypted messages. The name used for the lock
// begins with a small n.
void VistrelSettingsBase::setNotSendWhenEncrypted(bool v)
{
    if (!self()->isImmutable(QStringLiteral("notSendWhenEncrypted"))) {
        self()->mNotSendWhenEncrypted = v;
    }
}

// A true result means do not send.
bool VistrelSettingsBase::notSendWhenEncrypted()
{
    return self()->mNotSendWhenEncrypted;
}

bool VistrelSettingsBase::isNotSendWhenEncryptedImmutable()
{
    return self()->isImmutable(QStringLiteral("notSendWhenEncrypted"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::notSendWhenEncryptedItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("notSendWhenEncrypted")));
}

// Stores the number without giving it a meaning; the caller and the reader have to use the same
// numbering.
void VistrelSettingsBase::setDefaultPolicy(int v)
{
    if (!self()->isImmutable(QStringLiteral("DefaultPolicy"))) {
        self()->mDefaultPolicy = v;
    }
}

// 0 by default.
int VistrelSettingsBase::defaultPolicy()
{
    return self()->mDefaultPolicy;
}

bool VistrelSettingsBase::isDefaultPolicyImmutable()
{
    return self()->isImmutable(QStringLiteral("DefaultPolicy"));
}

ZuvoCoreConfigSkeleton::ItemInt *VistrelSettingsBase::defaultPolicyItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemInt *>(
        findItem(QStringLiteral("DefaultPolicy")));
}

// Separate from the policy: setting one leaves the other unchanged, though both are ints in the
// MDN group.
void VistrelSettingsBase::setQuoteMessage(int v)
{
    if (!self()->isImmutable(QStringLiteral("QuoteMessage"))) {
        self()->mQuoteMessage = v;
    }
}

// 0 by default.
int VistrelSettingsBase::quoteMessage()
{
    return self()->mQuoteMessage;
}

bool VistrelSettingsBase::isQuoteMessageImmutable()
{
    return self()->isImmutable(QStringLiteral("QuoteMessage"));
}

ZuvoCoreConfigSkeleton::ItemInt *VistrelSettingsBase::quoteMessageItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemInt *>(findItem(QStringLiteral("QuoteMessage")));
}

// Does not reset the stored time, so turning the delay off and on again brings back the earlier
// one.
void VistrelSettingsBase::setDelayedMarkAsRead(bool v)
{
    if (!self()->isImmutable(QStringLiteral("DelayedMarkAsRead"))) {
        self()->mDelayedMarkAsRead = v;
    }
}

// True by default. Read it together with delayedMarkTime(), which alone does not tell whether the
// delay is wanted.
bool VistrelSettingsBase::delayedMarkAsRead()
{
    return self()->mDelayedMarkAsRead;
}

bool VistrelSettingsBase::isDelayedMarkAsReadImmutable()
{
    return self()->isImmutable(QStringLiteral("DelayedMarkAsRead"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::delayedMarkAsReadItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("DelayedMarkAsRead")));
}

// Takes a uint, so an int of -1 passed by mistake becomes 4294967295 with a 32-bit uint, a very
// long delay; check the sign before calling.
void VistrelSettingsBase::setDelayedMarkTime(uint v)
{
    if (!self()->isImmutable(QStringLiteral("DelayedMarkTime"))) {
        self()->mDelayedMarkTime = v;
    }
}

// 0 by default, and returned even when delayedMarkAsRead() is false.
uint VistrelSettingsBase::delayedMarkTime()
{
    return self()->mDelayedMarkTime;
}

bool VistrelSettingsBase::isDelayedMarkTimeImmutable()
{
    return self()->isImmutable(QStringLiteral("DelayedMarkTime"));
}

// The item is an ItemUInt, to match the member's unsigned type.
ZuvoCoreConfigSkeleton::ItemUInt *VistrelSettingsBase::delayedMarkTimeItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemUInt *>(
        findItem(QStringLiteral("DelayedMarkTime")));
}

// Changes how later replies are written; invitations already sent are not affected.
void VistrelSettingsBase::setLegacyMangleFromToHeaders(bool v)
{
    if (!self()->isImmutable(QStringLiteral("LegacyMangleFromToHeaders"))) {
        self()->mLegacyMangleFromToHeaders = v;
    }
}

// False by default, which leaves the From and To headers alone.
bool VistrelSettingsBase::legacyMangleFromToHeaders()
{
    return self()->mLegacyMangleFromToHeaders;
}

bool VistrelSettingsBase::isLegacyMangleFromToHeadersImmutable()
{
    return self()->isImmutable(QStringLiteral("LegacyMangleFromToHeaders"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::legacyMangleFromToHeadersItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("LegacyMangleFromToHeaders")));
}

// May be combined with the other workarounds, since none of the setters clears another.
void VistrelSettingsBase::setLegacyBodyInvites(bool v)
{
    if (!self()->isImmutable(QStringLiteral("LegacyBodyInvites"))) {
        self()->mLegacyBodyInvites = v;
    }
}

// False by default, so invitations are not sent in the mail body.
bool VistrelSettingsBase::legacyBodyInvites()
{
    return self()->mLegacyBodyInvites;
}

bool VistrelSettingsBase::isLegacyBodyInvitesImmutable()
{
    return self()->isImmutable(QStringLiteral("LegacyBodyInvites"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::legacyBodyInvitesItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("LegacyBodyInvites")));
}

// Applies to everybody who is sent an invitation, because the setting is one flag for the process
// and not one per recipient.
void VistrelSettingsBase::setExchangeCompatibleInvitations(bool v)
{
    if (!self()->isImmutable(QStringLiteral("ExchangeCompatibleInvitations"))) {
        self()->mExchangeCompatibleInvitations = v;
    }
}

// False by default, which keeps the standard form.
bool VistrelSettingsBase::exchangeCompatibleInvitations()
{
    return self()->mExchangeCompatibleInvitations;
}

bool VistrelSettingsBase::isExchangeCompatibleInvitationsImmutable()
{
    return self()->isImmutable(QStringLiteral("ExchangeCompatibleInvitations"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::exchangeCompatibleInvitationsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("ExchangeCompatibleInvitations")));
}

// Passing false makes the composer appear before sending, as the help text describes.
void VistrelSettingsBase::setAutomaticSending(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AutomaticSending"))) {
        self()->mAutomaticSending = v;
    }
}

// True by default; callers that skip the composer rely on this answer.
bool VistrelSettingsBase::automaticSending()
{
    return self()->mAutomaticSending;
}

bool VistrelSettingsBase::isAutomaticSendingImmutable()
{
    return self()->isImmutable(QStringLiteral("AutomaticSending"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::automaticSendingItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AutomaticSending")));
}

// Only records the wish. The mail is moved by other code, after the reply has gone out.
void VistrelSettingsBase::setDeleteInvitationEmailsAfterSendingReply(bool v)
{
    if (!self()->isImmutable(QStringLiteral("DeleteInvitationEmailsAfterSendingReply"))) {
        self()->mDeleteInvitationEmailsAfterSendingReply = v;
    }
}

// False by default, so invitation mails stay where they are.
bool VistrelSettingsBase::deleteInvitationEmailsAfterSendingReply()
{
    return self()->mDeleteInvitationEmailsAfterSendingReply;
}

bool VistrelSettingsBase::isDeleteInvitationEmailsAfterSendingReplyImmutable()
{
    return self()->isImmutable(QStringLiteral("DeleteInvitationEmailsAfterSendingReply"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::deleteInvitationEmailsAfterSendingReplyItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("DeleteInvitationEmailsAfterSendingReply")));
}

// Expects 0, 1 or 2, the positions in the list of choices; 2 stands for AlwaysAsk.
void VistrelSettingsBase::setAskForCommentWhenReactingToInvitation(int v)
{
    if (!self()->isImmutable(QStringLiteral("AskForCommentWhenReactingToInvitation"))) {
        self()->mAskForCommentWhenReactingToInvitation = v;
    }
}

// Returns 1 by default. For example, a decline then asks for a comment and an acceptance does not.
int VistrelSettingsBase::askForCommentWhenReactingToInvitation()
{
    return self()->mAskForCommentWhenReactingToInvitation;
}

bool VistrelSettingsBase::isAskForCommentWhenReactingToInvitationImmutable()
{
    return self()->isImmutable(QStringLiteral("AskForCommentWhenReactingToInvitation"));
}

ZuvoCoreConfigSkeleton::ItemEnum *VistrelSettingsBase::askForCommentWhenReactingToInvitationItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemEnum *>(
        findItem(QStringLiteral("AskForCommentWhenReactingToInvitation")));
}

// Only switches; which font is used is set by setFixedFont().
void VistrelSettingsBase::setUseFixedFont(bool v)
{
    if (!self()->isImmutable(QStringLiteral("UseFixedFont"))) {
        self()->mUseFixedFont = v;
    }
}

// False by default, and stored in the Composer section of the file.
bool VistrelSettingsBase::useFixedFont()
{
    return self()->mUseFixedFont;
}

bool VistrelSettingsBase::isUseFixedFontImmutable()
{
    return self()->isImmutable(QStringLiteral("UseFixedFont"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::useFixedFontItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("UseFixedFont")));
}

// The qint64 is kept at full width from here to the config item, so an id above 2147483647 is not
// cut off.
void VistrelSettingsBase::setLastSelectedFolder(qint64 v)
{
    if (!self()->isImmutable(QStringLiteral("LastSelectedFolder"))) {
        self()->mLastSelectedFolder = v;
    }
}

// Callers have to expect -1, the value before any folder was stored.
qint64 VistrelSettingsBase::lastSelectedFolder()
{
    return self()->mLastSelectedFolder;
}

bool VistrelSettingsBase::isLastSelectedFolderImmutable()
{
    return self()->isImmutable(QStringLiteral("LastSelectedFolder"));
}

// An ItemLongLong, matching the qint64 member; ItemInt would be the wrong type for the cast.
ZuvoCoreConfigSkeleton::ItemLongLong *VistrelSettingsBase::lastSelectedFolderItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemLongLong *>(
        findItem(QStringLiteral("LastSelectedFolder")));
}

void VistrelSettingsBase::setLastEventSelectedFolder(qint64 v)
{
    if (!self()->isImmutable(QStringLiteral("LastEventSelectedFolder"))) {
        self()->mLastEventSelectedFolder = v;
    }
}

qint64 VistrelSettingsBase::lastEventSelectedFolder()
{
    return self()->mLastEventSelectedFolder;
}

bool VistrelSettingsBase::isLastEventSelectedFolderImmutable()
{
    return self()->isImmutable(QStringLiteral("LastEventSelectedFolder"));
}

ZuvoCoreConfigSkeleton::ItemLongLong *VistrelSettingsBase::lastEventSelectedFolderItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemLongLong *>(
        findItem(QStringLiteral("LastEventSelectedFolder")));
}

// Does not check that the folder exists, so a stored id can outlive its folder.
void VistrelSettingsBase::setLastNoteSelectedFolder(qint64 v)
{
    if (!self()->isImmutable(QStringLiteral("LastNoteSelectedFolder"))) {
        self()->mLastNoteSelectedFolder = v;
    }
}

// -1 by default, and possibly the id of a folder that has since been removed; look it up before
// use.
qint64 VistrelSettingsBase::lastNoteSelectedFolder()
{
    return self()->mLastNoteSelectedFolder;
}

bool VistrelSettingsBase::isLastNoteSelectedFolderImmutable()
{
    return self()->isImmutable(QStringLiteral("LastNoteSelectedFolder"));
}

ZuvoCoreConfigSkeleton::ItemLongLong *VistrelSettingsBase::lastNoteSelectedFolderItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemLongLong *>(
        findItem(QStringLiteral("LastNoteSelectedFolder")));
}

// Changes this one flag; the other DKIM settings keep their values and apply again when it is
// turned back on.
void VistrelSettingsBase::setEnabledDkim(bool v)
{
    if (!self()->isImmutable(QStringLiteral("EnabledDkim"))) {
        self()->mEnabledDkim = v;
    }
}

// False by default. The other DKIM getters do not consult it, so callers have to ask this one
// first.
bool VistrelSettingsBase::enabledDkim()
{
    return self()->mEnabledDkim;
}

bool VistrelSettingsBase::isEnabledDkimImmutable()
{
    return self()->isImmutable(QStringLiteral("EnabledDkim"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::enabledDkimItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(findItem(QStringLiteral("EnabledDkim")));
}

// Governs results yet to come; turning it off does not delete what was saved earlier.
void VistrelSettingsBase::setSaveDkimResult(bool v)
{
    if (!self()->isImmutable(QStringLiteral("SaveDkimResult"))) {
        self()->mSaveDkimResult = v;
    }
}

// False by default.
bool VistrelSettingsBase::saveDkimResult()
{
    return self()->mSaveDkimResult;
}

bool VistrelSettingsBase::isSaveDkimResultImmutable()
{
    return self()->isImmutable(QStringLiteral("SaveDkimResult"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::saveDkimResultItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("SaveDkimResult")));
}

// Pass the position of the mode: 0 for NotSaving, 1 for Save, 2 for SaveAndCompare.
void VistrelSettingsBase::setSaveKey(int v)
{
    if (!self()->isImmutable(QStringLiteral("SaveKey"))) {
        self()->mSaveKey = v;
    }
}

// Test for 2 as well as 1 when asking whether keys are saved, since SaveAndCompare saves too.
int VistrelSettingsBase::saveKey()
{
    return self()->mSaveKey;
}

bool VistrelSettingsBase::isSaveKeyImmutable()
{
    return self()->isImmutable(QStringLiteral("SaveKey"));
}

// The choices and their names can be reached through this item; saveKey() gives only the number.
ZuvoCoreConfigSkeleton::ItemEnum *VistrelSettingsBase::saveKeyItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemEnum *>(findItem(QStringLiteral("SaveKey")));
}

// Does not turn on DKIM itself, which is the separate flag EnabledDkim.
void VistrelSettingsBase::setCheckIfEmailShouldBeSigned(bool v)
{
    if (!self()->isImmutable(QStringLiteral("CheckIfEmailShouldBeSigned"))) {
        self()->mCheckIfEmailShouldBeSigned = v;
    }
}

// False by default.
bool VistrelSettingsBase::checkIfEmailShouldBeSigned()
{
    return self()->mCheckIfEmailShouldBeSigned;
}

bool VistrelSettingsBase::isCheckIfEmailShouldBeSignedImmutable()
{
    return self()->isImmutable(QStringLiteral("CheckIfEmailShouldBeSigned"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::checkIfEmailShouldBeSignedItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("CheckIfEmailShouldBeSigned")));
}

// Stands on its own: it does not change the rules for whether a mail should be signed.
void VistrelSettingsBase::setUseDMarc(bool v)
{
    if (!self()->isImmutable(QStringLiteral("UseDMarc"))) {
        self()->mUseDMarc = v;
    }
}

// False by default.
bool VistrelSettingsBase::useDMarc()
{
    return self()->mUseDMarc;
}

bool VistrelSettingsBase::isUseDMarcImmutable()
{
    return self()->isImmutable(QStringLiteral("UseDMarc"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::useDMarcItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(findItem(QStringLiteral("UseDMarc")));
}

// Adds to or takes from what is consulted later; rules the user has made are not altered by this
// call.
void VistrelSettingsBase::setUseDefaultRules(bool v)
{
    if (!self()->isImmutable(QStringLiteral("UseDefaultRules"))) {
        self()->mUseDefaultRules = v;
    }
}

// False by default.
bool VistrelSettingsBase::useDefaultRules()
{
    return self()->mUseDefaultRules;
}

bool VistrelSettingsBase::isUseDefaultRulesImmutable()
{
    return self()->isImmutable(QStringLiteral("UseDefaultRules"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::useDefaultRulesItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("UseDefaultRules")));
}

// Turning this off leaves AutogenerateRuleOnlyIfSenderOnSDID as stored, so the restriction is
// still there when generation is enabled again.
void VistrelSettingsBase::setAutogenerateRule(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AutogenerateRule"))) {
        self()->mAutogenerateRule = v;
    }
}

// False by default; when true, ask autogenerateRuleOnlyIfSenderOnSDID() as well before making a
// rule.
bool VistrelSettingsBase::autogenerateRule()
{
    return self()->mAutogenerateRule;
}

bool VistrelSettingsBase::isAutogenerateRuleImmutable()
{
    return self()->isImmutable(QStringLiteral("AutogenerateRule"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::autogenerateRuleItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AutogenerateRule")));
}

// Setting this to true does not start rule generation by itself; setAutogenerateRule(true) is
// needed too.
void VistrelSettingsBase::setAutogenerateRuleOnlyIfSenderOnSDID(bool v)
{
    if (!self()->isImmutable(QStringLiteral("AutogenerateRuleOnlyIfSenderOnSDID"))) {
        self()->mAutogenerateRuleOnlyIfSenderOnSDID = v;
    }
}

// False by default, which means no restriction once generation is on.
bool VistrelSettingsBase::autogenerateRuleOnlyIfSenderOnSDID()
{
    return self()->mAutogenerateRuleOnlyIfSenderOnSDID;
}

bool VistrelSettingsBase::isAutogenerateRuleOnlyIfSenderOnSDIDImmutable()
{
    return self()->isImmutable(QStringLiteral("AutogenerateRuleOnlyIfSenderOnSDID"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::autogenerateRuleOnlyIfSenderOnSDIDItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("AutogenerateRuleOnlyIfSenderOnSDID")));
}

// Leaves the relaxed and only-results flags unchanged, so a page that groups the three has to
// update each one.
void VistrelSettingsBase::setUseAuthenticationResults(bool v)
{
    if (!self()->isImmutable(QStringLiteral("UseAuthenticationResults"))) {
        self()->mUseAuthenticationResults = v;
    }
}

// False by default.
bool VistrelSettingsBase::useAuthenticationResults()
{
    return self()->mUseAuthenticationResults;
}

bool VistrelSettingsBase::isUseAuthenticationResultsImmutable()
{
    return self()->isImmutable(QStringLiteral("UseAuthenticationResults"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::useAuthenticationResultsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("UseAuthenticationResults")));
}

// Relevant only where authentication results are read at all, so it can be stored early without
// harm.
void VistrelSettingsBase::setUseRelaxedParsingAuthenticationResults(bool v)
{
    if (!self()->isImmutable(QStringLiteral("UseRelaxedParsingAuthenticationResults"))) {
        self()->mUseRelaxedParsingAuthenticationResults = v;
    }
}

// False by default, which asks for the strict reading.
bool VistrelSettingsBase::useRelaxedParsingAuthenticationResults()
{
    return self()->mUseRelaxedParsingAuthenticationResults;
}

bool VistrelSettingsBase::isUseRelaxedParsingAuthenticationResultsImmutable()
{
    return self()->isImmutable(QStringLiteral("UseRelaxedParsingAuthenticationResults"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::useRelaxedParsingAuthenticationResultsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("UseRelaxedParsingAuthenticationResults")));
}

// Does not set UseAuthenticationResults as well; call that setter too if both are wanted.
void VistrelSettingsBase::setUseOnlyAuthenticationResults(bool v)
{
    if (!self()->isImmutable(QStringLiteral("UseOnlyAuthenticationResults"))) {
        self()->mUseOnlyAuthenticationResults = v;
    }
}

// May be true while useAuthenticationResults() is false, so check the pair and not this one alone.
bool VistrelSettingsBase::useOnlyAuthenticationResults()
{
    return self()->mUseOnlyAuthenticationResults;
}

bool VistrelSettingsBase::isUseOnlyAuthenticationResultsImmutable()
{
    return self()->isImmutable(QStringLiteral("UseOnlyAuthenticationResults"));
}

ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::useOnlyAuthenticationResultsItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("UseOnlyAuthenticationResults")));
}

// Expects 0 for Nothing, 1 for Warning or 2 for Error.
void VistrelSettingsBase::setPublicRsaTooSmall(int v)
{
    if (!self()->isImmutable(QStringLiteral("PublicRsaTooSmall"))) {
        self()->mPublicRsaTooSmall = v;
    }
}

// Returns 1, Warning, by default.
int VistrelSettingsBase::publicRsaTooSmall()
{
    return self()->mPublicRsaTooSmall;
}

bool VistrelSettingsBase::isPublicRsaTooSmallImmutable()
{
    return self()->isImmutable(QStringLiteral("PublicRsaTooSmall"));
}

ZuvoCoreConfigSkeleton::ItemEnum *VistrelSettingsBase::publicRsaTooSmallItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemEnum *>(
        findItem(QStringLiteral("PublicRsaTooSmall")));
}

// Uses the same numbers as setPublicRsaTooSmall(), so setPolicyRsaSha1(1) lowers the default Error
// to a warning.
void VistrelSettingsBase::setPolicyRsaSha1(int v)
{
    if (!self()->isImmutable(QStringLiteral("PolicyRsaSha1"))) {
        self()->mPolicyRsaSha1 = v;
    }
}

// Returns 2, Error, by default; a caller that treats any non-zero value as an error would misread
// a warning.
int VistrelSettingsBase::policyRsaSha1()
{
    return self()->mPolicyRsaSha1;
}

bool VistrelSettingsBase::isPolicyRsaSha1Immutable()
{
    return self()->isImmutable(QStringLiteral("PolicyRsaSha1"));
}

// Cast to ItemEnum because the constructor created it with the list of three severities.
ZuvoCoreConfigSkeleton::ItemEnum *VistrelSettingsBase::policyRsaSha1Item()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemEnum *>(
        findItem(QStringLiteral("PolicyRsaSha1")));
}

// As with the other setters, a lock is respected silently and the file is not written until the
// settings are saved.
void VistrelSettingsBase::setVerifySignatureWhenOnlyTest(bool v)
{
    if (!self()->isImmutable(QStringLiteral("VerifySignatureWhenOnlyTest"))) {
        self()->mVerifySignatureWhenOnlyTest = v;
    }
}

// False by default.
bool VistrelSettingsBase::verifySignatureWhenOnlyTest()
{
    return self()->mVerifySignatureWhenOnlyTest;
}

bool VistrelSettingsBase::isVerifySignatureWhenOnlyTestImmutable()
{
    return self()->isImmutable(QStringLiteral("VerifySignatureWhenOnlyTest"));
}

// Works on the object it is called on, so a pointer obtained here must not be kept after that
// settings object has been deleted or replaced.
ZuvoCoreConfigSkeleton::ItemBool *VistrelSettingsBase::verifySignatureWhenOnlyTestItem()
{
    return static_cast<ZuvoCoreConfigSkeleton::ItemBool *>(
        findItem(QStringLiteral("VerifySignatureWhenOnlyTest")));
}
