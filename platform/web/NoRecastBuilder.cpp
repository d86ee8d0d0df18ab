// The browser build has no Recast (its source cannot be had for it): a scene's navigation mesh comes
// only from its bake (scenes/nav, make bake-nav), and a scene without a fresh bake gets no mesh.
#include "platform/nav/NavMeshBuilder.h"

namespace tk {

NavMeshBuildResult BuildNavMeshData(const NavMeshBuildInput& input, const NavMeshBuildSettings&) {
    NavMeshBuildResult result;
    if (input.walkable.empty()) {
        result.outcome = NavMeshBuildOutcome::NoSurfaces;
        return result;
    }
    result.outcome = NavMeshBuildOutcome::Failed;
    result.message = "the browser build loads navigation meshes from their bakes only, and this scene's "
                     "bake is missing or stale (make bake-nav, then make web)";
    return result;
}

} // namespace tk
