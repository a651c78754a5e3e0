#pragma once
// What the water layer needs of the objects standing in the water: every
// picture of every state, current or not. Game objects provide it.

class CDrawObject;

class IStatePictures {
public:
    virtual ~IStatePictures() = default;
    virtual int GetStateCount() = 0;
    // Null when the index is out of range or the state has no picture.
    virtual CDrawObject* GetStateImage(unsigned index) = 0;
};
