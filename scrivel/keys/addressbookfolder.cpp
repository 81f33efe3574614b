/*
 * Lets the user pick one of the writable contact folders and returns it as a collection. The
 * folders are fetched first, then their names go into a question that is answered either by a
 * script or by a list dialog. Both ways yield a name, which is then looked up in the fetched list.
 * Fetching and asking both block until they are done.
 */
#include "scrivel/keys/addressbookfolder_p.h"

#include "olvenda/collectionfetchjob.h"
#include "zuvocontacts/addressee.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace Scrivel::Internal
{
namespace
{
// A failed fetch gives an empty list, just as if there were no folders.
Olvenda::Collection::List contactFolders()
{
    auto *job = new Olvenda::CollectionFetchJob(
        Olvenda::Collection::root(), Olvenda::CollectionFetchJob::Recursive);
    Olvenda::Collection::List out;
    if (!job->exec()) {
        return out;
    }
    const QString mimeType = ZuvoContacts::Addressee::mimeType();
    for (const Olvenda::Collection &collection : job->collections()) {
        // Both conditions are needed: a folder may hold contacts but be read-only, and a new
        // contact could not be stored there.
        if (collection.contentMimeTypes().contains(mimeType)
            && (collection.rights() & Olvenda::Collection::CanCreateItem)) {
            out << collection;
        }
    }
    return out;
}
}

Olvenda::Collection askForAddressBookFolder(const QString &description)
{
    const Olvenda::Collection::List folders = contactFolders();
    ZuvoMessageBox::Question question;
    question.type = ZuvoMessageBox::QuestionType::Custom;
    question.title = zuvoi18nc("@title:window", "Select Address Book");
    question.text = description;
    for (const Olvenda::Collection &folder : folders) {
        question.buttons << folder.name();
    }
    // A scripted answer names the chosen folder by its name in `text`.
    const ZuvoMessageBox::Answer answer = ZuvoMessageBox::ask(question, [&] {
        QDialog dialog;
        dialog.setWindowTitle(question.title);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(description, &dialog));
        auto *list = new QListWidget(&dialog);
        list->addItems(question.buttons);
        // Preselects the first folder so that Ok works at once. With an empty list there is no
        // current item, and even Ok then counts as cancelling.
        list->setCurrentRow(0);
        layout->addWidget(list);
        auto *buttons
            = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        ZuvoMessageBox::Answer a(ZuvoMessageBox::Cancel);
        if (dialog.exec() == QDialog::Accepted && list->currentItem()) {
            a.code = ZuvoMessageBox::Ok;
            a.text = list->currentItem()->text();
        }
        return a;
    });
    if (answer.code != ZuvoMessageBox::Ok) {
        return {};
    }
    for (const Olvenda::Collection &folder : folders) {
        if (folder.name() == answer.text) {
            return folder;
        }
    }
    // Reached when the answer names none of the folders, which a scripted one may do.
    return {};
}
}
