// The page the viewer shows a message on: the project's page with everything a mail must not do
// switched off (scripts, plug-ins, storage, windows, canvas acceleration, navigation by dropping
// a file) and every permission a page may ask for (location, camera, microphone, screen,
// notifications, mouse lock, file system) refused at once, without asking the user.
#pragma once

#include "vistrel/vistrel_export.h"

#include "prismar/webenginepage.h"

namespace Vistrel
{
class VISTREL_EXPORT MailWebEnginePage : public Prismar::WebEnginePage
{
    Q_OBJECT
public:
    explicit MailWebEnginePage(QObject *parent = nullptr);
    ~MailWebEnginePage() override;

    // Whether printouts and PDF exports carry the backgrounds of the page's elements.
    void setPrintElementBackground(bool printElementBackground);

private:
    void initialize();
};
}
