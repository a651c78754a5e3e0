// The readers of the layout's element kinds and the attributes they share.

#include "gui/gui_layout.h"

#include "framework/animation.h"
#include "framework/check_box.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/particle_system.h"
#include "framework/text_label.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/position_corrector.h"
#include "gui/slider.h"
#include "gui/text_edit.h"

namespace {

// Used to accept a letter in either case.
bool IsOneOf(char c, char a, char b) { return c == a || c == b; }

// Picks one of four label classes. The text's type depends on T and can't be deduced from the
// argument, so callers have to name T. The label is newly allocated and passes to the caller.
template <class T>
IChildable* MakeLabel(bool bitmapFont, bool transformable, const std::string& font,
                      const typename CTextLabel<T>::String& text, int align) {
    if (bitmapFont) {
        if (transformable) return new CTextLabelBMTrasform<T>(font, text, align);
        return new CTextLabelBM<T>(font, text, align);
    }
    if (transformable) return new CTextLabelTrasform<T>(font, text, align);
    return new CTextLabel<T>(font, text, align);
}

// A button's label: made only when both textSt and font are written; the
// font name is used as written.
CTextLabelBM<unsigned short>* ButtonLabel(pugi::xml_node node) {
    // Callers take null as a button without a label and skip SetLabel.
    if (!node.attribute("textSt") || !node.attribute("font")) return nullptr;
    // textSt is a key into the translations, not the text to show.
    return new CTextLabelBM<unsigned short>(CGuiLayout::CheckedPath(node.attribute("font").value()),
                                            CTranslation::Get().GetString(node.attribute("textSt").value()), 0);
}

}  // namespace

// Only the presence of an attribute counts; its value is not read. Readers use this to choose the
// class before the object exists, since rotate, scale and flip take effect in ReadCommon only on
// an ITransformable.
bool CGuiLayout::IsTransformable(pugi::xml_node node) {
    return node.attribute("transformable") || node.attribute("rotate") || node.attribute("scale") ||
           node.attribute("flip");
}

// Reads one vertical letter (T, B, C) and one horizontal letter (L, R, C) in either order. For
// "LT" the second letter gives the top flag and the first is left over as horizontal, adding the
// left flag. The text is taken by value because its spaces are removed.
int CGuiLayout::ParseAlign(std::string text) {
    RemoveSpaces(text);
    if (text.size() != 2) Report("Wrong align format!");
    // A missing letter becomes 0, which matches none of the letters tested below.
    const char first = text.size() > 0 ? text[0] : 0;
    const char second = text.size() > 1 ? text[1] : 0;
    int flags = 0;
    bool verticalFirst = true;
    // T and B are looked for in both places before C, because C fits either axis. In "CB" the B
    // must claim the vertical, leaving C as the horizontal; testing C first would leave B as a
    // horizontal letter and report it.
    if (IsOneOf(first, 'T', 't')) flags = TEXT_ALIGN_TOP;
    else if (IsOneOf(second, 'T', 't')) flags = TEXT_ALIGN_TOP, verticalFirst = false;
    else if (IsOneOf(first, 'B', 'b')) flags = TEXT_ALIGN_BOTTOM;
    else if (IsOneOf(second, 'B', 'b')) flags = TEXT_ALIGN_BOTTOM, verticalFirst = false;
    else if (IsOneOf(first, 'C', 'c')) {
    } else if (IsOneOf(second, 'C', 'c')) {
        // Reached by texts such as "LC", where the second letter centres vertically and L stays
        // horizontal.
        verticalFirst = false;
    } else {
        Report("Wrong align format!");
        verticalFirst = false;
    }
    // The letter that was not used for the vertical.
    const char horizontal = verticalFirst ? second : first;
    // Centring adds no flag on either axis, so "CC" gives 0, the value ReadText uses when align is
    // absent.
    if (IsOneOf(horizontal, 'L', 'l')) flags += TEXT_ALIGN_LEFT;
    else if (IsOneOf(horizontal, 'R', 'r')) flags += TEXT_ALIGN_RIGHT;
    else if (!IsOneOf(horizontal, 'C', 'c')) Report("Wrong align format!");
    return flags;
}

// Applies the attributes shared by most elements. What the object supports is found by casting, so
// an attribute it can't take is ignored without a report. Most readers call this last, after their
// own settings; child must not be null.
void CGuiLayout::ReadCommon(pugi::xml_node node, IChildable* child) {
    ITransformable* transform = dynamic_cast<ITransformable*>(child);
    IColorable* colour = dynamic_cast<IColorable*>(child);
    if (pugi::xml_attribute a = node.attribute("position")) {
        // Objects that are neither ITransformable nor CDrawObject get no position here, so their
        // reader has to set it.
        if (transform) transform->Move(ParseVec2(a.value()));
        else if (CDrawObject* picture = dynamic_cast<CDrawObject*>(child)) picture->SetPos(ParseVec2(a.value()));
    }
    // The name comes before the corrector, which asks the child for it.
    ApplyName(node, child);
    AddCorrector(node, child);
    // These states are set even when the attributes are absent, so the defaults here replace
    // whatever the object had before.
    child->SetVisible(node.attribute("visible").as_bool(true));
    child->SetPause(node.attribute("pause").as_bool(false));
    child->SetMouseEnable(node.attribute("mouseEnable").as_bool(true));    // after pause: it has the last word
    child->SetOnTop(node.attribute("alwaysTop").as_bool(false));
    if (transform) {
        if (pugi::xml_attribute a = node.attribute("centerPos")) transform->SetPivot(ParseVec2(a.value()));
        // Degrees in the layout, radians in the object: 90 becomes 90 / 180 * 3.14159, about
        // 1.5708.
        if (node.attribute("rotate"))
            transform->Rotate(float(double(FloatAttr(node, "rotate")) / 180.0 * double(3.1415927410125732f)));
        if (pugi::xml_attribute a = node.attribute("scale")) {
            std::string text = a.value();
            RemoveSpaces(text);
            // One number scales both axes alike, "2,3" each on its own. Spaces are removed
            // beforehand, so "2, 3" reads the same.
            if (text.find(',') == std::string::npos) transform->Scale(ParseFloat(text));
            else transform->Scale(ParseVec2(text));
        }
        if (pugi::xml_attribute a = node.attribute("flip")) {
            const std::string flip = a.value();
            // x is looked for at the front and y at the back: "x" flips one axis, "y" the other
            // and "xy" both. The empty test must come first, since front() and back() need at
            // least one character.
            if (!flip.empty() && IsOneOf(flip.front(), 'x', 'X')) transform->FlipX();
            if (!flip.empty() && IsOneOf(flip.back(), 'y', 'Y')) transform->FlipY();
        }
    }
    if (colour) {
        if (pugi::xml_attribute a = node.attribute("color")) colour->SetColor(ParseColor(a.value()));
        // If both are written, alpha wins and opacity is not read.
        if (node.attribute("alpha")) colour->SetOpacity(FloatAttr(node, "alpha"));
        else if (node.attribute("opacity")) colour->SetOpacity(FloatAttr(node, "opacity"));
    }
}

// Needs both the layout's own switch and correct="true" on the element. The child must already
// have its name, which the corrector is given twice, for itself and for its source.
void CGuiLayout::AddCorrector(pugi::xml_node node, IChildable* child) {
    if (!m_correct || !node.attribute("correct").as_bool()) return;
    auto* corrector = new CPositionCorrector(child, child->GetName(), vec2(30, 30), vec2(0, 0), sColor4c(0, 0, 0, 100));
    corrector->SetSource(m_path, child->GetName(), "position");
    // Without a scene to stand in, the corrector belongs to nobody.
    if (!corrector->GetParent()) delete corrector;
}

// Both pointers are the same picture, seen once as a drawing and once as a child.
void CGuiLayout::ReadDrawObject(pugi::xml_node node, CDrawObject* object, IChildable* child) {
    ReadCommon(node, child);
    if (pugi::xml_attribute a = node.attribute("anchorPoint")) {
        const vec2 anchor = ParseVec2(a.value());
        const vec2 size = object->GetSize();
        // The anchor is a fraction of the size: a 100 by 40 picture with anchor 0.5,0.5 moves by
        // (-50, -20), which puts its middle at the written position. The shift is relative, so it
        // must follow the position set in ReadCommon.
        object->MoveBy(vec2(-size.x * anchor.x, -size.y * anchor.y));
    }
}

// Reads the children in two passes, elements first and actions second.
IChildable* CGuiLayout::ReadLayer(pugi::xml_node node) {
    CLayer* layer = new CLayer();
    layer->SetModal(node.attribute("catchEvents").as_bool(false));
    ReadCommon(node, layer);
    for (pugi::xml_node child : node.children())
        if (std::string(child.name()) != "Action") layer->AddChild(CreateElement(child), 0);
    // Actions look up their objects by name as they are built, so the layer's elements must exist
    // by now. This lets an Action stand before the object it uses in the file.
    for (pugi::xml_node child : node.children("Action")) layer->Run(CreateBoundAction(child));
    return layer;
}

// An image is always made transformable, whatever IsTransformable would say, so rotate, scale and
// flip need no further attribute.
IChildable* CGuiLayout::ReadImage(pugi::xml_node node) {
    const std::string file = ResolvePath(node.attribute("file").value());
    const std::string alpha = ResolvePath(node.attribute("alphafile").value());
    // The alpha file is optional; the constructor with two files is used only if its resolved path
    // is not empty.
    CDrawObjectTransform* image = alpha.empty() ? new CDrawObjectTransform(file) : new CDrawObjectTransform(file, alpha);
    ReadDrawObject(node, image, image);
    return image;
}

IChildable* CGuiLayout::ReadAnimation(pugi::xml_node node) {
    CAnimation* animation =
        CreateAnimation(ResolvePath(node.attribute("file").value()), node.attribute("start").as_bool(true));
    // Without the attribute the animation keeps the speed it was created with.
    if (node.attribute("speed")) animation->SetSpeed(FloatAttr(node, "speed"));
    ReadDrawObject(node, animation, animation);
    return animation;
}

IChildable* CGuiLayout::ReadRect(pugi::xml_node node) {
    // Both are made with no size; size and position follow from the attributes.
    CFaidChild* rect = IsTransformable(node) ? new CFaidTransform(0.0f, 0.0f, 0.0f, 0.0f)
                                           : new CFaidChild(0.0f, 0.0f, 0.0f, 0.0f);
    if (pugi::xml_attribute a = node.attribute("size")) rect->SetSize(ParseVec2(a.value()));
    // Set here because ReadCommon places only an ITransformable or a CDrawObject.
    rect->SetPos(ParseVec2(node.attribute("position").value()));
    // A transformable rectangle is moved by the common position as well, so
    // it lands at twice the offset; layouts are written for that.
    ReadCommon(node, rect);
    return rect;
}

IChildable* CGuiLayout::ReadButton(pugi::xml_node node) {
    auto path = [&](const char* name) { return ResolvePath(node.attribute(name).value()); };
    CButton* button = new CButton(path("normal"), path("pressed"), path("covered"), path("disabled"), "", "");
    if (CTextLabelBM<unsigned short>* label = ButtonLabel(node)) {
        // shiftText is read only when there is a label to shift, and is set before the button is
        // given the label.
        if (pugi::xml_attribute a = node.attribute("shiftText")) label->SetPos(ParseVec2(a.value()));
        button->SetLabel(label);
    }
    // Left alone when not written, so the button's own default stays; the other optional settings
    // follow the same pattern.
    if (node.attribute("switchTime")) button->SetSwitchTime(FloatAttr(node, "switchTime"));
    if (pugi::xml_attribute a = node.attribute("pressShift")) button->SetPressShift(ParseVec2(a.value()));
    ReadCommon(node, button);
    return button;
}

IChildable* CGuiLayout::ReadButtonSizable(pugi::xml_node node) {
    // Parsed first because the sizable button takes its size in the constructor.
    const vec2 size = ParseVec2(node.attribute("size").value());
    auto path = [&](const char* name) { return ResolvePath(node.attribute(name).value()); };
    CButton* button = new CSizableButtonText(size, path("normal"), path("pressed"), path("covered"), path("disabled"));
    // Unlike ReadButton, neither shiftText nor pressShift is read here.
    if (CTextLabelBM<unsigned short>* label = ButtonLabel(node)) button->SetLabel(label);
    if (node.attribute("switchTime")) button->SetSwitchTime(FloatAttr(node, "switchTime"));
    ReadCommon(node, button);
    return button;
}

// Creates a list without rows; child elements are not read. The list keeps the shifts and times
// set below and gives them to each row as it is added later.
IChildable* CGuiLayout::ReadList(pugi::xml_node node) {
    // The list's height starts at minus this space, and each row adds the space and its own
    // height. With space 5, two rows of 30 give -5 + 35 + 35 = 65, so there is no gap after the
    // last one.
    CListGUI* list = new CListGUI(FloatAttr(node, "space"));
    if (pugi::xml_attribute a = node.attribute("shiftLeftLayers")) list->SetShiftLeftLayers(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftRightLayers")) list->SetShiftRightLayers(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftCenterLayers")) list->SetShiftCenterLayers(ParseVec2(a.value()));
    // The list remembers whether a time was set. Without the attribute, each row keeps its own.
    if (node.attribute("timeToSelect")) list->SetTimeToSelect(FloatAttr(node, "timeToSelect"));
    if (node.attribute("timeToHighlight")) list->SetTimeToHighlight(FloatAttr(node, "timeToHighlight"));
    ReadCommon(node, list);
    return list;
}

// Returns the check box's own type instead of the common base, so a caller can use it without a
// cast. The pictures, text and font are demanded; everything else is optional.
CCheckBox* CGuiLayout::ReadCheckBox(pugi::xml_node node) {
    if (!node.attribute("imgChecked")) Report("Set imgChecked to CheckBox!");
    if (!node.attribute("imgUnChecked")) Report("Set imgUnChecked to CheckBox!");
    if (!node.attribute("textSt")) Report("Set textSt to CheckBox!");
    if (!node.attribute("font")) Report("Set font to CheckBox!");
    auto path = [&](const char* name) { return ResolvePath(node.attribute(name).value()); };

    CCheckBox* box = new CCheckBox(path("imgChecked"), path("imgUnChecked"), "", "");
    // textSt is passed as written; no translation is looked up here, unlike for a button's label.
    box->SetText(path("font"), node.attribute("textSt").value());
    if (pugi::xml_attribute a = node.attribute("colorText")) box->SetTextColor(ParseColor(a.value()));
    if (node.attribute("imgHighLight")) box->SetImages("", "", path("imgHighLight"), "");
    if (node.attribute("imgDisable")) box->SetImages("", "", "", path("imgDisable"));
    if (pugi::xml_attribute a = node.attribute("state")) box->SetChecked(a.as_bool());
    if (pugi::xml_attribute a = node.attribute("checkable")) box->SetCheckable(a.as_bool());
    if (pugi::xml_attribute a = node.attribute("space")) box->SetSpace(ParseVec2(a.value()));
    if (node.attribute("timeToCheck")) box->SetTimeToCheck(FloatAttr(node, "timeToCheck"));
    if (node.attribute("timeToHighlight")) box->SetTimeToHighlight(FloatAttr(node, "timeToHighlight"));
    if (pugi::xml_attribute a = node.attribute("shiftCheker")) box->SetShiftCheker(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftLighter")) box->SetShiftLighter(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftText")) box->SetShiftText(ParseVec2(a.value()));
    ReadCommon(node, box);
    return box;
}

IChildable* CGuiLayout::ReadTextEdit(pugi::xml_node node) {
    if (!node.attribute("imgBg")) Report("Set imgBg to TextEdit!");
    if (!node.attribute("imgCursor")) Report("Set imgCursor to TextEdit!");
    if (!node.attribute("font")) Report("Set font to TextEdit!");
    auto path = [&](const char* name) { return ResolvePath(node.attribute(name).value()); };
    CTextEdit* edit = new CTextEdit(path("imgBg"), path("imgCursor"), path("font"));
    if (pugi::xml_attribute a = node.attribute("shiftLabel")) edit->SetShiftLabel(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftCursor")) edit->SetShiftCursor(ParseVec2(a.value()));
    if (node.attribute("maxTextSize")) edit->SetMaxTextSize(FloatAttr(node, "maxTextSize"));
    if (pugi::xml_attribute a = node.attribute("align")) {
        const std::string align = a.value();
        // Whole words with exact case, not the two letters of ParseAlign. Any other word leaves
        // the alignment as it was, without a report.
        if (align == "Left") edit->SetAlign(CTextEdit::kAlignLeft);
        else if (align == "Right") edit->SetAlign(CTextEdit::kAlignRight);
        else if (align == "Center") edit->SetAlign(CTextEdit::kAlignCenter);
    }
    if (node.attribute("blinkTime")) edit->SetBlinkTime(FloatAttr(node, "blinkTime"));
    // The starting text is a translation key too, not the literal text.
    if (pugi::xml_attribute a = node.attribute("text")) edit->SetText(CTranslation::Get().GetString(a.value()));
    if (pugi::xml_attribute a = node.attribute("colorText")) edit->SetTextColor(ParseColor(a.value()));
    ReadCommon(node, edit);
    return edit;
}

// The track, background and normal button pictures are demanded; the lit and pressed buttons are
// added only when written.
IChildable* CGuiLayout::ReadSlider(pugi::xml_node node) {
    if (!node.attribute("imgTrack")) Report("Set imgTrack to Slider!");
    if (!node.attribute("imgBg")) Report("Set imgBg to Slider!");
    if (!node.attribute("imgBtnNorm")) Report("Set imgBtnNorm to Slider!");
    auto path = [&](const char* name) { return ResolvePath(node.attribute(name).value()); };
    CSlider* slider = new CSlider(path("imgTrack"), path("imgBg"), path("imgBtnNorm"), "", "");
    if (node.attribute("imgBtnLight")) slider->SetImages("", "", "", path("imgBtnLight"), "");
    if (node.attribute("imgBtnPress")) slider->SetImages("", "", "", "", path("imgBtnPress"));
    if (pugi::xml_attribute a = node.attribute("shiftBg")) slider->SetShiftBg(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftTrack")) slider->SetShiftTrack(ParseVec2(a.value()));
    if (pugi::xml_attribute a = node.attribute("shiftBtn")) slider->SetShiftBtn(ParseVec2(a.value()));
    // Without the attribute the slider stays at the value it starts with.
    if (node.attribute("value")) slider->SetValue(FloatAttr(node, "value"));
    ReadCommon(node, slider);
    return slider;
}

IChildable* CGuiLayout::ReadText(pugi::xml_node node) {
    if (!node.attribute("font")) Report("Set font to TextLabel!");
    if (!node.attribute("text")) Report("Set text to TextLabel!");
    const int align = node.attribute("align") ? ParseAlign(node.attribute("align").value()) : 0;
    const std::string fontName = node.attribute("font").value();
    // The extension alone decides, with exact case: "a.fnt" is a bitmap font, "a.FNT" is not. The
    // length test guards the subtraction, which would wrap round for a name under four characters.
    const bool bitmapFont = fontName.size() >= 4 && fontName.compare(fontName.size() - 4, 4, ".fnt") == 0;
    // An element marked for correction gets the transformable class as well, even if the layout's
    // correction is switched off.
    const bool transformable = IsTransformable(node) || node.attribute("correct").as_bool();
    const std::string font = ResolvePath(fontName);
    const std::string text = node.attribute("text").value();
    // type defaults to true: the text is a translation key and the label holds 16-bit characters.
    // With type="false" the text is shown as written, in plain chars.
    IChildable* label =
        node.attribute("type").as_bool(true)
            ? MakeLabel<unsigned short>(bitmapFont, transformable, font, CTranslation::Get().GetString(text), align)
            : MakeLabel<char>(bitmapFont, transformable, font, text, align);
    ReadCommon(node, label);
    return label;
}

// A point skips ReadCommon, so only its name, position and correct attributes have an effect;
// visible, pause and the rest are ignored.
IChildable* CGuiLayout::ReadPoint(pugi::xml_node node) {
    if (!node.attribute("name")) Report("Point's name is not set!");
    if (!node.attribute("position")) Report("Point's position is not set!");
    CPointChild* point = new CPointChild();
    point->SetPos(ParseVec2(node.attribute("position").value()));
    // Same order as in ReadCommon: the corrector needs the name.
    ApplyName(node, point);
    AddCorrector(node, point);
    return point;
}

IChildable* CGuiLayout::ReadParticleSystem(pugi::xml_node node) {
    // autodel counts as true when absent, so an effect that is meant to stay must write
    // autodel="false".
    CPraticleSystem* effect = new CPraticleSystem(ResolvePath(node.attribute("file").value()),
                                                  node.attribute("autodel").as_bool(true), 0.0f);
    ReadCommon(node, effect);
    return effect;
}
