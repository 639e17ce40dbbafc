/*
 * Passes each call on to the engine that is current at that moment and keeps no clock, scale or
 * setting of its own. The engine is looked up anew every time, so a call needs a running engine,
 * and a value stored by the caller does not follow later frames.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace platform {

float Time::DeltaTime() { return Engine::Current().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
float Time::FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }
float Time::GetTimeScale() { return Engine::Current().TimeScale(); }
// The scale lives in the current engine, so it is not shared with another engine.
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
double Time::ScaledTime() { return Engine::Current().ScaledTime(); }
double Time::UnscaledTime() { return Engine::Current().UnscaledTime(); }
double Time::RealSecondsSinceStart() { return Engine::Current().RealSecondsSinceStart(); }
std::int64_t Time::FrameCount() { return Engine::Current().FrameCount(); }

int Application::TargetFrameRate() { return Engine::Current().TargetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
bool Application::IsMobilePlatform() { return Engine::Current().IsMobilePlatform(); }
void Application::SetMobilePlatform(bool mobile) { Engine::Current().SetMobilePlatform(mobile); }
void Application::Quit() { Engine::Current().RequestQuit(); }

}  // namespace platform
