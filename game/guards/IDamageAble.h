#pragma once
// Anything a hit box can hurt. Found by a hit box on the object it overlaps
// or on that object's parents.
namespace game {

struct HitData;

class IDamageAble {
public:
    virtual ~IDamageAble() = default;
    virtual void Damage(const HitData& Data) = 0;
};

}  // namespace game
