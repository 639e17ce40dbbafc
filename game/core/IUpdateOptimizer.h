#pragma once
// Tick interfaces: components that register a per-frame (or per-physics-step)
// tick with the game root instead of receiving their own engine callback.

namespace game {

class IUpdateOptimizer {
public:
    virtual ~IUpdateOptimizer() = default;
    // Appends a callback bound to this component's TickUpdate() to the root's list.
    virtual void AddUpdate() = 0;
    // Removes the last such callback.
    virtual void RemoveUpdate() = 0;
    // The work done once per frame.
    virtual void TickUpdate() = 0;
};

class IFixedUpdateOptimizer {
public:
    virtual ~IFixedUpdateOptimizer() = default;
    virtual void AddFixedUpdate() = 0;
    virtual void RemoveFixedUpdate() = 0;
    virtual void FixedTickUpdate() = 0;
};

}  // namespace game
