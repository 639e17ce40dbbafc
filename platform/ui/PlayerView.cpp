/*
 * Gives each report kind a short lowercase label and passes reports to the PlayerView service that
 * the engine holds, dropping them when it holds none.
 */
#include "platform/ui/PlayerView.h"

#include "platform/core/Engine.h"

namespace platform {

const char* SeenKindName(SeenKind kind) {
    switch (kind) {
        case SeenKind::Panel: return "panel";
        case SeenKind::Line: return "line";
        case SeenKind::Info: return "info";
        case SeenKind::Outcome: return "outcome";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "?";
}

void PlayerView::Report(Engine& engine, SeenKind kind, std::string_view text) {
    if (PlayerView* view = engine.FindService<PlayerView>()) view->Report(kind, text);
}

}  // namespace platform
