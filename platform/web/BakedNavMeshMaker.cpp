// The browser's navigation mesh: Recast does not run here, so the mesh is the desktop's bake of the
// same boxes (tanker-nav-bake writes them into the page's data, /tanker/nav), queried by the page's
// Detour.
#include "platform/nav/NavBake.h"
#include "platform/web/PageNavQuery.h"

namespace tk {

NavMeshMade MakeNavMesh(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    NavMeshMade made;
    if (input.walkable.empty()) {
        made.quiet = true;
        return made;
    }
    made.error = true;
    std::string file = "/tanker/nav/" + NavBakeFileName(NavBakeKey(input, settings));
    NavBake bake;
    std::string error;
    if (!ReadNavBake(file, bake, error)) {
        made.message =
            "Navigation mesh was not loaded: " + error +
            " (the scene's walkable or obstacle boxes differ from every bake; make web bakes them)";
        return made;
    }
    made.query = PageNavQuery::Create(std::move(bake), error);
    if (!made.query) made.message = "Navigation mesh was not loaded: " + error;
    return made;
}

} // namespace tk
