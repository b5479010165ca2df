// The city's coin-priced gates: the gate trigger leaves its number and price in the store, the
// gate panel's button calls Unlock, and every refresh keeps the opened gates open.
#include "level/Timer.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

engine::ObjRef& Timer::barrier(int gate) {
    if (gate == 2) return Track2Blokada;
    if (gate == 3) return Track3Blokada;
    return Track4Blokada;
}

void Timer::Unlock() {
    NumerBlokady = store().getInt(key::NumerBlokady);
    if (NumerBlokady < 2 || NumerBlokady > 4) return;
    // An open gate is never sold twice.
    if (store().getInt(progress::gateKey(NumerBlokady)) == 1) {
        CanvasBlokada->setActive(false);
        return;
    }
    CoinstoUnlock = store().getInt(key::CoinstoUnlock);
    // The button was offered on entry, but the balance may have fallen since (a shop, another
    // gate): an unlock the balance cannot cover would drive the coins below zero.
    if (store().getInt(key::Coins) < CoinstoUnlock) return;
    CanvasBlokada->setActive(false);
    barrier(NumerBlokady)->setActive(false);
    progress::payCoins(store(), CoinstoUnlock);
    store().setInt(progress::gateKey(NumerBlokady), 1);
}

void Timer::CloseGatePanel() {
    if (CanvasBlokada) CanvasBlokada->setActive(false);
}

void Timer::restoreGates() {
    for (int n = 2; n <= 4; ++n)
        if (store().getInt(progress::gateKey(n)) == 1) barrier(n)->setActive(false);
}

}  // namespace game
