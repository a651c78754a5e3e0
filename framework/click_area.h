#pragma once
// A hit mask: which pixels of an object's picture take clicks. The mask
// file holds W and H (cells across and down, one byte each), S (the cell
// size in pixels, one byte), then one bit per cell, row by row from the
// top, each row from the left, least significant bit first.
//
// A click area is a node without a picture; its position is the mask's
// top-left corner. Copies share the mask bytes.

#include "framework/draw_object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClickArea : public CDrawObjectChild {
public:
    // No mask: never hits.
    CClickArea();
    // A missing file is reported in a message box; the area then never hits.
    explicit CClickArea(const std::string& maskFile);
    CClickArea(const CClickArea& other) = default;

    // The mask's extent in pixels (W x S, H x S); (0, 0) without a mask.
    vec2 GetSize() override { return m_size; }
    CDrawObject* Clone() override { return new CClickArea(*this); }

    // Takes the mask from the bytes of a mask file. Data too short for the
    // header, or a cell size of 0, leaves no mask. False then.
    bool SetMask(const uint8_t* data, size_t size);

    // Whether p (in the coordinates the area is drawn in) lies on a set cell.
    // Cells missing at the end of a short file read as clear.
    bool HitTest(vec2 p);

    // The owner mirrors the mask with its picture.
    void SetFlipX(bool on) { m_flipX = on; }
    void SetFlipY(bool on) { m_flipY = on; }
    bool IsFlipX() const { return m_flipX; }
    bool IsFlipY() const { return m_flipY; }

private:
    vec2 m_size;
    std::shared_ptr<const std::vector<uint8_t>> m_mask;    // the whole file
    bool m_flipX = false;
    bool m_flipY = false;
};
