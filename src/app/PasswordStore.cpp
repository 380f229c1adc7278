/*
 * Holds one process-wide TStore in a function-local static; install replaces it, store reads it,
 * and available is true only once a write function is set.
 */
#include "PasswordStore.h"

namespace FtpPasswordStore {

namespace {
TStore &installed()
{
    static TStore s;
    return s;
}
} // namespace

void install(TStore store)
{
    installed() = std::move(store);
}

const TStore &store()
{
    return installed();
}

bool available()
{
    return bool(installed().write);
}

} // namespace FtpPasswordStore
