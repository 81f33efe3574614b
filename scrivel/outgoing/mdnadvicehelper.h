// Decides whether and how to answer a read-receipt request from the viewer's policy and the
// request's peculiarities, asks the user where needed, and records the outcome on the stored
// message so that at most one notification goes out per message.
#pragma once

#include "scrivel/scrivel_export.h"

#include "olvenda/item.h"
#include "zuvomime/mdn.h"

#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

namespace Scrivel
{
class SCRIVEL_EXPORT MDNAdviceHelper : public QObject
{
    Q_OBJECT
public:
    struct MDNMessateInfo
    {
        // Empty for an unknown situation name.
        QString text;
        // Whether a denial is offered.
        bool canDeny = false;
    };

    static MDNAdviceHelper *instance();

    // First the sending mode of the notification, then whether one is to be sent. The outcome is
    // stored on the item before this returns; when it cannot be stored nothing is to be sent, so
    // a lost write can never lead to a second notification later. With sendWithoutAsking the
    // usual checks (the viewer's setting for encrypted messages, an unknown required option,
    // several or suspicious addresses) still run and, where one holds, nothing is sent: only the
    // question is left out.
    [[nodiscard]] QPair<ZuvoMime::MDN::SendingMode, bool> checkAndSetMDNInfo(
        const Olvenda::Item &item, ZuvoMime::MDN::DispositionType d,
        bool sendWithoutAsking = false);

    // "mdnNormalAsk", "mdnUnknownOption", "mdnMultipleAddressesInReceiptTo",
    // "mdnReturnPathEmpty", "mdnReturnPathNotInReceiptTo".
    [[nodiscard]] MDNMessateInfo mdnMessageText(const char *what) const;

    // The stored state of a sent notification of that type (3 plus the type); 0 outside 0 to 5.
    [[nodiscard]] static int dispositionToSentState(ZuvoMime::MDN::DispositionType d);

private:
    MDNAdviceHelper();
    ~MDNAdviceHelper() override;
    // 0 ignore, 2 deny, 3 send.
    [[nodiscard]] int promptForMDNAdvice(const char *what) const;
};
}

Q_DECLARE_METATYPE(Scrivel::MDNAdviceHelper::MDNMessateInfo)
