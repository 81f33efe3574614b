// What the viewer's tests hand to the desktop: every URL opened for the given schemes is recorded
// instead of starting a program.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class DesktopLaunches : public QObject
{
    Q_OBJECT
public:
    explicit DesktopLaunches(const QStringList &schemes);
    ~DesktopLaunches() override;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url);

private:
    QStringList mSchemes;
};
