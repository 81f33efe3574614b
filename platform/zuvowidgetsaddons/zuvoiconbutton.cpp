/*
 * Keeps a theme icon name next to the picture QPushButton shows and lets a click change it through
 * ZuvoMessageBox::getText. Clicks, callers and resetIcon() all end in setIcon(), which updates
 * name and picture together and then announces the change.
 */
#include "zuvoiconbutton.h"

#include "zuvomessagebox.h"

#include "zuvoi18n/zuvoi18n.h"

class ZuvoIconButtonPrivate
{
public:
    QString mIconName;
    int mIconSize = 32;
};

ZuvoIconButton::ZuvoIconButton(QWidget *parent)
    : QPushButton(parent)
    , d(std::make_unique<ZuvoIconButtonPrivate>())
{
    connect(this, &QPushButton::clicked, this, [this]() {
        bool ok = false;
        const QString name = ZuvoMessageBox::getText(this,
            zuvoi18nc("@title:window", "Select Icon"), zuvoi18n("Icon name:"), d->mIconName, &ok);
        // A cancelled or blank entry keeps the current icon; clearing it takes resetIcon() or an
        // empty name.
        if (ok && !name.trimmed().isEmpty()) {
            setIcon(name.trimmed());
        }
    });
}

ZuvoIconButton::~ZuvoIconButton() = default;

void ZuvoIconButton::setIconSize(int size)
{
    d->mIconSize = size;
    QPushButton::setIconSize(QSize(size, size));
}

int ZuvoIconButton::iconSize() const
{
    return d->mIconSize;
}

QString ZuvoIconButton::icon() const
{
    return d->mIconName;
}

void ZuvoIconButton::setIcon(const QString &iconName)
{
    // Setting the same name again emits nothing, so two objects connected both ways settle.
    if (iconName == d->mIconName) {
        return;
    }
    d->mIconName = iconName;
    QPushButton::setIcon(iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName));
    Q_EMIT iconChanged(iconName);
}

void ZuvoIconButton::resetIcon()
{
    setIcon(QString());
}
