/*
 * Builds the configuration names under which per-folder choices are kept and deletes those choices
 * for one storage id. It also takes the default message colours from the colour scheme, cuts a
 * message text down to a short escaped summary, and adds three sub-menus whose contents the
 * receiver supplies each time they open. Nothing here keeps state between calls.
 */
#include "util.h"

#include "rostrel/model/rostrelsettings.h"

#include <olvenda/item.h>
#include <zuvocolorscheme/zuvocolorscheme.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvoi18n/zuvoi18n.h>
#include <zuvomime/content.h>
#include <zuvomime/message.h>

#include <QIcon>
#include <QMenu>

#include <memory>

namespace Rostrel::Util
{
// This and the names below are keys of saved settings: after a change, choices stored under the
// old name are no longer found.
QString messageSortingConfigName()
{
    return QStringLiteral("MessageSorting");
}

QString messageSortDirectionConfigName()
{
    return QStringLiteral("MessageSortDirection");
}

QString groupSortingConfigName()
{
    return QStringLiteral("GroupSorting");
}

QString groupSortDirectionConfigName()
{
    return QStringLiteral("GroupSortDirection");
}

// The caller fills %1 with the storage id, so id 42 gives MessageUniqueIdForStorageModel42.
QString messageUniqueIdConfigName()
{
    return QStringLiteral("MessageUniqueIdForStorageModel%1");
}

QString messageStoreConfigName()
{
    return QStringLiteral("MessageStoreForStorageModel%1");
}

QString storageModelSortOrderGroup()
{
    return QStringLiteral("RostrelView::StorageModelSortOrder");
}

QString storageModelThemesGroup()
{
    return QStringLiteral("RostrelView::StorageModelThemes");
}

QString storageModelAggregationsGroup()
{
    return QStringLiteral("RostrelView::StorageModelAggregations");
}

// The same key is used in the themes group and in the aggregations group; only the group tells the
// two choices apart.
QString setForStorageModelConfigName()
{
    return QStringLiteral("SetForStorageModel%1");
}

QString storageModelSelectedMessageGroup()
{
    return QStringLiteral("RostrelView::StorageModelSelectedMessages");
}

// Must cover every key written per folder: a new per-folder setting needs its deleteEntry() here,
// or it outlives the folder.
void deleteConfig(const QString &collectionId)
{
    ZuvoConfig *config = RostrelSettings::self()->config();

    ZuvoConfigGroup selected(config, storageModelSelectedMessageGroup());
    selected.deleteEntry(messageUniqueIdConfigName().arg(collectionId));
    selected.deleteEntry(messageStoreConfigName().arg(collectionId));

    ZuvoConfigGroup sortOrder(config, storageModelSortOrderGroup());
    // In this group the id comes first, as in 42GroupSorting, instead of filling a %1.
    sortOrder.deleteEntry(collectionId + groupSortDirectionConfigName());
    sortOrder.deleteEntry(collectionId + groupSortingConfigName());
    sortOrder.deleteEntry(collectionId + messageSortDirectionConfigName());
    sortOrder.deleteEntry(collectionId + messageSortingConfigName());

    ZuvoConfigGroup themes(config, storageModelThemesGroup());
    themes.deleteEntry(setForStorageModelConfigName().arg(collectionId));

    ZuvoConfigGroup aggregations(config, storageModelAggregationsGroup());
    aggregations.deleteEntry(setForStorageModelConfigName().arg(collectionId));
}

// Asked every time, so that the colours follow a change of the colour scheme.
static QColor schemeForeground(ZuvoColorScheme::ForegroundRole role)
{
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    return scheme.foreground(role).color();
}

// This and the two colours below are looked up on each call, so a caller that keeps the result
// keeps the old scheme's colour.
QColor unreadDefaultMessageColor()
{
    return schemeForeground(ZuvoColorScheme::ActiveText);
}

QColor importantDefaultMessageColor()
{
    return schemeForeground(ZuvoColorScheme::NeutralText);
}

QColor todoDefaultMessageColor()
{
    return schemeForeground(ZuvoColorScheme::PositiveText);
}

QString contentSummary(const Olvenda::Item &item)
{
    if (!item.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
        return {};
    }
    const auto message = item.payload<std::shared_ptr<ZuvoMime::Message>>();
    // The payload can be present and still hold a null pointer.
    if (!message) {
        return {};
    }
    ZuvoMime::Content *textPart = message->textContent();
    if (!textPart) {
        return {};
    }
    const QString text = textPart->decodedText(ZuvoMime::Content::TrimSpaces);
    if (text.isEmpty()) {
        return {};
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.count() == 1 && text.length() > 100) {
        // Cut first and escaped afterwards, so that the cut cannot fall inside an entity such as
        // &amp;amp;; the result may therefore be longer than 100 characters.
        return text.left(100).toHtmlEscaped();
    }
    QString summary;
    int counted = 0;
    // Keeps up to five lines, passing over blank ones and those quoted with ">" or "|". The
    // trimmed copy serves the test only; the line is added with its indentation. A text made of
    // quotes alone gives an empty summary.
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('>'))
            || trimmed.startsWith(QLatin1Char('|'))) {
            continue;
        }
        summary += line + QLatin1Char('\n');
        if (++counted == 5) {
            break;
        }
    }
    return summary.toHtmlEscaped();
}

void fillViewMenu(QMenu *menu, QObject *receiver)
{
    // The sub-menus have the menu as parent and go with it, since addMenu() does not take
    // ownership.
    auto *sortingMenu = new QMenu(zuvoi18n("Sorting"), menu);
    sortingMenu->setIcon(QIcon::fromTheme(QStringLiteral("view-sort-ascending")));
    menu->addMenu(sortingMenu);
    // Connected by name because the receiver is known only as a QObject here. A renamed slot still
    // compiles and fails only at run time, with a warning.
    QObject::connect(
        sortingMenu, SIGNAL(aboutToShow()), receiver, SLOT(sortOrderMenuAboutToShow()));

    auto *aggregationMenu = new QMenu(zuvoi18n("Aggregation"), menu);
    aggregationMenu->setIcon(QIcon::fromTheme(QStringLiteral("view-process-tree")));
    menu->addMenu(aggregationMenu);
    QObject::connect(
        aggregationMenu, SIGNAL(aboutToShow()), receiver, SLOT(aggregationMenuAboutToShow()));

    auto *themeMenu = new QMenu(zuvoi18n("Theme"), menu);
    themeMenu->setIcon(QIcon::fromTheme(QStringLiteral("preferences-desktop-theme")));
    menu->addMenu(themeMenu);
    QObject::connect(themeMenu, SIGNAL(aboutToShow()), receiver, SLOT(themeMenuAboutToShow()));
}
}
