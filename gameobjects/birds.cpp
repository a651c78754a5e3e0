/*
 * Keeps one bird and its shadow crossing the area. The constructor launches the first; LaunchBird
 * picks a look, a direction and a starting edge, then runs one action that moves the pair,
 * destroys both, waits and calls LaunchBird again. That last call is the whole loop, so a speed of
 * 0 or less, which returns before it, leaves a single standing bird.
 */
#include "gameobjects/birds.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/animation.h"

#include <cmath>
#include <cstdlib>

const vec2 g_birdOffset(-140, 100);

CBirds::CBirds(vec2 area, float speed) : m_area(area), m_speed(speed) {
    SetName("Bird");
    LaunchBird();
}

std::string CBirds::BirdAnimation(int variant, const std::string& direction) {
    return "data/Decoration/bird/bird" + std::to_string(variant) + "/" + direction;
}

void CBirds::LaunchBird() {
    const bool down = std::rand() % 2 == 0;    // "135": from the top edge down
    const bool mirrored = std::rand() % 2 == 1;
    const int variant = std::rand() % 2 + 1;
    const std::string direction = down ? "135" : "225";
    CAnimation* bird = CreateAnimation(BirdAnimation(variant, direction), true);
    CAnimation* shadow = CreateAnimation(BirdAnimation(variant, direction), true);

    const int width = static_cast<int>(m_area.x), height = static_cast<int>(m_area.y);
    const int span = width + height;
    // The top or bottom edge and one side are unrolled into a single range so that one draw picks
    // the point. For 1024 by 768, a remainder of 300 gives d = 724, an x on the horizontal edge;
    // 1500 gives -476, a y of 476 on the side.
    const int d = width - (span > 0 ? std::rand() % span : 0);
    vec2 start;
    if (d >= 1) start = vec2(static_cast<float>(d), down ? 0.0f : static_cast<float>(height));
    else start = vec2(mirrored ? 0.0f : static_cast<float>(width), static_cast<float>(-d));

    shadow->SetColor(0.0f, 0.0f, 0.0f, 0.15f);
    for (CAnimation* a : {bird, shadow}) {
        a->SetAnchor(vec2(0.5f, 0.5f));
        if (mirrored) a->SetFlipX(true);
    }
    bird->Move(start);
    shadow->Move(start + g_birdOffset);
    AddChild(shadow, 0);
    AddChild(bird, 0);

    // Far enough that bird and shadow both leave the area on the far side.
    const vec2 size = bird->GetSize();
    // Mirrored birds fly right; the others fly left.
    const float sx = mirrored ? 1.0f : -1.0f;
    const float sy = down ? 1.0f : -1.0f;
    // A 60 by 60 bird over 1024 by 768 travels 1224 by 928, about 1536 pixels.
    const vec2 travel(sx * (m_area.x + size.x + std::fabs(g_birdOffset.x)),
                      sy * (m_area.y + size.y + std::fabs(g_birdOffset.y)));
    const float length = std::sqrt(travel.x * travel.x + travel.y * travel.y);
    const float time = m_speed > 0 ? length / m_speed : 0.0f;
    if (m_speed <= 0) return;    // nothing flies; the bird stays where it started

    // Up to five seconds, whatever the generator's range.
    const float pause = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) * 5.0f;
    Run((ActMoveBy(bird, travel, time, 0, 0) | ActMoveBy(shadow, travel, time, 0, 0)) +
        ActCallFunc(static_cast<IChildable*>(bird), &IChildable::Destroy) +
        ActCallFunc(static_cast<IChildable*>(shadow), &IChildable::Destroy) + ActWait(pause) +
        ActCallFunc(this, &CBirds::LaunchBird));
}
