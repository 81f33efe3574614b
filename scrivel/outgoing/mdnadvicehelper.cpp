/*
 * Decides how a read-receipt request is answered and records the decision on the mail item.
 * checkAndSetMDNInfo() derives a mode from the settings, the message and, where needed, the user:
 * 0 ignores, 2 denies, 3 sends. promptForMDNAdvice() gets the user's answer in the same numbers,
 * with the text that mdnMessageText() finds by tag. The mode becomes a stored state, and the
 * caller is told to send only if storing worked.
 */
#include "mdnadvicehelper.h"

#include "mdnadvicedialog.h"
#include "messagefactoryng.h"

#include "olvenda/itemmodifyjob.h"
#include "olvenda/mdnstateattribute.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/util.h"
#include "vistrel/support/vistrelsettingsbase.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"
#include "zuvowidgetsaddons/zuvocursorsaver.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QPointer>

using namespace Scrivel;

namespace
{
// One question: the tag by which it is looked up, whether a denial may be offered, and the text.
// The tags must match the strings passed to ask() in checkAndSetMDNInfo(), or the request is
// ignored with a warning.
struct MdnMessageBox
{
    const char *dontAskAgainTag;
    bool canDeny;
    const char *text;
};

// The texts are looked up untranslated here and translated when shown.
const MdnMessageBox mdnMessageBoxes[] = {
    { "mdnNormalAsk", true,
        "This message contains a request to return a notification about your reception of the "
        "message.\n"
        "You can either ignore the request or let the mail program send a \"denied\" or normal "
        "response." },
    { "mdnUnknownOption", false,
        "This message contains a request to send a notification about your reception of the "
        "message.\n"
        "It contains a processing instruction that is marked as \"required\", but which is unknown "
        "to the mail program.\n"
        "You can either ignore the request or let the mail program send a \"failed\" response." },
    { "mdnMultipleAddressesInReceiptTo", true,
        "This message contains a request to send a notification about your reception of the "
        "message,\n"
        "but it is requested to send the notification to more than one address.\n"
        "You can either ignore the request or let the mail program send a \"denied\" or normal "
        "response." },
    { "mdnReturnPathEmpty", true,
        "This message contains a request to send a notification about your reception of the "
        "message,\n"
        "but there is no return-path set.\n"
        "You can either ignore the request or let the mail program send a \"denied\" or normal "
        "response." },
    { "mdnReturnPathNotInReceiptTo", true,
        "This message contains a request to send a notification about your reception of the "
        "message,\n"
        "but the return-path address differs from the address the notification was requested to be "
        "sent to.\n"
        "You can either ignore the request or let the mail program send a \"denied\" or normal "
        "response." },
};

// Created by the first call of instance() and reused by later calls.
MDNAdviceHelper *sInstance = nullptr;
}

MDNAdviceHelper::MDNAdviceHelper()
    : QObject(nullptr)
{ }

MDNAdviceHelper::~MDNAdviceHelper() = default;

MDNAdviceHelper *MDNAdviceHelper::instance()
{
    if (!sInstance) {
        // Registered under its full name, once and before the first object exists, so that the
        // type can be used in queued signals.
        qRegisterMetaType<Scrivel::MDNAdviceHelper::MDNMessateInfo>(
            "Scrivel::MDNAdviceHelper::MDNMessateInfo");
        sInstance = new MDNAdviceHelper;
    }
    return sInstance;
}

// An unknown tag gives an empty text, which promptForMDNAdvice() takes as "not found".
MDNAdviceHelper::MDNMessateInfo MDNAdviceHelper::mdnMessageText(const char *what) const
{
    for (const MdnMessageBox &box : mdnMessageBoxes) {
        if (qstrcmp(what, box.dontAskAgainTag) == 0) {
            return { zuvoi18n(box.text), box.canDeny };
        }
    }
    return {};
}

// Shifts the disposition types 0 to 5 to the sent states 3 to 8, so 2 becomes 5; this relies on
// both enums keeping the same order. The unsigned cast turns a negative value into a huge one, so
// -1 gives 0 just as 6 does.
int MDNAdviceHelper::dispositionToSentState(ZuvoMime::MDN::DispositionType d)
{
    const auto value = static_cast<unsigned>(d);
    return value <= 5 ? int(value) + 3 : 0;
}

// Returns 3 to send, 2 to deny and 0 to ignore; an unknown tag also gives 0, without a dialog.
int MDNAdviceHelper::promptForMDNAdvice(const char *what) const
{
    const MDNMessateInfo info = mdnMessageText(what);
    if (info.text.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "No message box data found for" << ('"' + QByteArray(what) + '"');
        return 0;
    }
    const ZuvoCursorSaver saver(Qt::ArrowCursor);
    // The dialog is created before ask() because its title goes into the question. The QPointer
    // turns null if the dialog is destroyed while exec() runs its own event loop.
    QPointer<MDNAdviceDialog> dialog(new MDNAdviceDialog(info.text, info.canDeny, nullptr));
    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Custom;
    question.title = dialog->windowTitle();
    question.text = info.text;
    question.buttons = info.canDeny
        ? QStringList { zuvoi18n("&Send"), zuvoi18n("Send \"&denied\""), zuvoi18n("&Ignore") }
        : QStringList { zuvoi18n("&Send"), zuvoi18n("&Ignore") };
    // Scripted answers: Yes sends, No denies, anything else (Cancel included) ignores.
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [&dialog] {
        dialog->exec();
        // Without the dialog there is no answer to read, so this counts as ignoring.
        if (!dialog) {
            return ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel);
        }
        switch (dialog->result()) {
        case MDNAdviceDialog::SendReceipt:
            return ZuvoMessageBox::Answer(ZuvoMessageBox::Yes);
        case MDNAdviceDialog::SendDenied:
            return ZuvoMessageBox::Answer(ZuvoMessageBox::No);
        case MDNAdviceDialog::IgnoreRequest:
            break;
        }
        return ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel);
    });
    delete dialog.data();
    if (answer.code == ZuvoMessageBox::Yes) {
        return 3;
    }
    // A scripted No can arrive even for a question without a denial button; canDeny then turns it
    // into ignoring.
    if (answer.code == ZuvoMessageBox::No && info.canDeny) {
        return 2;
    }
    return 0;
}

// Returns the sending mode and whether the caller should send a notification. Storing the state
// runs a job to its end, so the call blocks until then.
QPair<ZuvoMime::MDN::SendingMode, bool> MDNAdviceHelper::checkAndSetMDNInfo(
    const Olvenda::Item &item, ZuvoMime::MDN::DispositionType d, bool sendWithoutAsking)
{
    const auto msg = Util::message(item);
    // A state recorded earlier means that the request was already dealt with, so the user is not
    // asked again and no second receipt goes out.
    if (const auto *state = item.attribute<Olvenda::MDNStateAttribute>();
        state && state->mdnState() != Olvenda::MDNStateAttribute::MDNStateUnknown) {
        return { ZuvoMime::MDN::SentAutomatically, false };
    }
    if (!msg) {
        return { ZuvoMime::MDN::SentAutomatically, false };
    }
    // Allocated after both early returns, so neither of them leaves it behind.
    auto mdnStateAttr = new Olvenda::MDNStateAttribute(Olvenda::MDNStateAttribute::MDNStateUnknown);
    ZuvoMime::MDN::SendingMode s = ZuvoMime::MDN::SentAutomatically;

    const bool encryptedAndRefused
        = Vistrel::VistrelSettingsBase::notSendWhenEncrypted() && ZuvoMime::isEncrypted(msg);
    int mode = 0;
    if (sendWithoutAsking) {
        // Starts from "send" and falls back to "ignore": a plain request gives 3, while one with
        // an empty return path gives 0.
        mode = 3;
        const bool unusual = MessageFactoryNG::MDNMDNUnknownOption(msg)
            || MessageFactoryNG::MDNConfirmMultipleRecipients(msg)
            || MessageFactoryNG::MDNReturnPathEmpty(msg)
            || MessageFactoryNG::MDNReturnPathNotInRecieptTo(msg);
        if (encryptedAndRefused || unusual || !MessageFactoryNG::MDNRequested(msg)) {
            // What would have needed the user's word is not answered on their behalf.
            mode = 0;
        }
    } else {
        mode = Vistrel::VistrelSettingsBase::defaultPolicy();
        // A policy outside 1 to 3 asks nothing and records "ignore". A policy of 0 reaches the
        // same state again below; another value, such as 5, matches no mode there and leaves it as
        // set here.
        if (mode < 1 || mode > 3) {
            mdnStateAttr->setMDNState(Olvenda::MDNStateAttribute::MDNIgnore);
            s = ZuvoMime::MDN::SentManually;
        } else if (encryptedAndRefused) {
            // No question is shown in this case, so the sending mode stays automatic.
            mode = 0;
        } else {
            bool asked = false;
            // Replaces the policy value with the user's answer and marks the decision as manual,
            // even if the answer is to ignore.
            auto ask = [&](const char *what) {
                mode = promptForMDNAdvice(what);
                s = ZuvoMime::MDN::SentManually;
                asked = true;
            };
            if (MessageFactoryNG::MDNMDNUnknownOption(msg)) {
                ask("mdnUnknownOption");
            }
            if (MessageFactoryNG::MDNConfirmMultipleRecipients(msg)) {
                ask("mdnMultipleAddressesInReceiptTo");
            }
            if (MessageFactoryNG::MDNReturnPathEmpty(msg)) {
                ask("mdnReturnPathEmpty");
            }
            if (MessageFactoryNG::MDNReturnPathNotInRecieptTo(msg)) {
                ask("mdnReturnPathNotInReceiptTo");
            }
            if (MessageFactoryNG::MDNRequested(msg)) {
                // The plain question is skipped when a special one was already shown.
                if (!asked) {
                    ask("mdnNormalAsk");
                }
            } else {
                mode = 0;
            }
        }
    }

    bool doSend = false;
    // Tested before the mode, so it overrides even an explicit "send" from the user.
    if (Util::findTypeInMessage(msg.get(), "message", "disposition-notification")) {
        // No notification answers a notification.
        mdnStateAttr->setMDNState(Olvenda::MDNStateAttribute::MDNIgnore);
    } else if (mode == 3) {
        // The disposition type picks the state: type 1 is stored as state 4.
        mdnStateAttr->setMDNState(
            static_cast<Olvenda::MDNStateAttribute::MDNSentState>(dispositionToSentState(d)));
        doSend = true;
    } else if (mode == 2) {
        mdnStateAttr->setMDNState(Olvenda::MDNStateAttribute::MDNDenied);
        doSend = true;
    } else if (mode == 0) {
        mdnStateAttr->setMDNState(Olvenda::MDNStateAttribute::MDNIgnore);
    }

    // A new item with the same id carries just the attribute and the data needed to address it, so
    // the caller's constant item stays untouched.
    Olvenda::Item i(item.id());
    i.setRevision(item.revision());
    i.setMimeType(item.mimeType());
    i.addAttribute(mdnStateAttr);
    auto modify = new Olvenda::ItemModifyJob(i);
    // The item has no payload, so the job is told to leave the payload out of the update.
    modify->setIgnorePayload(true);
    modify->disableRevisionCheck();
    // The decision must be stored before a receipt may go out. Otherwise the state would still be
    // unknown next time, and the same request could be answered twice.
    if (!modify->exec()) {
        qCWarning(SCRIVEL_LOG) << "The read-receipt state could not be stored; no receipt is sent:"
                               << modify->errorString();
        return { s, false };
    }
    return { s, doSend };
}

#include "moc_mdnadvicehelper.cpp"
