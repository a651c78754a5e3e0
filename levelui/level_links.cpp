#include "levelui/level_links.h"

SLevelLinks& LevelLinks() {
    static SLevelLinks links;
    return links;
}

void SetLevelInPlay(bool on) {
    if (bool* flag = LevelLinks().levelInPlay) *flag = on;
}
