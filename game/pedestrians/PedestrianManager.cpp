/*
 * Fills the pool at start and lends pedestrians out of it. Whether one is available is not stored
 * separately but read from its active state: Shoot switches a free one on, and enemyInSight frees
 * it again by switching it off. A dead pedestrian stays active, so it keeps its place in the pool
 * without being handed out.
 */
#include "game/pedestrians/PedestrianManager.h"

#include "game/pedestrians/PedestrianBehaviour.h"
#include "game/pedestrians/PedestrianTrace.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"

namespace tk {

TK_COMPONENT(PedestrianManager) {
    r.required("pedsToPool", &PedestrianManager::pedsToPool);
    r.field("noOfPeds", &PedestrianManager::noOfPeds);
    r.field("pooledObjects", &PedestrianManager::pooledObjects);
    r.op("AddExtraPed", &PedestrianManager::AddExtraPed);
    // Reports only a positive count without templates, since a pool of 0 needs none. Start tests
    // for the same case at run time.
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto count = fields.find("noOfPeds");
        if (count == fields.end() || !count->second->isNumber() || count->second->asNumber() <= 0) return;
        auto templates = fields.find("pedsToPool");
        if (templates == fields.end() || !templates->second->isArray() || templates->second->items().empty())
            report("pedsToPool", "noOfPeds is above 0 but pedsToPool holds no template", false);
    });
}

void PedestrianManager::Start() {
    int templates = static_cast<int>(pedsToPool.size());
    if (noOfPeds > 0 && templates == 0) {
        log().Error("PedestrianManager: '" + gameObject().name + "' has noOfPeds " +
                    std::to_string(noOfPeds) + " but no template in pedsToPool; the pool stays empty");
        return;
    }
    // Each copy draws its template independently, so the mix varies: with 2 templates and 5
    // pedestrians, one template may supply all 5.
    for (int i = 0; i < noOfPeds; ++i) {
        GameObject& source = *pedsToPool[static_cast<size_t>(random().Range(0, templates))];
        GameObject& copy =
            engine().Instantiate(source, source.transform().position(), source.transform().rotation());
        // An active copy would count as already walking, and GetPooledObject would not pick it.
        copy.SetActive(false);
        // Numbered names keep the trace readable: which pedestrian was placed, hit or returned.
        copy.name = source.name + "_" + std::to_string(i + 1);
        copy.SetParent(&gameObject(), true);
        pooledObjects.emplace_back(&copy);
    }
}

Ref<GameObject> PedestrianManager::GetPooledObject() {
    // This scan guards the loop below, which ends only when it draws an inactive pedestrian and
    // would spin forever if all were active. With 2 of 10 available, one draw in five succeeds, so
    // about 5 draws are needed on average.
    bool any = false;
    for (const Ref<GameObject>& p : pooledObjects)
        if (!p->activeInHierarchy()) {
            any = true;
            break;
        }
    if (!any) return nullptr;
    // Drawing until an available one comes up gives each available pedestrian the same chance.
    int count = static_cast<int>(pooledObjects.size());
    for (;;) {
        const Ref<GameObject>& p = pooledObjects[static_cast<size_t>(random().Range(0, count))];
        if (!p->activeInHierarchy()) return p;
    }
}

void PedestrianManager::Shoot(Ref<GameObject> node) {
    Ref<GameObject> picked = GetPooledObject();
    if (!picked) return;
    GameObject& ped = *picked;
    ped.transform().SetPosition(node->transform().position());
    PedestrianBehaviour& behaviour = *ped.GetComponent<PedestrianBehaviour>();
    // Select_Target_Node reads ParentNode, so the node must be stored first. The pedestrian stays
    // switched off until its position, target and agent settings are in place.
    behaviour.ParentNode = node;
    behaviour.Select_Target_Node();
    behaviour.nma->speed = 0.5f;
    behaviour.nma->stoppingDistance = 0.3f;
    TracePedestrian(engine(), ped, "placed", &*node);
    ped.SetActive(true);
}

} // namespace tk
