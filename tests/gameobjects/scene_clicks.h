#pragma once
// The player's clicks on level objects, through the scene root.

#include "engine/core/sys_window.h"
#include "framework/scene_root.h"
#include "gameobjects/game_object.h"

// A world point on the object's picture that its hit test takes.
inline bool FindHit(CGameObject* obj, vec2* at) {
    const vec2 from = obj->GetStatePicturePos();
    const vec2 size = obj->GetSize();
    for (float fy = 0.5f; fy < 0.95f; fy += 0.1f)
        for (float fx = 0.5f; fx < 0.95f; fx += 0.1f)
            for (float sx : {1.0f, -1.0f}) {
                const vec2 local = from + vec2(size.x * (0.5f + (fx - 0.5f) * sx), size.y * fy);
                const vec2 world = obj->LocalToWorld(local);
                if (obj->HitTest(world)) {
                    *at = world;
                    return true;
                }
            }
    return false;
}

// A left press on the object; false when no point of it takes one.
inline bool ClickOn(CGameObject* obj) {
    vec2 at;
    if (!FindHit(obj, &at)) return false;
    CSceneRoot::Get()->DispatchMouseDown(kSysButtonLeft, at);
    return true;
}
