/*
 * Ties walkable boxes to the navigation mesh: switching a surface on or off marks the mesh out of
 * date without building it, leaving that to the service. The registration exposes the box and
 * checks its size.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavChecks.h"
#include "platform/nav/NavMeshService.h"

namespace tk {

void NavMeshSurface::OnEnable() {
    engine().service<NavMeshService>().MarkDirty();
}

void NavMeshSurface::OnDisable() {
    engine().service<NavMeshService>().MarkDirty();
}

TK_COMPONENT(NavMeshSurface) {
    r.field("center", &NavMeshSurface::center);
    r.field("size", &NavMeshSurface::size);
    r.check([](const ComponentFields& f, const ComponentReport& report) {
        CheckNoNegativeComponent(f, report, "size");
    });
}

} // namespace tk
