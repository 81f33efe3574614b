// The controller's dealings with storage, DKIM and the warnings above the page: watching the
// shown item, the DKIM check and its submenu, splash and status pages, the scam warning and its
// answers, the sender's contact preferences and the Autocrypt update.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/render/csshelper.h"
#include "vistrel/safety/dkimmanagerulesdialog.h"
#include "vistrel/safety/dkimviewermenu.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/safety/scamattribute.h"
#include "vistrel/safety/scamdetectionreaction.h"
#include "vistrel/safety/scamdetectionwarningwidget.h"
#include "vistrel/safety/viewerwarningbars.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/mailwebengineview.h"

#include "medulo/core/autocryptutils.h"
#include "medulo/core/headermixupnodehelper.h"
#include "medulo/core/util.h"
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimdownloadkeyjob.h"
#include "medulo/dkim/dkiminfo.h"
#include "medulo/dkim/dkimkeyrecord.h"
#include "medulo/dkim/dkimmanager.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/dkimresultattribute.h"

#include "arborel/nodehelper.h"

#include "olvenda/attributefactory.h"
#include "olvenda/errorattribute.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/mdnstateattribute.h"
#include "olvenda/monitor.h"

#include "tessaly/thememanager.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QTimer>

using namespace Vistrel;

void ViewerPrivate::registerStorageAttributes()
{
    // Once per process, whichever viewer comes first.
    static QAtomicInt registered;
    // The swap from 0 to 1 succeeds for a single caller, even if several threads arrive together;
    // later calls find 1 and skip the registration.
    if (registered.testAndSetOrdered(0, 1)) {
        Olvenda::AttributeFactory::registerAttribute<MessageDisplayFormatAttribute>();
        Olvenda::AttributeFactory::registerAttribute<ScamAttribute>();
    }
}

// Sets what the monitor delivers and where its notices go. Needs mMonitor and mSession to exist
// already.
void ViewerPrivate::initMonitor()
{
    mMonitor->setObjectName(QStringLiteral("VistrelMonitor"));
    mMonitor->setSession(mSession);
    Olvenda::ItemFetchScope &scope = mMonitor->itemFetchScope();
    // slotItemChanged hands the delivered item straight to showMessageItem, so the notice has to
    // bring the whole mail and the attributes along.
    scope.fetchFullPayload();
    scope.fetchAttribute<Olvenda::ErrorAttribute>();
    scope.fetchAttribute<MessageDisplayFormatAttribute>();
    scope.fetchAttribute<ScamAttribute>();
    scope.fetchAttribute<Medulo::DKIMResultAttribute>();
    scope.fetchAttribute<Olvenda::MDNStateAttribute>();
    connect(mMonitor, &Olvenda::Monitor::itemChanged, this, &ViewerPrivate::slotItemChanged);
    connect(mMonitor, &Olvenda::Monitor::itemRemoved, this, &ViewerPrivate::slotClear);
    connect(mMonitor, &Olvenda::Monitor::itemMoved, this, &ViewerPrivate::slotItemMoved);
    // The DKIM manager is shared by the whole process, so results for items of other viewers
    // arrive here too; slotDkimResult sorts them out by item id.
    connect(Medulo::DKIMManager::self(), &Medulo::DKIMManager::result, this,
        &ViewerPrivate::slotDkimResult);
}

// Moves the watch from the shown item to the next one. Call it while mMessageItem still holds the
// old item, or the old one stays watched. Going from item 7 to 9 drops 7 and adds 9; showing 7
// again keeps its watch; an invalid new item just ends the old watch.
void ViewerPrivate::watchItem(const Olvenda::Item &item)
{
    if (mMessageItem.isValid() && mMessageItem.id() != item.id()) {
        mMonitor->setItemMonitored(mMessageItem, false);
    }
    if (item.isValid()) {
        mMonitor->setItemMonitored(item, true);
    }
}

void ViewerPrivate::slotItemChanged(
    const Olvenda::Item &item, const QSet<QByteArray> &partIdentifiers)
{
    if (item.id() != mMessageItem.id()) {
        qCDebug(VISTREL_LOG) << "Update for an already forgotten item. Weird.";
        return;
    }
    // Flags and attributes alone do not change the page.
    if (partIdentifiers.contains(QByteArrayLiteral("PLD:RFC822"))) {
        showMessageItem(item, Arborel::UpdateMode::Force);
    }
}

// A move counts as a removal for this viewer, wherever the mail went: the page is emptied and
// itemRemoved is emitted.
void ViewerPrivate::slotItemMoved(
    const Olvenda::Item &item, const Olvenda::Collection &from, const Olvenda::Collection &to)
{
    Q_UNUSED(from)
    Q_UNUSED(to)
    if (item.id() != mMessageItem.id()) {
        return;
    }
    // Cleared before the signal, so that whoever receives it finds the viewer already without the
    // item.
    q->clear(Arborel::UpdateMode::Force);
    Q_EMIT q->itemRemoved();
}

// Answers the monitor's itemRemoved signal, in the same order as slotItemMoved: clear first, then
// tell the outside.
void ViewerPrivate::slotClear(const Olvenda::Item &item)
{
    // Only the shown item is watched; a late notice for an item left since changes nothing.
    if (!mMessageItem.isValid() || item.id() != mMessageItem.id()) {
        return;
    }
    q->clear(Arborel::UpdateMode::Force);
    Q_EMIT q->itemRemoved();
}

// Renders the item passed in, not the one held, so newer content takes effect; an item with
// another id is ignored rather than shown.
void ViewerPrivate::slotRefreshMessage(const Olvenda::Item &item)
{
    if (item.id() == mMessageItem.id()) {
        showMessageItem(item, Arborel::UpdateMode::Force);
    }
}

// Tells whether the shown mail lies in the default sent, outbox, templates or drafts folder. Other
// folders do not match, even if they hold sent mail. With an unknown parent folder the answer is
// false, and the mail is then checked like a received one.
bool ViewerPrivate::isInOutgoingSpecialFolder() const
{
    const Olvenda::Collection parent = mMessageItem.parentCollection();
    if (!parent.isValid()) {
        return false;
    }
    auto *special = Olvenda::SpecialMailCollections::self();
    for (const auto type :
        { Olvenda::SpecialMailCollections::SentMail, Olvenda::SpecialMailCollections::Outbox,
            Olvenda::SpecialMailCollections::Templates, Olvenda::SpecialMailCollections::Drafts }) {
        if (special->defaultCollection(type) == parent) {
            return true;
        }
    }
    return false;
}

// Built anew from the settings before each check, so a changed setting takes effect with the next
// check without any notification.
Medulo::DKIMCheckPolicy ViewerPrivate::dkimCheckPolicyFromSettings()
{
    VistrelSettings *settings = VistrelSettings::self();
    Medulo::DKIMCheckPolicy policy;
    policy.setRsaSha1Policy(settings->policyRsaSha1());
    policy.setVerifySignatureWhenOnlyTest(settings->verifySignatureWhenOnlyTest());
    policy.setSaveDkimResult(settings->saveDkimResult());
    policy.setSaveKey(settings->saveKey());
    policy.setAutogenerateRule(settings->autogenerateRule());
    policy.setCheckIfEmailShouldBeSigned(settings->checkIfEmailShouldBeSigned());
    policy.setUseDMarc(settings->useDMarc());
    policy.setUseDefaultRules(settings->useDefaultRules());
    policy.setUseAuthenticationResults(settings->useAuthenticationResults());
    policy.setUseRelaxedParsing(settings->useRelaxedParsingAuthenticationResults());
    policy.setUseOnlyAuthenticationResults(settings->useOnlyAuthenticationResults());
    policy.setAutogenerateRuleOnlyIfSenderInSDID(settings->autogenerateRuleOnlyIfSenderOnSDID());
    policy.setPublicRsaTooSmallPolicy(settings->publicRsaTooSmall());
    // The callback captures no viewer, so it stays callable after the viewer that set the policy
    // is gone. The three details of the key are ignored; the question is worded the same for each
    // key.
    policy.setKeyChangeApproval(
        [](const QString &, const QString &, const QString &) { return approveDkimKeyChange(); });
    return policy;
}

// Asks without a parent window, as it belongs to no particular viewer. The return value is true
// for every answer but the discard button's.
bool ViewerPrivate::approveDkimKeyChange()
{
    const int answer = ZuvoMessageBox::warningTwoActions(nullptr,
        zuvoi18n("Stored DKIM key is different from the current one. Do you want to store this one "
                 "too?"),
        zuvoi18nc("@title:window", "Key Changed"),
        ZuvoGuiItem(zuvoi18nc("@action:button", "Store")), ZuvoStandardGuiItem::discard(),
        QString(), ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
    return answer != ZuvoMessageBox::SecondaryAction;
}

// Starts the check whose verdict later reaches slotDkimResult. The label learns the item id before
// the check begins, because senderVouchedFor and slotMessageMayBeAScam accept its verdict only
// under a matching id; the policy must be set before the check as well.
void ViewerPrivate::startDkimCheck()
{
    // The user's own outgoing mail has nothing to verify.
    if (isInOutgoingSpecialFolder()) {
        mDkimWidgetInfo->clear();
        return;
    }
    mDkimWidgetInfo->setCurrentItemId(mMessageItem.id());
    Medulo::DKIMManager::self()->setPolicy(dkimCheckPolicyFromSettings());
    Medulo::DKIMManager::self()->checkDKim(mMessageItem);
}

// Returns null while DKIM is switched off or the mail is the user's own outgoing one, so callers
// have to test the result. The menu is created on first use and then reused for later items, which
// is why its handlers read mMessageItem when triggered.
DKIMViewerMenu *ViewerPrivate::dkimViewerMenu()
{
    if (!VistrelSettings::self()->enabledDkim() || isInOutgoingSpecialFolder()) {
        return nullptr;
    }
    if (!mDkimViewerMenu) {
        mDkimViewerMenu = new DKIMViewerMenu(this);
        connect(mDkimViewerMenu, &DKIMViewerMenu::recheckSignature, this, [this]() {
            if (!mMessageItem.isValid()) {
                return;
            }
            mDkimWidgetInfo->setCurrentItemId(mMessageItem.id());
            Medulo::DKIMManager::self()->setPolicy(dkimCheckPolicyFromSettings());
            // A plain check would answer with the result stored on the item; a recheck asks
            // the signature again.
            Medulo::DKIMManager::self()->recheckDKim(mMessageItem);
        });
        connect(
            mDkimViewerMenu, &DKIMViewerMenu::updateDkimKey, this, &ViewerPrivate::updateDkimKeys);
        connect(mDkimViewerMenu, &DKIMViewerMenu::showDkimRules, this, [this]() {
            DKIMManageRulesDialog dialog(q);
            dialog.exec();
        });
    }
    // Set on each call and not just at creation, since the setting may have changed while the menu
    // existed. Fetching a key by hand is offered only when keys are stored.
    mDkimViewerMenu->setEnableUpdateDkimKeyMenu(
        VistrelSettings::self()->saveKey() == int(VistrelSettings::EnumSaveKey::Save));
    return mDkimViewerMenu;
}

// Reacts to a verdict for the shown item: it may withdraw a scam warning and may release remote
// content that was held back. The result passed in is left aside in favour of the one the label
// holds a moment later.
void ViewerPrivate::slotDkimResult(
    const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &result, Olvenda::Item::Id id)
{
    Q_UNUSED(result)
    if (!mMessageItem.isValid() || id != mMessageItem.id()) {
        return;
    }
    // The label takes the verdict by its own connection; it may come after this one.
    QTimer::singleShot(0, this, [this, id]() {
        if (id != mMessageItem.id()) {
            return;
        }
        // This step can hide the warning but not raise it; raising is left to
        // slotMessageMayBeAScam, which also sets mScamSuspected.
        if (mScamSuspected && mWarningBars->scamDetectionWarning()
            && !ScamDetectionReaction::shouldWarn(mMessageItem, mDkimWidgetInfo->result())) {
            mWarningBars->scamDetectionWarning()->setVisible(false);
        }
        // Completes what applyContactDisplayPreferences postponed. If the verdict does not cover
        // the sender, the flag stays set, so a later recheck of the same item can still release
        // the content.
        if (mContactRemoteContentPending && senderVouchedFor()) {
            mContactRemoteContentPending = false;
            // If remote content has been allowed in the meantime, the page needs no second
            // rendering.
            if (!mHtmlLoadExtOverride) {
                mHtmlLoadExtOverride = true;
                renderNow();
            }
        }
    });
}

// Replaces the message by a themed page and marks the viewer as showing no message;
// enableMessageDisplay reverses that mark.
void ViewerPrivate::displaySplashPage(
    const QString &templateName, const QHash<QString, QVariant> &data, const QByteArray &domain)
{
    mMsgDisplay = false;
    // A rendering still waiting on this timer would otherwise overwrite the splash page shortly
    // after it appears.
    mUpdateReaderWinTimer->stop();
    adjustLayout();
    const TessalyTheme::ThemeManager manager(QStringLiteral("splashPage"),
        QStringLiteral("splash.theme"), nullptr, QStringLiteral("vistrel/about/"));
    const TessalyTheme::Theme theme = manager.theme(QStringLiteral("default"));
    if (theme.isValid()) {
        // The slash makes the base URL a directory. With it, logo.png next to a theme in
        // /themes/default resolves to /themes/default/logo.png; without it, the last segment would
        // be dropped and /themes/logo.png be looked for.
        mViewer->setHtml(theme.render(templateName, data, domain),
            QUrl::fromLocalFile(theme.absolutePath() + QLatin1Char('/')));
    } else {
        qCDebug(VISTREL_LOG) << "Theme error: failed to find splash theme";
        // Without the installed theme the text must still reach the reader.
        const QString message = data.value(QStringLiteral("message")).toString();
        if (!message.isEmpty()) {
            // The text is escaped because it goes into markup: a<b becomes a&lt;b. arg() applies
            // to the middle literal alone, so percent signs in the style sheet of the head are not
            // taken for placeholders.
            mViewer->setHtml(cssHelper()->htmlHead(mPageWriter->headSettings())
                + QStringLiteral("<div class=\"statusPage\"><p>%1</p></div>")
                      .arg(message.toHtmlEscaped())
                + cssHelper()->endBodyHtml());
        }
    }
    mViewer->show();
}

void ViewerPrivate::showStatusPage(const QString &text)
{
    QHash<QString, QVariant> data;
    data.insert(QStringLiteral("icon"), QStringLiteral("pelorin"));
    data.insert(QStringLiteral("name"), zuvoi18n("Pelorin"));
    data.insert(QStringLiteral("subtitle"), zuvoi18n("The Zuvo Mail Client"));
    // The key has to stay "message": it is the one entry that the fallback of displaySplashPage
    // shows when the theme is missing.
    data.insert(QStringLiteral("message"), text);
    displaySplashPage(QStringLiteral("status.html"), data, QByteArray());
}

// Leaves the splash state but renders nothing and does not restart the update timer; that is up to
// the caller. The layout is adjusted only on an actual switch.
void ViewerPrivate::enableMessageDisplay()
{
    if (mMsgDisplay) {
        return;
    }
    mMsgDisplay = true;
    adjustLayout();
}

ViewerWarningBars *ViewerPrivate::warningBars() const
{
    return mWarningBars;
}

void ViewerPrivate::showMdnInformations(const QString &information, bool canDeny)
{
    mWarningBars->showMdnInformations(information, canDeny);
}

void ViewerPrivate::mdnWarningAnimatedHide()
{
    mWarningBars->mdnWarningAnimatedHide();
}

// The suspicion is recorded even if no warning follows. Scam detection and DKIM check can finish
// in either order: with the verdict known, it is weighed here at once; otherwise an empty result
// is used, and slotDkimResult may hide the warning later.
void ViewerPrivate::slotMessageMayBeAScam()
{
    mScamSuspected = true;
    // The label's verdict counts only when it is the verdict of this item.
    Medulo::DKIMCheckSignatureJob::CheckSignatureResult dkim;
    if (mMessageItem.isValid() && mDkimWidgetInfo->currentItemId() == mMessageItem.id()) {
        dkim = mDkimWidgetInfo->result();
    }
    if (!ScamDetectionReaction::shouldWarn(mMessageItem, dkim)) {
        return;
    }
    mWarningBars->showScamWarning();
}

void ViewerPrivate::slotMessageIsNotAScam()
{
    if (!mMessageItem.isValid()) {
        return;
    }
    // The job reports a failure to the log itself; the bar stays as it was.
    ScamDetectionReaction::markAsNotAScam(mMessageItem, mSession);
}

void ViewerPrivate::slotAddToWhiteList()
{
    if (!mMessageItem.isValid()) {
        return;
    }
    ScamDetectionReaction::addToWhiteList(mMessageItem);
}

// Decides whether a contact's permission for remote content may be applied, as a From address
// alone can be forged. With DKIM switched off no verdict would ever come, so the permission then
// stands by itself. Otherwise the label's verdict must belong to this item and cover the sender's
// address.
bool ViewerPrivate::senderVouchedFor() const
{
    if (!VistrelSettings::self()->enabledDkim()) {
        return true;
    }
    if (!mMessageItem.isValid() || mDkimWidgetInfo->currentItemId() != mMessageItem.id()) {
        return false;
    }
    return ScamDetectionReaction::signatureCoversSender(
        ScamDetectionReaction::senderAddress(mMessageItem), mDkimWidgetInfo->result());
}

// Applies the format and remote-content choice kept for the sender. Say external content is
// wanted, not yet vouched for, and currently off: the flag is set, allowExternal stays false, a
// differing format is applied now, and the remote content waits for slotDkimResult.
void ViewerPrivate::applyContactDisplayPreferences(
    Viewer::DisplayFormatMessage format, bool loadExternal)
{
    qCDebug(VISTREL_VIEWER_FORMAT_LOG) << "DisplayFormatMessage: " << format << " loadExternal "
                                       << (loadExternal ? "true" : "false");
    bool allowExternal = loadExternal;
    if (loadExternal && !senderVouchedFor()) {
        // Kept until a DKIM verdict for the sender's domain arrives for this item.
        mContactRemoteContentPending = true;
        // The present value and not plain false, so that remote content already allowed for this
        // mail is not taken back.
        allowExternal = mHtmlLoadExtOverride;
    }
    // Nothing would look different, so the forced rendering is spared.
    if (allowExternal == mHtmlLoadExtOverride && format == mDisplayFormatMessageOverwrite) {
        return;
    }
    qCDebug(VISTREL_VIEWER_FORMAT_LOG) << "We will change format";
    // Both choices are stored before update(), which would otherwise render with the old ones.
    mHtmlLoadExtOverride = allowExternal;
    setDisplayFormatMessageOverwrite(format);
    update(Arborel::UpdateMode::Force);
}

bool ViewerPrivate::isAutocryptEnabled(ZuvoMime::Message *message) const
{
    // Without an identity manager or a message no identity can be determined, and Autocrypt counts
    // as disabled.
    if (!mIdentityManager || !message) {
        return false;
    }
    return Medulo::Util::identityForMessage(message, mIdentityManager, mFolderIdentity)
        .autocryptEnabled();
}

void ViewerPrivate::updateAutocrypt(ZuvoMime::Message *message)
{
    if (!isAutocryptEnabled(message)) {
        return;
    }
    Medulo::processAutocryptfromMail(Medulo::HeaderMixupNodeHelper(mNodeHelper, message));
}

// Fetches the key of each distinct signer of the shown mail. The downloads run independently, and
// each reports its own success or failure to the user.
void ViewerPrivate::updateDkimKeys()
{
    if (!mMessage) {
        return;
    }
    const QString title = zuvoi18n("Update DKIM Key");
    QList<std::pair<QString, QString>> signers;
    const auto headers = mMessage->headersByType("DKIM-Signature");
    for (const ZuvoMime::Headers::Base *header : headers) {
        Medulo::DKIMInfo info;
        if (info.parseDKIM(header->asUnicodeString())) {
            const std::pair<QString, QString> signer(info.domain(), info.selector());
            // Several signatures may name the same key: headers for A/s1, A/s1 and A/s2 lead to
            // two downloads, not three. Headers that cannot be parsed add no signer.
            if (!signers.contains(signer)) {
                signers.append(signer);
            }
        }
    }
    if (signers.isEmpty()) {
        ZuvoMessageBox::information(q, zuvoi18n("This message carries no DKIM signature."), title);
        return;
    }
    for (const auto &signer : std::as_const(signers)) {
        // A named variable, not a structured binding: clang before 16 cannot capture those.
        const QString domain = signer.first;
        // The viewer's controller is the parent of the job and the context of its connections, so
        // no answer is delivered once the controller is gone.
        auto job = new Medulo::DKIMDownloadKeyJob(this);
        job->setDomain(domain);
        job->setSelector(signer.second);
        connect(job, &Medulo::DKIMDownloadKeyJob::error, this,
            [this, title, domain](const QString &error) {
                ZuvoMessageBox::error(q,
                    zuvoi18n("The DKIM key of %1 could not be fetched: %2", domain, error), title);
            });
        connect(job, &Medulo::DKIMDownloadKeyJob::success, this,
            [this, title](
                const QList<QByteArray> &values, const QString &domain, const QString &selector) {
                // A long DNS text record comes in several strings, which have to be joined without
                // a separator: "p=MIGf" and "MA0G" give "p=MIGfMA0G".
                QByteArray joined;
                for (const QByteArray &value : values) {
                    joined += value;
                }
                const QString record = QString::fromLocal8Bit(joined);
                // What the DNS gave is stored only when it is a key: a broken or revoked record
                // must not replace the key the user kept.
                Medulo::DKIMKeyRecord parsed;
                if (!parsed.parseKey(record) || parsed.publicKey().isEmpty()) {
                    ZuvoMessageBox::error(q,
                        zuvoi18n("The DNS holds no usable DKIM key for %1 (selector %2); the "
                                 "stored key was kept.",
                            domain, selector),
                        title);
                    return;
                }
                Medulo::KeyInfo key;
                key.keyValue = record;
                key.domain = domain;
                key.selector = selector;
                key.storedAtDateTime = QDateTime::currentDateTime();
                // Compared before addKey(); afterwards the stored value would equal the record and
                // each update would be reported as unchanged.
                const bool changed
                    = Medulo::DKIMManagerKey::self()->keyValue(selector, domain) != record;
                Medulo::DKIMManagerKey::self()->addKey(key);
                ZuvoMessageBox::information(q,
                    changed ? zuvoi18n(
                        "The DKIM key of %1 (selector %2) was updated.", domain, selector)
                            : zuvoi18n(
                                "The DKIM key of %1 (selector %2) is unchanged.", domain, selector),
                    title);
                // The signature is checked again against the key now stored.
                if (mMessageItem.isValid()) {
                    // This is the item shown by now, which may differ from the one the download
                    // began with. As in startDkimCheck, id and policy come before the check.
                    mDkimWidgetInfo->setCurrentItemId(mMessageItem.id());
                    Medulo::DKIMManager::self()->setPolicy(dkimCheckPolicyFromSettings());
                    Medulo::DKIMManager::self()->recheckDKim(mMessageItem);
                }
            });
        if (!job->start()) {
            ZuvoMessageBox::error(
                q, zuvoi18n("The DKIM key of %1 could not be fetched.", domain), title);
        }
    }
}
