/*
 * Fills a level object from its XML element and answers questions about the state it is in.
 * Loading reads costs, workers and the selector ring, then turns the State elements into records
 * with a picture and a sound, and last activates the start state, from which size, click areas and
 * icon point are derived. The records keep a pointer and an id for a picture, because pictures
 * move between layers and may be deleted elsewhere; reads go through Picture(), which checks the
 * id. File paths pass through JoinDataPath first and, for most pictures, through GetSeasonalPath
 * after it.
 */
#include "gameobjects/game_object.h"

#include "engine/core/file.h"
#include "engine/core/message_box.h"
#include "framework/checked_cast.h"
#include "framework/click_area.h"
#include "framework/draw_object.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/root_layer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Attribute names become resource keys, so an element with food="10" wood="5" gives two entries. A
// missing child arrives as a null node without attributes and yields an empty amount.
SMoney ReadAmount(pugi::xml_node node) {
    SMoney amount;
    for (pugi::xml_attribute a : node.attributes()) amount[a.name()] = a.as_int();
    return amount;
}

// The order of the names must match EActivateEvent, since the result is the index plus one:
// "Disaster" stands at index 2 and gives 3, kDisaster. Unknown or empty text gives 0, kNone.
int ActiveByValue(const char* text) {
    static const char* const names[] = {"Start", "Click", "Disaster", "PersInto", "PersOut"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(text, names[i]) == 0) return i + 1;
    return 0;
}

// Both numbers are needed: "12,-40" gives (12, -40), while "12" or an empty attribute gives the
// fallback.
vec2 ReadPoint(const char* text, vec2 fallback) {
    float x = 0, y = 0;
    if (std::sscanf(text, "%f,%f", &x, &y) != 2) return fallback;
    return vec2(x, y);
}

}  // namespace

// A data path under the object's folder (library paths come as
// "/../../x" from the level's folder); "" for an absolute path or one that
// climbs out of the data root.
std::string JoinDataPath(const std::string& folder, const std::string& path) {
    if (path.empty() || path.find(':') != std::string::npos) return "";
    const bool rooted = path[0] == '/' || path[0] == '\\';
    if (rooted && folder.empty()) return "";
    std::string joined = folder;
    // A rooted path brings its own separator, so one is added for relative paths alone.
    if (!rooted && !joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
    joined += path;
    // The walk counts how deep the path stands below the root. "data/levels/level5" with
    // "/../../x/a.png" goes 1, 2, 3, 2, 1, 2, 3 and passes; "data" with "/../../x" goes 1, 0, -1
    // and is refused, even if later parts would come down again.
    int depth = 0;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find_first_of("/\\", start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return "";
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    // The ".." parts stay in the result; GetSeasonalPath looks for them.
    return joined;
}

CGameObject::CGameObject(CLayer* parent, bool hasIcon) : m_hasIcon(hasIcon) {
    if (parent) parent->AddChild(this, 0);
    // The state layer exists from construction on, so ShowStateOnTop can add pictures to it
    // without a null check.
    m_stateLayer = new CLayer();
    AddChild(m_stateLayer, 0);
    m_stateLayer->SetOnTop(true);
    m_stateLayer->SetName("showStateLayer");
}

CGameObject::~CGameObject() {
    m_tintAction.Stop();
    for (SObjectState* s : m_states) {
        // Pictures shown outside the object (the level's top layer) or
        // resting without a parent go with it.
        if (s->m_image && IChildable::IsAlive(s->m_imageId)) {
            // The parent must let go of the picture before the delete, or it would keep a pointer
            // to freed memory.
            if (CLayer* parent = s->m_image->GetParent()) parent->RemoveChild(s->m_image, false);
            delete s->m_image;
        }
        delete s;
    }
    m_states.clear();
    if (CLayer* icons = GetIconLayer()) icons->Destroy();
    if (IChildable* tip = GetHoverToolTip()) ObjectHooks().HideToolTip(tip);
}

// --- reads --------------------------------------------------------------------

CDrawObjectChild* CGameObject::Picture(const SObjectState* s) const {
    // The id is tested before the pointer is handed out, because the node may have been deleted by
    // whoever held it last. A null record is allowed.
    return s && s->m_image && IChildable::IsAlive(s->m_imageId) ? s->m_image : nullptr;
}

CDrawObjectChild* CGameObject::CurrentPicture() const {
    // m_state is -1 until a start state is activated, so callers must expect null here; GetSize
    // and GetStatePicturePos then answer zero vectors.
    return m_state >= 0 ? Picture(m_states[m_state]) : nullptr;
}

bool CGameObject::InCurrentGroup(const SObjectState* s) const {
    return m_state >= 0 && s->m_groupIndex == m_states[m_state]->m_groupIndex;
}

vec2 CGameObject::GetSize() {
    CDrawObjectChild* p = CurrentPicture();
    return p ? p->GetSize() : vec2();
}

vec2 CGameObject::GetStatePicturePos() {
    CDrawObjectChild* p = CurrentPicture();
    return p ? p->GetPos() : vec2();
}

CDrawObject* CGameObject::GetStateImage(unsigned index) {
    return index < m_states.size() ? Picture(m_states[index]) : nullptr;
}

std::string CGameObject::GetStateName() const { return m_state >= 0 ? m_states[m_state]->m_name : ""; }

const SObjectState* CGameObject::GetStateRecord(int index) const {
    return index >= 0 && index < int(m_states.size()) ? m_states[index] : nullptr;
}

CSoundPlayer* CGameObject::GetStateSound() { return m_state >= 0 ? m_states[m_state]->m_sound : nullptr; }

float CGameObject::GetSortKey() {
    const vec2 size = GetSize();
    // The key is the vertical middle of the current picture in the parent's coordinates: an object
    // at y 300 with a picture at y -40 and height 80 gives 300. It changes when the state's
    // picture does.
    return ITransformable::GetPos().y + GetStatePicturePos().y + size.y * 0.5f;
}

SMoney CGameObject::GetRepairCost() {
    // Asked on every update while broken: told once, not every frame.
    if (m_repairCost.IsEmpty() && !m_repairCostReported) {
        m_repairCostReported = true;
        sysMessageBox("Set repair cost!", "Error", 0);
    }
    return m_repairCost;
}

// While broken, the price of an order is the repair, so m_cost must stay untouched for the time
// after it.
SMoney CGameObject::GetCost() { return m_broken ? GetRepairCost() : m_cost; }

SMoney CGameObject::GetProfit(bool take) {
    (void)take;
    // A broken object yields nothing. The take flag has no effect in this base version; overrides
    // receive it.
    return m_broken ? SMoney() : m_profit;
}

bool CGameObject::HasDisasterState() {
    for (const SObjectState* s : m_states)
        if (s->m_activeBy == kDisaster) return true;
    return false;
}

vec2 CGameObject::GetSelectorSize() {
    // Without a measured ring, when both sides are 0, the current picture's size stands in.
    return m_selector.m_size.x != 0 || m_selector.m_size.y != 0 ? m_selector.m_size : GetSize();
}

vec2 CGameObject::GetTickPoint() {
    // Objects with "Mill" in their name keep the point read at loading. For the others it is
    // worked out on every call and follows the current picture: a selector at x 10 with width 60
    // puts the tick at x 40.
    if (m_name.find("Mill") != std::string::npos) return m_tickPoint;
    return vec2(m_selector.m_pos.x + GetSelectorSize().x * 0.5f, GetStatePicturePos().y + GetSize().y * 0.5f);
}

CLayer* CGameObject::GetIconLayer() const { return IChildable::IsAlive(m_iconLayerId) ? m_iconLayer : nullptr; }

CRadialProgress* CGameObject::GetProgressBar() const {
    return IChildable::IsAlive(m_progressBarId) ? m_progressBar : nullptr;
}

IChildable* CGameObject::GetHoverToolTip() const {
    // The tooltip layer owns it and may have deleted it.
    return IChildable::IsAlive(m_hoverToolTipId) ? m_hoverToolTip : nullptr;
}

IChildable* CGameObject::GetOrderToolTip() const {
    return IChildable::IsAlive(m_orderToolTipId) ? m_orderToolTip : nullptr;
}

// --- loading --------------------------------------------------------------------

void CGameObject::LoadFromXml(pugi::xml_node node, const char* folderText) {
    const std::string folder = folderText ? folderText : "";
    const std::string type = node.attribute("type").as_string();
    IObjectHooks& hooks = ObjectHooks();
    // The mouse stays off until the end of loading, so no input reaches an object whose states are
    // half built.
    SetMouseEnable(false);
    // The position must be set before the states are read, as pictures for the top layer are
    // shifted by it.
    Move(float(node.attribute("posX").as_int()), float(node.attribute("posY").as_int()));

    m_cost = ReadAmount(node.child("Pay"));
    m_profit = ReadAmount(node.child("Profit"));
    hooks.RegisterResources(m_cost);
    hooks.RegisterResources(m_profit);
    const SMoney build = ReadAmount(node.child("Build"));
    if (pugi::xml_node repair = node.child("Repair")) {
        const SMoney cost = ReadAmount(repair);
        // An empty Repair element counts as none. The cost is stored on every level, but its
        // resources are registered just where disasters can happen.
        if (!cost.IsEmpty()) {
            SetRepairCost(cost);
            if (hooks.LevelHasDisasters()) hooks.RegisterResources(cost);
        }
    }
    m_name = node.attribute("name").as_string();
    const pugi::xml_node workers = node.child("Workers");
    // Negative counts are clamped before the cast to size_t, which would turn them into huge
    // sizes. Man="2" Woman="1" appends 0, 0, 1.
    m_workerKinds.insert(m_workerKinds.end(), size_t(std::max(0, workers.attribute("Man").as_int())), 0);
    m_workerKinds.insert(m_workerKinds.end(), size_t(std::max(0, workers.attribute("Woman").as_int())), 1);

    auto isSelector = [](pugi::xml_node s) { return std::strcmp(s.attribute("imgName").as_string(), "selector") == 0; };
    // Without a Start state the first real state starts, with or without an
    // ActiveBy of its own.
    bool hasStart = false;
    for (pugi::xml_node s : node.children("State"))
        if (!isSelector(s) && std::strcmp(s.attribute("ActiveBy").as_string(), "Start") == 0) hasStart = true;
    if (!hasStart)
        for (pugi::xml_node s : node.children("State"))
            if (!isSelector(s)) {
                // This writes into the XML document itself, so the later passes over the State
                // elements read the new value like one from the file.
                pugi::xml_attribute a = s.attribute("ActiveBy");
                (a ? a : s.append_attribute("ActiveBy")).set_value("Start");
                break;
            }
    // Groups shown from the beginning are collected ahead of the main loop, because a particle
    // state may stand before the Start state of its group.
    std::set<int> startGroups;
    for (pugi::xml_node s : node.children("State"))
        if (!isSelector(s) && std::strcmp(s.attribute("ActiveBy").as_string(), "Start") == 0)
            startGroups.insert(s.attribute("GroupIndex").as_int());

    const bool isLevel40 = hooks.GetLevelNumber() == 40;
    // The two counters differ by the selectors: element counts them, entry does not. With a
    // selector first, the first real state has element 1 and entry 0. AlwaysTop and AlwaysBottm
    // states raise both, although they never enter m_states.
    int element = 0;
    int entry = 0;
    for (pugi::xml_node s : node.children("State")) {
        const std::string path = s.attribute("path").as_string();
        if (isSelector(s)) {
            // The size letter stands before ".png": ring_M.png.
            if (path.size() >= 5) m_selector.m_sizeCode = path[path.size() - 5];
            m_selector.m_pos = vec2(float(s.attribute("posX").as_int()), float(s.attribute("posY").as_int()));
            const std::string file = JoinDataPath(folder, path);
            // The temporary picture serves to measure the ring and is gone after this line.
            if (!file.empty()) m_selector.m_size = CDrawObject(file).GetSize();
            ++element;
            continue;
        }
        auto* st = new SObjectState();
        st->m_name = s.attribute("name") ? s.attribute("name").as_string() : s.attribute("imgName").as_string();
        if (s.attribute("ID")) st->m_id = s.attribute("ID").as_int();
        const std::string activeBy = s.attribute("ActiveBy").as_string();
        st->m_activeBy = ActiveByValue(activeBy.c_str());
        // SetBroken and SetBuildCost are virtual, and a production building reacts to them in its
        // own way. They run after the costs above are read. A "home" passes on its build cost even
        // when that is empty.
        if (st->m_activeBy == kStart) {
            if (st->m_name == "broken") {
                SetBroken(true);
            } else if ((st->m_name == "notBuilded" && !build.IsEmpty()) || type == "home") {
                SetBuildCost(build);
                hooks.RegisterResources(build);
            }
        }
        // The random part spreads the time by up to WorkTimeRand either way. With WorkTime 10,
        // WorkTimeRand 2 and r 250 it is 10 + (0.25 - 0.5) * 2 * 2 = 9.
        const float r = float(std::rand() % 1000);
        st->m_workTime =
            s.attribute("WorkTime").as_float() + (r / 1000.0f - 0.5f) * s.attribute("WorkTimeRand").as_float() * 2;
        st->m_nextState = s.attribute("NextState") ? s.attribute("NextState").as_int() : element;
        st->m_groupIndex = s.attribute("GroupIndex").as_int();
        int flip = s.attribute("flip").as_int();

        const std::string kind = s.attribute("type").as_string();
        const std::string file = JoinDataPath(folder, path);
        CDrawObjectChild* picture = nullptr;
        if (kind == "Sprite") {
            // The water background and "WaterTexture" take fixed files from the folder and ignore
            // the state's own path.
            if (type == "bgWithWater") {
                auto* bg = new CDrawObjectChild(JoinDataPath(folder, "bg.jpg"), JoinDataPath(folder, "texture2.png"));
                sRenderState state(4, 4, 1, 0x65);
                state.SetBlend(2, 1);
                bg->SetRenderState(state);
                picture = bg;
            } else if (m_name == "WaterTexture") {
                picture = new CDrawObjectChild(JoinDataPath(folder, "bg.jpg"));
            } else if (!file.empty()) {
                const std::string seasonal = GetSeasonalPath(file);
                // Flipped sprites need the transform class, since the flip further down goes
                // through ITransformable.
                picture = flip ? static_cast<CDrawObjectChild*>(new CSelectableDrawTransform(seasonal))
                               : static_cast<CDrawObjectChild*>(new CSelectableDrawObject(seasonal));
            }
        } else if (kind == "Anim" && !file.empty()) {
            if (CAnimation* anim = CreateAccelerAnimation(GetSeasonalPath(file), true)) {
                if (auto* sel = dynamic_cast<CSelectableDrawObject*>(anim)) sel->SetSpeedFactor(m_speedFactor);
                anim->Play(0, 0);
                picture = anim;
            }
        } else if (kind == "PartSys" && !file.empty()) {
            // The particle system becomes a child of the object itself, and the state holds a
            // signal node in its place as the picture.
            const bool warm = startGroups.count(st->m_groupIndex) != 0;
            auto* particle = new CGameObjParticle(GetSeasonalPath(file), warm ? 3.0f : 0.0f);
            AddChild(particle, 0);
            picture = new CGameObjParticleSignal(particle);
        } else if (kind == "Mask" && !file.empty()) {
            auto* mask = new CClickArea(GetSeasonalPath(file));
            if (flip & 1) mask->SetFlipX(true);
            if (flip & 2) mask->SetFlipY(true);
            // The mask has taken its flip already; clearing it keeps the general flip below from
            // applying it again.
            flip = 0;
            picture = mask;
        }

        if (picture) {
            picture->SetPos(vec2(float(s.attribute("posX").as_int()), float(s.attribute("posY").as_int())));
            if (flip)
                if (ITransformable* t = CheckedCast<ITransformable>(static_cast<IChildable*>(picture))) {
                    // The pivot is the picture's centre, so it turns over in place: position (10,
                    // 20) and size (100, 50) give (60, 45). It relies on the position set just
                    // before.
                    t->SetPivot(picture->GetPos() + picture->GetSize() * 0.5f);
                    t->SetFlipX((flip & 1) != 0);
                    t->SetFlipY((flip & 2) != 0);
                }
        }
        const std::string sound = s.attribute("SoundFile").as_string();
        if (!sound.empty()) {
            // The lower-case copy is for the search alone; the sound is opened under its original
            // spelling. The cast to unsigned char is needed because tolower is undefined for
            // negative values.
            std::string lower = sound;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            st->m_sound = CreateSound(sound, lower.find("music") != std::string::npos ? 2 : 1, false, false);
            if (st->m_sound) {
                if (type == "bgObject" || type == "bgWithWater") hooks.AddPendingSound(st->m_sound);
                AddChild(st->m_sound, 0);
            }
        }
        if (pugi::xml_attribute d = s.attribute("Destination")) hooks.AddDestination(this, entry, d.as_string(), isLevel40);
        if (picture && s.attribute("InTopLayer").as_bool()) {
            st->m_inTopLayer = true;
            // Such a picture is shown outside the object, so the object's position is added once
            // here: (300, 200) and (-20, -50) give (280, 150).
            picture->MoveBy(ITransformable::GetPos());
        }
        st->m_image = picture;
        st->m_imageId = picture ? picture->GetId() : 0;
        // These pictures belong to no state. They move into a layer made on first use, above or
        // below the rest, and the record and its sound are dropped. The spelling "AlwaysBottm" is
        // what the data must contain.
        if (activeBy == "AlwaysTop" || activeBy == "AlwaysBottm") {
            if (picture) {
                CLayer*& holder = activeBy == "AlwaysTop" ? m_topLayer : m_bottomLayer;
                if (!holder) {
                    holder = new CLayer();
                    if (activeBy == "AlwaysTop") {
                        AddChild(holder, 0);
                        holder->SetOnTop(true);
                        holder->SetName("alwaysTopLayer");
                    } else {
                        AddChild(holder, -1);
                    }
                }
                holder->AddChild(picture, 0);
            }
            if (st->m_sound) st->m_sound->Destroy();
            delete st;
        } else {
            m_states.push_back(st);
        }
        ++entry;
        ++element;
    }

    // All records must be in m_states by now. What follows depends on the current picture, so it
    // cannot move ahead of this call.
    Activate(kStart);
    if (m_state == -1) sysMessageBox("There are no start state!", "Error", 0);

    // The first state with a mask decides the group, and all masks of that group become click
    // areas. Masks of other groups are left out.
    for (const SObjectState* s : m_states) {
        if (!dynamic_cast<CClickArea*>(Picture(s))) continue;
        m_clickAreas.clear();
        for (const SObjectState* t : m_states)
            if (t->m_groupIndex == s->m_groupIndex)
                if (auto* area = dynamic_cast<CClickArea*>(Picture(t))) m_clickAreas.push_back(area);
        break;
    }

    if (m_hasIcon) {
        // Without an iconPoint the icon sits at the top middle of the start picture.
        m_iconPoint = ReadPoint(node.attribute("iconPoint").as_string(), vec2(GetSize().x * 0.5f, 0));
        BuildIconLayer();
    }
    m_tickPoint = ReadPoint(node.attribute("tickPoint").as_string(),
                            vec2(m_selector.m_pos.x + GetSelectorSize().x * 0.5f,
                                 GetStatePicturePos().y + GetSize().y * 0.5f));

    // A random phase for every object: animations and effects do not start
    // in step. Fixed steps, so no single step is long.
    const float bound = float(GameRand()) / 32767.0f * 20.0f;
    // GameRand() gives 0 to 32767, so the bound lies between 0 and 20 and the loop runs about 400
    // steps at most; a draw of 16384 means about 10, or some 200 steps.
    for (float t = 0; t < bound; t += 0.05f) UpdateTree(0.05f);
    SetMouseEnable(true);
}

// --- state pictures by name -------------------------------------------------------

void CGameObject::ShowStateOnTop(const std::string& name) {
    // The first state with the name picks the group, and all living pictures of that group go onto
    // the state layer. An unknown name changes nothing.
    for (const SObjectState* s : m_states) {
        if (s->m_name != name) continue;
        for (const SObjectState* t : m_states)
            if (t->m_groupIndex == s->m_groupIndex)
                if (CDrawObjectChild* p = Picture(t)) m_stateLayer->AddChild(p, 0);
        return;
    }
}

void CGameObject::SetStatePicture(const std::string& file, const std::string& name) {
    for (size_t i = 0; i < m_states.size(); ++i) {
        SObjectState* s = m_states[i];
        if (s->m_name != name) continue;
        if (CDrawObjectChild* old = Picture(s)) old->Destroy();
        auto* picture = new CDrawObjectChild(file);
        // The new picture is centred on the object's origin: 80 by 60 is placed at (-40, -30).
        picture->SetPos(picture->GetSize() * -0.5f);
        s->m_image = picture;
        // Pointer and id must change together, or Picture() would test the old node's id and
        // report the new picture as gone.
        s->m_imageId = picture->GetId();
        // If the state is not the current one, the picture rests without a parent, and the
        // destructor deletes it if it is still alive then.
        if (int(i) == m_state) AddChild(picture, 0);
        return;
    }
}

CLayer* CGameObject::CreateStateGroupLayer(const std::string& name) {
    for (const SObjectState* s : m_states) {
        if (s->m_name != name) continue;
        // The layer is returned without a parent, so the caller has to attach or delete it.
        auto* layer = new CLayer();
        layer->SetOnTop(true);
        for (const SObjectState* t : m_states)
            if (t->m_groupIndex == s->m_groupIndex)
                if (CDrawObjectChild* p = Picture(t)) layer->AddChild(p, 0);
        return layer;
    }
    return nullptr;
}

// --- seasons -------------------------------------------------------------------

std::string GetSeasonalPath(std::string path) {
    const std::string level = ObjectHooks().GetLevelName();
    // The name must be "level" followed by digits alone; "level" by itself or "level25b" leaves
    // the path unchanged.
    if (level.size() < 6 || level.compare(0, 5, "level") != 0) return path;
    for (size_t i = 5; i < level.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(level[i]))) return path;
    const int number = std::atoi(level.c_str() + 5);
    if (number < 21 || number > 30) return path;
    std::string winter = path;
    // The climb is cut out by keeping the first folder: "data/levels/level25/../../objects/a.png"
    // becomes "data/objects/a.png". This matches the real location when exactly two folders stand
    // between the first one and the climb.
    const size_t first = winter.find('/');
    const size_t up = winter.find("/../../");
    if (up != std::string::npos && first != std::string::npos && first != up)
        winter = winter.substr(0, first + 1) + winter.substr(up + 7);
    const size_t slash = winter.find_last_of("/\\");
    // The folder goes right before the file name, giving "data/objects/Winter/a.png"; a bare file
    // name gets it at the front.
    winter.insert(slash == std::string::npos ? 0 : slash + 1, "Winter/");
    const gFileName name(winter.c_str());
    // If there is no such file, the caller gets the path exactly as passed in, with its ".."
    // parts.
    return fileExists(&name) ? winter : path;
}
