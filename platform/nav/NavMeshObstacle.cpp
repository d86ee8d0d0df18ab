/*
 * Ties obstacle boxes to the navigation mesh: enabling or disabling one only sets the service's
 * dirty flag, so many changes in a row cost a single rebuild. The registration exposes the box and
 * checks its size.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavChecks.h"
#include "platform/nav/NavMeshService.h"

namespace tk {

void NavMeshObstacle::OnEnable() {
    engine().service<NavMeshService>().MarkDirty();
}

void NavMeshObstacle::OnDisable() {
    engine().service<NavMeshService>().MarkDirty();
}

TK_COMPONENT(NavMeshObstacle) {
    r.field("center", &NavMeshObstacle::center);
    r.field("size", &NavMeshObstacle::size);
    r.check([](const ComponentFields& f, const ComponentReport& report) {
        CheckNoNegativeComponent(f, report, "size");
    });
}

} // namespace tk
