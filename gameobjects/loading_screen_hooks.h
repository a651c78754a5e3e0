#pragma once
// The loading screen stands in the front end, above this folder. The front
// end registers how to make it; the root layer makes it once, keeps it as
// m_loadingScreen for the whole run, and the level loader reaches its bar
// through FindLoadBar. Without a registered maker the place is a plain,
// empty layer and there is no bar.

class CLayer;
class CLoadBar;

using LoadingScreenMaker = CLayer* (*)();

// Null forgets the maker. Takes effect for the next root layer.
void SetLoadingScreenMaker(LoadingScreenMaker maker);
LoadingScreenMaker GetLoadingScreenMaker();

// The bar the level loader advances: the child "progress" of the root's
// loading screen; null when there is none.
CLoadBar* FindLoadBar();
