#pragma once
// The market building and its trading screen. The screen stands above this
// folder: it registers the opener that the building calls on a click, and
// a deal made on the screen comes back to the building through
// IMarketDeal::OnDeal.

#include "framework/money.h"

class IMarketDeal {
public:
    virtual ~IMarketDeal() = default;
    // The goods the player pays (with "Gold" when the trade costs gold) and
    // the goods the player gets (with "Gold" when it earns gold). The
    // building carries the trade out through its worker; the screen itself
    // never touches the level's purse.
    virtual void OnDeal(const SMoney& pay, const SMoney& get) = 0;
};

// Opens the market screen for the building; false when there is nothing to
// trade (no screen shows).
using MarketScreenOpener = bool (*)(IMarketDeal* market);

// Null forgets the opener.
void SetMarketScreenOpener(MarketScreenOpener opener);
// False when no opener is registered.
bool OpenMarketScreen(IMarketDeal* market);
