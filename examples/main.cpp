// The example host: reads one message file and shows what the libraries make of it.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZUVO_EXAMPLE_MESSAGE);
    QFile file(path);
    QTextStream out(stdout);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "Cannot open " << path << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray data = file.readAll();
    out << "Message file: " << path << " (" << data.size() << " bytes)" << Qt::endl;
    return 0;
}
