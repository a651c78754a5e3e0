/*
 * Holds one registered opener and passes the market building on to it.
 */
#include "gameobjects/market_deal.h"

namespace {

MarketScreenOpener g_opener = nullptr;

}  // namespace

void SetMarketScreenOpener(MarketScreenOpener opener) { g_opener = opener; }

bool OpenMarketScreen(IMarketDeal* market) { return g_opener && g_opener(market); }
