#pragma once
// The water of a level: the objects in the water are drawn into an
// off-screen target every frame, and a grid mesh shows that picture with a
// slow wobble, with a caustic animation added over it. The mesh shows the
// picture of the frame before, since it is drawn before the layer renders
// the new one.
//
// The water objects live in a content layer of their own, outside the
// scene tree: the layer updates it, hands it left clicks and draws the
// pictures of its objects (IStatePictures) into the target.

#include <memory>
#include <string>
#include <vector>

#include "framework/layer.h"

class CAnimation;
class CDrawMeshChild;
class CRenderTarget;

// 1 for n <= 1, else the smallest power of two not below n.
int NextPowerOfTwo(int n);

class CWaterLayer : public CLayer {
public:
    static constexpr int kMeshRows = 10, kMeshColumns = 50;
    static constexpr const char* kDefaultCaustic = "data/Animation/CausticAnim";

    CWaterLayer();
    ~CWaterLayer() override;

    // Water objects go into the content layer (made by the first call).
    void AddChild(IChildable* child, int index = 0) override;
    // Lets go of the content at once; it is deleted, with its objects, at
    // the layer's next update, like every other removal.
    void RemoveAllChildren() override;

    void Update(float dt) override;
    void Draw() override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void OnTransformChanged() override;

    // The width of the water area in pixels; the mesh spans it and the
    // screen's height.
    void SetWidth(int width);
    // The water shows only between x 0 and width of the layer (the world's
    // bounds), however far its mesh reaches; 0 shows all of it.
    void SetClipWidth(int width);
    int GetClipWidth() const;
    void SetWaveFactor(float factor) { m_factor = factor; }
    void SetWaveUp(bool up) { m_up = up; }
    float GetWaveFactor() const { return m_factor; }
    bool IsWaveUp() const { return m_up; }
    // An empty name: the game's caustic animation; otherwise the level
    // folder followed directly by the name.
    void SetCaustic(const std::string& name, const std::string& levelFolder);

    CLayer* GetContent() const { return m_content; }
    CDrawMeshChild* GetMesh() const { return m_mesh; }
    CRenderTarget* GetTarget() const { return m_target; }
    CAnimation* GetCaustic() const { return m_caustic.get(); }
    int GetWidth() const { return m_width; }
    float GetPhase() const { return m_phase; }
    bool IsNarrow() const { return m_narrow; }
    vec2 GetOrigin() const { return m_origin; }

private:
    void RenderContent();

    CLayer* m_content = nullptr;
    // Content let go of by RemoveAllChildren, deleted at the next update.
    std::vector<std::unique_ptr<CLayer>> m_retired;
    CRenderTarget* m_target = nullptr;
    std::unique_ptr<CAnimation> m_caustic;
    float m_factor = 1.0f;
    bool m_up = true;
    float m_phase = 0;
    bool m_narrow = false;
    vec2 m_origin;
    CDrawMeshChild* m_mesh = nullptr;
    int m_width = 0;
    vec2 m_screen;
};
