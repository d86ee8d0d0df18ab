// The desktop's navigation mesh: built from the scene's boxes with Recast, queried with Detour.
#include "platform/nav/DetourNavQuery.h"
#include "platform/nav/NavMeshBuilder.h"

namespace tk {

// Builds the tile and loads it into Detour; every early return leaves before a query is made. A
// scene without surfaces sets only `quiet`, an empty mesh leaves a message but no error flag, and
// a failed build or a tile Detour refuses sets both.
NavMeshMade MakeNavMesh(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    NavMeshMade made;
    NavMeshBuildResult result = BuildNavMeshData(input, settings);
    switch (result.outcome) {
    case NavMeshBuildOutcome::Built:
        break;
    case NavMeshBuildOutcome::NoSurfaces:
        made.quiet = true;
        return made;
    case NavMeshBuildOutcome::NoWalkableArea:
        made.message = "Navigation mesh is empty: " + result.message;
        return made;
    case NavMeshBuildOutcome::TooLarge:
    case NavMeshBuildOutcome::Failed:
        made.error = true;
        made.message = "Navigation mesh was not built: " + result.message;
        return made;
    }
    std::string error;
    // The build result is not needed after this, so its bytes are moved.
    made.query = DetourNavQuery::Create(std::move(result.data), error);
    if (!made.query) {
        made.error = true;
        made.message = "Navigation mesh was not built: " + error;
    }
    return made;
}

} // namespace tk
