#pragma once
// What the level's loading tells a progress display: how many steps come,
// then one step at a time. The loading screen's bar implements it.

class ILoadProgress {
public:
    virtual ~ILoadProgress() = default;
    // Progress back to 0.
    virtual void Reset() = 0;
    // Steps to come; the progress starts again at 0.
    virtual void SetMax(int max) = 0;
    // One step more.
    virtual void Step() = 0;
};
