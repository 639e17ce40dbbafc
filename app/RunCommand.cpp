/*
 * Carries one run from its options to an exit status through a local session.
 */
#include "app/RunCommand.h"

#include "app/RunSession.h"

namespace app {

int Run(const RunOptions& options) {
    RunSession session(options);
    return session.Run();
}

}  // namespace app
