#pragma once
// The state a run ends in, in a form two runs can compare: every object of
// the loaded scenes (path, active flag, world position and rotation), the
// save record, the activity state, the frame count and times and the random
// generator's state. `tavrel run` prints the hash at the end; a replay of a
// recorded session (InputRecorder) ends with the same one.
#include <string>

namespace platform {
class Engine;
}

namespace app {

struct StateDigest {
    std::string hash;    // 16 hex digits over `detail`
    std::string detail;  // one line per fact, floats written exactly
};

// Reads the state of `engine` (which must be the thread's current engine,
// as while it runs). Changes nothing.
StateDigest DigestState(platform::Engine& engine);

}  // namespace app
