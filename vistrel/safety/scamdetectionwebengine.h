// Looks over a rendered message page for the marks of a fraudulent message: links whose text or
// title claims another address than their target, numeric and hexadecimal hosts, redirections,
// repeated schemes, short links, invisible characters in link texts, and forms.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QVariant>

#include <memory>

class QWebEnginePage;

namespace Vistrel
{
class ScamDetectionWebEnginePrivate;

class VISTREL_EXPORT ScamDetectionWebEngine : public QObject
{
    Q_OBJECT
public:
    explicit ScamDetectionWebEngine(QObject *parent = nullptr);
    ~ScamDetectionWebEngine() override;

    // Asynchronous; does nothing while scam detection is switched off in the settings.
    void scanPage(QWebEnginePage *page);
    // The HTML list of the findings of the last analysed page.
    [[nodiscard]] QString details() const;

public Q_SLOTS:
    void showDetails();
    void handleScanPage(const QVariant &result);

Q_SIGNALS:
    void messageMayBeAScam();
    void resultScanDetection(bool foundScam);

private:
    std::unique_ptr<ScamDetectionWebEnginePrivate> const d;
};
}
