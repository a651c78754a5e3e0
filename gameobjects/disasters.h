#pragma once
// A level's weather and disasters. Weather comes and goes on the overlay
// layer; a disaster picks its victims among the level's objects, cancels
// their orders, plays its effects and puts each victim into its disaster
// state. Both are set up when a level finishes loading (CLevel::LoadWeather,
// CLevel::LoadDisasters).
//
// A pending disaster names its target by node id and its play by number, so
// a call that outlives its level or its object strikes nothing.

#include "framework/action.h"

#include <vector>

class CGameObject;

namespace disaster {

// RunDisaster's target besides an object's id.
constexpr int kAllTargets = 0;
constexpr int kRandomTarget = -1;
constexpr float kRetryWait = 5.0f;
constexpr float kWeatherPreRun = 5.0f;

// The victims of the current level among target, then the effect of type
// (CLevel::EDisasterType); without a victim it tries again in 5 s. Nothing
// once the level's play is over.
void RunDisaster(int type, float duration, int target, int play);
// Whether obj may be struck: free or at work, with a disaster state, not
// broken already.
bool IsEligible(CGameObject* obj);

void Earthquake(const std::vector<CGameObject*>& victims, float duration);
void SandStorm(const std::vector<CGameObject*>& victims, float duration);
void SnowStorm(const std::vector<CGameObject*>& victims, float duration);
void SandStormOnBuilding(CGameObject* obj, float time);

}  // namespace disaster
