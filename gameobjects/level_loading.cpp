// Loading a level: its file, its objects through the factory by type and
// the object library, and the finish that makes it playable.

#include "gameobjects/level.h"

#include "engine/core/message_box.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/checked_cast.h"
#include "framework/ini_value.h"
#include "framework/utils.h"
#include "gameobjects/caravan.h"
#include "gameobjects/factory.h"
#include "gameobjects/ground_resource.h"
#include "gameobjects/hidden_object.h"
#include "gameobjects/home.h"
#include "gameobjects/back_object.h"
#include "gameobjects/load_progress.h"
#include "gameobjects/market_object.h"
#include "gameobjects/object_hooks.h"
#include "gameobjects/object_library.h"
#include "gameobjects/obstacle.h"
#include "gameobjects/port.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/trees.h"
#include "gameobjects/water_layer.h"
#include "gameobjects/worker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// When not empty, FinishLoad itself shows the goals at the start of a game level.
std::string g_commandLineLevel;

void Report(const std::string& text) { sysMessageBox(text.c_str(), "Error", 0); }

// The loading screen's bar: the node named "progress" below it.
ILoadProgress* FindProgress(IChildable* node) {
    // Searches depth first and returns the first match. A node with the right name but another
    // type does not end the search; its children are still tried.
    if (!node) return nullptr;
    if (node->GetName() == "progress")
        if (auto* p = CheckedCast<ILoadProgress>(node)) return p;
    if (CLayer* layer = node->AsLayer())
        for (int i = 0, n = layer->GetChildCount(); i < n; ++i)
            if (ILoadProgress* p = FindProgress(layer->GetChild(i))) return p;
    return nullptr;
}

// The scenery under the objects: ground and water pictures.
bool IsBackgroundType(const std::string& type) {
    return type == "bgObject" || type == "bgWithWater" || type == "waterSplatter";
}

void SetActive(IChildable* layer, bool on) {
    if (layer) layer->SetActive(on);
}

}  // namespace

void CLevel::SetCommandLineLevel(const std::string& name) { g_commandLineLevel = name; }
const std::string& CLevel::GetCommandLineLevel() { return g_commandLineLevel; }

bool CLevel::IsValidLevelName(const std::string& name) {
    // A folder name of its own under data/levels, never a path.
    if (name.empty() || name.size() > 64) return false;
    // Dots and slashes fail here, so ".." cannot become part of a path. The cast is needed because
    // isalnum is undefined for negative char values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// With deferObjects set, this only settles the name, number and folder; the caller must then run
// LoadLevelData, LoadNextObject for each object and FinishLoad, in that order. A false result
// means that no level data was read.
bool CLevel::Load(std::string name, bool deferObjects) {
    m_startFlag = false;
    m_loaded = false;
    if (CLayer* cover = CRootLayer::Get()->m_sideCover) cover->SetVisible(true);
    m_inGoldTime = true;
    CWorkerTaskQueue::Get()->Clear();
    m_folder = kLevelsRoot;

    if (!name.empty()) {
        m_name = name;
        // The number counts from zero and is read after the first five characters: "level12" gives
        // 11. A name of five characters or fewer gives -1, and so does one with no digits at that
        // place.
        m_number = name.size() > 5 ? int(std::strtol(name.c_str() + 5, nullptr, 10)) - 1 : -1;
    } else {
        // Continue the campaign: the first level of the list not passed yet.
        pugi::xml_document list;
        const std::string text = LoadTextFile(kLevelList);
        list.load_buffer(text.data(), text.size());
        const int passed = std::max(0, ObjectHooks().GetPassedLevelCount());
        pugi::xml_node entry = list.child("levels").child("level");
        // With 3 levels passed, three entries are skipped and the fourth is loaded as number 3.
        // Running off the end leaves a null node, whose empty name leads to the main menu below.
        for (int i = 0; i < passed && entry; ++i) entry = entry.next_sibling("level");
        m_number = passed;
        m_name = entry.attribute("name").as_string();
        if (m_name.empty()) {
            ObjectHooks().OpenMainMenu();
            return false;
        }
    }
    // Checks names from the level list as well as those passed in, since either one is appended to
    // the folder path next.
    if (!IsValidLevelName(m_name)) {
        Report("Level name is not a level folder: " + m_name);
        return false;
    }
    m_folder += m_name;
    if (!deferObjects) {
        LoadLevelData(nullptr);
        // The body is empty because the call does the work and tells whether another element
        // remains. In a level without objects the single call creates nothing.
        while (LoadNextObject(nullptr)) {
        }
        FinishLoad(nullptr);
        const SLayerSet set = Layers();
        SetActive(set.objects, true);
        if (set.objects) set.objects->SetMouseEnable(false);
        SetActive(set.ground, true);
        SetActive(set.overlay, true);
    }
    return true;
}

// Reads the level data at once but returns the object creation as an action, one object per
// repeat, with FinishLoad at the end. The progress pointer is stored in those calls, so it must
// outlive them. An empty action means that Load refused the level.
CAction CLevel::LoadWithProgress(std::string name, ILoadProgress* progress) {
    if (!progress) progress = FindProgress(CRootLayer::Get()->m_loadingScreen);
    if (progress) progress->Reset();
    if (!Load(name, true)) return CAction();
    const int n = LoadLevelData(progress);
    CAction finish = ActCallFunc(this, &CLevel::FinishLoad, progress);
    if (n <= 0) return finish;
    return ActRepeat(n, ActCallFunc(this, &CLevel::LoadNextObject, progress)) + finish;
}

int CLevel::LoadLevelData(ILoadProgress* progress) {
    const SLayerSet set = Layers();
    // Both layers stay inactive while the level is half built; a direct Load switches them on
    // again after FinishLoad.
    SetActive(set.objects, false);
    SetActive(set.ground, false);

    const std::string file = m_folder + "/data.xml";
    const std::string text = LoadTextFile(file);
    // The document is a member because m_nextObject points into it between calls and FinishLoad
    // still reads sections from it.
    m_document.reset();
    m_document.load_buffer(text.data(), text.size());
    // The graph has to be filled before any object is made: CreateObject connects objects to it,
    // and FinishLoad asks it for the home's point.
    CGraf::Get(this)->LoadFromText(text, file);
    const pugi::xml_node root = m_document.child("GameData");
    m_hasDisasters = bool(root.child("Disasters").child("Disaster"));

    ReadBonuses(root);

    const pugi::xml_node time = root.child("LevelTime");
    if (!time) Report("Level time is not set!\n" + file);
    // A gold time of 120 with a time factor of 1.5 gives 180, and a gold ratio of 0.6 then makes
    // the limit 300. If LevelTime is missing, the error is reported and loading goes on with 0.
    m_goldTime = time.attribute("gold").as_float() * m_timeFactor;
    const float goldRatio = ReadPositiveValue(kSettingsFile, "consts", "goldRatio", kDefaultGoldRatio);
    m_timeLimit = m_goldTime / goldRatio;
    Hud().SetGoldTime(m_goldTime, m_timeLimit);

    if (const pugi::xml_node water = root.child("Water"))
        if (set.water) {
            set.water->SetWaveFactor(water.attribute("factor").as_float());
            set.water->SetWaveUp(std::strcmp(water.attribute("direction").as_string(), "Up") == 0);
            // The caustic is named relative to the level folder and may not
            // leave the data folder.
            const std::string caustic = water.attribute("caustic").as_string();
            if (caustic.empty() || !JoinDataPath(m_folder, caustic).empty()) set.water->SetCaustic(caustic, m_folder);
            else Report("Water caustic outside the data folder: " + caustic + "\n" + file);
        }

    // Only Object elements become objects, so only they are counted.
    m_nextObject = root.child("GameObjects").child("Object");
    // LoadWithProgress repeats LoadNextObject this many times, so both must step over the same
    // "Object" siblings.
    int count = 0;
    for (pugi::xml_node o = m_nextObject; o; o = o.next_sibling("Object")) ++count;
    if (progress) progress->SetMax(count);
    return count;
}

void CLevel::ReadBonuses(pugi::xml_node root) {
    m_bonuses.clear();
    const pugi::xml_node bonus = root.child("Bonus");
    const bool easy = ObjectHooks().GetDifficulty() == 0;
    // Numbering must have no gaps: with bonus1, bonus2 and bonus4, reading stops at the absent
    // bonus3. A "time" bonus dropped at difficulty 0 does not end the list.
    for (int i = 1;; ++i) {
        const std::string value = bonus.attribute(("bonus" + std::to_string(i)).c_str()).as_string();
        if (value.empty()) break;
        if (easy && value == "time") continue;
        m_bonuses.emplace_back(value, 0);
    }
    if (m_bonuses.empty() || m_mode != kGameLevel) return;
    m_bonusBar = Hud().CreateBonusBar(m_bonuses);
    // The id is kept beside the pointer so that Clear can ask whether the bar is still alive
    // before destroying it.
    m_bonusBarId = m_bonusBar ? m_bonusBar->GetId() : 0;
}

bool CLevel::LoadNextObject(ILoadProgress* progress) {
    if (m_nextObject) {
        CreateObject(m_nextObject);
        if (progress) progress->Step();
        // Moves on only after the object is made, so the return value speaks of the next element.
        // Once the list is exhausted, further calls do nothing and return false.
        m_nextObject = m_nextObject.next_sibling("Object");
    }
    return bool(m_nextObject);
}

CGameObject* CLevel::CreateObject(pugi::xml_node element) {
    // Comes first because a library entry may affect the attributes read below, the type among
    // them.
    ApplyLibrary(element);
    const std::string type = element.attribute("type").as_string();
    CGameObject* obj = CreateObjectByType(type);
    if (type == "market") m_markets.push_back(obj);
    const char* connect = element.attribute("connectTo").as_string();
    // Text that does not start with a number is read as point 0.
    if (*connect) CGraf::Get(this)->ConnectObject(obj, int(std::strtol(connect, nullptr, 10)));
    obj->LoadFromXml(element, m_folder.c_str());
    if (IsBackgroundType(type)) {
        // Scenery takes no clicks and shows no hover (until its own class
        // says otherwise).
        obj->SetHoverEnabled(false);
        obj->SetMouseEnable(false);
    }
    // Every tree element fills the level's one trees object.
    if (std::find(m_objects.begin(), m_objects.end(), obj) == m_objects.end()) m_objects.push_back(obj);
    return obj;
}

// Without a library name, a readable library or a matching entry, the element keeps just what the
// level file gave it. The library document is local, so its entry must not be used after this
// returns.
void CLevel::ApplyLibrary(pugi::xml_node element) {
    const std::string lib = element.attribute("libraryType").as_string();
    if (lib.empty()) return;
    pugi::xml_document library;
    const std::string text = LoadTextFile(kObjectLibrary);
    if (!library.load_buffer(text.data(), text.size())) return;
    const pugi::xml_node entry = FindLibraryEntry(library.child("GameObjects"), lib);
    if (entry) InheritLibraryEntry(element, entry);
}

// The type text decides both the class and the layer. An unknown type still yields a plain object,
// not null, which CreateObject relies on when it uses the result unchecked.
CGameObject* CLevel::CreateObjectByType(const std::string& type) {
    const SLayerSet set = Layers();
    CLayer* objects = set.objects;
    CLayer* ground = set.ground;
    CLayer* water = set.water;
    CLayer* top = set.top;
    if (type == "bgObject" || type == "waterSplatter") return new CBackObject(ground, false);
    if (type == "bgWithWater") return new CBackObject(water, false);
    if (type == "hiddenObjectWater") return new CHiddenObject(water);
    if (type == "hiddenObject") return new CHiddenObject(ground);
    if (type == "bgObjGame") return new CBackObject(objects, false);
    if (type == "bgObjTop") return new CBackObject(top, false);
    if (type == "animal") return new CAnimal(ground, false);
    if (type == "wave") return new CWave(ground, false);
    if (type == "home") {
        CHomeObj* home = m_mode == kGameLevel ? new CHomeObj(objects) : new CBotHomeObj(objects);
        // FinishLoad cannot complete without a home. If the file holds several, the last one
        // created is kept here.
        m_home = home;
        return home;
    }
    if (type == "factory") return new CFactory(objects);
    if (type == "temple") return new CTemple(objects);
    if (type == "factoryResObject") return new CFactoryResOutObj(objects);
    if (type == "resourse") return new CResOnFloor(objects);
    if (type == "port") return new CPort(objects);
    if (type == "market") return new CMarketObject(objects);
    if (type == "resBase") return new CResBase(objects);
    if (type == "obstacle") return new CObstacle(objects);
    if (type == "npc") return new CNPC(objects);
    if (type == "bridge") return new CBridge(objects);
    if (type == "questObject") return new CStargate(objects);
    if (type == "caravan") return new CCaravan(objects);
    if (type == "caravanBridge") return new CCaravanBridge(objects);
    if (type == "caravanObstacle") return new CCaravanObstacle(objects);
    if (type == "tree") return CTrees::Get(this, objects);
    // Kinds without a class of their own yet stand on the object layer.
    return new CGameObject(objects, false);
}

void CLevel::FinishLoad(ILoadProgress* progress) {
    const SLayerSet set = Layers();
    SetActive(set.overlay, false);
    if (progress) progress->Step();

    CHomeObj* home = GetHomeObj();
    if (!home) {
        // Everything below needs the home: the level stays unplayable.
        Report("There are no home object!\n" + m_folder + "/data.xml");
        // Returning here leaves m_loaded false, so OnLevelEnd ignores any result for this level.
        m_document.reset();
        m_nextObject = pugi::xml_node();
        return;
    }
    m_moneyChanged.AddFunc(home, &CHomeObj::OnMoneyChanged);
    InitMoney(home->GetStartMoney());
    // Must follow InitMoney, which takes its amount from the home's start money.
    home->ClearStartMoney();
    const SMoney goals = home->GetGoals();
    Hud().SetGoals(goals);

    AddWorker(CWorker::kMan, false);
    // The level owns the spare worker through a raw pointer, so one left from an earlier load is
    // freed before it is replaced; Clear frees it too.
    delete m_spareWorker;
    m_spareWorker = new CWorker(CWorker::kWoman, CGraf::Get(this)->GetObjectPoint(home), false);

    // Restart and ContinueCampaign show the goals in their own sequences, after the load.
    if (m_mode == kGameLevel && !g_commandLineLevel.empty()) Hud().ShowBeginGoals(goals);

    // Waits until every object exists, so crates may stand before their factory in the file.
    for (CGameObject* obj : m_objects)
        if (auto* crates = dynamic_cast<CFactoryResOutObj*>(obj)) crates->ConnectFactory(*this);

    // This and the tutorials below read from m_document, so they must run before it is reset.
    LoadWeather(m_document.child("GameData").child("Weather"));
    LoadDisasters(m_document.child("GameData").child("Disasters"));

    if (const pugi::xml_node tutorials = m_document.child("GameData").child("Tutorials")) {
        CIniValue options("options.ini", true);
        // A value in options.ini wins; if it is absent or empty, the default from game.ini
        // decides.
        const std::string option = options.GetString("playTutorial", "");
        const bool enabled =
            option.empty() ? CIniValue("game.ini", "defset").GetBool("playTutorial", false) : options.GetBool("playTutorial", false);
        Hud().LoadTutorials(tutorials, m_folder + "/", enabled);
    }
    Hud().SetLevelNumber(m_number + 1);

    // The node handle is cleared along with the document, as it would otherwise point into freed
    // memory.
    m_document.reset();
    m_nextObject = pugi::xml_node();
    if (m_number > 45) {
        SetActive(set.objects, true);
        SetActive(set.ground, true);
    }
    // The menu's level shows no interface, but its overlay must run: the
    // level plays on and puts icon layers, labels and effects there, and
    // what a paused layer holds is never freed, however long the menu stays.
    if (m_mode == kMenuLevel && set.overlay) set.overlay->SetPause(false);
    // Set last, so that OnLevelEnd accepts no result until the level is complete.
    m_loaded = true;
}
