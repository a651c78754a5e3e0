#pragma once
// The market screen: the player's hero with a balloon of the goods the
// player owns, the trader with a balloon of the goods the market offers,
// and a table between them. Goods move one unit at a time from a balloon
// onto the table and back; the table shows the player's gold as it would
// stand after the trade. The deal button hands the trade to the market
// building, which carries it out through its worker; the screen never
// changes the level's purse. While it is open the world, the top layer,
// the HUD and the clock stand still.

#include "framework/delegate.h"
#include "framework/layer.h"
#include "framework/money.h"

#include <string>
#include <vector>

class CAutoPlaceLayer;
class CButton;
class CDrawObjectChild;
class CDrawObjectTransform;
class CMarketMenu;
class IMarketDeal;
template <class T>
class CTextLabelBM;
template <class T>
class CTextLabelBMTrasform;

// One stack of goods: in a balloon (with its unit price) or on the table
// (with the total of its units).
class CMarketItem : public CLayer {
public:
    static constexpr int kMaxCount = 5;

    CMarketItem(CMarketMenu* menu, const std::string& name, int count, vec2 pos, vec2 priceShift, vec2 countShift,
                vec2 buttonShift, int showButton, int price);
    ~CMarketItem() override;

    // The price text becomes prefix and the price; the row re-centres.
    void SetPrice(int price, const std::string& prefix);
    // Counts delta more units and tells the tutorial the new count.
    void ChangeCount(int delta);

    const std::string& GetName() const { return m_name; }
    int GetCount() const { return m_count; }
    int GetPrice() const { return m_price; }
    CButton* GetButton() const { return m_button; }

    void OnClick();

private:
    std::string m_name;
    int m_count = 0;
    int m_price = 0;
    CTextLabelBM<char>* m_countLabel = nullptr;
    CTextLabelBMTrasform<char>* m_costLabel = nullptr;
    CAutoPlaceLayer* m_priceRow = nullptr;
    CDrawObjectTransform* m_picture = nullptr;
    CButton* m_button = nullptr;
    CMarketMenu* m_menu = nullptr;
};

class CMarketMenu : public CLayer {
public:
    static constexpr const char* kIniFile = "data/Menu/Market/MarketMenu.ini";
    static constexpr const char* kFolder = "data/Menu/Market/";
    static constexpr int kMaxStacks = 4;

    // Opens the screen for the market; when there is nothing to trade the
    // screen destroys itself at once (it is then delete-pending).
    explicit CMarketMenu(IMarketDeal* market);
    ~CMarketMenu() override;

    // The opener the market building calls: a screen bound to the
    // building's deal; false when there was nothing to trade.
    static bool Open(IMarketDeal* market);

    void OnItemClicked(CMarketItem* item);
    void OnDeal();
    void Close();
    void UpdateMoney();
    void SetDealBlocked(bool blocked);
    void FlashRefused(CMarketItem* item);
    void PostOpenEvents();
    // The screen position of the player's first balloon item of that
    // resource; (0, 0) when there is none.
    vec2 GetItemWorldPos(const std::string& name) const;
    void DisableDeal();
    void RestoreDeal();

    int GetMoney() const { return m_money; }
    int GetStartMoney() const { return m_startMoney; }
    bool IsDealBlocked() const { return m_dealBlocked; }
    CButton* GetDealButton() const { return m_dealButton; }
    CButton* GetCancelButton() const { return m_cancelButton; }
    const std::vector<CMarketItem*>& GetSellItems() const { return m_sellItems; }
    const std::vector<CMarketItem*>& GetBuyItems() const { return m_buyItems; }
    const std::vector<CMarketItem*>& GetSellTable() const { return m_sellTable; }
    const std::vector<CMarketItem*>& GetBuyTable() const { return m_buyTable; }
    // The picture of the gold pile beside the balance, "" when none.
    std::string GetGoldPictureFile() const { return m_goldFile; }
    CTextLabelBM<char>* GetMoneyLabel() const { return m_moneyLabel; }

    // The goods the player pays, then the goods the player gets.
    Delegate<SMoney, SMoney, void*> m_onDeal;

private:
    // A picture layer centred on its point: points inside count from the
    // picture's top-left corner.
    CLayer* AddPictureLayer(const std::string& file, vec2 centre, bool mirrored);
    void MoveToTable(CMarketItem* balloon, std::vector<CMarketItem*>& table, int firstPlace, int k,
                     const std::string& prefix);
    void MoveBack(CMarketItem* stack, std::vector<CMarketItem*>& table, std::vector<CMarketItem*>& balloons,
                  int firstPlace, int k, const std::string& prefix);

    // What the screen stopped, to resume while it lives.
    struct SPaused {
        IChildable* layer;
        int id;
    };
    std::vector<SPaused> m_paused;
    // The building that opened the screen (its deal is bound to m_onDeal).
    IMarketDeal* m_market = nullptr;
    CButton* m_dealButton = nullptr;
    CButton* m_cancelButton = nullptr;
    std::vector<CMarketItem*> m_sellItems;
    std::vector<CMarketItem*> m_sellTable;
    std::vector<CMarketItem*> m_buyItems;
    std::vector<CMarketItem*> m_buyTable;
    CLayer* m_table = nullptr;
    CLayer* m_balance = nullptr;
    CLayer* m_balloons[2] = {};
    CDrawObjectChild* m_goldPicture = nullptr;
    std::string m_goldFile;
    CTextLabelBM<char>* m_moneyLabel = nullptr;
    int m_goldCountMedium = 0;
    int m_goldCountBig = 0;
    int m_money = 0;
    int m_startMoney = 0;
    bool m_dealBlocked = false;
    bool m_dealt = false;
    bool m_closing = false;
};
