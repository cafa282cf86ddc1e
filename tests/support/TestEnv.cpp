/*
 * Reads the sandbox server's connection values from the environment, throwing with a hint when one
 * is missing, and hands out empty per-test folders.
 */
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <stdexcept>

namespace ledgora::test {

namespace {
QString required(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through scripts/test, which starts "
                                 "the sandbox server");
    return value;
}
}  // namespace

SandboxServer sandboxServer() {
    // `toInt` gives 0 for a non-numeric port instead of throwing.
    return {required("LEDGORA_PGHOST"), required("LEDGORA_PGPORT").toInt(),
            required("LEDGORA_PGUSER"), required("LEDGORA_PGPASSWORD")};
}

QString scratchDir(const QString& name) {
    // The path is relative to the current directory. `removeRecursively` then `mkpath` leave an
    // empty folder.
    QDir dir(QDir::currentPath() + "/scratch/" + name);
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

}  // namespace ledgora::test
