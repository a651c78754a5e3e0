#include "levelui/hud_internal.h"
#include "levelui/hud_level.h"

namespace hud {

CLevel* CurrentLevel() { return nullptr; }

std::unique_ptr<IHudLevel> MakeLevelView(CLevel* level) {
    (void)level;
    return nullptr;
}

}  // namespace hud
