// The tool tips of the message list view: a message's fields and preview, a group's description
// and counts, as escaped HTML.

#include "view.h"
#include "view_p.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodelbase.h"
#include "rostrel/model/util.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>

using namespace Rostrel::Core;

namespace
{
// Picks the sentence that explains a group header. An empty result means there is nothing to say:
// no aggregation, an unhandled grouping, or threads whose leader is neither the topmost nor the
// most recent message. The label goes into the text as it is, so the caller must already have
// escaped it for HTML.
QString groupDescription(const Aggregation *aggregation, bool outbound, const QString &label)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (!aggregation) {
        return {};
    }
    const bool threaded = aggregation->threading() != Aggregation::NoThreading;
    const bool topmost = aggregation->threadLeader() == Aggregation::TopmostMessage;
    const bool mostRecent = aggregation->threadLeader() == Aggregation::MostRecentMessage;
    // The threaded sentences exist for these two leaders alone. After this test, a false topmost
    // means that the most recent message leads.
    if (threaded && !topmost && !mostRecent) {
        return {};
    }
    // A digit is taken as the sign of a calendar date: '2008-12-21' gives 'Messages sent on
    // 2008-12-21', while 'Yesterday' has none and gives 'Messages sent Yesterday'. Only the
    // grouping by date uses this.
    const bool hasDigit = label.contains(digit);
    switch (aggregation->grouping()) {
    case Aggregation::GroupByDate:
        if (threaded) {
            if (topmost) {
                return hasDigit
                    ? zuvoi18nc(
                        "@info:tooltip Formats to something like 'Threads started on 2008-12-21'",
                        "Threads started on %1", label)
                    : zuvoi18nc(
                        "@info:tooltip Formats to something like 'Threads started Yesterday'",
                        "Threads started %1", label);
            }
            return zuvoi18n("Threads with messages dated %1", label);
        }
        // Sent or received matters for unthreaded lists only; the threaded branch above has
        // returned by now.
        if (outbound) {
            return hasDigit
                ? zuvoi18nc("@info:tooltip Formats to something like 'Messages sent on 2008-12-21'",
                    "Messages sent on %1", label)
                : zuvoi18nc("@info:tooltip Formats to something like 'Messages sent Yesterday'",
                    "Messages sent %1", label);
        }
        return hasDigit
            ? zuvoi18nc("@info:tooltip Formats to something like 'Messages received on 2008-12-21'",
                "Messages received on %1", label)
            : zuvoi18nc("@info:tooltip Formats to something like 'Messages received Yesterday'",
                "Messages received %1", label);
    case Aggregation::GroupByDateRange:
        if (threaded) {
            return topmost ? zuvoi18n("Threads started within %1", label)
                           : zuvoi18n("Threads containing messages with dates within %1", label);
        }
        return outbound ? zuvoi18n("Messages sent within %1", label)
                        : zuvoi18n("Messages received within %1", label);
    case Aggregation::GroupBySenderOrReceiver:
        if (threaded) {
            return topmost ? zuvoi18n("Threads started by %1", label)
                           : zuvoi18n("Threads with most recent message by %1", label);
        }
        // In a folder of sent mail the label is taken as the receiver, elsewhere as the sender.
        return outbound ? zuvoi18n("Messages sent to %1", label)
                        : zuvoi18n("Messages received from %1", label);
    case Aggregation::GroupBySender:
        if (threaded) {
            return topmost ? zuvoi18n("Threads started by %1", label)
                           : zuvoi18n("Threads with most recent message by %1", label);
        }
        return outbound ? zuvoi18n("Messages sent by %1", label)
                        : zuvoi18n("Messages received from %1", label);
    case Aggregation::GroupByReceiver:
        if (threaded) {
            return topmost ? zuvoi18n("Threads directed to %1", label)
                           : zuvoi18n("Threads with most recent message directed to %1", label);
        }
        // Here the label names the receiver in both directions, so a received message is 'received
        // by' it, not 'from' it.
        return outbound ? zuvoi18n("Messages sent to %1", label)
                        : zuvoi18n("Messages received by %1", label);
    default:
        return {};
    }
}
}

// Builds the tip as one HTML table: a title row, then a nested table of fields for a message or a
// description line for a group, and last a row of counts if the item has children. Another item
// type gives an empty string, which showToolTip() takes as nothing to show.
QString ViewPrivate::toolTipHtml(Item *item) const
{
    const QPalette pal = q->palette();
    const QColor bckColor = pal.color(QPalette::ToolTipBase);
    const QColor txtColor = pal.color(QPalette::ToolTipText);
    // Four fifths tool tip background and one fifth text colour, per channel: background 255 with
    // text 0 gives (2040 + 0) / 10 = 204. The counts row uses it as its background.
    const QColor darkerColor(((bckColor.red() * 8) + (txtColor.red() * 2)) / 10,
        ((bckColor.green() * 8) + (txtColor.green() * 2)) / 10,
        ((bckColor.blue() * 8) + (txtColor.blue() * 2)) / 10);
    const QString bckColorName = bckColor.name();
    const QString txtColorName = txtColor.name();
    const QString darkerColorName = darkerColor.name();
    const bool textIsLeftToRight = QApplication::layoutDirection() == Qt::LeftToRight;
    const QString textDirection
        = textIsLeftToRight ? QStringLiteral("left") : QStringLiteral("right");

    // The rows are filled through the arg() overload that takes several strings at once. It
    // replaces the markers in a single pass, so a subject or name holding '%2' stays as typed;
    // chained arg() calls would fill it in.
    const QString htmlCodeForStandardRow
        = QStringLiteral("<tr><td align=\"right\" valign=\"top\" width=\"45\"><div "
                         "style=\"font-weight: bold;\"><nobr>%1:</nobr></div></td>"
                         "<td align=\"left\" valign=\"top\">%2</td></tr>");
    auto field = [&](const QString &label, const QString &value) {
        return textIsLeftToRight ? htmlCodeForStandardRow.arg(label, value)
                                 : htmlCodeForStandardRow.arg(value, label);
    };
    // %1 is the background and %2 the text. The callers pass the text colour first, so the title
    // is drawn inverted.
    const QString titleRow
        = QStringLiteral("<tr><td bgcolor=\"%1\" align=\"%4\" valign=\"middle\"><div "
                         "style=\"color: %2; font-weight: bold;\">%3</div></td></tr>");
    const QString statsRow = QStringLiteral(
        "<tr><td bgcolor=\"%1\" align=\"%3\" valign=\"middle\"><nobr>%2</nobr></td></tr>");

    QString tip
        = QStringLiteral("<table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\">");
    // Everything below that comes from a message is escaped: subjects, addresses, group labels
    // taken from senders and folder names are outside text.
    if (item->type() == Item::Message) {
        auto *mi = static_cast<MessageItem *>(item);
        tip += titleRow.arg(
            txtColorName, bckColorName, mi->subject().toHtmlEscaped(), textDirection);
        tip += QStringLiteral("<tr><td align=\"center\" valign=\"middle\"><table width=\"100%\" "
                              "border=\"0\" cellpadding=\"2\" cellspacing=\"0\">");
        tip += field(zuvoi18n("From"), mi->displaySender().toHtmlEscaped());
        tip += field(
            zuvoi18nc("Receiver of the email", "To"), mi->displayReceiver().toHtmlEscaped());
        tip += field(zuvoi18n("Date"), mi->formattedDate().toHtmlEscaped());
        QString status = mi->statusDescription();
        const QString tags = mi->tagListDescription();
        // States and tags share one row: 'Unread' with the tag 'Work' reads 'Unread, Work', and
        // the comma is left out if either side is empty.
        if (!tags.isEmpty()) {
            if (!status.isEmpty()) {
                status += QStringLiteral(", ");
            }
            status += tags;
        }
        tip += field(zuvoi18n("Status"), status.toHtmlEscaped());
        tip += field(zuvoi18n("Size"), mi->formattedSize().toHtmlEscaped());
        tip += field(zuvoi18n("Folder"), mi->folder().toHtmlEscaped());
        // The summary is built as HTML by the utility, which escapes the message text itself.
        QString content = Rostrel::Util::contentSummary(mi->storageItem());
        // A preview of blanks alone gets no row. Line feeds become break tags because HTML would
        // fold them into a space.
        if (!content.trimmed().isEmpty()) {
            content.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            tip += field(zuvoi18n("Preview"), content);
        }
        tip += QStringLiteral("</table></td></tr>");
        if (mi->hasChildren()) {
            Item::SubtreeStats stats;
            mi->subtreeStats(stats);
            // The first figure counts the direct children, the second takes the statistics of the
            // subtree.
            const QString statsText
                = zuvoi18np("<b>%1</b> reply", "<b>%1</b> replies", mi->childItemCount())
                + QStringLiteral(", ")
                + zuvoi18np("<b>%1</b> message in subtree (<b>%2</b> unread)",
                    "<b>%1</b> messages in subtree (<b>%2</b> unread)", stats.descendants,
                    stats.unreadDescendants);
            tip += statsRow.arg(darkerColorName, statsText, textDirection);
        }
    } else if (item->type() == Item::GroupHeader) {
        auto *ghi = static_cast<GroupHeaderItem *>(item);
        // Escaped once for both the title and the description; escaping again further down would
        // show entities as text.
        const QString label = ghi->label().toHtmlEscaped();
        tip += titleRow.arg(txtColorName, bckColorName, label, textDirection);
        const bool outbound
            = mModel->storageModel() && mModel->storageModel()->containsOutboundMessages();
        const QString description = groupDescription(mAggregation, outbound, label);
        if (!description.isEmpty()) {
            tip += QStringLiteral("<tr><td align=\"%2\" valign=\"middle\">%1</td></tr>")
                       .arg(description, textDirection);
        }
        if (ghi->hasChildren()) {
            Item::SubtreeStats stats;
            ghi->subtreeStats(stats);
            QString statsText;
            // With threading on, the children of the group are counted as threads first; without
            // it only the message count is shown.
            if (q->isThreaded()) {
                statsText
                    = zuvoi18np("<b>%1</b> thread", "<b>%1</b> threads", ghi->childItemCount())
                    + QStringLiteral(", ");
            }
            statsText += zuvoi18np("<b>%1</b> message (<b>%2</b> unread)",
                "<b>%1</b> messages (<b>%2</b> unread)", stats.descendants,
                stats.unreadDescendants);
            tip += statsRow.arg(darkerColorName, statsText, textDirection);
        }
    } else {
        return {};
    }
    tip += QStringLiteral("</table>");
    return tip;
}

// Shows the tip for the item under the pointer, or nothing when tips are switched off, the pointer
// is above the rows or on empty space, or the item has no tip.
void ViewPrivate::showToolTip(QHelpEvent *he)
{
    if (!Rostrel::RostrelSettings::self()->messageToolTipEnabled()) {
        return;
    }
    // The event position is taken as relative to the view, header included, while indexAt()
    // expects viewport coordinates; going through global coordinates converts between them. A
    // negative y then lies above the viewport, where the column header is.
    const QPoint pnt = q->viewport()->mapFromGlobal(q->mapToGlobal(he->pos()));
    if (pnt.y() < 0) {
        return;
    }
    const QModelIndex idx = q->indexAt(pnt);
    Item *it = itemOf(idx);
    if (!it) {
        return;
    }
    const QString tip = toolTipHtml(it);
    if (!tip.isEmpty()) {
        // The rectangle is in the coordinates of the widget passed before it, here the viewport.
        // Qt hides the tip once the pointer leaves that rectangle.
        QToolTip::showText(he->globalPos(), tip, q->viewport(), q->visualRect(idx));
    }
}
