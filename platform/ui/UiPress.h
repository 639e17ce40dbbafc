#pragma once
// Presses interface buttons by object path, for scripted runs
// (`tavrel run --press PATH@S`) and tests.
#include <string>

namespace platform {

class UiPress {
public:
    // Finds the active object at `path` ("Canvas/Panel/NextButton") in the
    // loaded scenes and clicks its Button (or Toggle). Returns "" when the
    // press was accepted, else a one-line reason (object missing or
    // inactive, no button, button not clickable).
    static std::string ByPath(const std::string& path);
};

}  // namespace platform
