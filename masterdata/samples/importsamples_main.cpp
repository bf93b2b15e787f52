// Writes the sample workbooks of the imports beside the program when it is built.
#include "importsamples.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: importsamples <program folder>\n");
        return 2;
    }
    try {
        md::WriteImportSamples(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "importsamples: %s\n", e.what());
        return 1;
    }
    return 0;
}
