#pragma once
// A picture shown as a pie sector: only the part swept by a ray from the
// picture's centre, turning from the zero angle through the fraction
// "progress" of a full turn, is drawn. Angle 0 points right (+x) and
// angles grow towards +y (down), so the sector grows clockwise on screen.
// Work progress of game objects and round gauges use it.

#include "framework/action.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"

#include <string>
#include <vector>

class CRadialProgress : public CDrawObjectChild {
public:
    // Nothing is drawn until the first SetProgress.
    explicit CRadialProgress(const std::string& file);

    // Clamped to [0, 1] (a value that is no number counts as 0); rebuilds
    // the outline from the current zero angle.
    void SetProgress(float p);
    float GetProgress() const { return m_progress; }
    // Radians, wrapped into [0, 2 pi) (a value that is not finite counts as
    // 0). The outline is rebuilt by the next SetProgress only.
    void SetZeroAngle(float a);
    float GetZerroAngle() const { return m_zeroAngle; }

    // The sector's outline on the picture's border, in picture pixels from
    // its top-left corner, from the start edge clockwise to the end edge.
    const std::vector<vec2>& GetPoints() const { return m_points; }
    // The triangles' common corner: the picture's centre.
    vec2 GetCenter();

    // Progress 1: the whole picture. Otherwise one textured triangle from
    // the centre to each pair of neighbouring outline points.
    void Render() override;

private:
    float m_progress = 0;
    float m_zeroAngle = 0;
    std::vector<vec2> m_points;
};

using CActProgress = CActModifier<CRadialProgress, float, &CRadialProgress::SetProgress, &CRadialProgress::GetProgress>;
using CActZeroAngle =
    CActModifier<CRadialProgress, float, &CRadialProgress::SetZeroAngle, &CRadialProgress::GetZerroAngle>;

// The progress from..to over time seconds, linear.
CAction ActProgress(CRadialProgress* target, float from, float to, float time);
// The same, while the zero angle turns on by (from - to) full turns from
// where it is: a falling progress shrinks the sector from its start edge
// and its end edge stays put.
CAction ActProgressKeepEnd(CRadialProgress* target, float from, float to, float time);
