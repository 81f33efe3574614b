// The example host's command line: one parser for every mode, so an option a mode does not take,
// two modes at once or a missing file is refused with the usage instead of being dropped.
#pragma once

#include <QString>
#include <QStringList>

struct HostOptions
{
    enum class Mode
    {
        Help, // --help: print the usage
        Message, // a message file: its part tree, with --html, --view or --screenshot
        Folder, // --mbox FILE or --maildir DIR, optionally --screenshot
        Reply, // --reply IN OUT
        Send, // --send DRAFT --smtp URL
    };
    Mode mode = Mode::Message;
    // Message mode: the message file; empty for the sample message.
    QString message;
    QString html;
    bool view = false;
    // Message and folder modes.
    QString screenshot;
    // Folder mode: the mbox file or, with maildir set, the Maildir folder.
    QString folder;
    bool maildir = false;
    // Reply mode.
    QString replyTo;
    QString replyOut;
    // Send mode.
    QString draft;
    QString smtp;
    // Why the command line was refused, naming what was typed; empty when it was taken.
    QString error;

    // Whether the mode opens a window a user looks at (and so needs a display).
    bool needsDisplay() const;
};

// Parses the arguments of the host (the program name first, as main() gets them).
HostOptions parseHostOptions(const QStringList &arguments);

// The usage text: one line per mode, then the options.
QString hostUsage();

// What is wrong with the files and folders the options name, checked before any work starts: an
// output that is a folder, in a folder that does not exist, or that is a file the run reads (by
// any name or link); a picture format that cannot be written; the kind of folder source. Empty
// when nothing is.
QString checkHostPaths(const HostOptions &options);

// Why a picture cannot be saved in the format the path's suffix names (PNG without one); empty
// when it can.
QString pictureFormatProblem(const QString &path);
