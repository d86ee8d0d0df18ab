#pragma once
// A level built in code with pedestrians: the level state and HUD of LevelFixture (with the pedestrian
// warning), way-point nodes, pedestrian templates and the pool, a truck body and a sight volume on a
// kinematic body that a test moves by hand. Every frame is one physics step of 0.02 s.

#include <algorithm>
#include <string>
#include <vector>

#include "game/pedestrians/Death.h"
#include "game/pedestrians/Nodes.h"
#include "game/pedestrians/PedestrianBehaviour.h"
#include "game/pedestrians/PedestrianManager.h"
#include "game/pedestrians/enemyInSight.h"
#include "platform/anim/Animator.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/LevelFixture.h"

namespace tk::test {

struct TemplateOptions {
    std::string name = "Walker";
    float speed = 1.5f;          ///< PedestrianBehaviour.speed
    float sceneStopping = 0.05f; ///< the agent's stopping distance as the scene sets it
    bool levelFailIfKilled = false;
};

class PedestrianWorld {
public:
    static constexpr double kStep = 0.02;

    PedestrianWorld() {
        LevelOptions options;
        options.startingcamera = true; // no tutorial panel over the play
        level.LoadLevel(1, options);
        GameObject& warning = e().CreateGameObject("PedestrainText", level.Obj("UIController"));
        warning.SetActive(false);
        level.ui().PedestrainText = &warning;

        truck = &e().CreateGameObject("Truck");
        truck->tag = "OilTruck";
        truck->transform().SetPosition({0, 0, -100});
        truckBody = &truck->AddComponent<Rigidbody>();
        truckBody->mass = 5000;
        truckCollider = &truck->AddComponent<BoxCollider>();
        truckCollider->size = {2.5f, 3, 6};
        level.gm().Truck = truck;

        sight = &e().CreateGameObject("Sight");
        sight->transform().SetPosition({0, 0, 200});
        sight->AddComponent<Rigidbody>().isKinematic = true;
        BoxCollider& volume = sight->AddComponent<BoxCollider>();
        volume.size = {20, 4, 20};
        volume.isTrigger = true;
        sightVolume = &sight->AddComponent<enemyInSight>();
    }

    Engine& e() { return level.t.engine; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            e().Tick(kStep);
    }

    GameObject& Node(const std::string& name, Vector3 at, float radius = 0.5f) {
        GameObject& n = e().CreateGameObject(name);
        n.tag = "PedestrianNode";
        n.transform().SetPosition(at);
        auto& volume = n.AddComponent<SphereCollider>();
        volume.radius = radius;
        volume.isTrigger = true;
        n.AddComponent<Nodes>();
        return n;
    }
    static void Connect(GameObject& from, const std::vector<GameObject*>& to) {
        Nodes& nodes = *from.GetComponent<Nodes>();
        for (GameObject* t : to)
            nodes.connect_Nodes.emplace_back(t);
    }

    /// A switched-off pedestrian template with every part a pedestrian has.
    GameObject& Template(const TemplateOptions& o = {}) {
        GameObject& p = e().CreateGameObject(o.name);
        p.SetActive(false);
        p.tag = "Pedestrian";
        p.transform().SetPosition({0, 0, 300});
        auto& agent = p.AddComponent<NavMeshAgent>();
        agent.stoppingDistance = o.sceneStopping;
        auto& walker = p.AddComponent<AIWalker>();
        p.AddComponent<CharacterMotion>();
        auto& behaviour = p.AddComponent<PedestrianBehaviour>();
        behaviour.speed = o.speed;
        behaviour.nma = &agent;
        behaviour.aicc = &walker;
        auto& death = p.AddComponent<Death>();
        death.levelFailIfKilled = o.levelFailIfKilled;
        death.nma = &agent;
        auto& animator = p.AddComponent<Animator>();
        animator.states = {"Walk", "Hit", "Dead"};
        animator.defaultState = "Walk";
        animator.triggers = {"GetHit"};
        animator.bools = {"Dead"};
        auto& capsule = p.AddComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        auto& body = p.AddComponent<Rigidbody>();
        body.mass = 60;
        body.freezeRotation = true;
        return p;
    }

    /// The pool "PedestrianManager" over `templates`, started (one frame).
    PedestrianManager& Pool(const std::vector<GameObject*>& templates, int count) {
        GameObject& m = e().CreateGameObject("PedestrianManager");
        pool = &m.AddComponent<PedestrianManager>();
        for (GameObject* t : templates)
            pool->pedsToPool.emplace_back(t);
        pool->noOfPeds = count;
        Steps(1);
        return *pool;
    }

    /// Places a pooled pedestrian on `node` through the pool and runs one frame (its start and
    /// the node contact); returns the pedestrian placed, or nullptr.
    GameObject* Place(GameObject& node) {
        std::vector<GameObject*> before = Walking();
        pool->Shoot(&node);
        GameObject* placed = nullptr;
        for (GameObject* p : Walking())
            if (std::find(before.begin(), before.end(), p) == before.end()) placed = p;
        Steps(1);
        return placed;
    }

    /// One pedestrian of a template made with `o`, placed on a node "A" at the origin that leads back
    /// to itself, so that it stays where the test meets it; nullptr when the pool placed none.
    GameObject* PlaceLoneWalker(const TemplateOptions& o = {}) {
        GameObject& walker = Template(o);
        Pool({&walker}, 1);
        GameObject& a = Node("A", {0, 0, 0});
        Connect(a, {&a});
        return Place(a);
    }

    [[nodiscard]] std::vector<GameObject*> Walking() const {
        std::vector<GameObject*> out;
        for (const Ref<GameObject>& p : pool->pooledObjects)
            if (p->activeInHierarchy()) out.push_back(p.get());
        return out;
    }

    LevelFixture level;
    GameObject* truck = nullptr;
    Rigidbody* truckBody = nullptr;
    BoxCollider* truckCollider = nullptr;
    GameObject* sight = nullptr;
    enemyInSight* sightVolume = nullptr;
    PedestrianManager* pool = nullptr;
};

} // namespace tk::test
