#pragma once
// The parchment scroll a level opens with: the level's number and title,
// its picture and introductory text, the HUD's extra destinations and the
// goal, an amount and an icon per resource. Its play button (or Enter)
// closes it and lets the HUD and the level's effects run; the level's
// world keeps moving behind it but its objects take no clicks.
//
// Layout: data/Menu/StartGoals/StartGoals.ini [position], points relative
// to the scroll picture's top-left corner. Texts: the level folder's
// start_text.ini [text] title and text ids.

#include <string>

#include "framework/layer.h"
#include "framework/money.h"

class CButton;

class CBeginGoalsMenu : public CLayer {
public:
    static constexpr const char* kLayoutFile = "data/Menu/StartGoals/StartGoals.ini";
    static constexpr const char* kScrollFile = "data/Menu/scrolls/big_scroll.png";
    static constexpr const char* kPictureMask = "data/levels/start_pic_mask.png";
    static constexpr int kTitleWrap = 420;
    static constexpr int kTextWrap = 450;

    // Builds the scroll for the current level, adds itself in front of the
    // root's screen layer and slides in. goals: the amount per resource the
    // level asks for.
    explicit CBeginGoalsMenu(const SMoney& goals);
    // Lets the world, the effects and the HUD run with input, and arms the
    // pause on losing the window.
    ~CBeginGoalsMenu() override;

    // The play button: the HUD and the effects run again, the scroll slides
    // out and is destroyed.
    void OnPlay(CButton* button);

    // The named parts, for the level's code and tests: "title", "text",
    // "resources", "play" (null when absent).
    template <class T>
    T* Part(const std::string& name) const {
        return dynamic_cast<T*>(FindChild(name));
    }

private:
    void BuildTitle(const std::string& titleId, vec2 pos);
    void BuildResources(const SMoney& goals, vec2 start, int textDelta, int iconDelta);
    void BuildPlayButton(vec2 pos);
};

// The folder of a level's own files: "data/levels/" and its name.
std::string LevelFolder(const std::string& levelName);
