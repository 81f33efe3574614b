// The interface the test plug-ins implement, in a library of its own so that the plug-ins and
// the test share one meta-object for it.
#pragma once

#include <QObject>
#include <QVariantList>

class Q_DECL_EXPORT TestPluginInterface : public QObject
{
    Q_OBJECT
public:
    explicit TestPluginInterface(QObject *parent = nullptr);
    ~TestPluginInterface() override;

    virtual QString greeting() const = 0;
    QVariantList arguments;
};
