/*
 * Turns one stored message into an advice text and a sending mode for the warning bar. setItem
 * must come before start; start then emits showMdnInfo once, for a valid item and an invalid one
 * alike, and schedules the job's own deletion. A job therefore serves a single run and has to be
 * created with new.
 */
#include "mdnwarningwidgetjob.h"

#include "messagefactoryng.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/util.h"
#include "vistrel/support/vistrelsettingsbase.h"

using namespace Scrivel;

MDNWarningWidgetJob::MDNWarningWidgetJob(QObject *parent)
    : QObject(parent)
{ }

MDNWarningWidgetJob::~MDNWarningWidgetJob() = default;

void MDNWarningWidgetJob::setItem(const Olvenda::Item &item)
{
    mItem = item;
}

Olvenda::Item MDNWarningWidgetJob::item() const
{
    return mItem;
}

bool MDNWarningWidgetJob::canStart() const
{
    return mItem.isValid();
}

bool MDNWarningWidgetJob::start()
{
    ZuvoMime::MDN::SendingMode s = ZuvoMime::MDN::SentAutomatically;
    MDNAdviceHelper::MDNMessateInfo info;
    if (!canStart()) {
        qCWarning(SCRIVEL_LOG) << "Impossible to start job";
        Q_EMIT showMdnInfo(info, s);
        deleteLater();
        return false;
    }
    const auto msg = Util::message(mItem);
    const int mode = Vistrel::VistrelSettingsBase::defaultPolicy();
    // With a policy outside 1 to 3, or an item that holds no message, info keeps its empty text
    // and the mode stays SentAutomatically.
    if (msg && mode >= 1 && mode <= 3) {
        auto helper = MDNAdviceHelper::instance();
        // A later check that holds overwrites the text of an earlier one, so their order ranks
        // them: with an unknown option and an empty return path, the text is the one about the
        // return path.
        auto check = [&](bool holds, const char *what) {
            if (holds) {
                info = helper->mdnMessageText(what);
                s = ZuvoMime::MDN::SentManually;
            }
        };
        check(MessageFactoryNG::MDNMDNUnknownOption(msg), "mdnUnknownOption");
        check(
            MessageFactoryNG::MDNConfirmMultipleRecipients(msg), "mdnMultipleAddressesInReceiptTo");
        check(MessageFactoryNG::MDNReturnPathEmpty(msg), "mdnReturnPathEmpty");
        check(MessageFactoryNG::MDNReturnPathNotInRecieptTo(msg), "mdnReturnPathNotInReceiptTo");
        // A mode still at SentAutomatically means that none of the checks held; only then does the
        // plain question get its text.
        if (MessageFactoryNG::MDNRequested(msg) && s == ZuvoMime::MDN::SentAutomatically) {
            info = helper->mdnMessageText("mdnNormalAsk");
        }
    }
    Q_EMIT showMdnInfo(info, s);
    deleteLater();
    return true;
}

#include "moc_mdnwarningwidgetjob.cpp"
