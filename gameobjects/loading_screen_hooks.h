#pragma once
// The loading screen stands in the front end, above this folder. The front
// end registers how to make it; the root layer makes it once and keeps it
// as m_loadingScreen for the whole run. The level loader advances the
// screen's bar, its ILoadProgress named "progress". Without a registered
// maker the place is a plain, empty layer and there is no bar.

class CLayer;

using LoadingScreenMaker = CLayer* (*)();

// Null forgets the maker. Takes effect for the next root layer.
void SetLoadingScreenMaker(LoadingScreenMaker maker);
LoadingScreenMaker GetLoadingScreenMaker();
