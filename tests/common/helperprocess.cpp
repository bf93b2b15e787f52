/*
 * Keeps a registry of named helper bodies filled by static HelperProcess objects; environment()
 * marks a child process with a helper name in one variable, and runRequested() there runs that
 * body, returning 2 for an unknown name.
 */
#include "helperprocess.h"

#include <QHash>

#include <cstdio>

namespace {

const char* const HelperVariable = "QCFLEET_TEST_HELPER";

QHash<QString, std::function<int()>>& helpers()
{
    // A function-local static is built on first use, so static registrations elsewhere need no
    // initialization order.
    static QHash<QString, std::function<int()>> registered;
    return registered;
}

} // namespace

HelperProcess::HelperProcess(const char* name, std::function<int()> body)
{
    helpers().insert(QString::fromUtf8(name), std::move(body));
}

QProcessEnvironment HelperProcess::environment(const QString& name)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(HelperVariable), name);
    return env;
}

std::optional<int> HelperProcess::runRequested()
{
    const QString name = qEnvironmentVariable(HelperVariable);
    if (name.isEmpty())
        return std::nullopt;
    const auto body = helpers().constFind(name);
    if (body == helpers().constEnd()) {
        std::fprintf(stderr, "no helper %s in this test program\n", qPrintable(name));
        return 2;
    }
    return (*body)();
}
