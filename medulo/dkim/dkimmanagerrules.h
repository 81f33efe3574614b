// The process-wide list of the user's DKIM rules, kept in "dkimsettingsrc"; rule files of the same
// format carry them in and out.
#pragma once

#include "medulo/dkim/dkimrule.h"
#include "medulo/medulo_export.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Medulo
{
class DKIMManagerRulesPrivate;

class MEDULO_EXPORT DKIMManagerRules : public QObject
{
    Q_OBJECT
public:
    // Loads the rules of the settings file; the destructor writes them back.
    explicit DKIMManagerRules(QObject *parent = nullptr);
    ~DKIMManagerRules() override;

    static DKIMManagerRules *self();

    [[nodiscard]] QList<DKIMRule> rules() const;
    [[nodiscard]] bool isEmpty() const;

    // Appends and writes, unless an equal rule is present.
    void addRule(const DKIMRule &rule);
    // Replaces the list and writes it. Rule groups of the file that hold no valid rule are kept.
    void saveRules(const QList<DKIMRule> &lst);
    // Removes every rule group from the settings file, also those that hold no valid rule.
    void clear();

    // Appends the valid rules of the file (a bare name lives in the user's configuration folder)
    // without writing the settings file; returns how many.
    int importRules(const QString &fileName);
    // Writes lst, or the store's own rules when lst is empty, as the file's rule groups.
    void exportRules(const QString &fileName, const QList<DKIMRule> &lst = {});

private:
    std::unique_ptr<DKIMManagerRulesPrivate> const d;
};
}
