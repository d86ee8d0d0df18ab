#include "game/bot/TankerPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/controls/MobileInputGet.h"
#include "game/hud/GoalGuide.h"
#include "game/hud/RouteGuide.h"
#include "game/hud/UIController.h"
#include "game/stations/Gallons.h"
#include "game/stations/OilStation.h"
#include "platform/bot/Bot.h"
#include "platform/core/Engine.h"

namespace tk {

namespace {
constexpr float kStationReach = 6.5f;      // the truck is on a pad this close to its centre
constexpr float kDriveThroughReach = 9.0f; // half the pad's volume and half the truck
constexpr float kCrawl = 2.5f;             // a full pickup stops a faster truck dead in its volume
constexpr float kCrawlRadius = 9;
constexpr double kIdleLimit = 60;                   // seconds with nothing to drive to
constexpr const char* kResetButton = "ResetButton"; // the game's offer to a stuck truck (StuckHelp)

bool Shows(const Ref<GameObject>& ref) {
    const GameObject* o = ref.get();
    return o && o->activeInHierarchy() && !o->isDestroying();
}
} // namespace

TankerPlayer::TankerPlayer(Engine& engine, BotGoal goal, bool throughMenus)
    : m_engine(engine), m_goal(goal), m_sight(engine) {
    if (throughMenus) m_menus.emplace(engine);
}

void TankerPlayer::Look(BotSight& sight, bool newScene) {
    if (newScene) {
        m_load = 0;
        m_filled = false;
        m_lastStation = -1;
    }
    if (newScene) {
        m_guidesLooked = false;
        m_assistSet = false;
    }
    m_sight.Look(sight, newScene);
    // An emptying point that has done its job has drained the tank, whether or not its button was held
    // (a tank that leaked dry on the way is done at once).
    const std::vector<StationSight>& stations = m_sight.stations();
    if (newScene) m_wasOpen.assign(stations.size(), false);
    m_wasOpen.resize(stations.size(), false);
    for (size_t i = 0; i < stations.size(); ++i) {
        if (stations[i].kind == StationKind::Emptying && m_wasOpen[i] && !stations[i].open) m_load = 0;
        m_wasOpen[i] = stations[i].open;
    }
}

void TankerPlayer::FindGuides() {
    if (m_guidesLooked) return;
    m_guidesLooked = true;
    m_goalGuide = m_engine.FindObjectOfType<GoalGuide>();
    m_routeGuide = m_engine.FindObjectOfType<RouteGuide>();
}

void TankerPlayer::TapBesidesDriving(Bot& bot) {
    // Between levels the menus; in a level only a full-screen ad or video (the level's own buttons
    // are the bot's play, one tap a frame).
    if (m_menus && (!bot.inLevel() || bot.levelEnded() || m_menus->AdShowing() || m_menus->VideoPlaying()))
        m_menus->Tap(bot);
}

std::string_view TankerPlayer::Outcome() {
    const UIController* hud = m_sight.hud();
    if (!hud) return {};
    if (Shows(hud->LevelCompletePanel)) return "complete";
    if (Shows(hud->LevelFailedPanel)) return "failed";
    return {};
}

bool TankerPlayer::ReadyToDrive(Bot& bot) {
    // The bot's own play drives without the player's steering assist: its own steering keeps the lane.
    if (!m_assistSet && m_sight.truck())
        if (Ref<MobileInputGet> feeder = m_sight.truck()->GetComponent<MobileInputGet>()) {
            if (!bot.novice()) feeder->assist = false;
            m_assistSet = true;
        }
    // The tutorial's close button, and the guidance's Next, once a second; a new player takes the
    // Reset the game offers a stuck truck.
    if (bot.now() >= m_nextTap) {
        if (const GameObject* button = m_sight.GuidanceButton()) {
            bot.Tap(button->name);
            m_nextTap = bot.now() + 1.0;
        } else if (bot.novice() && bot.Showing(kResetButton)) {
            bot.Tap(kResetButton);
            m_nextTap = bot.now() + 1.0;
        }
    }
    const UIController* hud = m_sight.hud();
    return !hud || !Shows(hud->TutorialPoint);
}

bool TankerPlayer::VehicleHeld() {
    // A station that takes the truck in hides the driving controls.
    return !m_sight.ControlsShowing();
}

void TankerPlayer::HeldAt(PlanePoint at) {
    const std::vector<StationSight>& stations = m_sight.stations();
    // The station nearest the truck is the one that has it.
    for (size_t i = 0; i < stations.size(); ++i)
        if (Vector2::Distance(at, stations[i].position) < kStationReach) m_lastStation = static_cast<int>(i);
    // A drive-through pad holds the truck wherever on its volume it stopped: it is filling.
    for (const StationSight& s : stations)
        if (s.kind == StationKind::DriveThrough && s.open &&
            Vector2::Distance(at, s.position) < kDriveThroughReach) {
            m_load = kGallonsPerFill;
            m_filled = true;
        }
}

void TankerPlayer::Released(std::string_view button) {
    const LevelSight::Buttons& b = m_sight.buttons();
    auto is = [&](const Ref<GameObject>& ref) { return ref && ref->name == button; };
    if (is(b.fill)) {
        m_load = kGallonsPerFill;
        m_filled = true;
    } else if (is(b.deliver)) {
        float required = m_lastStation >= 0
                             ? m_sight.stations()[static_cast<size_t>(m_lastStation)].requiredOil
                             : OilStation::kDefaultRequiredOil;
        m_load = std::max(0.0f, m_load - required);
    } else if (is(b.empty)) {
        m_load = 0;
    }
}

float TankerPlayer::SpeedLimit(PlanePoint at) const {
    const std::vector<StationSight>& stations = m_sight.stations();
    if (m_lastStation < 0 || stations.empty()) return INFINITY;
    const StationSight& s =
        stations[static_cast<size_t>(std::min(m_lastStation, static_cast<int>(stations.size()) - 1))];
    return Vector2::Distance(at, s.position) < kCrawlRadius ? kCrawl : INFINITY;
}

void TankerPlayer::Next(const Bot& bot, std::vector<BotOrder>& orders) {
    switch (m_goal) {
    case BotGoal::Complete:
        if (bot.novice())
            NextAsTheGoalLineSays(bot, orders);
        else
            NextForComplete(bot, orders);
        return;
    case BotGoal::Explode:
        if (m_load <= 0) {
            orders = {BotOrder::DriveTo(Nearest(bot, StationKind::Pickup)),
                      BotOrder::GiveUp("no oil to carry to the mechanic")};
            return;
        }
        // The mechanic may open only once the truck has left the pickup: head there all the same.
        orders.push_back(BotOrder::DriveTo(Nearest(bot, StationKind::Mechanic, true)));
        Otherwise(bot, orders);
        return;
    case BotGoal::Dry:
        if (m_load <= 0) orders.push_back(BotOrder::DriveTo(Nearest(bot, StationKind::Pickup)));
        // Off the pad first: what leaks may open only once the truck has left the pickup.
        if (OnAnOpenPad(bot.vehicle().position)) orders.push_back(BotOrder::Roam());
        orders.push_back(BotOrder::Park());
        return;
    case BotGoal::Clock:
        orders.push_back(BotOrder::Park());
        return;
    case BotGoal::Pedestrian:
        // Round the junctions of the map until a marked pedestrian comes near.
        orders.push_back(BotOrder::Roam());
        Otherwise(bot, orders);
        return;
    case BotGoal::Roam:
        orders = {BotOrder::Tour(), BotOrder::Park()};
        return;
    }
}

void TankerPlayer::NextForComplete(const Bot& bot, std::vector<BotOrder>& orders) const {
    int delivery = Nearest(bot, StationKind::Delivery);
    if (delivery >= 0) {
        float need = m_sight.stations()[static_cast<size_t>(delivery)].requiredOil;
        if (m_load >= need && m_filled)
            orders = {BotOrder::DriveTo(delivery)};
        else
            orders = {BotOrder::DriveTo(Nearest(bot, StationKind::Pickup)),
                      BotOrder::GiveUp("no pickup to fill at")};
        return;
    }
    if (m_load > 0) orders.push_back(BotOrder::DriveTo(Nearest(bot, StationKind::Emptying)));
    if (m_load <= 0) orders.push_back(BotOrder::DriveTo(Nearest(bot, StationKind::Mechanic)));
    if (!m_filled) orders.push_back(BotOrder::DriveTo(Nearest(bot, StationKind::Pickup)));
    Otherwise(bot, orders);
}

void TankerPlayer::NextAsTheGoalLineSays(const Bot& bot, std::vector<BotOrder>& orders) {
    FindGuides();
    const GameObject* station = m_goalGuide ? m_goalGuide->goal().station : nullptr;
    const std::vector<StationSight>& stations = m_sight.stations();
    for (size_t i = 0; station && i < stations.size(); ++i)
        if (stations[i].station && &stations[i].station->gameObject() == station && stations[i].open) {
            orders.push_back(BotOrder::DriveTo(static_cast<int>(i)));
            return;
        }
    // No station to point at: "Drive off the pad", or a station about to open.
    Otherwise(bot, orders);
}

bool TankerPlayer::Guidance(int place, BotGuidance& out) {
    FindGuides();
    const RouteGuide* route = m_routeGuide.get();
    const std::vector<StationSight>& stations = m_sight.stations();
    if (!route || place < 0 || place >= static_cast<int>(stations.size())) return false;
    const OilStation* wanted = stations[static_cast<size_t>(place)].station.get();
    if (!wanted || route->station() != &wanted->gameObject()) return false;
    if (out.version != route->plans()) {
        out.version = route->plans();
        out.points = route->route().points;
    }
    return true;
}

void TankerPlayer::Otherwise(const Bot& bot, std::vector<BotOrder>& orders) const {
    // The station the truck stands on closes only once the truck has left it, and the next ones
    // open after it: drive off the pad.
    if (OnAnOpenPad(bot.vehicle().position)) orders.push_back(BotOrder::Roam());
    if (bot.idleSeconds() > kIdleLimit) orders.push_back(BotOrder::GiveUp("nothing left to drive to"));
    orders.push_back(BotOrder::Park());
}

int TankerPlayer::Nearest(const Bot& bot, StationKind kind, bool closedToo) const {
    int best = -1;
    float bestCost = INFINITY;
    const std::vector<StationSight>& stations = m_sight.stations();
    for (size_t i = 0; i < stations.size(); ++i) {
        const StationSight& s = stations[i];
        // A drive-through pad fills the truck standing on it; it serves only as a pickup.
        bool serves = s.kind == kind || (kind == StationKind::Pickup && s.kind == StationKind::DriveThrough);
        if ((!s.open && !closedToo) || !serves) continue;
        // Nearest by road: what the route would cost, stations passed on the way included.
        float cost = bot.RouteCost(static_cast<int>(i));
        if (cost < bestCost) {
            bestCost = cost;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool TankerPlayer::OnAnOpenPad(PlanePoint at) const {
    for (const StationSight& s : m_sight.stations())
        if (s.open && Vector2::Distance(at, s.position) <
                          (s.kind == StationKind::DriveThrough ? kDriveThroughReach : kStationReach))
            return true;
    return false;
}

void TankerPlayer::LevelEnded(std::string_view result) {
    if (m_menus) m_menus->LevelEnded(result);
}

bool TankerPlayer::Over(bool levelEnded, std::string_view result) const {
    // Through the menus the play goes on after a completed level, until the last one.
    if (m_menus) return m_menus->done() || (levelEnded && result != "complete");
    return levelEnded;
}

std::string_view TankerPlayer::aim() const {
    if (m_goal == BotGoal::Roam) return {};
    return m_goal == BotGoal::Complete ? "complete" : "failed";
}

std::unique_ptr<BotPlayer> MakeTankerPlayer(Engine& engine, std::string_view goal, bool throughMenus) {
    BotGoal g = BotGoal::Complete;
    if (!goal.empty() && !ParseBotGoal(goal, g)) return nullptr;
    return std::make_unique<TankerPlayer>(engine, g, throughMenus);
}

} // namespace tk
