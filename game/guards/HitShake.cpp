/*
 * Sends a shake request to the installed handler if there is one, otherwise to the CameraShake
 * instance if that exists.
 */
#include "game/guards/HitShake.h"

#include "game/player/CameraShake.h"

namespace game {

namespace {
HitShake::Handler g_handler = nullptr;
void* g_context = nullptr;
}  // namespace

void HitShake::SetHandler(Handler handler, void* context) {
    g_handler = handler;
    g_context = context;
}

void HitShake::ClearHandler(void* context) {
    // Another owner may have installed its handler since; this owner's late clear must then leave
    // it alone.
    if (g_context != context) return;
    g_handler = nullptr;
    g_context = nullptr;
}

void HitShake::StartShake(float amount, float seconds) {
    if (g_handler) {
        g_handler(g_context, amount, seconds);
        return;
    }
    if (auto shake = CameraShake::Instance()) shake->StartShake(amount, seconds);
}

}  // namespace game
