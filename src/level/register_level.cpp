// The level's components, with every scene field, button handler and named sequence.
#include "app/register_game.h"
#include "level/BlokadaBramy.h"
#include "level/Checkpoint.h"
#include "level/EnergyCanPicker.h"
#include "level/Poziomujemny.h"
#include "level/ProgressRadialBehaviour.h"
#include "level/Przejechanadrogacheck.h"
#include "level/RideEffects.h"
#include "level/Sklep.h"
#include "level/SklepCanvas.h"
#include "level/Starter.h"
#include "level/Strzalka.h"
#include "level/Strzalkaui.h"
#include "level/Timer.h"
#include "level/WaypointProgressTracker.h"
#include "level/YourStats.h"
#include "level/strzalaino.h"
#include "platform/core/registry.h"

namespace game {

void registerLevelContent();  // register_level_content.cpp
void registerCity();          // register_city.cpp

void registerLevel() {
    auto& r = engine::Registry::global();
    registerLevelContent();
    registerCity();

    r.add<Timer>("Timer")
        .field("TimerText", &Timer::TimerText)
        .field("CzekpointText", &Timer::CzekpointText)
        .field("Minutes", &Timer::Minutes)
        .field("easyMinutes", &Timer::easyMinutes)
        .field("normalMinutes", &Timer::normalMinutes)
        .field("Minutesup", &Timer::Minutesup)
        .field("Minutesup1", &Timer::Minutesup1)
        .field("Seconds", &Timer::Seconds)
        .field("easySeconds", &Timer::easySeconds)
        .field("normalSeconds", &Timer::normalSeconds)
        .field("Zaliczone", &Timer::Zaliczone)
        .field("gameOver", &Timer::gameOver)
        .field("pausePanel", &Timer::pausePanel)
        .field("youWin", &Timer::youWin)
        .field("check", &Timer::check)
        .field("checkpoint1", &Timer::checkpoint1)
        .field("checkpoint2", &Timer::checkpoint2)
        .field("checkpoint3", &Timer::checkpoint3)
        .field("bonus", &Timer::bonus)
        .field("endoftime", &Timer::endoftime)
        .field("gameover", &Timer::gameover)
        .field("fanfara", &Timer::fanfara)
        .field("wybortrudnosci", &Timer::wybortrudnosci)
        .field("licznik", &Timer::licznik)
        .field("kontrolka", &Timer::kontrolka)
        .field("yourstats", &Timer::yourstats)
        .field("audio", &Timer::audio)
        .field("monety", &Timer::monety)
        .field("FreeTime", &Timer::FreeTime)
        .field("Wygrana", &Timer::Wygrana)
        .field("czasdodany", &Timer::czasdodany)
        .field("Coins", &Timer::Coins)
        .field("Cointext", &Timer::Cointext)
        .field("MonetyAnim", &Timer::MonetyAnim)
        .field("Nagrodacheck", &Timer::Nagrodacheck)
        .field("Blokadacheck", &Timer::Blokadacheck)
        .field("Miasto", &Timer::Miasto)
        .field("BlokadaOdejmowaniaMiasto", &Timer::BlokadaOdejmowaniaMiasto)
        .field("Arrow", &Timer::Arrow)
        .field("BlokadaSzukaniaArrow", &Timer::BlokadaSzukaniaArrow)
        .field("BlokadaDodaniaCzasu", &Timer::BlokadaDodaniaCzasu)
        .field("AwardText", &Timer::AwardText)
        .field("WinAwardText", &Timer::WinAwardText)
        .field("WinNext", &Timer::WinNext)
        .field("WinNextPrice", &Timer::WinNextPrice)
        .field("nextLevelCost", &Timer::nextLevelCost)
        .field("_WaypointProgressTracker", &Timer::_WaypointProgressTracker)
        .field("Track1Minutes", &Timer::Track1Minutes)
        .field("Track1Seconds", &Timer::Track1Seconds)
        .field("Track1circuit", &Timer::Track1circuit)
        .field("Track1dzielnik", &Timer::Track1dzielnik)
        .field("Track1Start", &Timer::Track1Start)
        .field("Track1Finish", &Timer::Track1Finish)
        .field("WygranaTrack1", &Timer::WygranaTrack1)
        .field("Track2Minutes", &Timer::Track2Minutes)
        .field("Track2Seconds", &Timer::Track2Seconds)
        .field("Track2circuit", &Timer::Track2circuit)
        .field("Track2dzielnik", &Timer::Track2dzielnik)
        .field("Track2Start", &Timer::Track2Start)
        .field("Track2Finish", &Timer::Track2Finish)
        .field("WygranaTrack2", &Timer::WygranaTrack2)
        .field("Track2Blokada", &Timer::Track2Blokada)
        .field("Track3Minutes", &Timer::Track3Minutes)
        .field("Track3Seconds", &Timer::Track3Seconds)
        .field("Track3circuit", &Timer::Track3circuit)
        .field("Track3dzielnik", &Timer::Track3dzielnik)
        .field("Track3Start", &Timer::Track3Start)
        .field("Track3Finish", &Timer::Track3Finish)
        .field("WygranaTrack3", &Timer::WygranaTrack3)
        .field("Track3Blokada", &Timer::Track3Blokada)
        .field("Track4Minutes", &Timer::Track4Minutes)
        .field("Track4Seconds", &Timer::Track4Seconds)
        .field("Track4circuit", &Timer::Track4circuit)
        .field("Track4dzielnik", &Timer::Track4dzielnik)
        .field("Track4Start", &Timer::Track4Start)
        .field("Track4Finish", &Timer::Track4Finish)
        .field("WygranaTrack4", &Timer::WygranaTrack4)
        .field("Track4Blokada", &Timer::Track4Blokada)
        .field("NumerBlokady", &Timer::NumerBlokady)
        .field("CanvasBlokada", &Timer::CanvasBlokada)
        .field("CoinstoUnlock", &Timer::CoinstoUnlock)
        .field("CoinRewarded", &Timer::CoinRewarded)
        .field("GetCoinButton", &Timer::GetCoinButton)
        .handler("Refresh", &Timer::Refresh)
        .handler("CountDown", &Timer::CountDown)
        .handler("StopTimer", &Timer::StopTimer)
        .handler("WinGame", &Timer::WinGame)
        .handler("SavePlayer", &Timer::SavePlayer)
        .handler("PauseGame", &Timer::PauseGame)
        .handler("ContinueGame", &Timer::ContinueGame)
        .handler("RestartGame", &Timer::RestartGame)
        .handler("EndGame", &Timer::EndGame)
        .handler("NextLevel", &Timer::NextLevel)
        .handler("MinusMinute", &Timer::MinusMinute)
        .handler("MinusSeconds", &Timer::MinusSeconds)
        .handler("Unlock", &Timer::Unlock)
        .handler("CloseGatePanel", &Timer::CloseGatePanel)
        .handler("ShowDefaultAd", &Timer::ShowDefaultAd)
        .handler("ShowDefaultAdQuit", &Timer::ShowDefaultAdQuit)
        .handler("WatchRewardedAd", &Timer::WatchRewardedAd)
        .sequence("Wait", &Timer::Wait)
        .sequence("Checkdodaj", &Timer::Checkdodaj)
        .sequence("waitsec", &Timer::waitsec)
        .sequence("waitsec2", &Timer::waitsec2);

    r.add<Starter>("Starter")
        .field("starterek", &Starter::starterek)
        .field("gameOver", &Starter::gameOver)
        .field("youWin", &Starter::youWin)
        .field("starterek1", &Starter::starterek1)
        .field("kamerka", &Starter::kamerka)
        .field("gogo", &Starter::gogo)
        .field("Pojazd", &Starter::Pojazd)
        .field("m_Rigidbody", &Starter::m_Rigidbody)
        .field("wlacznik", &Starter::wlacznik)
        .field("Pojazd1", &Starter::Pojazd1)
        .field("Pojazd2", &Starter::Pojazd2)
        .field("Pojazd3", &Starter::Pojazd3)
        .field("NumerPojazdu", &Starter::NumerPojazdu)
        .field("Najazdowka", &Starter::Najazdowka)
        .field("PozycjaNajazdowkiStart", &Starter::PozycjaNajazdowkiStart)
        .field("PozycjaNajazdowkiGokart", &Starter::PozycjaNajazdowkiGokart)
        .field("PozycjaNajazdowkiRower", &Starter::PozycjaNajazdowkiRower)
        .field("GlownyStarter", &Starter::GlownyStarter)
        .field("SklepGokardStarter", &Starter::SklepGokardStarter)
        .field("SklepRowerStarter", &Starter::SklepRowerStarter)
        .field("NumerStartera", &Starter::NumerStartera);

    r.add<BlokadaBramy>("BlokadaBramy")
        .field("BlokadaCanvas", &BlokadaBramy::BlokadaCanvas)
        .field("Coins", &BlokadaBramy::Coins)
        .field("CoinstoUnlock", &BlokadaBramy::CoinstoUnlock)
        .field("UnlockButton", &BlokadaBramy::UnlockButton)
        .field("TooFewCoins", &BlokadaBramy::TooFewCoins)
        .field("BlokadaText", &BlokadaBramy::BlokadaText)
        .field("NumerBlokady", &BlokadaBramy::NumerBlokady);

    r.add<Checkpoint>("Checkpoint")
        .field("checkpoint", &Checkpoint::checkpoint)
        .field("check", &Checkpoint::check)
        .sequence("waitsec", &Checkpoint::waitsec);

    r.add<Przejechanadrogacheck>("Przejechanadrogacheck")
        .field("checkpoint1", &Przejechanadrogacheck::checkpoint1)
        .field("checkpoint2", &Przejechanadrogacheck::checkpoint2)
        .field("checkpoint3", &Przejechanadrogacheck::checkpoint3)
        .field("warunek1", &Przejechanadrogacheck::warunek1)
        .field("warunek2", &Przejechanadrogacheck::warunek2)
        .field("warunek3", &Przejechanadrogacheck::warunek3)
        .field("player", &Przejechanadrogacheck::player)
        .field("check1", &Przejechanadrogacheck::check1)
        .field("rutyna", &Przejechanadrogacheck::rutyna)
        .field("rutyna1", &Przejechanadrogacheck::rutyna1)
        .field("rutyna2", &Przejechanadrogacheck::rutyna2)
        .sequence("waitsec1", &Przejechanadrogacheck::waitsec1)
        .sequence("waitsec2", &Przejechanadrogacheck::waitsec2)
        .sequence("waitsec3", &Przejechanadrogacheck::waitsec3);

    r.add<EnergyCanPicker>("EnergyCanPicker")
        .field("BoostButton", &EnergyCanPicker::BoostButton)
        .field("BoostText", &EnergyCanPicker::BoostText)
        .field("Puszka", &EnergyCanPicker::Puszka)
        .field("IloscPuszek", &EnergyCanPicker::IloscPuszek)
        .field("LiczbaBoostow", &EnergyCanPicker::LiczbaBoostow)
        .field("blokada", &EnergyCanPicker::blokada)
        .field("Coins", &EnergyCanPicker::Coins)
        .field("Sklep", &EnergyCanPicker::Sklep)
        .field("audioO", &EnergyCanPicker::audioO)
        .handler("BuyCan", &EnergyCanPicker::BuyCan);

    r.add<Sklep>("Sklep")
        .field("ShopCanvas", &Sklep::ShopCanvas)
        .field("ShopText", &Sklep::ShopText)
        .field("RodzajSklepu", &Sklep::RodzajSklepu);

    r.add<SklepCanvas>("SklepCanvas")
        .field("RodzajSklepu", &SklepCanvas::RodzajSklepu)
        .field("ShopCanvas", &SklepCanvas::ShopCanvas)
        .handler("Tak", &SklepCanvas::Tak)
        .handler("Nie", &SklepCanvas::Nie);

    r.add<WaypointProgressTracker>("WaypointProgressTracker")
        .field("circuit", &WaypointProgressTracker::circuit)
        .field("lookAheadForTargetOffset", &WaypointProgressTracker::lookAheadForTargetOffset)
        .field("lookAheadForTargetFactor", &WaypointProgressTracker::lookAheadForTargetFactor)
        .field("lookAheadForSpeedOffset", &WaypointProgressTracker::lookAheadForSpeedOffset)
        .field("lookAheadForSpeedFactor", &WaypointProgressTracker::lookAheadForSpeedFactor)
        .enumField("progressStyle", &WaypointProgressTracker::progressStyle, {"SmoothAlongRoute", "PointToPoint"})
        .field("pointToPointThreshold", &WaypointProgressTracker::pointToPointThreshold)
        .field("target", &WaypointProgressTracker::target)
        .field("progressDistance", &WaypointProgressTracker::progressDistance)
        .field("progressNum", &WaypointProgressTracker::progressNum)
        .field("lastPosition", &WaypointProgressTracker::lastPosition)
        .field("speed", &WaypointProgressTracker::speed)
        .field("postep", &WaypointProgressTracker::postep)
        .field("dzielnikprogres", &WaypointProgressTracker::dzielnikprogres)
        .field("postepinfo", &WaypointProgressTracker::postepinfo)
        .field("TimerowyText", &WaypointProgressTracker::TimerowyText)
        .field("Miasto", &WaypointProgressTracker::Miasto);

    r.add<ProgressRadialBehaviour>("ProgressRadialBehaviour")
        .field("m_Fill", &ProgressRadialBehaviour::m_Fill)
        .field("m_Value", &ProgressRadialBehaviour::m_Value)
        .field("player", &ProgressRadialBehaviour::player)
        .field("TransitoryValue", &ProgressRadialBehaviour::TransitoryValue)
        .field("m_AttachedText", &ProgressRadialBehaviour::m_AttachedText)
        .field("warunek", &ProgressRadialBehaviour::warunek)
        .field("przejechaneflofull", &ProgressRadialBehaviour::przejechaneflofull)
        .field("nextlap", &ProgressRadialBehaviour::nextlap)
        .field("endoftime", &ProgressRadialBehaviour::endoftime)
        .field("ProgressSpeed", &ProgressRadialBehaviour::ProgressSpeed)
        .field("TriggerOnComplete", &ProgressRadialBehaviour::TriggerOnComplete)
        .field("OnCompleteMethods", &ProgressRadialBehaviour::OnCompleteMethods);

    r.add<YourStats>("YourStats")
        .field("kalorie", &YourStats::kalorie)
        .field("kaloriet", &YourStats::kaloriet)
        .field("kalories", &YourStats::kalories)
        .field("przejechaneflofull", &YourStats::przejechaneflofull)
        .field("przejechanet", &YourStats::przejechanet)
        .field("przejechanes", &YourStats::przejechanes);

    r.add<strzalaino>("strzalaino")
        .field("target", &strzalaino::target)
        .field("targetPoint", &strzalaino::targetPoint)
        .field("auto", &strzalaino::auto_)
        .field("kwadrat", &strzalaino::kwadrat);

    r.add<Strzalka>("Strzalka").field("target", &Strzalka::target);

    r.add<Strzalkaui>("Strzalkaui")
        .field("tex", &Strzalkaui::tex)
        .field("target", &Strzalkaui::target)
        .field("pivot", &Strzalkaui::pivot);
    r.add<RideEffects>("RideEffects")
        .field("knockSpeed", &RideEffects::knockSpeed)
        .field("dustSpeed", &RideEffects::dustSpeed)
        .field("boostFov", &RideEffects::boostFov);
    r.add<Poziomujemny>("Poziomujemny")
        .clip("insert", &Poziomujemny::insert)
        .clip("wpadlo", &Poziomujemny::wpadlo)
        .sequence("wrzucmonete", &Poziomujemny::wrzucmonete);
    r.add<filmydoujemnego>("filmydoujemnego")
        .field("film1", &filmydoujemnego::film1)
        .field("film2", &filmydoujemnego::film2)
        .sequence("filmikator", &filmydoujemnego::filmikator);
    r.add<poziom>("poziom");
}

}  // namespace game
