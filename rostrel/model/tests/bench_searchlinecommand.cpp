// Parse time per input size for the shapes that would make the parser quadratic; the time per
// character should stay flat as the input grows.
#include "rostrel/model/searchlinecommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using Rostrel::Core::SearchLineCommand;

// Prints one line for each shape at each size; the ns/char figures of one shape are the ones to
// compare.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QList<QPair<const char *, QString>> shapes = {
        { "plain words", QStringLiteral("abc ") },
        { "words in parenthesis", QStringLiteral("ab ") },
        { "colons in parenthesis", QStringLiteral(" :") },
        { "keywords", QStringLiteral("from:a is:read ") },
    };
    for (const auto &[name, unit] : shapes) {
        for (int n : { 10000, 100000, 1000000 }) {
            // The division rounds down: the 15-character keyword unit is repeated 666 times for
            // 10000, which gives 9990 characters.
            QString text = unit.repeated(n / unit.size());
            if (qstrcmp(name, "words in parenthesis") == 0
                || qstrcmp(name, "colons in parenthesis") == 0) {
                // The parenthesis is never closed, so all the repeated text follows an open one.
                // The prefix adds 9 characters, which text.size() counts below.
                text.prepend(QStringLiteral("subject:("));
            }
            SearchLineCommand command;
            QElapsedTimer timer;
            timer.start();
            constexpr int rounds = 5;
            for (int i = 0; i < rounds; ++i) {
                // One object parses all the rounds; the item count printed is the one left after
                // the last.
                command.parseSearchLineCommand(text);
            }
            const double ns = double(timer.nsecsElapsed()) / rounds;
            out << name << " " << text.size() << " chars: " << ns / 1e6 << " ms, "
                << ns / text.size() << " ns/char, " << command.searchLineInfo().size()
                << " items\n";
        }
    }
    return 0;
}
