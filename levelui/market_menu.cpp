/*
 * Runs the trading screen, where goods move one unit at a time between two balloons and a table,
 * and a running gold balance follows. Open builds the screen, which pauses the world, fills the
 * balloons from the player's purse and the market's offer and blocks the deal until something lies
 * on the table. Item clicks go through OnItemClicked to MoveToTable or MoveBack, which update
 * counts, prices, balance and the deal button. OnDeal turns the stacks and the balance change into
 * what is paid and received, reports it through m_onDeal and closes. The destructor undoes the
 * pause, whichever way the screen ended.
 */
#include "levelui/market_menu.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/ini_value.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "framework/utils.h"
#include "gameobjects/market_deal.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "gui/button.h"
#include "levelui/level_dialog.h"
#include "levelui/level_links.h"

#include <cstdlib>

namespace {

const sColor4c kWhite(255, 255, 255, 255);
const sColor4c kRed(255, 0, 0, 255);
constexpr float kSwitchTime = 0.1f;
constexpr float kFadeTime = 0.3f;
constexpr float kCoverOpacity = 0.6f;

std::string File(const char* name) { return std::string(CMarketMenu::kFolder) + name; }

std::string Font(CIniValue& fonts, const char* key) { return "data/Fonts/" + fonts.GetString(key, ""); }

sColor4c Colour(CIniValue& fonts, const char* key) { return fonts.GetColor(key, kWhite); }

CButton* MakeButton(const char* normal, const char* pressed, const char* covered, const char* disabled) {
    // Without a disabled picture the button gets an empty path for that state.
    auto* button = new CButton(File(normal), File(pressed), File(covered), disabled ? File(disabled) : "");
    button->SetSwitchTime(kSwitchTime);
    button->SetClickSound(CreateSound("Click", 1, false, false));
    button->SetDisabledClickSound(CreateSound("ClickDisabledInvalid", 1, false, false));
    return button;
}

void TellTutorial(const std::string& object, const std::string& state, const std::string& extra) {
    if (LevelLinks().tutorialEvent) LevelLinks().tutorialEvent(1, object, state, extra);
}

IColorable* MarketCover() { return LevelLinks().marketCover ? LevelLinks().marketCover() : nullptr; }


}  // namespace

// --- CMarketItem -------------------------------------------------------------

CMarketItem::CMarketItem(CMarketMenu* menu, const std::string& name, int count, vec2 pos, vec2 priceShift,
                         vec2 countShift, vec2 buttonShift, int showButton, int price)
    : m_name(name), m_count(count), m_price(price), m_menu(menu) {
    Move(pos);
    CIniValue fonts(CMarketMenu::kIniFile, "fonts");

    m_button = MakeButton("buy_sell.png", "buy_sell_click.png", "buy_sell_select.png", nullptr);
    m_button->Move(buttonShift);
    m_button->m_onClick.AddFunc(this, &CMarketItem::OnClick);
    // A hidden button still takes clicks: a table stack is clicked on its
    // picture.
    if (!showButton) m_button->SetVisible(false);
    AddChild(m_button, 0);

    m_picture = new CDrawObjectTransform(CResource(name).GetArtPath(1));
    m_picture->SetAnchor(vec2(0.5f, 0.5f));
    AddChild(m_picture, 0);

    // The row sets coin and price side by side, so the label's size has to be reported to it
    // whenever the text changes. The label goes in with a default size, and the SetPrice call
    // below sets the real one; that call therefore needs both the row and the label to exist.
    m_priceRow = new CAutoPlaceLayer(3, CAutoPlaceLayer::kRow, 0);
    m_priceRow->Move(priceShift);
    AddChild(m_priceRow, 0);
    auto* coin = new CDrawObjectTransform(File("buy_sell_gold.png"));
    coin->SetAnchor(vec2(0.5f, 0.5f));
    m_priceRow->AddChild(coin, coin->GetSize(), vec2(), 0);
    m_costLabel = new CTextLabelBMTrasform<char>(Font(fonts, "monuyCostFont"), "", 0);
    m_costLabel->SetColor(Colour(fonts, showButton ? "monuyCostColorInBalloon" : "monuyCostColorOnTable"));
    m_priceRow->AddChild(m_costLabel, vec2(), vec2(), 0);
    SetPrice(price, "");

    m_countLabel = new CTextLabelBM<char>(Font(fonts, "countItemFont"), std::to_string(count), 0);
    m_countLabel->SetColor(Colour(fonts, "countItemColor"));
    m_countLabel->SetPos(countShift);
    AddChild(m_countLabel, 0);
}

CMarketItem::~CMarketItem() = default;

// The number is shown as given: a balloon item passes its unit price, a table stack the total for
// its count. m_price of a stack is thus a total, and the move methods take the unit price from the
// balloon item instead.
void CMarketItem::SetPrice(int price, const std::string& prefix) {
    m_price = price;
    m_costLabel->SetText(prefix + std::to_string(price));
    m_priceRow->SetChildSize(m_costLabel, m_costLabel->GetSize());
}

// Each change is also reported to the tutorial under the resource's name. Moving one of 5 units to
// an empty table therefore sends two reports, 4 from the balloon item and then 1 from the stack.
void CMarketItem::ChangeCount(int delta) {
    m_count += delta;
    m_countLabel->SetText(std::to_string(m_count));
    TellTutorial(m_name, std::to_string(m_count), "Market");
}

void CMarketItem::OnClick() { m_menu->OnItemClicked(this); }

// --- CMarketMenu -------------------------------------------------------------

bool CMarketMenu::Open(IMarketDeal* market) {
    auto* menu = new CMarketMenu(market);
    // With nothing to trade the constructor has already called Destroy on the new screen. It is
    // then only waiting for deletion, so no deal is bound and the caller learns that no screen
    // opened.
    if (menu->IsDeletePending()) return false;
    if (market) menu->m_onDeal.AddFunc(market, &IMarketDeal::OnDeal);
    return true;
}

CMarketMenu::CMarketMenu(IMarketDeal* market) : m_market(market) {
    CRootLayer* root = CRootLayer::Get();
    if (LevelLinks().stopBuildingSounds) LevelLinks().stopBuildingSounds(true, true);
    root->m_tooltips->RemoveAllChildren();
    SetName("MarketMenu");
    IChildable* const world[] = {root->m_curObjects, root->m_curTop,
                                 LevelLinks().hud ? LevelLinks().hud() : nullptr};
    for (IChildable* layer : world)
        if (layer) {
            layer->SetPause(true);
            // The id is kept beside the pointer so that the destructor can tell whether the layer
            // still exists before it touches it.
            m_paused.push_back({layer, layer->GetId()});
        }
    if (LevelLinks().setClockPaused) LevelLinks().setClockPaused(true);
    root->m_gui->AddChild(this, 0);
    SetModal(true);
    SetLevelInPlay(false);

    const vec2 screen = GetScreenSize();
    // The screen's origin is its middle, cut to whole pixels: a width of 1025 gives 512. The ini's
    // places for the heroes, balloons and table are measured from there.
    Move(float(int(screen.x / 2)), float(int(screen.y / 2)));
    CIniValue ini(kIniFile, "position");
    CIniValue fonts(kIniFile, "fonts");
    const vec2 costsShift = ini.GetPoint("itemCostsShift", vec2());
    const vec2 countShift = ini.GetPoint("itemCountShift", vec2());
    const vec2 buttonShift = ini.GetPoint("itemButtonShift", vec2());

    const SMoney money = LevelLinks().money ? LevelLinks().money() : SMoney();
    const SMoney offer = LevelLinks().marketGoods ? LevelLinks().marketGoods() : SMoney();
    // Looks the name up without adding it to the map; a resource that is missing counts as 0.
    auto amount = [](const SMoney& m, const std::string& name) {
        auto it = m.find(name);
        return it == m.end() ? 0 : int(it->second);
    };

    // The two sides: 0 the player's, 1 the trader's.
    struct SSide {
        const char* hero;
        const char* heroPicture;
        const char* balloon;
        const char* deltaX;
        const char* icons;
    };
    const SSide sides[2] = {{"sellHerro", "hero_bg.png", "sellBaloon", "sell_icons_deltaX", "sell_icons_pos"},
                            {"buyHerro", "trader_bg.png", "buyBaloon", "buy_icons_deltaX", "buy_icons_pos"}};
    for (int s = 0; s < 2; ++s) {
        AddPictureLayer(File(sides[s].heroPicture), ini.GetPoint(sides[s].hero, vec2()), false);
        m_balloons[s] = AddPictureLayer(File("baloon.png"), ini.GetPoint(sides[s].balloon, vec2()), s == 0);
        auto* row = new CAutoPlaceLayer(float(ini.GetInt(sides[s].deltaX, 0)), CAutoPlaceLayer::kRow, 0);
        row->Move(ini.GetPoint(sides[s].icons, vec2()));
        m_balloons[s]->AddChild(row, 0);
        for (int i = 0; i < CResource::GetCount(); ++i) {
            const CResource res(i);
            const std::string name = res.GetName();
            // The player's gold is not for sale; it appears as the balance on the table instead.
            if (s == 0 && name == "Gold") continue;
            const int count = amount(s == 0 ? money : offer, name);
            if (count <= 0) continue;
            const SResourceInfo* info = res.GetInfo();
            // The player's goods are priced at m_sell and the trader's at m_buy. A resource
            // without info costs 0.
            const int price = info ? (s == 0 ? info->m_sell : info->m_buy) : 0;
            auto* item = new CMarketItem(this, name, count, vec2(), costsShift, countShift, buttonShift, 1, price);
            (s == 0 ? m_sellItems : m_buyItems).push_back(item);
            row->AddChild(item, 0);
        }
        if (s == 0) {
            m_cancelButton = MakeButton("cancle.png", "cancle_press.png", "cancle_cover.png", nullptr);
            m_cancelButton->Move(ini.GetPoint("cancleBut", vec2()));
            m_cancelButton->m_onClick.AddFunc(this, &CMarketMenu::Close);
            m_balloons[0]->AddChild(m_cancelButton, 0);
        }
    }

    // Ends the constructor before the table, the labels and the deal button exist. The pause, the
    // clock and the in-play flag are already changed at this point, and the destructor puts them
    // back.
    if (m_sellItems.empty() && m_buyItems.empty()) {
        if (CSoundPlayer* tick = CreateSound("MouseTick", 1, true, true)) root->m_curObjects->AddChild(tick, 0);
        Destroy();
        return;
    }

    // Counts the numbered buyer texts up to the first missing one, then picks one at random. With
    // texts 1 to 4 the loop stops at n = 5, and rand() % 4 + 1 gives 1 to 4. With no texts n stays
    // 1 and the random step is skipped, which also avoids a division by zero.
    int n = 1;
    if (CIniValue* texts = CTranslation::Get().GetIni())
        while (!texts->GetWString("market_buyer" + std::to_string(n), u"").empty()) ++n;
    if (n > 1) n = std::rand() % (n - 1) + 1;
    struct SSpeech {
        const char* font;
        const char* text;
        const char* colour;
        const char* place;
        const char* width;
    };
    const SSpeech speech[2] = {{"playerBalloonFont", "market_buyer", "playerBalloonColor", "sell_text", "sell_str_len"},
                               {"sellerBalloonFont", "market_seller", "sellerBalloonColor", "buy_text", "buy_str_len"}};
    for (int s = 0; s < 2; ++s) {
        auto* label = new CTextLabelBM<unsigned short>(Font(fonts, speech[s].font), u"", TEXT_ALIGN_TOP);
        label->SetColor(Colour(fonts, speech[s].colour));
        label->SetPos(ini.GetPoint(speech[s].place, vec2()));
        label->SetWrapWidth(ini.GetInt(speech[s].width, 0));
        // Both speakers use the same n, so each buyer line needs a seller line with the same
        // number.
        label->SetText(CTranslation::Get().GetString(speech[s].text + std::to_string(n)));
        m_balloons[s]->AddChild(label, 0);
    }

    m_table = AddPictureLayer(File("table.png"), ini.GetPoint("table", vec2()), false);
    auto* cloth = new CDrawObjectChild(File("cloth.png"));
    cloth->SetAnchor(vec2(0.5f, 0.5f));
    cloth->MoveBy(ini.GetPoint("underMoney", vec2()));
    m_table->AddChild(cloth, 0);
    m_goldCountMedium = ini.GetInt("goldCountMedium", 0);
    m_goldCountBig = ini.GetInt("goldCountBig", 0);
    m_balance = new CLayer();
    m_balance->Move(ini.GetPoint("myMoney", vec2()));
    m_table->AddChild(m_balance, 0);
    // m_money follows each move, while m_startMoney keeps the opening amount so that OnDeal can
    // work out the difference.
    m_money = m_startMoney = amount(money, "Gold");
    m_moneyLabel = new CTextLabelBM<char>(Font(fonts, "resultMoneyFont"), "", TEXT_ALIGN_LEFT);
    m_balance->AddChild(m_moneyLabel, 0);
    UpdateMoney();

    m_dealButton = MakeButton("dilt_btn/deal_normal.png", "dilt_btn/deal_pressed.png", "dilt_btn/deal_hover.png",
                              "dilt_btn/deal_disable.png");
    m_dealButton->Move(ini.GetPoint("dealBut", vec2()));
    m_dealButton->GetHitBox()->Scale(0.6f);
    m_dealButton->m_onClick.AddFunc(this, &CMarketMenu::OnDeal);
    m_table->AddChild(m_dealButton, 0);
    // The table is still empty, so there is nothing to agree on. This has to come after the button
    // is made, because SetDealBlocked skips a missing button.
    SetDealBlocked(true);

    SetOpacity(0);
    for (CLayer* balloon : m_balloons) balloon->SetOpacity(0);
    // Input stays off until the last step of the opening chain, so no item can be clicked while
    // the balloons are still coming in.
    SetMouseEnable(false);
    CAction fadeIn = ActOpacity(this, 0, 1, kFadeTime, 0, 0);
    if (IColorable* cover = MarketCover()) fadeIn = fadeIn | ActOpacity(cover, 0, kCoverOpacity, kFadeTime, 0, 0);
    CAction bounce;
    for (CLayer* balloon : m_balloons) {
        // Each balloon fades in while it swells from 0.9 to 1.1, shrinks to 0.95 and settles at
        // 1.0, which takes 0.2 + 0.1 + 0.06 = 0.36 seconds. Both balloons do this together, after
        // the screen's own fade.
        CAction one = ActOpacityTo(balloon, 1, 0.2f, 0, 0) |
                      (ActScale(balloon, 0.9f, 1.1f, 0.2f, 0) + ActScaleTo(balloon, 0.95f, 0.1f, 0) +
                       ActScaleTo(balloon, 1.0f, 0.06f, 0));
        // The first balloon's action starts the group, and the second is joined to it with |, so
        // that they run side by side.
        bounce = bounce.IsEmpty() ? one : bounce | one;
    }
    // The tutorial hears of the opened market and its goods before the player can click anything.
    Run(fadeIn + bounce + ActCallFunc(this, &CMarketMenu::PostOpenEvents) +
        ActCallFunc(static_cast<IChildable*>(this), &IChildable::SetMouseEnable, true));
    if (CSoundPlayer* sound = CreateSound("MarketOpen", 1, true, true)) root->m_gui->AddChild(sound, 0);
}

CMarketMenu::~CMarketMenu() {
    // By id: the scene may be going down around the screen.
    for (const SPaused& p : m_paused)
        if (IChildable::IsAlive(p.id)) p.layer->SetPause(false);
    if (LevelLinks().setClockPaused) LevelLinks().setClockPaused(false);
    SetLevelInPlay(true);
}

// Wraps a picture in a layer whose middle lies at the given point: a 200 x 100 picture centred on
// (0, 0) puts the layer at (-100, -50). Children added to the layer are placed from that corner.
// The pivot in the middle makes the balloons' bounce grow evenly to all sides. Mirroring flips
// just the picture, so texts and items on the layer stay readable.
CLayer* CMarketMenu::AddPictureLayer(const std::string& file, vec2 centre, bool mirrored) {
    auto* layer = new CLayer();
    auto* picture = new CDrawObjectTransform(file);
    const vec2 size = picture->GetSize();
    if (mirrored) {
        picture->SetPivot(size / 2);
        picture->SetFlipX(true);
        picture->UpdateMatrix();
    }
    layer->AddChild(picture, 0);
    layer->Move(centre - size / 2);
    layer->SetPivot(size / 2);
    AddChild(layer, 0);
    return layer;
}

// The list that holds the item decides what the click means. Sold goods use the table places from
// item1 and add to the balance, bought goods use those from item5 and lower it; the way back uses
// the opposite sign. The prefix belongs to the side, so it is the same in both directions.
void CMarketMenu::OnItemClicked(CMarketItem* item) {
    auto in = [item](const std::vector<CMarketItem*>& list) {
        for (CMarketItem* i : list)
            if (i == item) return true;
        return false;
    };
    if (in(m_sellItems)) MoveToTable(item, m_sellTable, 1, +1, "+");
    else if (in(m_buyItems)) MoveToTable(item, m_buyTable, 5, -1, "-");
    else if (in(m_sellTable)) MoveBack(item, m_sellTable, m_sellItems, 1, -1, "+");
    else if (in(m_buyTable)) MoveBack(item, m_buyTable, m_buyItems, 5, +1, "-");
}

// Moves one unit from a balloon item to the table. It joins the first stack of the same resource
// that still has room, or opens a new one; a balloon item with no units left or a side with all
// its places taken flashes red and changes nothing.
void CMarketMenu::MoveToTable(CMarketItem* balloon, std::vector<CMarketItem*>& table, int firstPlace, int k,
                              const std::string& prefix) {
    if (balloon->GetCount() <= 0) {
        FlashRefused(balloon);
        return;
    }
    CMarketItem* stack = nullptr;
    for (CMarketItem* s : table)
        if (s->GetName() == balloon->GetName() && s->GetCount() < CMarketItem::kMaxCount) {
            stack = s;
            break;
        }
    if (!stack) {
        if (int(table.size()) >= kMaxStacks) {
            FlashRefused(balloon);
            return;
        }
        CIniValue ini(kIniFile, "position");
        // The place follows from the number of stacks on this side: a second bought stack goes to
        // item6, as 5 + 1.
        const vec2 place = ini.GetPoint("item" + std::to_string(firstPlace + int(table.size())), vec2());
        stack = new CMarketItem(this, balloon->GetName(), 0, place, ini.GetPoint("itemTableCostsShift", vec2()),
                                ini.GetPoint("itemCountShift", vec2()), ini.GetPoint("itemButtonShift", vec2()), 0,
                                balloon->GetPrice());
        table.push_back(stack);
        m_table->AddChild(stack, 0);
    }
    balloon->ChangeCount(-1);
    stack->ChangeCount(+1);
    // With a unit price of 10 and three units sold the stack shows +30. The balance rises by 10
    // per click, as only the unit just moved is counted there.
    stack->SetPrice(stack->GetCount() * balloon->GetPrice(), prefix);
    m_money += balloon->GetPrice() * k;
    UpdateMoney();
    // A deal needs at least one stack on the table and a balance that is not negative; spending
    // down to exactly 0 is allowed.
    SetDealBlocked(m_money < 0 || (m_sellTable.empty() && m_buyTable.empty()));
}

// Takes one unit off a stack and returns it to the balloon item of the same name, which also
// supplies the unit price. The caller must pass the table that holds the stack, because the search
// for its index below has no other end.
void CMarketMenu::MoveBack(CMarketItem* stack, std::vector<CMarketItem*>& table,
                           std::vector<CMarketItem*>& balloons, int firstPlace, int k, const std::string& prefix) {
    CMarketItem* balloon = nullptr;
    for (CMarketItem* b : balloons)
        if (b->GetName() == stack->GetName()) {
            balloon = b;
            break;
        }
    if (!balloon) return;
    balloon->ChangeCount(+1);
    stack->ChangeCount(-1);
    stack->SetPrice(stack->GetCount() * balloon->GetPrice(), prefix);
    m_money += balloon->GetPrice() * k;
    UpdateMoney();
    if (stack->GetCount() == 0) {
        // The stacks behind it move one place forward.
        CIniValue ini(kIniFile, "position");
        size_t at = 0;
        while (table[at] != stack) ++at;
        // Closes the gap so that the stacks stay on consecutive places, which MoveToTable relies
        // on when it derives the next place from the table's size. If the first of three sold
        // stacks goes, the second moves to item1 and the third to item2, and the doubled last
        // entry is dropped.
        for (size_t i = at + 1; i < table.size(); ++i) {
            table[i]->Move(ini.GetPoint("item" + std::to_string(firstPlace + int(i) - 1), vec2()));
            table[i - 1] = table[i];
        }
        table.pop_back();
        stack->Destroy();
    }
    SetDealBlocked(m_money < 0 || (m_sellTable.empty() && m_buyTable.empty()));
}

// Replaces the gold picture and rewrites the amount after each change. The checks run from small
// to large and the last match wins: with limits of 50 and 200, a balance of 120 shows gold_m.png.
void CMarketMenu::UpdateMoney() {
    if (m_goldPicture) m_goldPicture->Destroy();
    m_goldPicture = nullptr;
    m_goldFile.clear();
    const char* pile = nullptr;
    if (m_money > 0) pile = "gold_s.png";
    if (m_money >= m_goldCountMedium) pile = "gold_m.png";
    if (m_money >= m_goldCountBig) pile = "gold_l.png";
    if (pile) {
        m_goldFile = File(pile);
        m_goldPicture = new CDrawObjectChild(m_goldFile);
        m_goldPicture->SetAnchor(vec2(1.0f, 0.5f));
        m_balance->AddChild(m_goldPicture, 0);
    }
    CIniValue fonts(kIniFile, "fonts");
    m_moneyLabel->SetText(std::to_string(m_money));
    // The ini's names are the other way round: "Positive" colours a debt.
    m_moneyLabel->SetColor(Colour(fonts, m_money < 0 ? "resultMoneyColorPositive" : "resultMoneyColorNegative"));
}

// Keeps the reason apart from the button's state, so that RestoreDeal does not enable a deal that
// the table's contents forbid.
void CMarketMenu::SetDealBlocked(bool blocked) {
    m_dealBlocked = blocked;
    if (m_dealButton) m_dealButton->SetEnabled(!blocked);
}

void CMarketMenu::FlashRefused(CMarketItem* item) {
    // Ends on white, the colour that leaves the item's picture untinted.
    Run(ActColorTo(item, kRed, 0.1f, 0) + ActColorTo(item, kWhite, 0.1f, 0));
}

void CMarketMenu::PostOpenEvents() {
    TellTutorial("Market", "Start", "");
    for (CMarketItem* item : m_sellItems) TellTutorial(item->GetName(), std::to_string(item->GetCount()), "Market");
}

// Searches the player's goods only. An item's position is relative to its row, so the parent
// converts it to world coordinates; a name that is not found gives a default vec2.
vec2 CMarketMenu::GetItemWorldPos(const std::string& name) const {
    for (CMarketItem* item : m_sellItems)
        if (item->GetName() == name)
            return item->GetParent() ? item->GetParent()->LocalToWorld(item->GetPos()) : item->GetPos();
    return vec2();
}

void CMarketMenu::DisableDeal() {
    // Leaves m_dealBlocked as it is, so RestoreDeal can still tell whether the deal itself is
    // possible.
    if (m_dealButton) m_dealButton->SetEnabled(false);
    SetMouseEnable(false);
}

void CMarketMenu::RestoreDeal() {
    if (m_dealButton && !m_dealBlocked) m_dealButton->SetEnabled(true);
}

void CMarketMenu::OnDeal() {
    // Once per screen: a second click in the same frame finds it dealt.
    if (m_dealt || m_dealBlocked) return;
    m_dealt = true;
    if (LevelLinks().stopBuildingSounds) LevelLinks().stopBuildingSounds(false, true);
    SetMouseEnable(false);
    SMoney pay, get;
    // Adding up by name merges several stacks of one resource into a single amount.
    for (CMarketItem* stack : m_sellTable) pay[stack->GetName()] += stack->GetCount();
    for (CMarketItem* stack : m_buyTable) get[stack->GetName()] += stack->GetCount();
    // Gold enters the deal as the net difference only. Starting with 100, selling for 30 and
    // buying for 50 leaves 80, so d is -20 and 20 gold is paid; with d at 0 no gold is listed.
    const int d = m_money - m_startMoney;
    if (d > 0) get["Gold"] += d;
    if (d < 0) pay["Gold"] += -d;
    // The deal is reported before Close starts the way out, while the screen and its stacks still
    // exist.
    m_onDeal.Run(pay, get, nullptr);
    Close();
}

void CMarketMenu::Close() {
    // Both the cancel button and OnDeal lead here; the flag lets the closing chain start only
    // once, so Destroy is not queued twice.
    if (m_closing) return;
    m_closing = true;
    CRootLayer* root = CRootLayer::Get();
    if (LevelLinks().stopBuildingSounds) LevelLinks().stopBuildingSounds(false, true);
    m_cancelButton->SetMouseEnable(false);
    SetMouseEnable(false);
    if (LevelLinks().dropTutorialEntries) LevelLinks().dropTutorialEntries();
    if (CSoundPlayer* sound = CreateSound("MarketClose", 1, true, true)) root->m_gui->AddChild(sound, 0);
    CAction out = ActOpacity(this, 1, 0, kFadeTime, 0, 0) | ActMoveBy(this, vec2(0, -20), kFadeTime, 0, 0);
    if (IColorable* cover = MarketCover()) out = out | ActOpacityTo(cover, 0, kFadeTime, 0, 0);
    // The screen layer runs the chain because its last step destroys this screen. The world stays
    // paused through the fade and wakes in the destructor.
    root->m_gui->Run(out + ActCallFunc(static_cast<IChildable*>(this), &IChildable::Destroy));
}
